/*
 * Joins a button to a popup list. The entries live here; activating the button copies them into
 * the popup and opens it, and the popup's callback brings back the chosen row, which is used
 * directly as an index into the entries. Entries added while the popup is open appear in it at the
 * next opening.
 */
#include "platform/ui/option_list.hpp"

#include <algorithm>
#include <array>

OptionList::OptionList(std::string name)
    : Button(ControlKind::OptionList, {}, std::move(name)), popup(add<PopupList>("List")) {
    popup.on_chosen = [this](int index) { chosen(index); };
}

void OptionList::add_item(std::string text, int id) {
    const int own_id = id >= 0 ? id : static_cast<int>(entries.size());
    entries.push_back({std::move(text), own_id});
    // Whenever nothing is selected, adding an item selects entry 0, which after select(-1) may not
    // be the item just added.
    if (selected_index < 0) select(0);
}

void OptionList::clear() {
    entries.clear();
    select(-1);
}

void OptionList::select(int index) {
    selected_index = index >= 0 && index < static_cast<int>(entries.size()) ? index : -1;
    set_text(selected_index >= 0 ? entries[static_cast<std::size_t>(selected_index)].text : std::string());
}

int OptionList::selected_id() const {
    return selected_index >= 0 ? entries[static_cast<std::size_t>(selected_index)].id : -1;
}

// Ids are not checked for duplicates; the first match wins.
int OptionList::index_of_id(int id) const {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const ListItem& e) { return e.id == id; });
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

void OptionList::activated() {
    if (entries.empty()) return;
    popup.set_items(entries);
    popup.set_highlighted(selected_index);
    const Rect2 box = global_rect();
    // The zero height lets the popup's layout grow it to fit its rows, while the button's width
    // acts as a lower limit.
    popup.set_size({box.w, 0});
    popup.popup_at({box.x, box.y + box.h});
}

void OptionList::chosen(int index) {
    // Selects before the callback, so a handler that asks for selected() or the text sees the new
    // item.
    select(index);
    if (on_item_selected) on_item_selected(index);
}

Vec2 OptionList::content_minimum_size(const TextMetrics& metrics) const {
    const StyleBox style = theme_style(ThemeStyle::Normal);
    const int font_size = theme_font_size();
    double widest = 0;
    // Measures all entries and not just the selected one, so choosing another does not change the
    // width.
    for (const ListItem& entry : entries) widest = std::max(widest, metrics.measure(entry.text, font_size).x);
    return {widest + ARROW_GAP + ARROW_SIZE + style.content_margin_left + style.content_margin_right,
            line_height(metrics, font_size) + style.content_margin_top + style.content_margin_bottom};
}

void OptionList::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    canvas.draw_style_box(theme_style(state_style()), global_rect());
    const Rect2 area = content_box();
    draw_text_in(canvas, metrics, {area.x, area.y, area.w - ARROW_SIZE - ARROW_GAP, area.h}, HAlign::Left);
    // Centres the triangle vertically: at size 10 it is 6 high, with its flat top 3 above the
    // middle and its tip 3 below.
    const Vec2 tip{area.x + area.w - ARROW_SIZE * 0.5, area.y + area.h * 0.5 + ARROW_SIZE * 0.3};
    const std::array<Vec2, 3> arrow{Vec2{tip.x - ARROW_SIZE * 0.5, tip.y - ARROW_SIZE * 0.6},
                                    Vec2{tip.x + ARROW_SIZE * 0.5, tip.y - ARROW_SIZE * 0.6}, tip};
    canvas.draw_polygon(arrow,
                        disabled() ? theme_color(ThemeColor::TextDisabled) : theme_color(ThemeColor::Icon));
}
