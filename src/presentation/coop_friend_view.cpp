/*
 * Draws the guest seat's ship, the health plate, the dash and pulse rings and then the identity
 * plates of both seats. The guest's pose and timers come from the duel node's co-op state, while
 * the hull and the first seat's position come from the scene's own ship. Nothing is kept between
 * calls, so the order of the calls decides just what overlaps what.
 */
#include "presentation/coop_friend_view.hpp"

#include "multiplayer/duel.hpp"
#include "presentation/pilot_plates.hpp"
#include "presentation/ship_drawing.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/ship.hpp"
#include "world/ship_hulls.hpp"
#include "world/upgrades.hpp"

namespace {
// Both seats here show the pilot plates the duel node holds for them; a seat without a mask
// of its own shows the player's.
void draw_identity(const CoopFriendView::Scene& scene, Canvas& canvas, const Duel& duel, int slot, Vec2 at) {
    const std::size_t i = static_cast<std::size_t>(slot);
    const int mask = static_cast<int>(duel.gate_masks[i]);
    // Zero is a real mask and is passed on as it is; a negative one takes the fallback.
    PilotPlates(scene.run).draw_identity(canvas, at, duel.pilot_name(slot),
                                         static_cast<int>(duel.pilot_ranks[i]), Duel::slot_color(slot),
                                         mask < 0 ? scene.gates.completion_mask() : mask, duel.crew_tags[i]);
}
}  // namespace

void CoopFriendView::draw_friend(const Scene& scene, Canvas& canvas) {
    if (!scene.duel || !scene.duel->coop.active) return;
    const Duel& duel = *scene.duel;
    const GuestBody& guest = duel.coop.guest;
    const Vec2 at = guest.pos;
    const double thrust = ShipHulls::thrust(guest.velocity.value_or(Vec2{}), guest.dashing());
    scene.figures.draw_agent(canvas, at, guest.aim, 1, Palette::ORANGE, duel.model_ids[1], thrust);
    PilotPlates(scene.run).draw_health(canvas, at, scene.ship.hull, scene.ship.max_hull, Palette::ORANGE);
    if (guest.dashing()) canvas.draw_ring(at, DASH_RING, 30, Palette::ORANGE, 2);
    const double pulse = guest.pulse.value_or(0.0);
    if (pulse > 0.0) {
        Color ring = Palette::ORANGE;
        // The ring fades as it grows while the pulse value runs down. With 0.1 of the 0.4 seconds
        // left, the alpha is 0.25 and the radius is 145 * 0.75 = 108.75 times the run's range
        // factor.
        ring.a = static_cast<float>(pulse / PULSE_SECONDS);
        canvas.draw_ring(at,
                         PULSE_RING * Upgrades::rig(scene.run, Rig::range) * (1.0 - pulse / PULSE_SECONDS),
                         48, ring, 3);
    }
    draw_identity(scene, canvas, duel, 0, scene.ship.player);
    draw_identity(scene, canvas, duel, 1, at);
}
