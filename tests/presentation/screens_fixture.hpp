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
};
