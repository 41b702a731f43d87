/*
 * Draws the shard drops in the world's list and, while its flash timer runs, one rising and fading
 * text with the collected amount. It only reads the world, so the timer and the drops must be
 * advanced elsewhere.
 */
#include "presentation/shard_flow_art.hpp"

#include <array>

#include "platform/canvas.hpp"
#include "platform/screen_text.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "world/damage_rewards.hpp"
#include "world/world.hpp"

namespace {
constexpr double TAIL_LENGTH = 13;
constexpr double GLOW_RADIUS = 9;
constexpr Color GLOW{0.3f, 1.0f, 0.9f, 1.0f};
constexpr double GLOW_OPACITY = 0.12;  // times the glow option
constexpr double FLASH_RISE = 14;      // units per second of flash gone: 11.2 over its 0.8 s

void draw_drop(Canvas& canvas, const ShardDrop& drop, float glow_opacity) {
    const Vec2 p = drop.pos;
    // The tail runs 13 units back against the velocity and is drawn first, so the glow and the
    // diamond lie over its front end.
    canvas.draw_line(p - drop.vel.normalized() * TAIL_LENGTH, p, Palette::CYAN.darkened(0.4f), 2);
    canvas.draw_circle(p, GLOW_RADIUS, GLOW.with_alpha(glow_opacity));
    const std::array<Vec2, 4> diamond = {p + Vec2{0, -5}, p + Vec2{4, 0}, p + Vec2{0, 5}, p + Vec2{-4, 0}};
    canvas.draw_polygon(diamond, Palette::CYAN);
    canvas.draw_line(p + Vec2{0, -2}, p + Vec2{0, 2}, Palette::WHITE, 1);
}
}  // namespace

void ShardFlowArt::draw(Canvas& canvas, const DrawKit& kit, const World& world, Vec2 player) {
    const float glow_opacity = static_cast<float>(GLOW_OPACITY * kit.glow());
    for (const ShardDrop& drop : world.shard_drops) draw_drop(canvas, drop, glow_opacity);
    if (world.shard_flash <= 0) return;
    // The elapsed flash time lifts the text, as smaller y is higher: 0.4 s into the 0.8 s it
    // stands 34 + 0.4 * 14 = 39.6 above the player, at half opacity.
    const Vec2 at =
        player + Vec2{-30, -34 - (DamageRewards::SHARD_FLASH_SECONDS - world.shard_flash) * FLASH_RISE};
    kit.txt(
        canvas, ScreenText::format("+%d SHARDS", world.shard_collected), at, 12,
        Palette::CYAN.with_alpha(static_cast<float>(world.shard_flash / DamageRewards::SHARD_FLASH_SECONDS)));
}
