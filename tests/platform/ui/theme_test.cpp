/*
 * Themes are hung on a chain of nested controls, and the tests ask the innermost button which
 * colour, font size or style it ends up with. A lookup starts with the control's own overrides,
 * climbs through the ancestors' themes and ends at the shared fallback theme. Each level may leave
 * entries open, and the search then goes on outwards. The last test checks the fallback itself,
 * since nothing lies behind it.
 */
#include <memory>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "ui_fixture.hpp"

namespace {
// Apart from the button text colour, and the default size if one is given, the theme leaves its
// entries open, so other lookups pass through it.
std::shared_ptr<Theme> theme_with(Color button_text, std::optional<int> default_size = {}) {
    auto theme = std::make_shared<Theme>();
    theme->set_color(ControlKind::Button, ThemeColor::Text, button_text);
    if (default_size) theme->set_default_font_size(*default_size);
    return theme;
}

const Color RED{1, 0, 0}, GREEN{0, 1, 0}, BLUE{0, 0, 1};
}  // namespace

class ThemeLookup : public UiTest {
protected:
    ThemeLookup() {
        outer = &add<Control>(ControlKind::Plain, "Outer");
        // A plain node sits between the two controls, so a lookup that stopped at the first parent
        // that is not a control would miss the outer theme.
        middle = &outer->add<Node>("NotAControl");
        inner = &middle->add<Control>(ControlKind::Plain, "Inner");
        button = &inner->add<Button>("OK");
    }
    Control* outer = nullptr;
    Node* middle = nullptr;
    Control* inner = nullptr;
    Button* button = nullptr;
};

TEST_F(ThemeLookup, NearestAncestorThemeWinsThenTheFallback) {
    const Color fallback = *Theme::fallback().color(ControlKind::Button, ThemeColor::Text);
    EXPECT_EQ(button->theme_color(ThemeColor::Text), fallback);
    outer->set_theme(theme_with(RED));
    EXPECT_EQ(button->theme_color(ThemeColor::Text), RED);  // through a node that is not a control
    inner->set_theme(theme_with(GREEN));
    EXPECT_EQ(button->theme_color(ThemeColor::Text), GREEN);
    button->override_color(ThemeColor::Text, BLUE);
    EXPECT_EQ(button->theme_color(ThemeColor::Text), BLUE);
    auto& sibling = inner->add<Button>("Cancel");
    EXPECT_EQ(sibling.theme_color(ThemeColor::Text), GREEN);  // overrides stay on their control
    // An entry the nearer theme leaves open comes from further out, then the fallback.
    EXPECT_EQ(button->theme_color(ThemeColor::TextDisabled),
              *Theme::fallback().color(ControlKind::Button, ThemeColor::TextDisabled));
}

TEST_F(ThemeLookup, FontSizeTakesTheNearestThemeThatSaysAnything) {
    auto outer_theme = std::make_shared<Theme>();
    outer_theme->set_font_size(ControlKind::Button, 20);
    outer->set_theme(outer_theme);
    auto& label = inner->add<Label>("Title");
    EXPECT_EQ(button->theme_font_size(), 20);
    // The outer theme sets a size for buttons only and no default, so the label finds nothing
    // there and gets the fallback's default.
    EXPECT_EQ(label.theme_font_size(), *Theme::fallback().default_font_size());
    inner->set_theme(theme_with(RED, 18));
    // Distance counts before detail: the inner theme's general default of 18 beats the outer
    // theme's size of 20 meant for buttons.
    EXPECT_EQ(button->theme_font_size(), 18);
    EXPECT_EQ(label.theme_font_size(), 18);
    button->override_font_size(13);
    EXPECT_EQ(button->theme_font_size(), 13);
}

TEST_F(ThemeLookup, StylesOfOtherKindsFollowTheSameChain) {
    auto theme = std::make_shared<Theme>();
    StyleBox tooltip;
    tooltip.bg_color = GREEN;
    theme->set_style(ControlKind::Tooltip, ThemeStyle::Panel, tooltip);
    outer->set_theme(theme);
    // The button asks on behalf of another kind, and the search still climbs from the button's own
    // place in the tree. Its own Normal style is not affected by the tooltip entry.
    EXPECT_EQ(button->theme_style_of(ControlKind::Tooltip, ThemeStyle::Panel).bg_color, GREEN);
    EXPECT_EQ(button->theme_style(ThemeStyle::Normal).bg_color,
              Theme::fallback().style(ControlKind::Button, ThemeStyle::Normal)->bg_color);
}

TEST_F(ThemeLookup, AStateAThemeLeavesOpenLooksLikeTheStateItRefinesInThatTheme) {
    const auto box = [](Color fill) {
        StyleBox style;
        style.bg_color = fill;
        return style;
    };
    auto theme = std::make_shared<Theme>();
    theme->set_style(ControlKind::Button, ThemeStyle::Pressed, box(RED));
    theme->set_style(ControlKind::Popup, ThemeStyle::Panel, box(GREEN));
    outer->set_theme(theme);
    auto& window = inner->add<Control>(ControlKind::Popup, "Window");
    const struct {
        const char* label;
        const Control* control;
        ThemeStyle slot;
        Color expected;
    } cases[] = {
        {"held under the pointer looks held", button, ThemeStyle::HoverPressed, RED},
        {"a window behind looks like one on top", &window, ThemeStyle::PanelUnfocused, GREEN},
        {"a state with a look of its own keeps it", button, ThemeStyle::Pressed, RED},
        {"a state with no stand-in comes from further out", button, ThemeStyle::Hover,
         Theme::fallback().style(ControlKind::Button, ThemeStyle::Hover)->bg_color},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.control->theme_style(test.slot).bg_color, test.expected) << test.label;

    // The theme is shared with the outer control, so an entry added after set_theme takes effect
    // at the next lookup.
    theme->set_style(ControlKind::Button, ThemeStyle::HoverPressed, box(BLUE));
    EXPECT_EQ(button->theme_style(ThemeStyle::HoverPressed).bg_color, BLUE) << "its own look wins";
    button->override_style(ThemeStyle::Pressed, box(GREEN));
    EXPECT_EQ(button->theme_style(ThemeStyle::HoverPressed).bg_color, GREEN)
        << "an override of the held look shows under the pointer too";
}

TEST(FallbackTheme, DefinesEveryStateTheButtonsDraw) {
    const ThemeStyle states[] = {ThemeStyle::Normal,       ThemeStyle::Hover,    ThemeStyle::Pressed,
                                 ThemeStyle::HoverPressed, ThemeStyle::Disabled, ThemeStyle::Focus};
    // A missing style comes back as null, so each of the four kinds must have all six states, and
    // the message names the failing pair by number.
    for (const ControlKind kind : {ControlKind::Button, ControlKind::CheckButton, ControlKind::OptionList,
                                   ControlKind::ColorPickerButton})
        for (const ThemeStyle state : states)
            EXPECT_NE(Theme::fallback().style(kind, state), nullptr)
                << static_cast<int>(kind) << " " << static_cast<int>(state);
}
