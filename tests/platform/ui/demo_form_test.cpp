/*
 * Renders the demo form with its colour picker open, checks two points of the picture against the
 * theme's own colours, and writes the picture to a PNG. DemoFormScene does the opening, drawing
 * and saving.
 */
#include "platform/ui/demo_form.hpp"

#include <gtest/gtest.h>

#include "demo_form_capture.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/panel_container.hpp"

TEST(DemoForm, RendersHeadlessToPng) {
    DemoFormScene scene;
    std::string status;
    ASSERT_TRUE(scene.open(status)) << status;
    const DemoForm& form = scene.form;
    const CapturedPixels pixels = scene.render_with_picker_open();

    ASSERT_TRUE(form.color->popup().is_open());
    const HSlider& red = form.color->popup().channel_slider(0);
    ASSERT_TRUE(red.has_focus());
    // near() finds a pixel by counting rows of 1280, so the size is settled before a point is
    // looked up.
    ASSERT_EQ(pixels.rgba.size(), 1280u * 720u);
    const Color panel_fill = form.panel->theme_style(ThemeStyle::Panel).bg_color;
    const Color focus_ring = red.theme_style(ThemeStyle::Focus).border_color;
    EXPECT_TRUE(pixels.near({1000, 55}, panel_fill, 3)) << "blank panel beside the title";
    const Rect2 ring = red.global_rect();
    // The point is halfway along the slider's top edge, half a unit inside it, where the outline
    // runs.
    EXPECT_TRUE(pixels.near({ring.x + ring.w * 0.5, ring.y + 0.5}, focus_ring, 40))
        << "focus outline on the slider";

    EXPECT_EQ(scene.save("ui_demo.png"), 0);
    // The size check keeps a file that was created but left almost empty from passing.
    EXPECT_GT(std::filesystem::file_size(DemoFormScene::path_of("ui_demo.png")), 10000u);
}
