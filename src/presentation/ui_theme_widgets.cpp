// The widget theme: the standard controls (forms and dialogs) restyled from the kit's
// palette and cached styles so that they look like the canvas screens. Later settings
// replace earlier ones; every style is a copy, so nothing handed out before changes.
//
// The platform's controls wear StyleBoxes, which have one border width: a rail on a hovered
// or pressed button shows there as a border of the common width.

#include <initializer_list>

#include "platform/ui/control.hpp"
#include "presentation/ui_theme.hpp"

namespace {
const Color WHITE{1, 1, 1, 1};
const Color CLEAR{0, 0, 0, 0};
constexpr Color HOVERED_BUTTON = opaque_rgb(0x24323d);
constexpr Color PRESSED_BUTTON = opaque_rgb(0x0d151c);
constexpr Color HOVERED_TAB = opaque_rgb(0x16222b);
constexpr Color HIGHLIGHTED_GRABBER = opaque_rgb(0x8ff0e8);

void set_style(Theme& theme, ControlKind kind, ThemeStyle slot, const StyleRef& style) {
    theme.set_style(kind, slot, style->to_style_box());
}

// Colours of the platform's default theme are only restyled where it defines them.
void set_color_where_defined(Theme& theme, ControlKind kind, ThemeColor slot, Color color) {
    if (Theme::fallback().color(kind, slot)) theme.set_color(kind, slot, color);
}

std::vector<std::pair<ThemeStyle, StyleRef>> push_button_states() {
    using UT = UiTheme;
    return {
        {ThemeStyle::Normal, UT::panel(UT::RAISED, UT::EDGE, 10)},
        {ThemeStyle::Hover, UT::variant(HOVERED_BUTTON, UT::ACCENT.with_alpha(0.55f), 10, 3, true)},
        {ThemeStyle::Pressed, UT::variant(PRESSED_BUTTON, UT::ACCENT.with_alpha(0.8f), 10, 3, false)},
        {ThemeStyle::Disabled,
         UT::variant(UT::SURFACE.with_alpha(0.7f), UT::EDGE.with_alpha(0.35f), 10, 0, false)},
        {ThemeStyle::Focus, UT::focus_ring(10)},
    };
}
}  // namespace

std::shared_ptr<const Theme> UiTheme::create() {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font_size(WIDGET_FONT_SIZE);
    for (const ControlKind kind :
         {ControlKind::Button, ControlKind::OptionList, ControlKind::CheckButton, ControlKind::LineEdit,
          ControlKind::TabStrip, ControlKind::PopupList, ControlKind::Label})
        theme->set_color(kind, ThemeColor::Text, TEXT);
    add_button_looks(*theme);
    add_text_field_looks(*theme);
    add_tab_looks(*theme);
    add_panel_and_popup_looks(*theme);
    add_bar_looks(*theme);
    add_window_frames(*theme);
    add_matched_button_looks(*theme);
    return theme;
}

void UiTheme::apply_to(Node& widget) {
    // Content and visibility stay as they are: a closed dialog stays closed.
    if (auto* control = dynamic_cast<Control*>(&widget)) control->set_theme(create());
}

StyleBox UiTheme::matched(const FlatStyle& style, const StyleBox& platform_style) {
    StyleBox box = style.to_style_box();
    box.content_margin_left = platform_style.content_margin_left;
    box.content_margin_top = platform_style.content_margin_top;
    box.content_margin_right = platform_style.content_margin_right;
    box.content_margin_bottom = platform_style.content_margin_bottom;
    box.shadow_size = 0;
    return box;
}

void UiTheme::match_states(Theme& theme, const Theme& platform, ControlKind kind,
                           const std::vector<std::pair<ThemeStyle, StyleRef>>& states) {
    for (const auto& [slot, style] : states)
        if (const StyleBox* platform_style = platform.style(kind, slot))
            theme.set_style(kind, slot, matched(*style, *platform_style));
}

