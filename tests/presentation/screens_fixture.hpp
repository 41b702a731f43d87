#pragma once
// A game object as a self-check starts it, drawn by its own drawing pass into the shared
// headless display: tests read the frame's pixels back, and capture tests save it as PNG
// under build/captures/.

#include <filesystem>
#include <string>

#include "../core/game_fixture.hpp"
#include "art_canvas.hpp"
#include "platform/os.hpp"

class ScreensFixture : public GameFixture {
protected:
    // One frame of the drawing pass over a cleared canvas.
    art_canvas::Picture frame(Color clear = art_canvas::BACKGROUND) {
        Display& shown = art_canvas::display();
        Canvas& canvas = shown.begin_frame(clear);
        game().draw_frame(canvas);
        shown.end_frame();
        return {shown.read_pixels()};
    }

    // Saves the last frame drawn; 0 when the PNG was written.
    static int save_last_frame(const std::string& name) {
        const std::filesystem::path folder = Os::executable_dir() / "captures";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        return art_canvas::display().save_png((folder / ("screens_" + name + ".png")).string());
    }

    static std::uint32_t word(Color c) { return c.to_rgba32(); }

public:
    // Whether some pixel within `half` of p is within `distance` of the colour.
    static bool colour_near(const art_canvas::Picture& shown, Vec2 p, int half, Color colour, int distance) {
        for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y)
            for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x)
                if (art_canvas::Picture::distance(shown.at(x, y), colour.to_rgba32()) < distance) return true;
        return false;
    }

    // A room with nothing in it but the ship, and no wave coming.
    static void quiet_arena(Main& g) {
        g.world.enemies.clear();
        g.world.bullets.clear();
        g.world.particles.clear();
        g.world.walls.clear();
        g.world.wave_spawn_queue.clear();
        g.run.wave_wait = 999.0;
    }
};
