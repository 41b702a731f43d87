/*
 * Keeps a row of titled tabs and turns clicks and the Left and Right keys into a change of the
 * current one. layout stores each tab's width, decides whether the row overflows, picks the first
 * tab to show and fills tab_rects. Hit testing and drawing then read that result, taking
 * tab_rects[i] as the place of tab first_tab + i. select only raises reveal_pending, and the next
 * layout does the scrolling, because that is where the widths and the room are known.
 */
#include "platform/ui/tab_strip.hpp"

#include <algorithm>
#include <array>

#include "platform/key_codes.hpp"

TabStrip::TabStrip(std::string name) : Control(ControlKind::TabStrip, std::move(name)) {
    set_focus_mode(FocusMode::All);
}

void TabStrip::add_tab(std::string title) {
    tabs.push_back({std::move(title)});
    // The first tab added becomes current without running on_tab_changed.
    if (current_tab < 0) current_tab = 0;
}

void TabStrip::set_tab_disabled(std::size_t index, bool disabled) {
    // An index out of range is ignored. Disabling the current tab leaves it current.
    if (index < tabs.size()) tabs[index].disabled = disabled;
}

void TabStrip::select(int index, bool fire) {
    // The range tests must stand before the disabled test, which indexes the vector.
    if (index < 0 || index >= static_cast<int>(tabs.size()) || tabs[static_cast<std::size_t>(index)].disabled)
        return;
    const bool changed = index != current_tab;
    current_tab = index;
    // Set even when the index is unchanged, so selecting the current tab again brings it back into
    // view after the arrows scrolled it away.
    reveal_pending = true;
    // Runs after the state is updated, so the callback already sees the new tab from current().
    if (fire && changed && on_tab_changed) on_tab_changed(index);
}

void TabStrip::step_selection(int step) {
    // Skips disabled tabs and stops at the ends without wrapping. With tab 1 disabled, a step of 1
    // from tab 0 selects tab 2; if no enabled tab lies that way, nothing changes.
    for (int index = current_tab + step; index >= 0 && index < static_cast<int>(tabs.size()); index += step) {
        if (!tabs[static_cast<std::size_t>(index)].disabled) {
            select(index, true);
            return;
        }
    }
}

double TabStrip::tab_width(const TextMetrics& metrics, const Tab& tab) const {
    // The unselected style's margins measure a tab in any state, so selecting or hovering a tab
    // does not change its width and push its neighbours.
    const StyleBox style = theme_style(ThemeStyle::TabUnselected);
    return metrics.measure(tab.title, theme_font_size()).x + style.content_margin_left +
           style.content_margin_right;
}

// Counts the tabs that fit side by side from first. Widths of 50 with a gap of 4 in a room of 110
// add up to 50, 104, 158, so two fit. The first tab counts even when it is wider than the room,
// which reveal_current relies on to finish.
int TabStrip::fitting_from(int first, double room) const {
    int count = 0;
    double used = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i < tabs.size(); ++i) {
        used += tabs[i].width + (count > 0 ? TAB_GAP : 0.0);
        if (used > room && count > 0) break;
        ++count;
    }
    return count;
}

void TabStrip::reveal_current(double room) {
    if (current_tab < 0) return;
    // A current tab left of the view becomes the first one. One to the right moves first_tab up
    // only until it is the last that fits: with two fitting and tab 4 current, first_tab stops at
    // 3. The loop ends at the latest when first_tab reaches current_tab.
    first_tab = std::min(first_tab, current_tab);
    while (current_tab > first_tab + fitting_from(first_tab, room) - 1) ++first_tab;
}

void TabStrip::place_tabs(double room) {
    tab_rects.clear();
    const int count = fitting_from(first_tab, room);
    double used = 0;
    for (int i = 0; i < count; ++i)
        used += tabs[static_cast<std::size_t>(first_tab + i)].width + (i > 0 ? TAB_GAP : 0.0);
    double x = 0;
    // Alignment applies only when all tabs fit; an overflowing row starts at the left, clear of
    // the arrows. In a strip of 300 with 104 used, centred tabs start at 98 and right-aligned ones
    // at 196.
    if (!overflowing && alignment == HAlign::Center) x = (size().x - used) * 0.5;
    if (!overflowing && alignment == HAlign::Right) x = size().x - used;
    for (int i = 0; i < count; ++i) {
        const double width = tabs[static_cast<std::size_t>(first_tab + i)].width;
        tab_rects.push_back({x, 0, width, size().y});
        x += width + TAB_GAP;
    }
}

void TabStrip::layout(const TextMetrics& metrics) {
    double total = 0;
    // Stores the widths that fitting_from and place_tabs read, so it must run before them.
    for (Tab& tab : tabs) total += (tab.width = tab_width(metrics, tab));
    // There is one gap fewer than tabs. The check for an empty strip keeps the unsigned size() - 1
    // from wrapping round to a huge number.
    if (!tabs.empty()) total += TAB_GAP * static_cast<double>(tabs.size() - 1);
    overflowing = total > size().x;
    // The arrows take room only when they are shown: a strip of 300 leaves 256 for tabs.
    const double room = overflowing ? std::max(0.0, size().x - 2 * ARROW_WIDTH) : size().x;
    first_tab = overflowing ? std::clamp(first_tab, 0, std::max(0, static_cast<int>(tabs.size()) - 1)) : 0;
    // Revealing only on request keeps a later layout from undoing what the user scrolled with the
    // arrows.
    if (reveal_pending) reveal_current(room);
    reveal_pending = false;
    place_tabs(room);
    Control::layout(metrics);
}

