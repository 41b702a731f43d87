// The game object's screen table: every state has its screen but the duel, which paints and
// handles its own; each screen opens its own state; and back leads where it always did.

#include "presentation/screen_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "../core/game_fixture.hpp"
#include "core/main.hpp"
#include "core/screen.hpp"
#include "input/menu_tabs.hpp"
#include "input/preferences.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "presentation/skills_screen.hpp"
#include "progression/hangar.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

namespace {
class ScreenTableTest : public GameFixture {
protected:
    ScreenView* view(Screen screen) { return game().screens->of(screen); }
};

constexpr Screen screen_at(std::size_t index) { return static_cast<Screen>(index); }

TEST_F(ScreenTableTest, EveryStateHasAScreen) {
    for (std::size_t i = 0; i < SCREEN_NAMES.size(); ++i) EXPECT_NE(view(screen_at(i)), nullptr) << SCREEN_NAMES[i];
}

TEST_F(ScreenTableTest, EachScreenOpensItsOwnState) {
    for (std::size_t i = 0; i < SCREEN_NAMES.size(); ++i) {
        const Screen screen = screen_at(i);
        game().state = screen == Screen::menu ? Screen::hangar : Screen::menu;
        view(screen)->open();
        EXPECT_EQ(game().state, screen) << SCREEN_NAMES[i];
    }
}

TEST_F(ScreenTableTest, BackLeadsHomeFromTheFullScreens) {
    for (const Screen screen :
         {Screen::hangar, Screen::gates, Screen::star_map, Screen::crew, Screen::leaderboard}) {
        game().state = screen;
        EXPECT_TRUE(view(screen)->back()) << screen_name(screen);
        EXPECT_EQ(game().state, Screen::menu) << screen_name(screen);
    }
}

TEST_F(ScreenTableTest, BackOnTheUpgradeChoiceKeepsTheOffersForLater) {
    game().state = Screen::upgrade;
    EXPECT_TRUE(view(Screen::upgrade)->back());
    EXPECT_EQ(game().state, Screen::playing);
}

// These leave back to the options (home, play, pause) or to their own Escape key.
TEST_F(ScreenTableTest, BackLeavesTheOtherScreensAlone) {
    for (const Screen screen :
         {Screen::menu, Screen::playing, Screen::paused, Screen::dead, Screen::won, Screen::extracted,
          Screen::shop, Screen::upgrade_gallery, Screen::background_gallery}) {
        game().state = screen;
        EXPECT_FALSE(view(screen)->back()) << screen_name(screen);
        EXPECT_EQ(game().state, screen) << screen_name(screen);
    }
}
}  // namespace

// The screens with tabs turn them on a shoulder button, each its own way; the others leave
// the buttons to the settings panel.
TEST_F(ScreenTableTest, BumpersTurnTheTabsOfEveryScreenThatHasThem) {
    Main& g = game();
    struct Case {
        Screen screen;
        std::function<std::string()> tab;  // what the bumper should change
    };
    const Case cases[] = {
        {Screen::hangar, [&] { return std::to_string(g.hangar->page); }},
        {Screen::shop, [&] { return std::string(g.shop.shop_page); }},
        {Screen::gates, [&] { return std::to_string(g.gates->selected); }},
        {Screen::star_map, [&] { return std::to_string(g.star_map->layer); }},
    };
    for (const Case& c : cases) {
        view(c.screen)->open();
        const std::string before = c.tab();
        EXPECT_TRUE(MenuTabs::cycle(*g.prefs, 1)) << screen_name(c.screen);
        EXPECT_NE(c.tab(), before) << screen_name(c.screen);
    }
    g.state = Screen::playing;
    EXPECT_FALSE(MenuTabs::cycle(*g.prefs, 1));
}

// The pilot profile and its skills page take the pad like every other screen: their buttons
// are focus targets that confirm acts on, and the bumpers step the skill branches and the
// profile's tabs with the focus on the new one.
TEST_F(ScreenTableTest, ThePadWalksThePilotProfileAndItsSkills) {
    Main& g = game();
    ScreenView* board = view(Screen::leaderboard);
    board->open();
    const auto focused = [&] {
        const std::vector<Rect2> targets = board->focus_targets();
        return targets.empty() ? Rect2{}
                               : targets[static_cast<std::size_t>(g.prefs->focus.focused(targets.size()))];
    };
    const std::vector<Rect2> profile = board->focus_targets();
    const auto skills = std::find(profile.begin(), profile.end(),
                                  LeaderboardScreen::control(LeaderboardScreen::Id::skills).rect);
    ASSERT_NE(skills, profile.end()) << "the PILOT SKILLS button is a target of the own profile";
    board->activate(static_cast<int>(skills - profile.begin()));
    ASSERT_EQ(g.leaderboard->tab, Leaderboard::SKILLS_TAB);
    EXPECT_EQ(board->focus_targets().size(), SkillsScreen::CONTROLS.size());

    struct Turn {
        int direction;
        int branch;
    };
    for (const Turn turn : {Turn{1, 1}, Turn{1, 2}, Turn{1, 0}, Turn{-1, 2}}) {
        g.leaderboard->skill_reset_armed = true;
        EXPECT_TRUE(MenuTabs::cycle(*g.prefs, turn.direction));
        EXPECT_EQ(g.leaderboard->skill_branch, turn.branch);
        EXPECT_EQ(focused(), SkillsScreen::branch_rect(turn.branch));
        EXPECT_FALSE(g.leaderboard->skill_reset_armed) << "a bumper disarms the reset";
    }

    ASSERT_TRUE(board->back());
    ASSERT_EQ(g.leaderboard->tab, Leaderboard::PROFILE_TAB);
    EXPECT_TRUE(MenuTabs::cycle(*g.prefs, 1)) << "from my profile, wrapping to the pilot ranking";
    EXPECT_EQ(focused(), LeaderboardScreen::control(LeaderboardScreen::Id::global).rect);
}
