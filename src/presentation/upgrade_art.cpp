/*
 * Draws the picture for an upgrade kind: a round frame in the colour of the kind's group, then a
 * glyph function picked from a table by the kind's number. A glyph is a plain function over an
 * Icon, which carries the canvas, the centre and the colour, so the glyphs give only offsets from
 * the centre and keep no state. Some glyphs call another glyph or the shared shield first and add
 * marks to it, so a change to a base shows in those too. Shapes are painted in call order and
 * later ones cover earlier ones, so the order of calls is part of the picture.
 */
#include "presentation/upgrade_art.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "presentation/icon_pen.hpp"
#include "presentation/palette.hpp"
#include "world/upgrades.hpp"

namespace {
constexpr double TAU = IconPen::TAU;
const Color BLUE = Color::hex("86bfff");
const Color ORANGE = Color::hex("ffab75");
const Color VIOLET = Color::hex("c9a4ff");
constexpr Color CYAN = Palette::CYAN;
// Fills the frame's disc, and shield_recovery paints its dial with it as well, so that the dial
// looks cut out of the shield.
const Color FACE = Color::hex("0c1825");

// An upgrade glyph: the pen of its icon, and the game object's white for the magnet's poles.
struct Icon : IconPen {
    Color white;

    // The table counts arc segments; the canvas takes points, one more.
    static constexpr int segments(int count) { return count + 1; }
    // A filled box with a 2 px outline in the icon colour.
    void framed_box(const Rect2& rect, float darkness) const {
        // The fill goes first; drawn after the outline it would cover the inner part of the lines.
        box(rect, dark(darkness));
        box_outline(rect, 2);
    }
};

void overclock(const Icon& i) {
    i.framed_box({-20, -20, 40, 40}, 0.85f);
    // The pins start on the box's edge at y = -20 and y = 20 and stick out 8 units.
    for (const double x : {-12.0, -4.0, 4.0, 12.0}) {
        i.segment({x, -20}, {x, -28}, 2);
        i.segment({x, 20}, {x, 28}, 2);
    }
    i.path({{5, -15}, {-9, 2}, {2, 2}, {-5, 17}, {11, -3}, {0, -3}}, 3);
}

void heavy_rounds(const Icon& i) {
    for (const double x : {-14.0, 9.0}) {
        i.box({x - 6, -14, 12, 34}, i.dark(0.8f));
        // The path is an open line, so the first corner (x - 6, 20) is repeated at the end to
        // close the outline. The other closed glyph outlines do the same.
        i.path({{x - 6, 20}, {x - 6, -14}, {x, -23}, {x + 6, -14}, {x + 6, 20}, {x - 6, 20}}, 2.5);
        i.segment({x - 7, 10}, {x + 7, 10}, 2);
    }
}

void field_repair(const Icon& i) {
    i.framed_box({-24, -19, 48, 38}, 0.85f);
    i.path({{-10, -19}, {-10, -27}, {10, -27}, {10, -19}}, 2);
    i.box({-4, -13, 8, 26}, i.c);
    i.box({-13, -4, 26, 8}, i.c);
}

void ghost_drive(const Icon& i) {
    // Also the base of runner_boots, whose ticks are placed to fit the bottom edge at y = 24.
    i.path({{-14, -24}, {1, -24}, {1, 4}, {23, 12}, {23, 24}, {-14, 24}, {-14, -24}}, 3);
    for (const double y : {-13.0, -5.0, 3.0}) i.segment({-10, y}, {-1, y}, 2, i.dark(0.4f));
    for (const double x : {-25.0, -33.0}) i.path({{x, 1}, {x + 7, 9}, {x, 17}}, 2);
}

void split_shot(const Icon& i) {
    i.disc({-20, 0}, 5);
    for (const double turn : {-0.65, 0.0, 0.65}) {
        // The turn is taken around the icon's centre, but the lines start at (-16, 0), so the fan
        // looks narrower than the angle. A turn of 0.65 radians puts the outer ends near (19.9,
        // 15.1) and (19.9, -15.1).
        const Vec2 muzzle = Vec2{25, 0}.rotated(turn);
        i.segment({-16, 0}, muzzle, 3);
        i.disc(muzzle, 4);
    }
}

void piercing(const Icon& i) {
    for (const double x : {-20.0, 0.0, 20.0}) i.box({x - 3, -21, 6, 42}, i.dark(0.45f));
    i.segment({-31, 0}, {31, 0}, 3);
    i.path({{21, -7}, {31, 0}, {21, 7}}, 3);
}

void ricochet(const Icon& i) {
    i.box({-29, -24, 5, 42}, i.dark(0.6f));
    i.box({24, -18, 5, 42}, i.dark(0.6f));
    // The two inner corners lie inside the side plates: (25, 10) in the right one, which spans x
    // 24 to 29, and (-25, -8) in the left one, x -29 to -24. A plate that moves has to take its
    // corner and disc along.
    i.path({{-13, 28}, {25, 10}, {-25, -8}, {13, -26}}, 3);
    i.disc({25, 10}, 4);
    i.disc({-25, -8}, 4);
}

void siphon_rounds(const Icon& i) {
    i.disc({12, -9}, 12, i.dark(0.7f));
    // Same centre and radius as the dark disc, so it forms its rim.
    i.ring({12, -9}, 12, Icon::segments(20), 2);
    i.segment({9, -16}, {9, -2}, 2);
    i.segment({5, -9}, {17, -9}, 2);
    i.path({{-23, 19}, {-10, 4}, {-3, 9}, {3, 2}}, 3);
    i.disc({-23, 19}, 5);
}

void runner_boots(const Icon& i) {
    ghost_drive(i);
    for (const double x : {-7.0, 1.0, 9.0, 17.0}) i.segment({x, 25}, {x, 29}, 2);
}

void ability_capacitor(const Icon& i) {
    i.framed_box({-19, -23, 38, 46}, 0.8f);
    // The cap spans y -29 to -23 and so rests exactly on the top edge of the box.
    i.box({-7, -29, 14, 6}, i.c);
    for (const double y : {-13.0, 0.0, 13.0}) i.segment({-10, y}, {10, y}, 5);
}

void shield_matrix(const Icon& i) {
    // The shared shield takes the canvas, centre and colour singly and adds the centre itself, so
    // the pen's own values are passed on unchanged.
    UpgradeArt::shield(i.canvas, i.p, i.c);
    i.segment({-10, 0}, {10, 0}, 3);
    i.segment({0, -10}, {0, 10}, 3);
}

void layered_armor(const Icon& i) {
    UpgradeArt::shield(i.canvas, i.p, i.c);
    for (const double y : {-12.0, 0.0, 12.0}) i.path({{-14, y - 4}, {0, y + 3}, {14, y - 4}}, 3);
}

void critical_core(const Icon& i) {
    i.ring({}, 12, Icon::segments(32), 2);
    i.ring({}, 25, Icon::segments(32), 2);
    for (const Vec2 axis : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}})
        i.segment(axis * 19, axis * 33, 2);
    i.disc({}, 4);
}

