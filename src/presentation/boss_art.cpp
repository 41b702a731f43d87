/*
 * Draws a boss from its `Enemy` record in three separate passes: health bars in the HUD, warning
 * marks, and the turning body. The bar count, phase, transition timer and fragment mark are read
 * from the record's `extra` values through helpers that supply a default, so a record lacking them
 * still draws. The bars and the label count phases from the same `boss_phase` value, which also
 * sets the spin rate. No state is kept here: motion comes from the clock passed in, and the rest
 * from the record.
 */
#include "presentation/boss_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/enemy_roster.hpp"
#include "platform/canvas.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "world/world.hpp"

namespace {
// Boss bars.
constexpr double BAR_MAX_WIDTH = 500;
constexpr double BAR_ROW_WIDTH = 1000;  // what n sets of bars share, gaps included
constexpr double BAR_GAP = 14;
constexpr double BAR_TOP = 141;
constexpr double BAR_TOP_TOUCH = 210;  // clear of the touch controls' top row
// A pitch of 8 with bars 5 high leaves 3 px between rows; a height at or above the pitch would
// merge them.
constexpr double BAR_PITCH = 8;
constexpr double BAR_HEIGHT = 5;
constexpr Color BAR_TRACK{0x28 / 255.0f, 0x35 / 255.0f, 0x44 / 255.0f, 1};    // "283544"
constexpr Color BAR_WAITING{0xb7 / 255.0f, 0x95 / 255.0f, 0xf0 / 255.0f, 1};  // "b795f0"
// Warnings.
constexpr Color BREAK_RING = BAR_WAITING;
constexpr double BREAK_RING_MARGIN = 18;
constexpr Color TELEGRAPH{1.0f, 0.7f, 0.3f, 0.42f};
constexpr double CHARGE_REACH = 500;
constexpr double TARGET_RING_RADIUS = 46;
// Body: the variant picks hue, corners, arms and tips; the phase quickens the spin.
constexpr double HUE_START = 0.06;
constexpr float BODY_SATURATION = 0.58f;
constexpr double SPIN_RATE = 0.14, SPIN_RATE_PER_PHASE = 0.05;  // radians per second
constexpr double HALO_MARGIN = 7;
constexpr float HALO_OPACITY = 0.08f;
constexpr float FILL_DARKENING = 0.82f, INNER_DARKENING = 0.25f;
constexpr double OUTLINE_WIDTH = 2.5;
constexpr double ARM_WIDTH = 3, ARM_REACH = 6, ARM_TURN_PER_VARIANT = 0.2;
constexpr double INNER_DISC = 0.27, INNER_ARC = 0.45;  // fractions of the body radius
constexpr int INNER_ARC_POINTS = 30;
constexpr double CORE_MARK_WIDTH = 1.5;
// The attacks that strike along a line from the boss: their warning is a line rather than a
// ring around the target.
constexpr std::array<std::string_view, 3> LINE_ATTACKS = {"bull_charge", "shade_lunge", "glass_crossfire"};

enum class ArmTip { arrowhead, crossbar, dot };

// A value that is present but not an integer, such as 2.0 stored as a float, gives the fallback
// just as a missing key does.
int whole_key(const Enemy& enemy, std::string_view key, int fallback) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_int() ? static_cast<int>(value->as_int()) : fallback;
}

double number_key(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_number() ? value->as_float() : 0.0;
}

// How full row `row` of `bars` is: the top row drains first.
double bar_fill(const Enemy& boss, int bars, int row) {
    // Without this a zero `max_hp` would make `bar` zero and the fill a division by zero.
    if (boss.max_hp <= 0) return 0.0;
    const double bar = boss.max_hp / bars;
    // Subtracts the health held by the rows below, then clamps what is left to one bar. With 300
    // max hp in 3 bars and 250 hp left, row 0 gives (250 - 200) / 100 = 0.5, while row 1 gives
    // 1.5, clamped to a full 1.
    return std::clamp((boss.hp - boss.max_hp * (bars - 1 - row) / bars) / bar, 0.0, 1.0);
}

