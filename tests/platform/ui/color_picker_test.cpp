/*
 * Drives the colour picker's popup through its hex field and channel sliders and checks that the
 * button's colour, the hex text and the sliders agree. The fixture opens the popup from the
 * keyboard before each test and collects the colours passed to on_color_changed in `reported`, so
 * a test can tell a user's change from a quiet set_color.
 */
#include <vector>

#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/line_edit.hpp"
#include "ui_fixture.hpp"

namespace {
class ColorPicking : public UiTest {
protected:
    ColorPicking() {
        picker = &add<ColorPickerButton>("Crosshair");
        picker->set_rect({100, 100, 120, 36});
        picker->set_color(Color::hex("60eadf"));
        picker->on_color_changed = [this](Color color) { reported.push_back(color.to_hex(true)); };
        picker->grab_focus();
        // Enter reaches the picker only because it has just taken the focus; the popup it opens is
        // the state in which the tests start.
        key(KEY_ENTER);
    }
    // Selects the old text first, so that the typed text replaces it instead of being added to it.
    void retype_hex(const std::string& text) {
        LineEdit& hex = picker->popup().hex_field();
        hex.grab_focus();
        key(KEY_A, false, true);
        type(text);
    }
    ColorPickerButton* picker = nullptr;
    std::vector<std::string> reported;
};
}  // namespace

TEST_F(ColorPicking, HexFieldTakesSixDigitsAndNoAlpha) {
    ASSERT_TRUE(picker->popup().is_open());
    EXPECT_EQ(picker->popup().hex_field().text(), "60eadf");
    const struct {
        const char* typed;
        const char* colour;  // what the button holds afterwards, alpha included
    } cases[] = {
        {"ff9862", "ff9862ff"}, {"#78bfff", "78bfffff"},  {"12345", "78bfffff"},
        {"zzzzzz", "78bfffff"}, {"aaff6980", "78bfffff"},  // cut to seven characters: not a colour
    };
    // The cases build on each other: a refused text leaves the last accepted colour, which is
    // 78bfff from the second case on. "#78bfff" fits the seven characters exactly, while
    // "aaff6980" is cut to "aaff698". Only the two accepted texts are reported.
    for (const auto& test : cases) {
        retype_hex(test.typed);
        EXPECT_EQ(picker->color().to_hex(true), test.colour) << test.typed;
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"ff9862ff", "78bfffff"}));
    // Channel 2 is blue, the ff at the end of 78bfff.
    EXPECT_EQ(picker->popup().channel_slider(2).value(), 255);
}

TEST_F(ColorPicking, SubmittingAHalfTypedHexShowsTheColourAgain) {
    retype_hex("12");
    key(KEY_ENTER);
    EXPECT_EQ(picker->popup().hex_field().text(), "60eadf");
}

TEST_F(ColorPicking, SlidersChangeTheColourAndTheHex) {
    HSlider& red = picker->popup().channel_slider(0);
    red.set_value(255);
    EXPECT_EQ(picker->color().to_hex(), "ffeadf");
    EXPECT_EQ(picker->popup().hex_field().text(), "ffeadf");
    EXPECT_EQ(reported, (std::vector<std::string>{"ffeadfff"}));
}

TEST_F(ColorPicking, SetColorIsOpaqueClampedAndQuiet) {
    // Red is clamped from 1.5 to 1 and green from -0.2 to 0, and the alpha of 0 becomes 1. Blue at
    // 0.5 is 127.5 of 255, shown as 80 (128).
    picker->set_color({1.5f, -0.2f, 0.5f, 0.0f});
    EXPECT_EQ(picker->color(), (Color{1, 0, 0.5f, 1}));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(picker->popup().hex_field().text(), "ff0080");
}
