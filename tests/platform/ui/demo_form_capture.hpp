#pragma once
// The headless capture of the demo form, shared by the picture in the fallback theme and the
// one in the game's widget theme so that both show the same scene: the name field filled in
// and the colour picker's panel open over the form, its first slider focused.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/scene.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/demo_form.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/line_edit.hpp"

struct CapturedPixels {
    std::vector<std::uint32_t> rgba;
    int width = 1280;
    // Each colour channel within `tolerance` of the colour (0..255).
    bool near(Vec2 at, Color color, int tolerance) const {
        const std::uint32_t pixel =
            rgba.at(static_cast<std::size_t>(at.y) * width + static_cast<std::size_t>(at.x));
        const std::uint32_t want = color.to_rgba32();
        for (int shift = 8; shift <= 24; shift += 8)
            if (std::abs(static_cast<int>((pixel >> shift) & 0xff) -
                         static_cast<int>((want >> shift) & 0xff)) > tolerance)
                return false;
        return true;
    }
};

class DemoFormScene {
public:
    static constexpr const char* FOLDER = "captures";  // the tests run in the build folder

    // A headless display and the form in a tree of its own; false with the reason when no
    // display opens.
    bool open(std::string& status) {
        DisplaySettings settings;
        settings.headless = true;
        if (!display.open(settings, status)) return false;
        tree.set_root(std::make_unique<Node>("Root"));
        form = build_demo_form(*tree.root());
        tree.root()->add<FocusManager>();
        form.name->set_text("Cyber Runner");
        return true;
    }

    // Lays the form out and draws it, then opens the colour picker over it.
    CapturedPixels render_with_picker_open() {
        draw_frames(2);
        form.color->press();
        draw_frames(2);
        return {display.read_pixels()};
    }

    // 0 when the PNG was written (an errno-style number otherwise).
    int save(const std::string& file_name) {
        std::error_code ignored;
        std::filesystem::create_directories(FOLDER, ignored);
        return display.save_png(path_of(file_name));
    }
    static std::string path_of(const std::string& file_name) { return std::string(FOLDER) + "/" + file_name; }

    DemoForm form;

private:
    void draw_frames(int count) {
        for (int i = 0; i < count; ++i) {
            Canvas& canvas = display.begin_frame(Color::hex("090f15"));
            tree.step_frame(1.0 / 60, &canvas);
            display.end_frame();
        }
    }

    Display display;  // outlives the tree, whose last frame it holds
    SceneTree tree;
};
