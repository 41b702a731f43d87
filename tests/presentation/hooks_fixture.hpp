#pragma once
// A quiet run for the arena view's drawing hooks: no enemies, cover, hazards or drops, so a
// hook drawn alone onto a cleared headless canvas leaves only its own pixels.

#include <cstdint>
#include <functional>

#include "core/main.hpp"
#include "screens_fixture.hpp"

class HooksFixture : public ScreensFixture {
protected:
    using Picture = art_canvas::Picture;

    Main& quiet_run() {
        Main& g = game();
        g.start_run(5150);
        g.world.enemies.clear();
        g.world.wave_spawn_queue.clear();
        g.world.walls.clear();
        g.world.base_walls.clear();
        g.world.arena_movers.clear();
        g.world.hazards.clear();
        g.world.deployables.clear();
        g.world.shard_drops.clear();
        g.world.pickups.clear();
        g.banner_time = 0;
        return g;
    }

    // One hook drawn alone on a cleared canvas.
    Picture drawn(const std::function<void(Canvas&)>& hook) { return art_canvas::render(hook); }

    static const Color& background() { return art_canvas::BACKGROUND; }
    static Color over(Color color, Color under = art_canvas::BACKGROUND) {
        const float a = color.a;
        return {color.r * a + under.r * (1 - a), color.g * a + under.g * (1 - a),
                color.b * a + under.b * (1 - a), 1};
    }
    static int distance(const Picture& picture, Vec2 p, Color expected) {
        return Picture::distance(picture.at(static_cast<int>(p.x), static_cast<int>(p.y)),
                                 over(expected).to_rgba32());
    }
    static bool near(const Picture& picture, Vec2 p, Color expected, int tolerance = 24) {
        return distance(picture, p, expected) <= tolerance;
    }
    static Color seen(const Picture& picture, Vec2 point) {
        const std::uint32_t word = picture.at(static_cast<int>(point.x), static_cast<int>(point.y));
        return {(word >> 24) / 255.0f, ((word >> 16) & 0xff) / 255.0f, ((word >> 8) & 0xff) / 255.0f, 1};
    }
    static float brightness(Color c) { return c.r + c.g + c.b; }
    // At least half as bright as `color`: a stroke in it, anti-aliased edges included.
    static bool lit(const Picture& picture, Vec2 point, Color color) {
        return brightness(seen(picture, point)) > 0.5f * brightness(color);
    }
    static bool blank(const Picture& picture, const Rect2& region) {
        return picture.ink_bounds(region, 8).w == 0;
    }
};
