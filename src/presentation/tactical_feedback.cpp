/*
 * Turns a tracked enemy, a ship's shield and the jump gate's portals into marks and words on the
 * HUD. An enemy id goes through target_of, which yields a hostile enemy in view or null. Such a
 * pointer suits the brackets as it is, while the scanner takes a reference and so needs a real
 * enemy. The minimap marks share one mapping from arena to radar coordinates.
 */
#include "presentation/tactical_feedback.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "enemies/enemy_roster.hpp"
#include "platform/screen_text.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/star_map.hpp"
#include "world/aim_assist.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr Color SCANNER_FILL = opaque_rgb(0x0a202b);
constexpr Color SCANNER_EDGE = opaque_rgb(0x315b69);
constexpr Color OTHER_LAYER = opaque_rgb(0xffcb77);
constexpr double BRACKET_ARM = 9.0;
constexpr double BRACKET_WIDTH = 1.8;
// A shield this close to its maximum counts as full: at 49.995 of 50 no status is shown.
constexpr double SHIELD_FULL_MARGIN = 0.01;

bool marked_friendly(const Enemy& enemy) {
    const Value* friendly = enemy.extra.get("friendly");
    return friendly && friendly->as_bool();
}

// Falls back to the roster's name when the pilot name is missing, not a string or empty.
std::string scanner_name(const Enemy& enemy) {
    const Value* pilot = enemy.extra.get("pilot_name");
    if (pilot && pilot->is_string() && !pilot->as_string().empty()) return pilot->as_string();
    return EnemyRoster::display_name(enemy);
}
}  // namespace

const Enemy* TacticalFeedback::target(Screen state, double auto_aim) {
    if (state != Screen::playing || auto_aim <= 0.0) return nullptr;
    // The options node keeps no aim tracker per player slot in this build (its auto aim
    // leaves the aim as it is), so no enemy is followed and there is nothing to show.
    return nullptr;
}

const Enemy* TacticalFeedback::target_of(const World& world, std::optional<RecordId> tracked, Vec2 origin) {
    if (!tracked) return nullptr;
    for (const Enemy& enemy : world.enemies) {
        if (enemy.id != *tracked || enemy.hp <= 0.0 || marked_friendly(enemy)) continue;
        // The id has matched by now, so an enemy out of range or behind a wall ends the search
        // instead of moving on.
        if (enemy.pos.distance_to(origin) > RANGE || AimAssist::blocked(origin, enemy.pos, world.walls))
            return nullptr;
        return &enemy;
    }
    return nullptr;
}

std::string TacticalFeedback::shield_status(const Ship& ship) {
    // A ship with no shield capacity gets the same empty answer as a full one.
    if (ship.max_shield <= 0.0 || ship.shield >= ship.max_shield - SHIELD_FULL_MARGIN) return {};
    if (ship.shield_delay > 0.0) return ScreenText::format("RECHARGE IN %.1fs", ship.shield_delay);
    return "RECHARGING";
}

void TacticalFeedback::scanner(Canvas& canvas, const DrawKit& kit, const Enemy& enemy, Vec2 player) {
    kit.panel(canvas, SCANNER, SCANNER_FILL, SCANNER_EDGE);
    CommandUi::fit(canvas, kit, "ASSIST / " + scanner_name(enemy), {183, 63}, 236, 12, Palette::CYAN);
    // Rounding up keeps a living enemy from reading as zero: 0.3 hull shows as 1.
    const std::string hull = ScreenText::format(
        "HULL %d / %d  SHIELD %d", static_cast<int>(std::ceil(enemy.hp)),
        static_cast<int>(std::ceil(enemy.max_hp)), static_cast<int>(std::ceil(enemy.shield)));
    CommandUi::fit(canvas, kit, hull, {183, 81}, 236, 10, Palette::WHITE);
    const long distance = std::lround(enemy.pos.distance_to(player));
    kit.txt(canvas, ScreenText::format("DIST %ld / CLEAR AIM", distance), {183, 97}, 9, Palette::MUTED);
}

void TacticalFeedback::brackets(Canvas& canvas, const Enemy* enemy) {
    if (!enemy) return;
    // Small enemies still get brackets of a readable size: radius 10 gives 19, raised to 23, while
    // radius 20 gives 29. The corners sit 1.2 times that from the centre, on the diagonals.
    const double r = std::max(23.0, enemy->radius + 9.0);
    for (int i = 0; i < 4; ++i) {
        const double angle = std::numbers::pi / 4 + i * std::numbers::pi / 2;
        const Vec2 corner = enemy->pos + Vec2::from_angle(angle) * (1.2 * r);
        // The signs follow the corner's quadrant, at 45, 135, 225 and 315 degrees. Negated below,
        // they run both arms back toward the enemy's side.
        const double sx = (i == 0 || i == 3) ? 1.0 : -1.0;
        const double sy = (i == 0 || i == 1) ? 1.0 : -1.0;
        canvas.draw_line(corner, corner + Vec2{-sx * BRACKET_ARM, 0}, Palette::CYAN, BRACKET_WIDTH);
        canvas.draw_line(corner, corner + Vec2{0, -sy * BRACKET_ARM}, Palette::CYAN, BRACKET_WIDTH);
    }
}

Vec2 TacticalFeedback::radar_point(const Rect2& inner, Vec2 position) {
    const Rect2& arena = World::ARENA;
    // Each axis scales on its own, so the arena's middle lands in the rectangle's middle even when
    // their proportions differ. Nothing is clamped: a position outside the arena falls outside the
    // rectangle.
    return {inner.x + (position.x - arena.x) / arena.w * inner.w,
            inner.y + (position.y - arena.y) / arena.h * inner.h};
}

void TacticalFeedback::radar_portals(Canvas& canvas, const Rect2& inner, const Run& run,
                                     const GalaxyGates& gates, bool ready, int map_index) {
    if (gates.active()) return;
    const int layer = StarMap::layer_for(map_index);
    for (const JumpGate::Portal& portal : JumpGate::portals(run)) {
        const Color tint = StarMap::layer_for(portal.target) != layer ? OTHER_LAYER : Palette::CYAN;
        canvas.draw_arc(radar_point(inner, portal.pos), 2.0, 0, 2 * std::numbers::pi, 10,
                        tint.with_alpha(ready ? 1.0f : 0.55f), 1.0);
    }
    canvas.draw_arc(radar_point(inner, JumpGate::CENTER), 2.2, 0, 2 * std::numbers::pi, 12,
                    ready ? Palette::WHITE : Palette::MUTED, 1.0);
}