void rail_accelerator(const Icon& i) {
    for (const double y : {-15.0, 0.0, 15.0}) i.segment({-31, y}, {-12, y}, 2, i.dark(0.3f));
    i.path({{-5, -22}, {26, 0}, {-5, 22}, {3, 0}, {-5, -22}}, 3);
}

void plasma_caliber(const Icon& i) {
    i.disc({}, 17, i.dark(0.65f));
    i.ring({}, 17, Icon::segments(32), 3);
    i.disc({}, 7);
    for (int k = 0; k < 6; ++k) {
        // TAU is a double, so k * TAU / 6 does not round down: the rays stand 60 degrees apart.
        const Vec2 ray = Vec2::from_angle(k * TAU / 6);
        i.segment(ray * 23, ray * 31, 2);
    }
}

void rapid_recharge(const Icon& i) {
    UpgradeArt::shield(i.canvas, i.p, i.c);
    i.arc({}, 31, 0.3, 4.8, Icon::segments(32), 3);
    // The arrowhead is placed by hand at the end of the arc: angle 4.8 at radius 31 is about (2.7,
    // -30.9). A new end angle or radius needs new points here.
    i.path({{-2, -31}, {5, -32}, {3, -24}}, 2);
}

void shield_recovery(const Icon& i) {
    UpgradeArt::shield(i.canvas, i.p, i.c);
    // Hides the shield's lines under the dial, so it has to come after the shield and before the
    // ring and hands.
    i.disc({14, 14}, 13, FACE);
    i.ring({14, 14}, 13, Icon::segments(24), 2);
    i.path({{14, 5}, {14, 14}, {22, 18}}, 2);
}

