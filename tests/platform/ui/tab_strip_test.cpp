/*
 * A TabStrip with six tabs is switched by calls, clicks and arrow keys, and the callback's indices
 * are collected to tell silent changes from reported ones. Tests that depend on tab positions run
 * a layout first, because the visible range is worked out there.
 */
#include "platform/ui/tab_strip.hpp"

#include <vector>

#include "ui_fixture.hpp"

namespace {
class Tabs : public UiTest {
protected:
    Tabs() {
        strip = &add<TabStrip>("Pages");
        for (const char* title : {"Music", "Graphics", "Aim", "Keyboard", "Controller", "Player"})
            strip->add_tab(title);
        strip->on_tab_changed = [this](int index) { fired.push_back(index); };
        strip->set_rect({0, 0, 1000, 30});
    }
    // The centre of a visible tab on the canvas.
    Vec2 centre_of(int index) {
        layout();
        const double margin = strip->theme_style(ThemeStyle::TabUnselected).content_margin_left;
        double x = 0;
        // Tabs scrolled off to the left take no space, so the sum starts at the first visible one.
        // For index 2 it adds the widths of "Music" and "Graphics", each with two margins and a
        // gap.
        for (int i = strip->first_visible(); i < index; ++i)
            x += metrics.measure(strip->tab_title(i), 16).x + 2 * margin + TabStrip::TAB_GAP;
        return {x + margin, 15};
    }
    TabStrip* strip = nullptr;
    std::vector<int> fired;
};
}  // namespace

TEST_F(Tabs, SelectCanChangeTheTabWithoutFiring) {
    strip->select(3);
    EXPECT_EQ(strip->current(), 3);
    EXPECT_TRUE(fired.empty());
    strip->select(3, true);  // already current
    EXPECT_TRUE(fired.empty());
    strip->select(4, true);
    // An index past the last tab is ignored: tab 4 stays current and nothing fires.
    strip->select(99, true);
    EXPECT_EQ(strip->current(), 4);
    EXPECT_EQ(fired, (std::vector<int>{4}));
}

TEST_F(Tabs, ClicksAndKeysFireAndSkipDisabledTabs) {
    click(centre_of(2));
    EXPECT_EQ(strip->current(), 2);
    strip->set_tab_disabled(3, true);
    strip->grab_focus();
    // Tab 3 is disabled, so the keys jump over it in both directions, from 2 to 4 and back.
    key(KEY_RIGHT);
    EXPECT_EQ(strip->current(), 4);
    key(KEY_LEFT);
    EXPECT_EQ(strip->current(), 2);
    EXPECT_EQ(fired, (std::vector<int>{2, 4, 2}));
}

TEST_F(Tabs, OverflowShowsArrowsAndKeepsTheCurrentTabInView) {
    layout();
    EXPECT_FALSE(strip->arrows_shown());
    strip->set_size({300, 30});
    strip->select(5);
    layout();
    ASSERT_TRUE(strip->arrows_shown());
    EXPECT_EQ(strip->last_visible(), 5);
    EXPECT_GT(strip->first_visible(), 0);
    const int first = strip->first_visible();
    // The two arrows sit at the right end, so 1.5 arrow widths in from the edge is the middle of
    // the left one.
    click({300 - TabStrip::ARROW_WIDTH * 1.5, 15});  // the left arrow
    layout();
    EXPECT_EQ(strip->first_visible(), first - 1);
    // Scrolling by arrow moves only the view; the current tab stays the same even when the next
    // layout runs.
    EXPECT_EQ(strip->current(), 5);
    strip->select(0);
    layout();
    EXPECT_EQ(strip->first_visible(), 0);
    EXPECT_TRUE(fired.empty());
}
