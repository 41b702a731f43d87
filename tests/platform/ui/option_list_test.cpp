/*
 * An OptionList with four items is opened, browsed and closed by keys and clicks, and the tests
 * check which index it holds and what it reports. Its choices appear in a separate PopupList,
 * which takes the input while open and hands focus back when it closes.
 */
#include "platform/ui/option_list.hpp"

#include <vector>

#include "ui_fixture.hpp"

namespace {
class Dropdown : public UiTest {
protected:
    Dropdown() {
        shapes = &add<OptionList>("Shape");
        shapes->set_rect({100, 100, 200, 32});
        // item_count is read before the item is added, so ids run from 10 to 13 and stay distinct
        // from the indices 0 to 3.
        for (const char* name : {"Classic", "Cross", "Dot", "Ring"})
            shapes->add_item(name, 10 + static_cast<int>(shapes->item_count()));
        shapes->on_item_selected = [this](int index) { chosen.push_back(index); };
        shapes->grab_focus();
    }
    OptionList* shapes = nullptr;
    std::vector<int> chosen;
};
}  // namespace

TEST_F(Dropdown, KeysOpenTheListChooseAndReturnFocus) {
    // The first item added becomes the selection without a call to select. The list opens on it,
    // so two steps down reach index 2.
    EXPECT_EQ(shapes->selected(), 0);
    key(KEY_ENTER);
    ASSERT_TRUE(shapes->list().is_open());
    key(KEY_DOWN);
    key(KEY_DOWN);
    key(KEY_ENTER);
    EXPECT_FALSE(shapes->list().is_open());
    EXPECT_EQ(shapes->selected(), 2);
    EXPECT_EQ(shapes->selected_id(), 12);
    EXPECT_EQ(shapes->text(), "Dot");
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(focused(), shapes);
}

TEST_F(Dropdown, EscapeAndOutsidePressCloseWithoutChoosing) {
    key(KEY_ENTER);
    key(KEY_DOWN);
    key(KEY_ESCAPE);
    shapes->press();
    click({900, 600});
    EXPECT_FALSE(shapes->list().is_open());
    EXPECT_EQ(shapes->selected(), 0);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(Dropdown, ClickOnARowChoosesIt) {
    click({150, 116});
    layout();
    const PopupList& list = shapes->list();
    ASSERT_TRUE(list.is_open());
    EXPECT_GE(list.global_position().y, 132);
    // The panel's height without its top and bottom margins is shared evenly by the four rows.
    const double row = (list.size().y - list.theme_style(ThemeStyle::Panel).content_margin_top -
                        list.theme_style(ThemeStyle::Panel).content_margin_bottom) /
                       4;
    // 3.5 row heights below the content's top is the middle of the row with index 3.
    const Vec2 third_row{
        150, list.global_position().y + list.theme_style(ThemeStyle::Panel).content_margin_top + row * 3.5};
    move_pointer(third_row);
    click(third_row);
    EXPECT_EQ(shapes->selected(), 3);
}

TEST_F(Dropdown, SelectAndIdsNeedNoList) {
    shapes->select(3);
    EXPECT_EQ(shapes->selected_id(), 13);
    EXPECT_EQ(shapes->index_of_id(11), 1);
    // Index 7 is outside the four items, so it clears the selection, and the id then reads -1 as
    // well. Calls to select do not reach on_item_selected.
    shapes->select(7);
    EXPECT_EQ(shapes->selected(), -1);
    EXPECT_EQ(shapes->selected_id(), -1);
    EXPECT_TRUE(chosen.empty());
}