void salvage_magnet(const Icon& i) {
    i.path({{-21, -22}, {-21, 9}, {-12, 23}, {12, 23}, {21, 9}, {21, -22}}, 7);
    // Painted over the top 13 units of the legs. At width 5 against 7 they leave a rim of the icon
    // colour on both sides.
    for (const double x : {-21.0, 21.0}) i.segment({x, -22}, {x, -9}, 5, i.white);
    for (const Vec2 corner : {Vec2{-3, -23}, Vec2{6, -6}, Vec2{-6, 3}}) i.box({corner, {4, 4}}, i.c);
}

void med_gel(const Icon& i) {
    i.path({{-11, -22}, {11, -22}, {11, 20}, {5, 27}, {-5, 27}, {-11, 20}, {-11, -22}}, 2);
    i.box({-15, -29, 30, 7}, i.c);
    i.box({-7, 0, 14, 19}, i.dark(0.45f));
    // The last bubble, at (-2, 8), lies inside the dark box, so the bubbles must be drawn after
    // it.
    for (const Vec2 bubble : {Vec2{-3, -14}, Vec2{4, -6}, Vec2{-2, 8}}) i.disc(bubble, 2);
}

void hunter_protocol(const Icon& i) {
    siphon_rounds(i);
    // One path makes the cross: two diagonals, joined by the vertical stroke at x = -9.
    i.path({{-21, -19}, {-9, -7}, {-9, -19}, {-21, -7}}, 2);
}

void power_amplifier(const Icon& i) {
    ability_capacitor(i);
    for (const double x : {-28.0, 28.0}) i.segment({x, -16}, {x, 16}, 2);
}

void area_lens(const Icon& i) {
    for (const double radius : {10.0, 20.0, 30.0}) i.ring({}, radius, Icon::segments(40), 1.5);
    i.segment({}, {23, -23}, 3);
    i.disc({-16, 8}, 4);
}

void deploy_extender(const Icon& i) {
    i.framed_box({-17, -12, 34, 19}, 0.65f);
    i.segment({6, -3}, {28, -3}, 5);
    i.segment({0, 7}, {-18, 27}, 3);
    i.segment({0, 7}, {18, 27}, 3);
    i.ring({-20, -20}, 11, Icon::segments(24), 2);
    i.path({{-20, -27}, {-20, -20}, {-13, -17}}, 2);
}

void phase_buffer(const Icon& i) {
    for (const double x : {-13.0, 0.0, 13.0}) {
        // Comparing with 0 is exact because x comes straight from the literals above. The middle
        // figure gets the full colour, its neighbours 40 percent opacity.
        const Color figure = x == 0 ? i.c : i.c.with_alpha(0.4f);
        i.ring({x, -10}, 8, Icon::segments(20), 2, figure);
        i.path({{x - 10, 24}, {x - 10, 4}, {x + 10, 4}, {x + 10, 24}}, 2, figure);
    }
}

using Glyph = void (*)(const Icon&);
// Entry k draws kind k, so the order must follow the numbers in Upgrades. Too many entries fail to
// compile, but too few leave null pointers at the end, and draw would call one of them.
constexpr std::array<Glyph, Upgrades::COUNT> GLYPHS{
    overclock,     heavy_rounds,     field_repair,    ghost_drive,       split_shot,      piercing,
    ricochet,      siphon_rounds,    runner_boots,    ability_capacitor, shield_matrix,   layered_armor,
    critical_core, rail_accelerator, plasma_caliber,  rapid_recharge,    shield_recovery, salvage_magnet,
    med_gel,       hunter_protocol,  power_amplifier, area_lens,         deploy_extender, phase_buffer,
};

