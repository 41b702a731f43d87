/*
 * Turns typed text, keys and pointer events into edits of one EditableText, and draws the result
 * scrolled and clipped to a single row. Layout measures the x of each caret position and settles
 * the scroll; pointer hits, the selection and the caret are placed from those stored values, so
 * they are exact only once a layout has followed the last edit. User edits go through changed(),
 * which runs the callback, while set_text bypasses it.
 */
#include "platform/ui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "platform/key_codes.hpp"
#include "platform/ui/focus_manager.hpp"

namespace {
// Keys that produce typed text: their text arrives as a separate event, so the key itself
// is only kept from the game.
bool is_typing_key(int physical) {
    // Escape and Tab are cut out of the range so that a focused field leaves them unhandled for
    // others to act on.
    const bool main_block =
        physical >= KEY_A && physical <= KEY_SLASH && physical != KEY_ESCAPE && physical != KEY_TAB;
    const bool keypad = physical >= KEY_KP_DIVIDE && physical <= KEY_KP_PERIOD;
    return main_block || keypad;
}
}  // namespace

LineEdit::LineEdit(std::string name) : Control(ControlKind::LineEdit, std::move(name)) {
    set_focus_mode(FocusMode::All);
}

// Takes the result of an edit call, so an edit that reports no change runs no callback.
void LineEdit::changed(bool did_change) {
    if (did_change && on_text_changed) on_text_changed(content.text());
}

void LineEdit::gui_input(InputEvent& event) {
    if (disabled()) return;
    if (const auto* typed = event.as<TextInputEvent>()) {
        if (!has_focus()) return;
        // A focused read-only field consumes the text too; it just leaves its content as it was.
        event.handled = true;
        if (is_editable) changed(content.insert(typed->text));
    } else if (const auto* key = event.as<KeyEvent>()) {
        if (has_focus() && handle_key(*key)) event.handled = true;
    } else if (const auto* button = event.as<MouseButtonEvent>()) {
        if (button->button != MOUSE_LEFT) return;
        event.handled = true;
        handle_pointer_button(*button);
    } else if (const auto* motion = event.as<MouseMotionEvent>()) {
        // Dragging moves the caret with selection on, and the motion event stays unhandled.
        if (selecting) content.move_to(caret_index_at(motion->position.x), true);
    }
}

void LineEdit::handle_pointer_button(const MouseButtonEvent& button) {
    selecting = button.pressed;
    // The press places the caret without selecting, which is where a following drag extends from.
    // The release only ends the drag.
    if (button.pressed) content.move_to(caret_index_at(button.position.x), false);
}

bool LineEdit::handle_key(const KeyEvent& key) {
    // The release of a typing key is kept just as its plain press is, so the game does not see one
    // without the other.
    if (!key.pressed) return is_typing_key(key.physical) && !key.ctrl && !key.alt;
    // Ctrl is dealt with before the switch, so Ctrl+Left never reaches the caret cases; a
    // combination that is no shortcut here returns false and stays unhandled.
    if (key.ctrl) return handle_shortcut(key.physical);
    switch (key.physical) {
        case KEY_LEFT:
            content.move_by(-1, key.shift);
            return true;
        case KEY_RIGHT:
            content.move_by(1, key.shift);
            return true;
        case KEY_HOME:
            content.move_to(0, key.shift);
            return true;
        case KEY_END:
            content.move_to(content.length(), key.shift);
            return true;
        case KEY_BACKSPACE:
            if (is_editable) changed(content.erase_backward());
            return true;
        case KEY_DELETE:
            if (is_editable) changed(content.erase_forward());
            return true;
        case KEY_ENTER:
        case KEY_KP_ENTER:
            if (on_text_submitted) on_text_submitted(content.text());
            return true;
        default:
            return is_typing_key(key.physical) && !key.alt;
    }
}

bool LineEdit::handle_shortcut(int physical) {
    switch (physical) {
        case KEY_A:
            content.select_all();
            return true;
        case KEY_C:
            copy_selection();
            return true;
        case KEY_X:
            // Secret mode has to be tested here as well as in copy_selection(): that call would
            // merely skip the copy, and the erase after it would lose the text.
            if (is_secret || !is_editable) return true;
            copy_selection();
            changed(content.erase_selection());
            return true;
        case KEY_V:
            if (is_editable) paste();
            return true;
        default:
            return false;
    }
}

void LineEdit::copy_selection() const {
    const FocusManager* manager = focus_manager();
    if (is_secret || !content.has_selection() || !manager || !manager->clipboard().set) return;
    manager->clipboard().set(content.selected_text());
}

void LineEdit::paste() {
    const FocusManager* manager = focus_manager();
    if (!manager || !manager->clipboard().get) return;
    changed(content.insert(manager->clipboard().get()));
}

std::string LineEdit::shown_text() const {
    if (!is_secret) return content.text();
    std::string bullets;
    // One bullet per character keeps caret indices valid for the shown text: five characters give
    // five bullets, hence six caret positions, although each bullet takes three bytes.
    for (std::size_t i = 0; i < content.length(); ++i) bullets += SECRET_CHARACTER;
    return bullets;
}

