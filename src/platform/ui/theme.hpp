#pragma once
// The look of the standard controls: for each control kind a font size, the text colours of
// its states and a flat style box per state. A control asks its own overrides first, then
// the themes of itself and its ancestors (nearest first), then the fallback theme, which
// defines every entry the controls draw with.

#include <map>
#include <optional>
#include <utility>

#include "platform/canvas.hpp"

enum class ControlKind {
    Plain,  // a bare control or container: draws nothing of its own
    Label,
    Button,
    CheckButton,
    OptionList,
    LineEdit,
    Slider,
    ScrollBar,
    ColorPickerButton,
    TabStrip,
    Panel,
    Popup,      // plain popup windows (the colour picker's panel)
    PopupList,  // the list of a drop-down
    Dialog,
    Tooltip,
};

enum class ThemeStyle {
    Normal,  // at rest
    Hover,
    Pressed,
    HoverPressed,
    Disabled,
    Focus,           // drawn over a focused control
    ReadOnly,        // a line edit that cannot be edited
    Panel,           // the body of containers, popups, dialogs, tooltips and drop-down lists
    PanelUnfocused,  // a window that is open but not the top one
    ItemHover,       // the hovered row of a drop-down list
    TabSelected,
    TabUnselected,
    TabHovered,
    TabDisabled,
    Track,    // slider and scroll bar tracks
    Grabber,  // a slider's filled part, a scroll bar's thumb
    GrabberHover,
    GrabberPressed,
};

enum class ThemeColor {
    Text,  // at rest; a selected tab
    TextHover,
    TextPressed,
    TextHoverPressed,
    TextFocus,
    TextDisabled,
    TextUnselected,  // tabs that are not selected
    Placeholder,
    Caret,
    Selection,
    SelectedText,
    Icon,  // check marks, arrows, slider knobs
    Title,
    TitleOutline,
};

class Theme {
public:
    void set_style(ControlKind kind, ThemeStyle slot, const StyleBox& style);
    void set_color(ControlKind kind, ThemeColor slot, Color color);
    void set_font_size(ControlKind kind, int size);
    // Used by every kind that has no font size of its own in this theme.
    void set_default_font_size(int size) { default_size = size; }

    // Null or empty where this theme leaves the entry to the next theme in the lookup.
    const StyleBox* style(ControlKind kind, ThemeStyle slot) const;
    std::optional<Color> color(ControlKind kind, ThemeColor slot) const;
    std::optional<int> font_size(ControlKind kind) const;
    std::optional<int> default_font_size() const { return default_size; }
    // As style(), but a state this theme leaves open takes the look this same theme gives the
    // state it refines (a held button under the pointer looks held, a window behind another
    // looks like one on top) before a lookup moves on to the next theme, so that a theme
    // that styles a control never shows a state in another theme's look.
    const StyleBox* state_style(ControlKind kind, ThemeStyle slot) const;

    // The theme behind every lookup. It is built once on first use and never changes, so it
    // is safe to share as a constant; what it leaves undefined controls draw as nothing.
    static const Theme& fallback();

private:
    std::map<std::pair<ControlKind, ThemeStyle>, StyleBox> styles;
    std::map<std::pair<ControlKind, ThemeColor>, Color> colors;
    std::map<ControlKind, int> font_sizes;
    std::optional<int> default_size;
};
