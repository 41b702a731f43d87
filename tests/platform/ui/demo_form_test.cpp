#include "platform/ui/demo_form.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/display.hpp"
#include "platform/scene.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/panel_container.hpp"

namespace {
struct Pixels {
    std::vector<std::uint32_t> rgba;
    int width = 1280;
    // Each channel within `tolerance` of the colour (0..255).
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

void draw_frames(Display& display, SceneTree& tree, int count) {
    for (int i = 0; i < count; ++i) {
        Canvas& canvas = display.begin_frame(Color::hex("090f15"));
        tree.step_frame(1.0 / 60, &canvas);
        display.end_frame();
    }
}
}  // namespace

TEST(DemoForm, RendersHeadlessToPng) {
    Display display;
    DisplaySettings settings;
    settings.headless = true;
    std::string status;
    ASSERT_TRUE(display.open(settings, status)) << status;

    SceneTree tree;
    tree.set_root(std::make_unique<Node>("Root"));
    const DemoForm form = build_demo_form(*tree.root());
    tree.root()->add<FocusManager>();
    form.name->set_text("Cyber Runner");
    draw_frames(display, tree, 2);
    form.color->press();  // the picker's panel opens over the form, focus on its first slider
    draw_frames(display, tree, 2);

    ASSERT_TRUE(form.color->popup().is_open());
    const HSlider& red = form.color->popup().channel_slider(0);
    ASSERT_TRUE(red.has_focus());
    const Pixels pixels{display.read_pixels()};
    ASSERT_EQ(pixels.rgba.size(), 1280u * 720u);
    const Color panel_fill = form.panel->theme_style(ThemeStyle::Panel).bg_color;
    const Color focus_ring = red.theme_style(ThemeStyle::Focus).border_color;
    EXPECT_TRUE(pixels.near({1000, 55}, panel_fill, 3)) << "blank panel beside the title";
    const Rect2 ring = red.global_rect();
    EXPECT_TRUE(pixels.near({ring.x + ring.w * 0.5, ring.y + 0.5}, focus_ring, 40))
        << "focus outline on the slider";

    std::filesystem::create_directories("captures");
    EXPECT_EQ(display.save_png("captures/ui_demo.png"), 0);
    EXPECT_GT(std::filesystem::file_size("captures/ui_demo.png"), 10000u);
}