ThemeStyle LineEdit::box_style() const {
    return is_editable && !disabled() ? ThemeStyle::Normal : ThemeStyle::ReadOnly;
}

Rect2 LineEdit::text_area() const {
    const StyleBox style = theme_style(box_style());
    const Rect2 box = global_rect();
    // The size stops at zero when the margins exceed the box, so the width and height are never
    // negative.
    return {box.x + style.content_margin_left, box.y + style.content_margin_top,
            std::max(0.0, box.w - style.content_margin_left - style.content_margin_right),
            std::max(0.0, box.h - style.content_margin_top - style.content_margin_bottom)};
}

std::size_t LineEdit::caret_index_at(double x) const {
    // Undoes the offset and scroll used in drawing: with the area at 100 and a scroll of 30, x =
    // 150 becomes 80. Between caret positions 70 and 85 the second wins; on a tie the strict
    // comparison keeps the left one.
    const double local = x - text_area().x + scroll;
    std::size_t best = 0;
    for (std::size_t i = 1; i < caret_x.size(); ++i)
        if (std::abs(caret_x[i] - local) < std::abs(caret_x[best] - local)) best = i;
    return best;
}

void LineEdit::layout(const TextMetrics& metrics) {
    const std::string shown = shown_text();
    const int font_size = theme_font_size();
    // Position 0 is there even for empty text, so caret_x.back() and the size() - 1 bounds always
    // have an element.
    caret_x.assign(1, 0.0);
    // Measures whole prefixes instead of adding up single characters, so whatever spacing
    // measure() puts between characters is included. The offset turns a character count into
    // bytes, so no character is split.
    for (std::size_t i = 1; i <= utf8_length(shown); ++i)
        caret_x.push_back(
            metrics.measure(std::string_view(shown).substr(0, utf8_offset(shown, i)), font_size).x);
    const double width = text_area().w;
    const double at = caret_x[std::min(content.caret(), caret_x.size() - 1)];
    // Moves the scroll only as far as the caret needs. With a width of 102 and the caret at 250,
    // the range is 150 to 250, so a scroll of 0 becomes 150 and the caret fills the last 2 units.
    scroll = std::clamp(scroll, std::max(0.0, at - std::max(0.0, width - CARET_WIDTH)), at);
    // Takes back scroll that shortened text no longer needs: if the text now ends at 120 in that
    // same width, the limit is 20, and text that fits gets 0.
    scroll = std::min(scroll, std::max(0.0, caret_x.back() - width + CARET_WIDTH));
    Control::layout(metrics);
}

Vec2 LineEdit::content_minimum_size(const TextMetrics& metrics) const {
    const StyleBox style = theme_style(box_style());
    const int font_size = theme_font_size();
    // The width follows the font size and not the text, so typing does not resize the field.
    return {font_size * MINIMUM_WIDTH_IN_EMS + style.content_margin_left + style.content_margin_right,
            line_height(metrics, font_size) + style.content_margin_top + style.content_margin_bottom};
}

void LineEdit::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    canvas.draw_style_box(theme_style(box_style()), global_rect());
    const Rect2 area = text_area();
    const auto outer = clip_region();
    // Without any overlap this falls back to an empty rectangle, and the return below comes before
    // push_clip, so push and pop stay paired.
    const Rect2 clip = outer ? outer->intersection(area).value_or(Rect2{}) : area;
    if (clip.w <= 0 || clip.h <= 0) return;
    canvas.push_clip(clip);
    const int font_size = theme_font_size();
    const double baseline = centred_baseline(metrics, area.y, area.h, font_size);
    const auto x_of = [&](std::size_t index) {
        // The index is bounded because the content may have grown since caret_x was measured.
        return area.x - scroll + caret_x[std::min(index, caret_x.size() - 1)];
    };
    if (content.text().empty()) {
        canvas.draw_text({area.x, baseline}, placeholder_text, font_size,
                         theme_color(ThemeColor::Placeholder));
    } else {
        if (has_focus() && content.has_selection()) {
            const auto [begin, end] = content.selection();
            canvas.draw_rect({x_of(begin), area.y, x_of(end) - x_of(begin), area.h},
                             theme_color(ThemeColor::Selection));
        }
        const ThemeColor text_color = disabled() ? ThemeColor::TextDisabled : ThemeColor::Text;
        canvas.draw_text({area.x - scroll, baseline}, shown_text(), font_size, theme_color(text_color));
    }
    if (has_focus() && is_editable) {
        // Empty text ignores the scroll, which may still belong to the previous text until the
        // next layout.
        const double x = content.text().empty() ? area.x : x_of(content.caret());
        canvas.draw_rect({x, area.y, CARET_WIDTH, area.h}, theme_color(ThemeColor::Caret));
    }
    canvas.pop_clip();
}
