/*
 * Shows rows of text and reports the one chosen by key or pointer. Layout stores the row height,
 * and row_rect() derives each row's place from it for both hit testing and drawing, so the row
 * under the pointer is the one drawn there. Both ways of choosing end in choose(), which closes
 * the list and then runs the callback.
 */
#include "platform/ui/popup_list.hpp"

#include <algorithm>

#include "platform/key_codes.hpp"
#include "platform/ui/button.hpp"

PopupList::PopupList(std::string name) : PopupWindow(ControlKind::PopupList, std::move(name)) {
    set_focus_mode(FocusMode::All);
}

void PopupList::set_items(std::vector<ListItem> items) {
    rows = std::move(items);
    // A highlight past the new end moves to the last row. For an empty list both bounds are -1, so
    // nothing is highlighted.
    highlighted = std::clamp(highlighted, -1, static_cast<int>(rows.size()) - 1);
}

void PopupList::move_highlight(int step) {
    const int last = static_cast<int>(rows.size()) - 1;
    // Stops at the ends without wrapping. From -1 either key lands on row 0. With no rows, last is
    // -1 and std::min lowers the other bound to match, since std::clamp needs its low bound no
    // higher than its high one.
    highlighted = std::clamp(highlighted + step, std::min(0, last), last);
}

void PopupList::choose(int index) {
    // Takes the -1 of a missed row or an absent highlight and leaves the list open.
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    // Closes first, so a callback that opens this list again is not undone by the hide.
    hide();
    if (on_chosen) on_chosen(index);
}

Rect2 PopupList::row_rect(int index) const {
    const StyleBox panel = theme_style(ThemeStyle::Panel);
    const Rect2 box = global_rect();
    // With the box at y = 100, a top margin of 4 and rows of 24, row 2 starts at 152.
    return {box.x + panel.content_margin_left, box.y + panel.content_margin_top + row_height * index,
            box.w - panel.content_margin_left - panel.content_margin_right, row_height};
}

int PopupList::row_at(Vec2 point) const {
    for (int index = 0; index < static_cast<int>(rows.size()); ++index)
        if (row_rect(index).contains(point)) return index;
    return -1;
}

void PopupList::gui_input(InputEvent& event) {
    if (const auto* key = event.as<KeyEvent>(); key && key->pressed) {
        if (key->physical == KEY_UP || key->physical == KEY_DOWN) {
            move_highlight(key->physical == KEY_UP ? -1 : 1);
            event.handled = true;
        } else if (is_accept_key(event)) {
            choose(highlighted);
            event.handled = true;
        }
    } else if (const auto* motion = event.as<MouseMotionEvent>()) {
        // Off the rows the highlight stays where it was, so the arrow keys go on from there.
        if (const int row = row_at(motion->position); row >= 0) highlighted = row;
    } else if (const auto* button = event.as<MouseButtonEvent>(); button && button->button == MOUSE_LEFT) {
        // Chooses on release, so a press can slide to another row before letting go; a release
        // between or beside the rows chooses nothing.
        if (!button->pressed) choose(row_at(button->position));
        event.handled = true;
    }
}

Vec2 PopupList::content_minimum_size(const TextMetrics& metrics) const {
    const StyleBox panel = theme_style(ThemeStyle::Panel);
    const StyleBox item = theme_style(ThemeStyle::ItemHover);
    const int font_size = theme_font_size();
    double widest = 0;
    for (const ListItem& row : rows) widest = std::max(widest, metrics.measure(row.text, font_size).x);
    // The same sum as in layout(): if they differed, the rows would no longer match the height of
    // the panel. The hover style's margins count for plain rows too, so moving the highlight
    // shifts nothing.
    const double height =
        line_height(metrics, font_size) + item.content_margin_top + item.content_margin_bottom;
    return {
        widest + item.content_margin_left + item.content_margin_right + panel.content_margin_left +
            panel.content_margin_right,
        height * static_cast<double>(rows.size()) + panel.content_margin_top + panel.content_margin_bottom};
}

void PopupList::layout(const TextMetrics& metrics) {
    const StyleBox item = theme_style(ThemeStyle::ItemHover);
    row_height =
        line_height(metrics, theme_font_size()) + item.content_margin_top + item.content_margin_bottom;
    PopupWindow::layout(metrics);
}

void PopupList::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    PopupWindow::draw_control(canvas, metrics);
    const StyleBox item = theme_style(ThemeStyle::ItemHover);
    const int font_size = theme_font_size();
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const Rect2 row = row_rect(index);
        const bool lit = index == highlighted;
        if (lit) canvas.draw_style_box(item, row);
        canvas.draw_text(
            {row.x + item.content_margin_left, centred_baseline(metrics, row.y, row.h, font_size)},
            rows[static_cast<std::size_t>(index)].text, font_size,
            theme_color(lit ? ThemeColor::TextHover : ThemeColor::Text));
    }
}
