// The leaderboard's crew ranking tab: it shows the public crews' standings, pages over their
// crew total and shows their status.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_fixture.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "online/public_crews.hpp"
#include "platform/json.hpp"
#include "presentation/screen_table.hpp"

namespace {
using Id = LeaderboardScreen::Id;

class LeaderboardCrewTab : public GameFixture {
protected:
    // Activates the control by its place among the shown targets.
    bool press(Id id) {
        // `activate` takes an index into the shown targets, so the control's rectangle is looked
        // up there first. A control that is not shown now is not in the list, and the press
        // returns false.
        const std::vector<Rect2> targets = game().screens->leaderboard().targets();
        const Rect2 rect = LeaderboardScreen::control(id).rect;
        const auto found = std::find_if(targets.begin(), targets.end(), [&](const Rect2& r) { return r == rect; });
        if (found == targets.end()) return false;
        game().screens->leaderboard().activate(static_cast<int>(found - targets.begin()));
        return true;
    }
    PublicCrews& crews() { return *game().public_crews; }
};
}  // namespace

TEST_F(LeaderboardCrewTab, TheCrewTabPagesOverTheCrewTotalAndWraps) {
    game().state = Screen::leaderboard;
    // Starts away from 0 so that the reset made by opening the tab can be seen.
    crews().page = 2;
    ASSERT_TRUE(press(Id::crew_rank));
    EXPECT_EQ(game().leaderboard->tab, Leaderboard::CREW_RANKING_TAB);
    EXPECT_EQ(crews().page, 0);
    EXPECT_FALSE(press(Id::next)) << "8 crews or fewer have one page";
    // Paging follows `crew_total`, not the single row given here: 17 crews at 8 to a page make
    // pages 0, 1 and 2. So next goes 1, 2 and back to 0, and previous from 0 goes to 2.
    crews().data = *Json::parse(R"({"standings":[{"tag":"ACE","name":"Aces","score":12,"members":3}],"crew_total":17})");
    for (const int expected : {1, 2, 0}) {
        ASSERT_TRUE(press(Id::next));
        EXPECT_EQ(crews().page, expected);
    }
    ASSERT_TRUE(press(Id::previous));
    EXPECT_EQ(crews().page, 2);
    ASSERT_TRUE(press(Id::global));
    // The 17 crews are still loaded, but they no longer count once another tab is open.
    EXPECT_FALSE(press(Id::previous)) << "the pilot ranking pages by its own total";
}