Rect2 TabStrip::arrow_rect(bool right) const {
    const Rect2 box = global_rect();
    // The arrows sit side by side at the right end: in a strip ending at x = 300 the left one
    // starts at 256 and the right one at 278.
    return {box.x + box.w - ARROW_WIDTH * (right ? 1 : 2), box.y, ARROW_WIDTH, box.h};
}

int TabStrip::tab_at(Vec2 point) const {
    // The rects are local while the point is global, hence the origin. A point in a gap between
    // tabs gives -1.
    const Vec2 origin = global_position();
    for (std::size_t i = 0; i < tab_rects.size(); ++i)
        if (Rect2{tab_rects[i].position() + origin, tab_rects[i].size()}.contains(point))
            return first_tab + static_cast<int>(i);
    return -1;
}

void TabStrip::click(Vec2 point) {
    // The arrows scroll by one tab and leave the selection alone. They are tested before the tabs.
    if (overflowing && arrow_rect(false).contains(point)) {
        first_tab = std::max(0, first_tab - 1);
    } else if (overflowing && arrow_rect(true).contains(point)) {
        if (last_visible() < static_cast<int>(tabs.size()) - 1) ++first_tab;
    } else if (const int index = tab_at(point); index >= 0) {
        select(index, true);
        reveal_pending = false;  // a visible tab needs no scrolling
    }
}

void TabStrip::gui_input(InputEvent& event) {
    if (disabled()) return;
    if (const auto* key = event.as<KeyEvent>(); key && key->pressed) {
        // Other keys stay unhandled, while Left and Right are consumed even when there is no tab
        // to step to.
        if (key->physical != KEY_LEFT && key->physical != KEY_RIGHT) return;
        step_selection(key->physical == KEY_LEFT ? -1 : 1);
        event.handled = true;
    } else if (const auto* motion = event.as<MouseMotionEvent>()) {
        // May keep an old value once the pointer has left, so draw_control also asks hovered().
        hovered_tab = tab_at(motion->position);
    } else if (const auto* button = event.as<MouseButtonEvent>(); button && button->button == MOUSE_LEFT) {
        if (button->pressed) click(button->position);
        // The release is consumed as well, though only the press acts.
        event.handled = true;
    }
}

Vec2 TabStrip::content_minimum_size(const TextMetrics& metrics) const {
    const StyleBox style = theme_style(ThemeStyle::TabUnselected);
    double widest = 0;
    for (const Tab& tab : tabs) widest = std::max(widest, tab_width(metrics, tab));
    // Asks for the widest tab instead of the sum, since a narrower row can scroll. Tabs of 60 and
    // 90 need 90 + 44 = 134, which leaves room for any one of them beside the arrows.
    return {widest + (tabs.size() > 1 ? 2 * ARROW_WIDTH : 0.0),
            line_height(metrics, theme_font_size()) + style.content_margin_top + style.content_margin_bottom};
}

void TabStrip::draw_arrow(Canvas& canvas, bool right, bool usable) const {
    const Vec2 c = arrow_rect(right).center();
    // Half the triangle's width; its half height is 1.4 times that. An ARROW_WIDTH of 22 gives
    // 4.84 and about 6.8.
    const double s = ARROW_WIDTH * 0.22;
    const std::array<Vec2, 3> left_points{Vec2{c.x + s, c.y - s * 1.4}, Vec2{c.x + s, c.y + s * 1.4},
                                          Vec2{c.x - s, c.y}};
    const std::array<Vec2, 3> right_points{Vec2{c.x - s, c.y - s * 1.4}, Vec2{c.x + s, c.y},
                                           Vec2{c.x - s, c.y + s * 1.4}};
    canvas.draw_polygon(right ? right_points : left_points,
                        theme_color(usable ? ThemeColor::Icon : ThemeColor::TextDisabled));
}

void TabStrip::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    const Vec2 origin = global_position();
    const int font_size = theme_font_size();
    for (std::size_t i = 0; i < tab_rects.size(); ++i) {
        const int index = first_tab + static_cast<int>(i);
        const Tab& tab = tabs[static_cast<std::size_t>(index)];
        ThemeStyle look = ThemeStyle::TabUnselected;
        ThemeColor ink = ThemeColor::TextUnselected;
        // Disabled wins over current, and current over hovered, so a current tab that was disabled
        // later is drawn as disabled.
        if (tab.disabled) {
            look = ThemeStyle::TabDisabled;
            ink = ThemeColor::TextDisabled;
        } else if (index == current_tab) {
            look = ThemeStyle::TabSelected;
            ink = ThemeColor::Text;
        } else if (index == hovered_tab && hovered()) {
            look = ThemeStyle::TabHovered;
            ink = ThemeColor::TextHover;
        }
        const Rect2 box{tab_rects[i].position() + origin, tab_rects[i].size()};
        const StyleBox style = theme_style(look);
        canvas.draw_style_box(style, box);
        canvas.draw_text(
            {box.x + style.content_margin_left, centred_baseline(metrics, box.y, box.h, font_size)},
            tab.title, font_size, theme_color(ink));
    }
    if (!overflowing) return;
    // These conditions match the ones in click, so an arrow looks dimmed exactly when pressing it
    // would not scroll.
    draw_arrow(canvas, false, first_tab > 0);
    draw_arrow(canvas, true, last_visible() < static_cast<int>(tabs.size()) - 1);
}