void draw_boss_bars(Canvas& canvas, const DrawKit& kit, const Enemy& boss, Vec2 corner, double width) {
    // At least one bar, because `bar_fill` divides by this count.
    const int bars = std::max(1, whole_key(boss, "boss_bars", 1));
    // Counted from 0 like the rows, so phase 0 highlights the top row, the first to drain.
    const int phase = whole_key(boss, "boss_phase", 0);
    for (int row = 0; row < bars; ++row) {
        const double y = corner.y + BAR_PITCH * row;
        canvas.draw_rect({corner.x, y, width, BAR_HEIGHT}, BAR_TRACK);
        const double fill = width * bar_fill(boss, bars, row);
        if (fill > 0)
            canvas.draw_rect({corner.x, y, fill, BAR_HEIGHT}, row == phase ? Palette::ORANGE : BAR_WAITING);
    }
    kit.txt(canvas, BossArt::label(boss), {corner.x, corner.y + BAR_PITCH * bars + 17}, 11, Palette::ORANGE);
}

Color body_color(const Enemy& boss, Color flash_color) {
    // The flash colour wins over the variant's hue, and the hull, arms and inner marks all derive
    // from the colour returned here.
    if (boss.flash > 0) return flash_color;
    // Variants step the hue by 1/16: variant 4 gives 0.06 + 0.25 = 0.31. The remainder keeps it
    // below 1, so variant 16 wraps round to the hue of variant 0.
    return Color::from_hsv(static_cast<float>(std::fmod(HUE_START + boss.boss_variant / 16.0, 1.0)),
                           BODY_SATURATION, 1.0f);
}

// Odd variants turn the other way.
double body_spin(double clock_time, int variant, int phase) {
    // The angle is worked out from the clock instead of being accumulated, so no per-boss angle is
    // stored. Phase 2 turns at 0.14 + 2 * 0.05 = 0.24 radians per second.
    const double spin = clock_time * (SPIN_RATE + SPIN_RATE_PER_PHASE * phase);
    return variant % 2 != 0 ? -spin : spin;
}

ArmTip arm_tip(int variant) {
    switch (variant) {
        case 2:
        case 7:
        case 15:
            return ArmTip::arrowhead;
        case 1:
        case 3:
        case 8:
        case 13:
            return ArmTip::crossbar;
        default:
            return ArmTip::dot;
    }
}

void draw_hull(Canvas& canvas, Vec2 p, double r, int corners, double spin, Color color) {
    std::vector<Vec2> outline;
    for (int i = 0; i < corners; ++i)
        outline.push_back(p + Vec2::from_angle(spin + i * FULL_TURN / corners) * r);
    // The dark fill goes first so that the bright outline stays whole on top of it.
    canvas.draw_polygon(outline, color.darkened(FILL_DARKENING));
    canvas.draw_polyline(outline, color, OUTLINE_WIDTH, true);
}

void draw_arm(Canvas& canvas, Vec2 p, double r, double angle, ArmTip tip, Color color) {
    const Vec2 along = Vec2::from_angle(angle);
    // `along` turned by a quarter, used to offset the arrowhead and crossbar ends to either side
    // of the arm.
    const Vec2 side{along.y, -along.x};
    // The arm starts inside the hull at half the radius and ends 6 px beyond it, so it must be
    // drawn after the hull to show in full.
    canvas.draw_line(p + along * (0.5 * r), p + along * (r + ARM_REACH), color, ARM_WIDTH);
    switch (tip) {
        case ArmTip::arrowhead:
            for (const double sign : {1.0, -1.0})
                canvas.draw_line(p + along * r + side * (7 * sign), p + along * (r + 10), color, 2);
            break;
        case ArmTip::crossbar:
            canvas.draw_line(p + along * (r + 4) + side * 7, p + along * (r + 4) - side * 7, color, 3);
            break;
        case ArmTip::dot:
            canvas.draw_circle(p + along * (r + 3), 3, color);
            break;
    }
}
}  // namespace

std::string BossArt::label(const Enemy& boss) {
    const int bars = std::max(1, whole_key(boss, "boss_bars", 1));
    std::string label = EnemyRoster::display_name(boss);
    // The stored phase counts from 0 and the text from 1: `boss_phase` 1 of 3 bars reads " / PHASE
    // 2/3".
    if (bars > 1)
        label +=
            " / PHASE " + std::to_string(whole_key(boss, "boss_phase", 0) + 1) + "/" + std::to_string(bars);
    return label;
}

