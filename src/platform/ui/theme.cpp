/*
 * Stores styles, colours and font sizes by control kind and slot, and builds the built-in theme
 * that stands behind other themes. The setters fill three maps, and the getters report a missing
 * entry as null or empty so that a caller can go on to its next source. The built-in theme is put
 * together by helpers that each fill in the look of one or more kinds from a small shared palette,
 * and fallback hands out the single finished copy.
 */
#include "platform/ui/theme.hpp"

void Theme::set_style(ControlKind kind, ThemeStyle slot, const StyleBox& style) {
    // Replaces an earlier entry for the same key. add_check_button_look relies on this to change
    // parts of the button look.
    styles[{kind, slot}] = style;
}

void Theme::set_color(ControlKind kind, ThemeColor slot, Color color) { colors[{kind, slot}] = color; }

void Theme::set_font_size(ControlKind kind, int size) { font_sizes[kind] = size; }

const StyleBox* Theme::style(ControlKind kind, ThemeStyle slot) const {
    const auto found = styles.find({kind, slot});
    // The pointer leads into the map, whose entries stay in place when others are added. Setting
    // the same slot again changes the style it points to.
    return found == styles.end() ? nullptr : &found->second;
}

namespace {
// Names the simpler state that a combined state can borrow its look from. One step is enough,
// since neither Pressed nor Panel refines anything further.
std::optional<ThemeStyle> refined_state(ThemeStyle slot) {
    switch (slot) {
        case ThemeStyle::HoverPressed:
            return ThemeStyle::Pressed;
        case ThemeStyle::PanelUnfocused:
            return ThemeStyle::Panel;
        default:
            return std::nullopt;
    }
}
}  // namespace

const StyleBox* Theme::state_style(ControlKind kind, ThemeStyle slot) const {
    // A theme that sets Panel but not PanelUnfocused answers both with Panel. Null comes back only
    // when the slot and its simpler state, if it has one, are both unset.
    if (const StyleBox* own = style(kind, slot)) return own;
    const auto refined = refined_state(slot);
    return refined ? style(kind, *refined) : nullptr;
}

std::optional<Color> Theme::color(ControlKind kind, ThemeColor slot) const {
    const auto found = colors.find({kind, slot});
    if (found == colors.end()) return std::nullopt;
    return found->second;
}

// Does not fall back to default_size; a caller that wants it has to ask default_font_size as well.
std::optional<int> Theme::font_size(ControlKind kind) const {
    const auto found = font_sizes.find(kind);
    if (found == font_sizes.end()) return std::nullopt;
    return found->second;
}

