// The hangar's equipment page: its geometry, sheets, labels and what it draws.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main.hpp"
#include "core/screen_links.hpp"
#include "headless_canvas.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "presentation/hangar_equipment_page.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
using Page = HangarEquipmentPage;

// Runs the equipment page inside a full game. Tests on geometry and labels call the page's static
// functions; the drawing tests paint the page alone on the black frame from SetUp.
class EquipmentPage : public HeadlessCanvas {
protected:
    void SetUp() override {
        HeadlessCanvas::SetUp();
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        tree.set_root(std::make_unique<Main>(GameServices{}));
        game().screens->hangar_screen().open();
        // Set after open(), which puts the hangar on a page of its own choosing.
        game().hangar->page = 1;
        // Off the canvas, so no card is drawn as hovered.
        game().mouse_position = {-100, -100};
    }
    Main& game() { return static_cast<Main&>(*tree.root()); }
    // Follows the lookup without a check, so the id must exist in the hangar's tables.
    const HangarEntry& entry(std::string_view id) { return *Hangar::item(id); }

    SceneTree tree;

private:
    // Must stay above argv: members are initialised in order of declaration, and argv takes
    // pointers into these two strings.
    std::string program = "vesk_tests", switch_name = "--unit-test";
    std::vector<char*> argv{program.data(), switch_name.data()};
};

TEST_F(EquipmentPage, SheetsHoldEightEightAndFourPiecesInTableOrder) {
    ASSERT_EQ(Page::sheet_count(), 3);
    EXPECT_EQ(Page::catalog(0).size(), 8u);
    EXPECT_EQ(Page::catalog(1).size(), 8u);
    EXPECT_EQ(Page::catalog(2).size(), 4u);
    // A sheet past the end gives an empty list rather than an error.
    EXPECT_TRUE(Page::catalog(3).empty());
    std::vector<std::string_view> ids;
    // Joins the sheets in order and compares them with the whole table, which shows that no piece
    // is dropped, repeated or moved: 8 + 8 + 4 makes 20.
    for (int sheet = 0; sheet < Page::sheet_count(); ++sheet)
        for (const HangarEntry* piece : Page::catalog(sheet)) ids.push_back(piece->id);
    ASSERT_EQ(ids.size(), Hangar::EQUIPMENT.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], Hangar::EQUIPMENT[i].id) << "card " << i;
    EXPECT_EQ(ids[5], "gen_engine") << "the sixth card";
}

TEST_F(EquipmentPage, CardsAndButtonsLieInsideTheCanvasWithoutOverlap) {
    const Rect2 canvas_rect{0, 0, Main::W, Main::H};
    for (int i = 0; i < Page::CARDS_PER_SHEET; ++i) {
        EXPECT_TRUE(canvas_rect.encloses(Page::card(i))) << i;
        // A button inside its card, together with cards that do not overlap, means that no two
        // buttons overlap either.
        EXPECT_TRUE(Page::card(i).encloses(Page::action_rect(i))) << i;
        for (int j = i + 1; j < Page::CARDS_PER_SHEET; ++j)
            EXPECT_FALSE(Page::card(i).intersects(Page::card(j))) << i << " and " << j;
    }
    // Fixed numbers for one card, so a shift of the whole grid is noticed too. The button ends at
    // x 1184 and y 362, which is 14 from the card's right edge and 12 from its bottom.
    EXPECT_EQ(Page::card(3), Rect2(848, 274, 350, 100));
    EXPECT_EQ(Page::action_rect(3), Rect2(1036, 332, 148, 30));
}

TEST_F(EquipmentPage, ActionLabelsFollowOwnershipLevelAndPrice) {
    Main& g = game();
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("laser_stock")), "EQUIPPED");
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("cpu_none")), "EQUIPPED");
    // Fitting another laser takes the stock one out of its slot. It then counts as owned although
    // it is not in the owned list.
    g.hangar->equipped["laser"] = "laser_focus";
    g.hangar->owned.push_back("laser_focus");
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("laser_stock")), "EQUIP / OWNED")
        << "free, never bought";
    // The level is tested before the price: at the starting level the label names the level
    // needed, and at level 20 the same piece shows its price.
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("laser_burst")), "LOCKED / LV 10");
    g.cosmetics->highest_level = 20;
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("laser_burst")), "BUY / 550");
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("drone_iris_quad")), "BUY / 2200");
    // Owning the single pair halves the price of the quad, from 2200 to 1100.
    g.hangar->owned.push_back("drone_iris");
    EXPECT_EQ(Page::action_label(*g.hangar, *g.cosmetics, entry("drone_iris_quad")), "BUY / 1100")
        << "the pair upgrade price";
}

TEST_F(EquipmentPage, TheLastSheetDrawsFourPlates) {
    // Has to be set before drawing, because the page reads its sheet from the hangar.
    game().hangar->sheet = 2;
    Page::draw(ScreenLinks::hangar_equipment(game()), canvas(), 0);
    finish();
    const auto plate_drawn = [&](int i) {
        const Rect2 card = Page::card(i);
        // Only the page is painted, with no backdrop, so a pixel that is still black means no
        // plate was drawn there.
        return !looks_like(pixel(static_cast<int>(card.x + 30), static_cast<int>(card.y + 70)), BLACK);
    };
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(plate_drawn(i)) << i;
    // Places 4 to 7 still have rectangles on a short sheet, but nothing may be drawn in them.
    for (int i = 4; i < Page::CARDS_PER_SHEET; ++i) EXPECT_FALSE(plate_drawn(i)) << i;
}
// The disc behind a card's glyph: 20 units across at full size, 16 at the cards' 0.8.
TEST_F(EquipmentPage, CardIconsAreDrawnAtFourFifthsSize) {
    Page::draw(ScreenLinks::hangar_equipment(game()), canvas(), 0);
    finish();
    const Vec2 icon = Page::card(1).position() + Vec2{29, 31};  // Focus laser: a plain plate
    const auto at = [&](double dx, double dy) {
        return pixel(static_cast<int>(icon.x + dx), static_cast<int>(icon.y + dy));
    };
    // About 25 from the centre on the diagonal, so it shows the bare plate that the other two
    // probes are compared with.
    const Color plate = at(18, 18);  // outside the disc at either size
    EXPECT_FALSE(looks_like(at(14, 0), plate)) << "inside the disc";
    // At 0.8 the disc's edge lies 16 from the centre, at full size 20. A probe at 18 falls between
    // the two, so an icon drawn without the scaling fails here, while the one at 14 shows that the
    // disc is drawn at all.
    EXPECT_TRUE(looks_like(at(18, 0), plate)) << "beyond the smaller disc";
}
}  // namespace
