/*
 * Draws each deployable in the world's list as a soft glow with a turret or a mine over it. The
 * palette colour is worked out once and shared by them all; a profile colour that does not parse
 * becomes cyan. Any kind other than a turret is drawn as a mine.
 */
#include "presentation/deployable_art.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "progression/cosmetics.hpp"
#include "world/world.hpp"

namespace {
constexpr double GLOW_RADIUS = 22;
constexpr double GLOW_OPACITY = 0.14;  // times the glow option
constexpr double MINE_RING_RADIUS = 10;
constexpr double MINE_CORE_RADIUS = 4;
constexpr double SPIKE_FROM = 11, SPIKE_TO = 16;
constexpr double TURRET_SIDE = 22;
constexpr double BARREL_LENGTH = 22;
constexpr double LIFE_ARC_RADIUS = 16;
constexpr double FULL_ARC_LIFE = 10;  // seconds of life that show as a whole ring

void draw_mine(Canvas& canvas, const Deployable& mine, Color c) {
    canvas.draw_arc(mine.pos, MINE_RING_RADIUS, 0, FULL_TURN, 24, c, 2);
    // Only the core goes muted while arming time is left; the ring and the spikes keep the palette
    // colour.
    canvas.draw_circle(mine.pos, MINE_CORE_RADIUS, mine.arm > 0 ? Palette::MUTED : c);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Vec2 out = Vec2::from_angle(quarter * FULL_TURN / 4);
        canvas.draw_line(mine.pos + out * SPIKE_FROM, mine.pos + out * SPIKE_TO, c, 2);
    }
}

void draw_turret(Canvas& canvas, const DrawKit& kit, const Deployable& turret, Color c) {
    const Vec2 half{TURRET_SIDE / 2, TURRET_SIDE / 2};
    kit.panel(canvas, {turret.pos - half, half * 2.0}, c.darkened(0.8f), c);
    // Normalizing makes the barrel 22 long whatever the length of the aim vector, so it reaches 11
    // past the plate when aimed straight at a side.
    canvas.draw_line(turret.pos, turret.pos + turret.aim.normalized() * BARREL_LENGTH, c, 5);
    // A life of 2.5 draws a quarter of the ring, and anything above 10 stays at a whole one until
    // it falls below that.
    const double share = std::clamp(turret.life / FULL_ARC_LIFE, 0.0, 1.0);
    if (share > 0) canvas.draw_arc(turret.pos, LIFE_ARC_RADIUS, 0, FULL_TURN * share, 32, c, 1);
}
}  // namespace

void DeployableArt::draw(Canvas& canvas, const DrawKit& kit, const World& world, const Cosmetics& profile) {
    const Color c = Color::parse_hex(profile.color()).value_or(Palette::CYAN);
    const Color glow = c.with_alpha(static_cast<float>(GLOW_OPACITY * kit.glow()));
    for (const Deployable& deployable : world.deployables) {
        canvas.draw_circle(deployable.pos, GLOW_RADIUS, glow);
        if (deployable.kind == DeployableKind::turret)
            draw_turret(canvas, kit, deployable, c);
        else
            draw_mine(canvas, deployable, c);
    }
}