namespace {
// A neutral dark look; the game's own theme replaces most of it.
const Color SURFACE = Color::hex("1c232b");
// The three surface shades run from SUNKEN, the darkest, through SURFACE to RAISED, the lightest.
// The looks below derive their variants from these constants, so changing one recolours many
// controls.
const Color RAISED = Color::hex("2a3440");
const Color SUNKEN = Color::hex("141a20");
const Color EDGE = Color::hex("4a5866");
const Color TEXT = Color::hex("e8edf0");
const Color MUTED = Color::hex("8a98a4");
const Color ACCENT = Color::hex("4fb3ff");
constexpr int FONT_SIZE = 16;

// Builds a box from a corner radius, a left and right margin and a top and bottom margin: 4, 12, 6
// means radius 4, 12 at each side, and 6 above and below.
StyleBox flat(Color fill, Color edge, float radius, float margin_h, float margin_v) {
    StyleBox box;
    box.bg_color = fill;
    box.border_color = edge;
    // The border's width follows from the edge colour: a fully transparent edge such as CLEAR
    // gives no border, while any visible one gives a width of 1.
    box.border_width = edge.a > 0 ? 1.0f : 0.0f;
    box.corner_radius = radius;
    box.content_margin_left = box.content_margin_right = margin_h;
    box.content_margin_top = box.content_margin_bottom = margin_v;
    return box;
}

StyleBox outline(Color edge, float width, float radius) {
    // The transparent edge-only box starts from flat, which would set the border to 1, so the
    // width is assigned afterwards. Leaving the centre undrawn keeps the control under a focus
    // outline visible.
    StyleBox box = flat({0, 0, 0, 0}, edge, radius, 0, 0);
    box.border_width = width;
    box.draw_center = false;
    return box;
}

const Color CLEAR{0, 0, 0, 0};

// The shared look of buttons, option lists and colour picker buttons, and the starting point for
// check buttons. All filled states use the same radius and margins, so content keeps its place as
// the state changes. The accent border grows stronger from hover (0.6) to pressed (0.8) to both at
// once (full).
void add_button_look(Theme& theme, ControlKind kind) {
    theme.set_style(kind, ThemeStyle::Normal, flat(RAISED, EDGE, 4, 12, 6));
    theme.set_style(kind, ThemeStyle::Hover,
                    flat(RAISED.lightened(0.08f), ACCENT.with_alpha(0.6f), 4, 12, 6));
    theme.set_style(kind, ThemeStyle::Pressed, flat(SUNKEN, ACCENT.with_alpha(0.8f), 4, 12, 6));
    theme.set_style(kind, ThemeStyle::HoverPressed, flat(SUNKEN.lightened(0.05f), ACCENT, 4, 12, 6));
    theme.set_style(kind, ThemeStyle::Disabled, flat(SURFACE, EDGE.with_alpha(0.4f), 4, 12, 6));
    theme.set_style(kind, ThemeStyle::Focus, outline(ACCENT, 2, 4));
    theme.set_color(kind, ThemeColor::Text, TEXT);
    theme.set_color(kind, ThemeColor::TextHover, Color{1, 1, 1});
    theme.set_color(kind, ThemeColor::TextPressed, ACCENT);
    theme.set_color(kind, ThemeColor::TextHoverPressed, ACCENT);
    theme.set_color(kind, ThemeColor::TextFocus, TEXT);
    theme.set_color(kind, ThemeColor::TextDisabled, MUTED);
    theme.set_color(kind, ThemeColor::Icon, TEXT);
}

void add_check_button_look(Theme& theme) {
    // Must come first, because the settings below overwrite parts of it. The focus outline and the
    // normal, hover, focus and disabled text colours stay as the button has them.
    add_button_look(theme, ControlKind::CheckButton);
    const ControlKind kind = ControlKind::CheckButton;
    // No fill and no border at rest, with smaller margins than a button. Pressed repeats this look
    // and HoverPressed repeats Hover, so the box shows only whether the pointer is over it.
    theme.set_style(kind, ThemeStyle::Normal, flat(CLEAR, CLEAR, 4, 6, 4));
    theme.set_style(kind, ThemeStyle::Hover, flat(RAISED.with_alpha(0.6f), CLEAR, 4, 6, 4));
    theme.set_style(kind, ThemeStyle::Pressed, flat(CLEAR, CLEAR, 4, 6, 4));
    theme.set_style(kind, ThemeStyle::HoverPressed, flat(RAISED.with_alpha(0.6f), CLEAR, 4, 6, 4));
    theme.set_style(kind, ThemeStyle::Disabled, flat(CLEAR, CLEAR, 4, 6, 4));
    theme.set_color(kind, ThemeColor::TextPressed, TEXT);
    theme.set_color(kind, ThemeColor::TextHoverPressed, Color{1, 1, 1});
    theme.set_color(kind, ThemeColor::Icon, ACCENT);
}

// Sets ReadOnly but no Disabled style, and refined_state offers no substitute for Disabled, so
// asking this theme for that slot gives null.
void add_line_edit_look(Theme& theme) {
    const ControlKind kind = ControlKind::LineEdit;
    theme.set_style(kind, ThemeStyle::Normal, flat(SUNKEN, EDGE, 4, 8, 6));
    theme.set_style(kind, ThemeStyle::Focus, outline(ACCENT, 2, 4));
    theme.set_style(kind, ThemeStyle::ReadOnly, flat(SURFACE, EDGE.with_alpha(0.5f), 4, 8, 6));
    theme.set_color(kind, ThemeColor::Text, TEXT);
    theme.set_color(kind, ThemeColor::TextDisabled, MUTED);
    theme.set_color(kind, ThemeColor::Placeholder, MUTED.with_alpha(0.8f));
    theme.set_color(kind, ThemeColor::Caret, ACCENT);
    // Partly transparent, so what lies beneath the selection shows through.
    theme.set_color(kind, ThemeColor::Selection, ACCENT.with_alpha(0.3f));
    theme.set_color(kind, ThemeColor::SelectedText, TEXT);
}

void add_slider_and_scroll_looks(Theme& theme) {
    // Slider and scroll bar parts carry no content margins, since their lengths come from a value
    // or a scroll position and not from content.
    theme.set_style(ControlKind::Slider, ThemeStyle::Track, flat(SUNKEN, EDGE, 3, 0, 0));
    // At rest the accent is darkened, so that the plain accent can mark hovering.
    theme.set_style(ControlKind::Slider, ThemeStyle::Grabber, flat(ACCENT.darkened(0.2f), CLEAR, 3, 0, 0));
    theme.set_style(ControlKind::Slider, ThemeStyle::GrabberHover, flat(ACCENT, CLEAR, 3, 0, 0));
    theme.set_style(ControlKind::Slider, ThemeStyle::Focus, outline(ACCENT, 2, 4));
    theme.set_color(ControlKind::Slider, ThemeColor::Icon, TEXT);
    theme.set_color(ControlKind::Slider, ThemeColor::TextDisabled, MUTED);

    // ScrollContainer draws its bar with these entries although it is a Plain control itself. The
    // thumb goes from EDGE at rest to MUTED under the pointer and ACCENT while dragged.
    theme.set_style(ControlKind::ScrollBar, ThemeStyle::Track, flat(SUNKEN.with_alpha(0.6f), CLEAR, 4, 0, 0));
    theme.set_style(ControlKind::ScrollBar, ThemeStyle::Grabber, flat(EDGE, CLEAR, 4, 0, 0));
    theme.set_style(ControlKind::ScrollBar, ThemeStyle::GrabberHover, flat(MUTED, CLEAR, 4, 0, 0));
    theme.set_style(ControlKind::ScrollBar, ThemeStyle::GrabberPressed, flat(ACCENT, CLEAR, 4, 0, 0));
}

void add_tab_strip_look(Theme& theme) {
    const ControlKind kind = ControlKind::TabStrip;
    // All four tab states share the margins 12 and 6. TabStrip measures every tab with the
    // TabUnselected margins but places the title with those of its current state, so a different
    // margin in one state would shift its title. A title 50 wide makes a tab of 74.
    theme.set_style(kind, ThemeStyle::TabSelected, flat(RAISED, ACCENT.with_alpha(0.6f), 4, 12, 6));
    theme.set_style(kind, ThemeStyle::TabUnselected, flat(SURFACE, EDGE.with_alpha(0.5f), 4, 12, 6));
    theme.set_style(kind, ThemeStyle::TabHovered, flat(RAISED.lightened(0.05f), EDGE, 4, 12, 6));
    theme.set_style(kind, ThemeStyle::TabDisabled,
                    flat(SURFACE.with_alpha(0.5f), EDGE.with_alpha(0.3f), 4, 12, 6));
    theme.set_style(kind, ThemeStyle::Focus, outline(ACCENT, 2, 4));
    theme.set_color(kind, ThemeColor::Text, TEXT);
    theme.set_color(kind, ThemeColor::TextUnselected, MUTED);
    theme.set_color(kind, ThemeColor::TextHover, TEXT.darkened(0.1f));
    // Half transparent, to tell a disabled tab from an unselected one, which uses the same MUTED
    // colour in full. TabStrip also uses this entry for an arrow that cannot scroll further, and
    // Icon for one that can.
    theme.set_color(kind, ThemeColor::TextDisabled, MUTED.with_alpha(0.5f));
    theme.set_color(kind, ThemeColor::Icon, TEXT);
}

void add_window_looks(Theme& theme) {
    theme.set_style(ControlKind::Panel, ThemeStyle::Panel, flat(SURFACE, EDGE, 6, 12, 12));
    theme.set_style(ControlKind::Popup, ThemeStyle::Panel, flat(SURFACE, EDGE, 6, 10, 10));
    // Only the border fades when the popup is not the top window. The margins stay at 10, so its
    // content does not move.
    theme.set_style(ControlKind::Popup, ThemeStyle::PanelUnfocused,
                    flat(SURFACE, EDGE.with_alpha(0.6f), 6, 10, 10));
    theme.set_style(ControlKind::PopupList, ThemeStyle::Panel, flat(SURFACE, EDGE, 4, 4, 4));
    theme.set_style(ControlKind::PopupList, ThemeStyle::ItemHover,
                    flat(RAISED, ACCENT.with_alpha(0.5f), 3, 8, 4));
    theme.set_color(ControlKind::PopupList, ThemeColor::Text, TEXT);
    theme.set_color(ControlKind::PopupList, ThemeColor::TextHover, Color{1, 1, 1});

    // Built as a local box because flat has no parameters for a shadow. The PanelUnfocused box
    // below comes from a separate flat call, so these shadow settings do not reach it.
    StyleBox dialog = flat(SURFACE, EDGE, 8, 16, 12);
    dialog.shadow_color = Color{0, 0, 0, 0.5f};
    dialog.shadow_size = 8;
    dialog.shadow_offset = {0, 3};
    theme.set_style(ControlKind::Dialog, ThemeStyle::Panel, dialog);
    theme.set_style(ControlKind::Dialog, ThemeStyle::PanelUnfocused,
                    flat(SURFACE, EDGE.with_alpha(0.6f), 8, 16, 12));
    theme.set_color(ControlKind::Dialog, ThemeColor::Text, TEXT);
    theme.set_color(ControlKind::Dialog, ThemeColor::Title, TEXT);
    theme.set_color(ControlKind::Dialog, ThemeColor::TitleOutline, SUNKEN);

    // Uses the lighter RAISED fill, which sets a tooltip apart from the SURFACE panels it may
    // appear over.
    theme.set_style(ControlKind::Tooltip, ThemeStyle::Panel, flat(RAISED, EDGE, 4, 8, 4));
    theme.set_color(ControlKind::Tooltip, ThemeColor::Text, TEXT);
}

// Each helper call writes to kinds that no other call here touches, so their order does not
// matter.
Theme build_fallback() {
    Theme theme;
    // The only font size in this theme: no kind gets its own, so font_size returns empty for each
    // of them and the default has to be asked for.
    theme.set_default_font_size(FONT_SIZE);
    theme.set_color(ControlKind::Label, ThemeColor::Text, TEXT);
    theme.set_color(ControlKind::Label, ThemeColor::TextDisabled, MUTED);
    add_button_look(theme, ControlKind::Button);
    add_button_look(theme, ControlKind::OptionList);
    add_button_look(theme, ControlKind::ColorPickerButton);
    add_check_button_look(theme);
    add_line_edit_look(theme);
    add_slider_and_scroll_looks(theme);
    add_tab_strip_look(theme);
    add_window_looks(theme);
    return theme;
}
}  // namespace

const Theme& Theme::fallback() {
    // C++ initialises a local static once, even when several threads arrive together. Since the
    // theme is const, style pointers taken from it stay valid until the program shuts down.
    static const Theme theme = build_fallback();
    return theme;
}
