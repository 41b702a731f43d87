// The demo form of the standard controls in the game's widget theme, captured headless beside
// the fallback theme's picture so that the two can be compared.

#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "platform/ui/demo_form_capture.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/panel_container.hpp"
#include "presentation/ui_theme.hpp"

TEST(DemoForm, RendersInTheWidgetThemeToPng) {
    DemoFormScene scene;
    std::string status;
    ASSERT_TRUE(scene.open(status)) << status;
    const DemoForm& form = scene.form;
    // As the game's forms and dialogs do: each top-level widget wears a theme of its own.
    UiTheme::apply_to(*form.panel);
    UiTheme::apply_to(*form.leave);
    const CapturedPixels pixels = scene.render_with_picker_open();

    const HSlider& red = form.color->popup().channel_slider(0);
    ASSERT_TRUE(red.has_focus());
    const Color panel_fill = form.panel->theme_style(ThemeStyle::Panel).bg_color;
    ASSERT_FALSE(UiTheme::same_rgb(panel_fill,
                                   Theme::fallback().style(ControlKind::Panel, ThemeStyle::Panel)->bg_color));
    EXPECT_TRUE(pixels.near({1000, 55}, panel_fill, 3)) << "blank panel beside the title";
    const Rect2 done = form.done->global_rect();
    EXPECT_TRUE(pixels.near({done.x + 12, done.center().y}, UiTheme::RAISED, 3)) << "button plate at rest";
    const Rect2 ring = red.global_rect();
    EXPECT_TRUE(pixels.near({ring.x + ring.w * 0.5, ring.y + 0.5},
                            red.theme_style(ThemeStyle::Focus).border_color, 40))
        << "focus outline on the slider";

    EXPECT_EQ(scene.save("ui_demo_widget_theme.png"), 0);
    EXPECT_GT(std::filesystem::file_size(DemoFormScene::path_of("ui_demo_widget_theme.png")), 10000u);
}
