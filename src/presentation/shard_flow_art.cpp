// The flying shard drops of a kill and the "+N SHARDS" text of their collection. The drops
// only picture shards already paid, so drawing them is all there is to them here.

#include <array>

#include "core/main.hpp"
#include "platform/canvas.hpp"
#include "platform/screen_text.hpp"

namespace {
constexpr double TAIL_LENGTH = 13;
constexpr double GLOW_RADIUS = 9;
constexpr Color GLOW{0.3f, 1.0f, 0.9f, 1.0f};
constexpr double GLOW_OPACITY = 0.12;  // times the glow option
constexpr double FLASH_RISE = 14;      // units per second of flash gone: 11.2 over its 0.8 s

void draw_drop(Canvas& canvas, const ShardDrop& drop, float glow_opacity) {
    const Vec2 p = drop.pos;
    canvas.draw_line(p - drop.vel.normalized() * TAIL_LENGTH, p, Main::CYAN.darkened(0.4f), 2);
    canvas.draw_circle(p, GLOW_RADIUS, GLOW.with_alpha(glow_opacity));
    const std::array<Vec2, 4> diamond = {p + Vec2{0, -5}, p + Vec2{4, 0}, p + Vec2{0, 5}, p + Vec2{-4, 0}};
    canvas.draw_polygon(diamond, Main::CYAN);
    canvas.draw_line(p + Vec2{0, -2}, p + Vec2{0, 2}, Main::WHITE, 1);
}
}  // namespace

void Main::draw_shard_flow(Canvas& canvas) {
    const float glow_opacity = static_cast<float>(GLOW_OPACITY * kit.glow());
    for (const ShardDrop& drop : world.shard_drops) draw_drop(canvas, drop, glow_opacity);
    if (world.shard_flash <= 0) return;
    const Vec2 at = ship.player + Vec2{-30, -34 - (DamageRewards::SHARD_FLASH_SECONDS - world.shard_flash) * FLASH_RISE};
    kit.txt(canvas, ScreenText::format("+%d SHARDS", world.shard_collected), at, 12,
        CYAN.with_alpha(static_cast<float>(world.shard_flash / DamageRewards::SHARD_FLASH_SECONDS)));
}