void UiTheme::add_button_looks(Theme& theme) {
    for (const ControlKind kind : {ControlKind::Button, ControlKind::OptionList, ControlKind::CheckButton}) {
        theme.set_color(kind, ThemeColor::TextHover, WHITE);
        theme.set_color(kind, ThemeColor::TextPressed, ACCENT);
        theme.set_color(kind, ThemeColor::TextHoverPressed, ACCENT);
        theme.set_color(kind, ThemeColor::TextFocus, TEXT);
        theme.set_color(kind, ThemeColor::TextDisabled, MUTED);
        set_style(theme, kind, ThemeStyle::Focus, focus_ring(10));
    }
    for (const ControlKind kind : {ControlKind::Button, ControlKind::OptionList})
        for (const auto& [slot, style] : push_button_states()) set_style(theme, kind, slot, style);
}

void UiTheme::add_text_field_looks(Theme& theme) {
    const ControlKind kind = ControlKind::LineEdit;
    set_style(theme, kind, ThemeStyle::Normal, variant(BACKDROP, EDGE, 10, 0, false));
    set_style(theme, kind, ThemeStyle::Focus, focus_ring(10));
    set_style(theme, kind, ThemeStyle::ReadOnly,
              variant(SURFACE.with_alpha(0.6f), EDGE.with_alpha(0.4f), 10, 0, false));
    theme.set_color(kind, ThemeColor::Caret, ACCENT);
    theme.set_color(kind, ThemeColor::Selection, ACCENT.with_alpha(0.28f));
    theme.set_color(kind, ThemeColor::SelectedText, TEXT);
    theme.set_color(kind, ThemeColor::Placeholder, MUTED);
}

void UiTheme::add_tab_looks(Theme& theme) {
    const ControlKind kind = ControlKind::TabStrip;
    set_style(theme, kind, ThemeStyle::TabSelected, variant(RAISED, ACCENT.with_alpha(0.6f), 10, 0, false));
    set_style(theme, kind, ThemeStyle::TabUnselected, variant(SURFACE, EDGE.with_alpha(0.5f), 10, 0, false));
    set_style(theme, kind, ThemeStyle::TabHovered, variant(HOVERED_TAB, EDGE, 10, 0, false));
    set_style(theme, kind, ThemeStyle::TabDisabled,
              variant(SURFACE.with_alpha(0.5f), EDGE.with_alpha(0.3f), 10, 0, false));
    set_style(theme, kind, ThemeStyle::Focus, focus_ring(10));
    theme.set_color(kind, ThemeColor::Text, TEXT);
    theme.set_color(kind, ThemeColor::TextUnselected, MUTED);
    theme.set_color(kind, ThemeColor::TextHover, SECONDARY);
    theme.set_color(kind, ThemeColor::TextDisabled, MUTED.with_alpha(0.5f));
}

void UiTheme::add_panel_and_popup_looks(Theme& theme) {
    // The platform's Panel kind is the panel container, so the container's style is the one
    // that holds (no inner margins: its children lay out edge to edge).
    set_style(theme, ControlKind::Panel, ThemeStyle::Panel,
              margins(SURFACE, EDGE.with_alpha(0.8f), 14, 0, 0));
    set_style(theme, ControlKind::PopupList, ThemeStyle::Panel, panel(SURFACE, EDGE, 10));
    set_style(theme, ControlKind::PopupList, ThemeStyle::ItemHover,
              variant(RAISED, ACCENT.with_alpha(0.5f), 8, 3, false));
    theme.set_color(ControlKind::PopupList, ThemeColor::TextHover, WHITE);
    theme.set_color(ControlKind::PopupList, ThemeColor::TextDisabled, MUTED);
    set_style(theme, ControlKind::Tooltip, ThemeStyle::Panel, panel(RAISED, EDGE, 8));
    theme.set_color(ControlKind::Tooltip, ThemeColor::Text, TEXT);
}

