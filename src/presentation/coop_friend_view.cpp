#include "presentation/coop_friend_view.hpp"

#include "core/main.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/pilot_plates.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/arena_bodies.hpp"
#include "world/ship_hulls.hpp"
#include "world/upgrades.hpp"

namespace {
// Both seats here show the pilot plates the duel node holds for them; a seat without a mask
// of its own shows the player's.
void draw_identity(Main& g, Canvas& canvas, const Duel& duel, int slot, Vec2 at) {
    const std::size_t i = static_cast<std::size_t>(slot);
    const int mask = static_cast<int>(duel.gate_masks[i]);
    PilotPlates(g.run).draw_identity(canvas, at, DuelScreens::pilot_name(g, slot),
                                     static_cast<int>(duel.pilot_ranks[i]), Duel::slot_color(slot),
                                     mask < 0 ? g.gates->completion_mask() : mask, duel.crew_tags[i]);
}
}  // namespace

void CoopFriendView::draw_friend(Main& g, Canvas& canvas) {
    if (!g.coop_active()) return;
    const Duel& duel = *g.duel;
    const GuestBody& guest = duel.coop.guest;
    const Vec2 at = guest.pos;
    const double thrust = ShipHulls::thrust(guest.velocity.value_or(Vec2{}), guest.dashing());
    g.draw_agent(canvas, at, guest.aim, 1, Main::ORANGE, duel.model_ids[1], thrust);
    PilotPlates(g.run).draw_health(canvas, at, g.ship.hull, g.ship.max_hull, Main::ORANGE);
    if (guest.dashing()) canvas.draw_ring(at, DASH_RING, 30, Main::ORANGE, 2);
    const double pulse = guest.pulse.value_or(0.0);
    if (pulse > 0.0) {
        Color ring = Main::ORANGE;
        ring.a = static_cast<float>(pulse / PULSE_SECONDS);
        canvas.draw_ring(at, PULSE_RING * g.rig(Rig::range) * (1.0 - pulse / PULSE_SECONDS), 48, ring, 3);
    }
    draw_identity(g, canvas, duel, 0, g.ship.player);
    draw_identity(g, canvas, duel, 1, at);
}
