/*
 * Draws the arena's hazards first and the enemies' attack warnings over them, straight from the
 * world's current state.
 */
#include "presentation/hazard_art.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/canvas.hpp"
#include "presentation/boss_art.hpp"
#include "world/world.hpp"

namespace {
constexpr Color HAZARD_ARMING{0xff / 255.0f, 0xa5 / 255.0f, 0x58 / 255.0f, 1};  // "ffa558"
constexpr Color HAZARD_ARMED{0xff / 255.0f, 0x4e / 255.0f, 0x92 / 255.0f, 1};   // "ff4e92"
// The fill stays faint while a hazard arms, so the change to armed shows in strength as well as
// colour.
constexpr float ARMING_FILL = 0.1f, ARMED_FILL = 0.35f;
constexpr Color CAST_RING{0xff / 255.0f, 0xe5 / 255.0f, 0x87 / 255.0f, 1};  // "ffe587"
constexpr double CAST_RING_MARGIN = 11;
constexpr Color AIM_LINE{1.0f, 0.8f, 0.3f, 0.4f};
constexpr double AIM_LINE_LENGTH = EnemyRoster::BEAM_LENGTH;
constexpr std::array<std::string_view, 3> AIMED_ATTACKS = {"pounce", "beam", "sniper"};

void draw_hazard(Canvas& canvas, const Hazard& hazard) {
    // A delay of exactly 0 already counts as armed.
    const bool arming = hazard.delay > 0;
    const Color color = arming ? HAZARD_ARMING : HAZARD_ARMED;
    if (hazard.kind == HazardKind::line) {
        // An arming line is a thin guide; once armed it takes its full width, so radius 12 draws
        // 24 wide.
        canvas.draw_line(hazard.pos, hazard.end, color, arming ? 2 : 2 * hazard.radius);
        return;
    }
    canvas.draw_circle(hazard.pos, hazard.radius, color.with_alpha(arming ? ARMING_FILL : ARMED_FILL));
    canvas.draw_arc(hazard.pos, hazard.radius, 0, FULL_TURN, 40, color, 2);
}

void draw_enemy_warnings(Canvas& canvas, const Enemy& enemy) {
    // Boss warnings do not depend on `cast`, so they must come before the early return.
    if (BossEncounter::active(enemy)) BossArt::draw_warning(canvas, enemy);
    if (enemy.cast <= 0) return;
    canvas.draw_arc(enemy.pos, enemy.radius + CAST_RING_MARGIN, 0, FULL_TURN, 32, CAST_RING, 2);
    // The line follows `locked_aim`, not the enemy's present facing.
    if (std::find(AIMED_ATTACKS.begin(), AIMED_ATTACKS.end(), enemy.attack_name) != AIMED_ATTACKS.end())
        canvas.draw_line(enemy.pos, enemy.pos + enemy.locked_aim.normalized() * AIM_LINE_LENGTH, AIM_LINE, 2);
}
}  // namespace

void HazardArt::draw_hazards(Canvas& canvas, const World& world) {
    for (const Hazard& hazard : world.hazards) draw_hazard(canvas, hazard);
    for (const Enemy& enemy : world.enemies) draw_enemy_warnings(canvas, enemy);
}
