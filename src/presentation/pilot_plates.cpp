/*
 * Places and draws the health bar and name plate that follow a ship. health_rect is the anchor:
 * identity_rect builds on it, and the drawing methods take their rectangles from these two, so a
 * change in the bar's place carries the name along. The ship's body radius is the one piece of
 * state, read from the run at construction and used to push both plates clear of the hull.
 */
#include "presentation/pilot_plates.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "network/crew_identity.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/rank_badge.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

namespace {
constexpr double BAR_WIDTH = 36, BAR_HEIGHT = 3;
constexpr double IDENTITY_HEIGHT = 30;
constexpr double IDENTITY_MAX_WIDTH = 260;
constexpr double NAME_INDENT = 22;  // room for the rank badge left of the name
constexpr double BADGE_SCALE = 0.45;
constexpr int NAME_SIZE = 12;
constexpr int SMALLEST_NAME_SIZE = 9;
constexpr double LOW_HEALTH = 0.3;
constexpr Color LOW_HEALTH_FILL = opaque_rgb(0xff885e);
constexpr Color BAR_RIM = opaque_rgb(0x07121c);
constexpr Color BAR_TRACK = opaque_rgb(0x243544);
constexpr Color BONUS_STRIP = opaque_rgb(0xffdc87);
constexpr Color NAME_OUTLINE = opaque_rgb(0x030a12);

constexpr Rect2 ARENA = World::ARENA;

// A loadout without a ship, or with one that is not a string, is measured as the fallback hull.
double run_ship_radius(const Run& run) {
    const Value* ship = run.run_loadout.get("ship");
    return ShipArt::body_radius(ship && ship->is_string() ? ship->as_string()
                                                          : std::string(ShipArt::FALLBACK_HULL));
}

double arena_right() { return ARENA.x + ARENA.w; }
double arena_bottom() { return ARENA.y + ARENA.h; }
}  // namespace

PilotPlates::PilotPlates(const Run& run) : ship_radius(run_ship_radius(run)) {}

Rect2 PilotPlates::health_rect(Vec2 position) const {
    const double x = std::clamp(position.x - BAR_WIDTH / 2, ARENA.x + 2, arena_right() - 38);
    // The bar hangs 25 below the centre, or 5 beyond a larger body: radius 18 gives 25, radius 30
    // gives 35. The limits keep 2 units to the walls, so the 5 at the bottom is the bar's height
    // plus 2.
    const double y =
        std::clamp(position.y + std::max(25.0, ship_radius + 5), ARENA.y + 2, arena_bottom() - 5);
    return {x, y, BAR_WIDTH, BAR_HEIGHT};
}

Rect2 PilotPlates::identity_rect(const Canvas& canvas, Vec2 position, std::string_view label) const {
    // The extra 23 is one more than NAME_INDENT, so a name within the cap comes out of
    // draw_identity's size formula at full size.
    const double w = std::min(IDENTITY_MAX_WIDTH, UiFont::width(canvas, label, NAME_SIZE) + 23);
    const Rect2 health = health_rect(position);
    double baseline = health.y + health.h + 15;
    // Near the bottom wall the name goes above the ship instead.
    if (baseline > arena_bottom() - 17) baseline = position.y - 12 - ship_radius - 12;
    const double x = std::clamp(position.x - w / 2, ARENA.x + 3, arena_right() - w - 3);
    const double y = std::clamp(baseline - 14, ARENA.y + 3, arena_bottom() - 33);
    return {x, y, w, IDENTITY_HEIGHT};
}

void PilotPlates::draw_health(Canvas& canvas, Vec2 position, double value, double maximum, Color tint,
                              double bonus) const {
    // A ship with no health left shows no bonus strip either, and a zero maximum does not reach
    // the divisions below.
    if (maximum <= 0 || value <= 0) return;
    const double share = std::clamp(value / maximum, 0.0, 1.0);
    const Rect2 bar = health_rect(position);
    if (bonus > 0)
        canvas.draw_rect({bar.x, bar.y - 3 - 2, BAR_WIDTH * std::clamp(bonus / maximum, 0.0, 1.0), 2},
                         BONUS_STRIP);
    canvas.draw_rect(bar.grown(1), BAR_RIM);
    canvas.draw_rect(bar, BAR_TRACK);
    canvas.draw_rect({bar.x, bar.y, BAR_WIDTH * share, bar.h}, share <= LOW_HEALTH ? LOW_HEALTH_FILL : tint);
}

void PilotPlates::draw_identity(Canvas& canvas, Vec2 position, std::string_view label, int rank, Color tint,
                                int gate_mask, std::string_view crew_tag) const {
    // Bits outside the known gates are dropped, so they can neither lower the row nor reach the
    // seal drawing.
    const int mask = gate_mask & GateSeals::ALL_GATES;
    const bool sealed = !GateSeals::completion_icons(mask).empty();
    const std::string name = CrewIdentity::display_name(Cosmetics::clean_name(label), crew_tag);
    const Rect2 rect = identity_rect(canvas, position, name);
    // At least 1, so an empty name does not cause a division by zero.
    const double measured = std::max(1.0, UiFont::width(canvas, name, NAME_SIZE));
    // A name measuring 300 has its plate capped at 260, which leaves 238 beside the badge: 12 *
    // 238 / 300 floors to 9. Longer names stay at 9.
    const int size = std::min(
        NAME_SIZE, std::max(SMALLEST_NAME_SIZE,
                            static_cast<int>(std::floor(NAME_SIZE * (rect.w - NAME_INDENT) / measured))));
    const double row = sealed ? 21 : 8;
    RankBadge::draw(canvas, rect.position() + Vec2{9, row}, rank, BADGE_SCALE);
    GateSeals::draw_completion_badges(canvas, rect.position() + Vec2{9, row}, mask, BADGE_SCALE);
    // Typed names keep their digits as written: no number formatting.
    canvas.draw_text(rect.position() + Vec2{NAME_INDENT, row + 5}, name, size, tint, 3, NAME_OUTLINE);
}