double BossArt::bar_width(int bosses) {
    if (bosses <= 0) return 0.0;
    // One boss is capped at 500, since 1000 - 14 would be wider; two get 1000 / 2 - 14 = 486 each.
    return std::min(BAR_MAX_WIDTH, BAR_ROW_WIDTH / bosses - BAR_GAP);
}

void BossArt::draw_hud(Canvas& canvas, const DrawKit& kit, const World& world, bool touch_layout) {
    std::vector<const Enemy*> bosses;
    for (const Enemy& enemy : world.enemies)
        if (enemy.kind == EnemyKind::boss) bosses.push_back(&enemy);
    if (bosses.empty()) return;
    const int n = static_cast<int>(bosses.size());
    const double width = bar_width(n);
    // n sets have only n - 1 gaps between them, so one gap is added back before centring. Two sets
    // of 486 span 986 px.
    const double left = (DrawKit::WIDTH - (width + BAR_GAP) * n + BAR_GAP) / 2;
    const double top = touch_layout ? BAR_TOP_TOUCH : BAR_TOP;
    for (int i = 0; i < n; ++i)
        draw_boss_bars(canvas, kit, *bosses[static_cast<std::size_t>(i)], {left + (width + BAR_GAP) * i, top},
                       width);
}

void BossArt::draw_warning(Canvas& canvas, const Enemy& boss) {
    // Independent of `cast`, so the ring can appear together with a telegraph.
    if (number_key(boss, "boss_transition") > 0)
        canvas.draw_arc(boss.pos, boss.radius + BREAK_RING_MARGIN, 0, FULL_TURN, 40, BREAK_RING, 3);
    if (boss.cast <= 0) return;
    const bool charge =
        std::find(LINE_ATTACKS.begin(), LINE_ATTACKS.end(), boss.attack_name) != LINE_ATTACKS.end();
    // The line starts at the boss's current position but ends 500 px along the locked aim from the
    // locked position, so the far end stays put if the boss moves while those values hold.
    if (charge)
        canvas.draw_line(boss.pos, boss.locked_pos + boss.locked_aim * CHARGE_REACH, TELEGRAPH, 3);
    else
        canvas.draw_arc(boss.locked_pos, TARGET_RING_RADIUS, 0, FULL_TURN, 32, TELEGRAPH, 1.5);
}

void BossArt::draw_body(Canvas& canvas, const Enemy& boss, Vec2 p, Color flash_color, double clock_time) {
    const int variant = boss.boss_variant;
    const double r = boss.radius;
    const Color color = body_color(boss, flash_color);
    // An older saved boss without `boss_phase` spins as phase 0.
    const double spin = body_spin(clock_time, variant, whole_key(boss, "boss_phase", 0));
    canvas.draw_circle(p, r + HALO_MARGIN, color.with_alpha(HALO_OPACITY));
    // Four to eight corners: variant 7 has 4 + 7 % 5 = 6, and 2 + 7 % 4 = 5 arms.
    draw_hull(canvas, p, r, 4 + variant % 5, spin, color);
    const int arms = 2 + variant % 4;
    // Arms are spaced evenly and use the negated spin, so they turn against the hull. The variant
    // term gives each variant its own starting angle.
    for (int k = 0; k < arms; ++k)
        draw_arm(canvas, p, r, k * FULL_TURN / arms - spin + ARM_TURN_PER_VARIANT * variant, arm_tip(variant),
                 color);
    canvas.draw_circle(p, INNER_DISC * r, color.darkened(INNER_DARKENING));
    // Turns with the hull; the missing quarter is what makes the rotation visible on a round mark.
    canvas.draw_arc(p, INNER_ARC * r, spin, spin + 0.75 * FULL_TURN, INNER_ARC_POINTS, color, 1.5);
    if (whole_key(boss, "boss_fragment", 0) > 0)
        canvas.draw_line(p - Vec2{0, 0.5 * r}, p + Vec2{0, 0.5 * r}, Palette::WHITE, CORE_MARK_WIDTH);
}
