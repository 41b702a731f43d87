#include "platform/ui/scroll_container.hpp"

#include <vector>

#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "ui_fixture.hpp"

namespace {
class Scrolling : public UiTest {
protected:
    Scrolling() {
        view = &add<ScrollContainer>("Page");
        view->set_rect({100, 100, 300, 200});
        auto& column = view->add<VBoxContainer>();
        column.set_separation(10);
        for (int i = 0; i < 10; ++i) {
            auto& button = column.add<Button>("Row " + std::to_string(i));
            button.set_custom_minimum_size({0, 40});
            rows.push_back(&button);
        }
        layout();
    }
    // Where a row shows inside the view, in view units.
    double top_in_view(int row) const { return rows[row]->global_position().y - view->global_position().y; }

    ScrollContainer* view = nullptr;
    std::vector<Button*> rows;
};
}  // namespace

TEST_F(Scrolling, FollowsKeyboardFocusSoTheFocusedRowIsWhollyVisible) {
    // Rows are 40 tall every 50: row 4 spans 200..240, beyond the 200-unit view.
    rows[0]->grab_focus();
    for (int i = 0; i < 4; ++i) key(KEY_TAB);
    layout();
    ASSERT_EQ(focused(), rows[4]);
    EXPECT_DOUBLE_EQ(view->scroll(), 40);
    EXPECT_DOUBLE_EQ(top_in_view(4) + 40, 200);
    key(KEY_TAB, true);
    layout();
    EXPECT_DOUBLE_EQ(view->scroll(), 40);  // row 3 already shows: no jump
    rows[0]->grab_focus();
    layout();
    EXPECT_DOUBLE_EQ(view->scroll(), 0);
    key(KEY_TAB, true);  // wraps to the last row
    layout();
    EXPECT_EQ(focused(), rows[9]);
    EXPECT_DOUBLE_EQ(view->scroll(), view->max_scroll());
    EXPECT_DOUBLE_EQ(view->max_scroll(), 490 - 200);
}

TEST_F(Scrolling, WheelOverAChildScrollsAndStopsAtTheEnds) {
    const Vec2 over_row{150, 120};
    EXPECT_TRUE(mouse_button(over_row, true, MOUSE_WHEEL_DOWN));
    EXPECT_DOUBLE_EQ(view->scroll(), ScrollContainer::WHEEL_STEP);
    for (int i = 0; i < 20; ++i) mouse_button(over_row, true, MOUSE_WHEEL_DOWN);
    EXPECT_DOUBLE_EQ(view->scroll(), view->max_scroll());
    for (int i = 0; i < 20; ++i) mouse_button(over_row, true, MOUSE_WHEEL_UP);
    EXPECT_DOUBLE_EQ(view->scroll(), 0);
}

TEST_F(Scrolling, RowsScrolledOutOfViewTakeNoClicks) {
    view->set_scroll(100);
    int presses = 0;
    rows[0]->on_pressed = [&] { ++presses; };
    // Row 0 now lies at -100..-60 in the view: above it, where row 0 would be drawn, is outside.
    click({150, 100 - 80});
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(rows[0]->clip_region()->contains(rows[0]->global_rect().center()));
}