void UiTheme::add_bar_looks(Theme& theme) {
    // One scroll bar kind serves both directions; it takes the vertical bar's margins.
    const auto bar = [](Color fill) { return margins(fill, CLEAR, 6, 4, 0); };
    set_style(theme, ControlKind::ScrollBar, ThemeStyle::Track, bar(BACKDROP.with_alpha(0.6f)));
    set_style(theme, ControlKind::ScrollBar, ThemeStyle::Grabber, bar(EDGE));
    set_style(theme, ControlKind::ScrollBar, ThemeStyle::GrabberHover, bar(MUTED));
    set_style(theme, ControlKind::ScrollBar, ThemeStyle::GrabberPressed, bar(ACCENT));
    set_style(theme, ControlKind::Slider, ThemeStyle::Track, panel(TRACK, EDGE.with_alpha(0.7f), 4));
    set_style(theme, ControlKind::Slider, ThemeStyle::Grabber, panel(ACCENT, CLEAR, 4));
    set_style(theme, ControlKind::Slider, ThemeStyle::GrabberHover, panel(HIGHLIGHTED_GRABBER, CLEAR, 4));
    // Without these the slider kept the platform's focus outline and knob colours.
    set_style(theme, ControlKind::Slider, ThemeStyle::Focus, focus_ring(10));
    theme.set_color(ControlKind::Slider, ThemeColor::Icon, TEXT);
}

// A platform window is one box, frame and body together, so the dialog keeps the restyled
// frame rather than the borderless body that would sit inside it.
void UiTheme::add_window_frames(Theme& theme) {
    const Theme& platform = Theme::fallback();
    const auto restyle = [&](ControlKind kind, ThemeStyle slot, Color fill, Color border) {
        const StyleBox* frame = platform.style(kind, slot);
        if (!frame) return;
        StyleBox copy = *frame;  // border widths, margins and shadow stay the platform's
        copy.bg_color = fill;
        copy.border_color = border;
        copy.corner_radius = PANEL_RADIUS;
        theme.set_style(kind, slot, copy);
    };
    for (const ControlKind kind : {ControlKind::Dialog, ControlKind::Popup}) {
        restyle(kind, ThemeStyle::Panel, RAISED, EDGE);
        restyle(kind, ThemeStyle::PanelUnfocused, SURFACE, EDGE.with_alpha(0.55f));
    }
    theme.set_color(ControlKind::Dialog, ThemeColor::Title, TEXT);
    theme.set_color(ControlKind::Dialog, ThemeColor::TitleOutline, BACKDROP);
    match_states(theme, platform, ControlKind::Popup, {{ThemeStyle::Panel, panel(SURFACE, EDGE, 10)}});
}

void UiTheme::add_matched_button_looks(Theme& theme) {
    const Theme& platform = Theme::fallback();
    match_states(theme, platform, ControlKind::ColorPickerButton, push_button_states());
    match_states(
        theme, platform, ControlKind::CheckButton,
        {
            {ThemeStyle::Normal, panel(CLEAR, CLEAR, 10)},
            {ThemeStyle::Hover, variant(RAISED.with_alpha(0.85f), EDGE.with_alpha(0.6f), 10, 0, false)},
            {ThemeStyle::Pressed, variant(RAISED.with_alpha(0.45f), CLEAR, 10, 0, false)},
            {ThemeStyle::HoverPressed,
             variant(RAISED.with_alpha(0.9f), ACCENT.with_alpha(0.4f), 10, 0, false)},
            {ThemeStyle::Disabled, variant(SURFACE.with_alpha(0.35f), CLEAR, 10, 0, false)},
            {ThemeStyle::Focus, focus_ring(10)},
        });
    theme.set_color(ControlKind::CheckButton, ThemeColor::Icon, ACCENT);  // the check mark
    for (const ControlKind kind : {ControlKind::CheckButton, ControlKind::ColorPickerButton}) {
        set_color_where_defined(theme, kind, ThemeColor::Text, SECONDARY);
        set_color_where_defined(theme, kind, ThemeColor::TextHover, WHITE);
        set_color_where_defined(theme, kind, ThemeColor::TextPressed, TEXT);
        set_color_where_defined(theme, kind, ThemeColor::TextHoverPressed, WHITE);
        set_color_where_defined(theme, kind, ThemeColor::TextFocus, TEXT);
        set_color_where_defined(theme, kind, ThemeColor::TextDisabled, MUTED);
    }
}