// Guards the index into GLYPHS, which has no bounds check of its own.
bool is_upgrade_kind(int kind) { return kind >= 0 && kind < Upgrades::COUNT; }
}  // namespace

Color UpgradeArt::color_of(int kind) {
    switch (kind) {
        case Upgrades::FIELD_REPAIR:
        case Upgrades::SHIELD_MATRIX:
        case Upgrades::LAYERED_ARMOR:
        case Upgrades::RAPID_RECHARGE:
        case Upgrades::SHIELD_RECOVERY:
        case Upgrades::MED_GEL:
        case Upgrades::PHASE_BUFFER:
            return BLUE;
        case Upgrades::HEAVY_ROUNDS:
        case Upgrades::SPLIT_SHOT:
        case Upgrades::PIERCING:
        case Upgrades::RICOCHET:
        case Upgrades::CRITICAL_CORE:
        case Upgrades::RAIL_ACCELERATOR:
        case Upgrades::PLASMA_CALIBER:
        case Upgrades::HUNTER_PROTOCOL:
        case Upgrades::POWER_AMPLIFIER:
            return ORANGE;
        case Upgrades::SIPHON_ROUNDS:
        case Upgrades::ABILITY_CAPACITOR:
        case Upgrades::AREA_LENS:
        case Upgrades::DEPLOY_EXTENDER:
            return VIOLET;
        // Takes the kinds not named above, such as OVERCLOCK, as well as numbers outside the
        // range. A new upgrade is therefore cyan until it gets a case.
        default:
            return CYAN;
    }
}

void UpgradeArt::draw(Canvas& canvas, Vec2 p, int kind, double glow) {
    const Color c = color_of(kind);
    // The frame fills a disc of radius 41, so it has to be painted before the glyph.
    draw_frame(canvas, p, c, glow);
    if (is_upgrade_kind(kind)) GLYPHS[kind](Icon{{canvas, p, c}, Palette::WHITE});
}

void UpgradeArt::line(Canvas& canvas, Vec2 p, std::span<const Vec2> points, Color color, double width) {
    IconPen{canvas, p, color}.path(points, width, color);
}

void UpgradeArt::shield(Canvas& canvas, Vec2 p, Color color) {
    std::array<Vec2, 6> outline{Vec2{-21, -23}, Vec2{0, -29}, Vec2{21, -23},
                                Vec2{18, 7},    Vec2{0, 28},  Vec2{-18, 7}};
    // The canvas calls below take absolute points, unlike the pen, so every corner is moved by the
    // centre first.
    for (Vec2& point : outline) point += p;
    canvas.draw_polygon(outline, color.darkened(0.8f));
    canvas.draw_polyline(outline, color, 2.5, true);
    canvas.draw_line(p + Vec2{0, -20}, p + Vec2{0, 16}, color.darkened(0.4f), 1);
}

void UpgradeArt::draw_frame(Canvas& canvas, Vec2 p, Color c, double glow) {
    const IconPen frame{canvas, p, c};
    // The next disc covers the middle, which leaves the glow as a band from radius 41 to 48. A
    // glow of 1 gives 10 percent opacity, and 0 makes the band vanish.
    frame.disc({}, 48, c.with_alpha(static_cast<float>(0.1 * glow)));
    frame.disc({}, 41, FACE);
    // Leaves a gap of 0.24 radians centred on angle 0, at the right-hand side.
    frame.arc({}, 43, 0.12, TAU - 0.12, Icon::segments(48), 1.5, c.darkened(0.55f));
    frame.arc({}, 38, 0.7, 2.1, Icon::segments(16), 1, c.darkened(0.7f));
    for (const Vec2 axis : {Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}, Vec2{0, -1}}) {
        frame.segment(axis * 44, axis * 51, 2);
        // Centred 54 units out with radius 2, these dots set the icon's full reach of 56.
        frame.disc(axis * 54, 2, c.darkened(0.25f));
    }
}
