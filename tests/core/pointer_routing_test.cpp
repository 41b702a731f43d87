// The unhandled-input handler: which key or click does what on which screen.

#include <string>
#include <vector>

#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/key_codes.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "run_fixture.hpp"
#include "world/run_save.hpp"

namespace {
using Home = HomeHub::Id;

// Logical codes as the platform reports them: characters as themselves, other keys flagged.
constexpr int ENTER = '\r';
constexpr int ESCAPE = 27;
constexpr int TAB = '\t';
// Bit 30 lies above the character codes, so a flagged key number can't be taken for a letter.
constexpr int F2 = (1 << 30) | KEY_F2;

// Events go straight to the game's handler instead of through the scene tree, so no other node can
// take them first and each result comes from the handler's own routing.
class PointerRouting : public RunFixture {
protected:
    // Sends a press without a release; `echo` marks the automatic repeat of a held key.
    void key(int logical, bool echo = false) {
        InputEvent event{KeyEvent{.logical = logical, .pressed = true, .echo = echo}};
        game().unhandled_input(event);
    }
    void click(Vec2 p) {
        InputEvent event{MouseButtonEvent{.button = 1, .pressed = true, .position = p}};
        game().unhandled_input(event);
    }
    void at_home() {
        game().state = Screen::menu;
        // With no held run, the play controls start a new one and New Endless has nothing to
        // replace.
        game().resume_data = Value(Value::Dictionary{});
    }
    // The run state reached through the game's own operations, as a player reaches it.
    void die() {
        Main& g = stage_room(1);
        hold_waves();
        // Any remaining invulnerability is removed first so that the damage counts. The ASSERT
        // below returns from this helper only, so a caller continues after a failure.
        g.ship.invulnerable = 0.0;
        g.take_damage(10000.0);
        ASSERT_EQ(g.state, Screen::dead);
    }
};

struct HomeCase {
    const char* label;
    Vec2 point;
    Screen state;
    std::string detail;  // the shop page or the run mode, as the case says
};

// `detail` is the run mode or the shop page, as the case says.
void expect_outcome(const Main& g, const char* label, Screen state, const std::string& detail) {
    EXPECT_EQ(g.state, state) << label;
    // The detail is compared only for play and the shop. On other screens it is ignored, which is
    // why those cases leave it empty.
    if (state == Screen::playing) {
        EXPECT_EQ(run_mode_name(g.run.run_mode), detail) << label;
    } else if (state == Screen::shop) {
        EXPECT_EQ(g.shop.shop_page, detail) << label;
    }
}

TEST_F(PointerRouting, HomeClicksOpenTheirSections) {
    // Click points come from the layout's own rectangles, so moving a button moves its click too.
    // The last case is a bare point that must hit no control.
    const std::vector<HomeCase> cases = {
        {"Play card starts Endless", HomeHub::rect(Home::play_card).center(), Screen::playing, "endless"},
        {"Play header starts Endless", HomeHub::rect(Home::play_header).center(), Screen::playing, "endless"},
        {"Six Sectors", HomeHub::rect(Home::six_sectors).center(), Screen::playing, "classic"},
        {"hangar", HomeHub::rect(Home::hangar).center(), Screen::hangar, ""},
        {"missions", HomeHub::rect(Home::missions).center(), Screen::hangar, ""},
        {"star map button", HomeHub::rect(Home::star_map).center(), Screen::star_map, ""},
        {"star chart", HomeHub::rect(Home::chart).center(), Screen::star_map, ""},
        {"galaxy gates", HomeHub::rect(Home::gates).center(), Screen::gates, ""},
        {"duel", HomeHub::rect(Home::duel).center(), Screen::duel, ""},
        {"co-op", HomeHub::rect(Home::coop).center(), Screen::duel, ""},
        {"crew", HomeHub::rect(Home::crew).center(), Screen::crew, ""},
        {"shop", HomeHub::rect(Home::shop).center(), Screen::shop, "style"},
        {"inventory", HomeHub::rect(Home::inventory).center(), Screen::shop, "inventory"},
        {"class", HomeHub::rect(Home::class_choice).center(), Screen::shop, "classes"},
        {"pilot card", HomeHub::rect(Home::pilot).center(), Screen::leaderboard, ""},
        {"pilot profile", HomeHub::rect(Home::profile).center(), Screen::leaderboard, ""},
        {"empty backdrop", {290, 700}, Screen::menu, ""},
    };
    for (const HomeCase& c : cases) {
        // Every case begins with a new game, so a screen, run or duel node from the previous case
        // can't affect it. Setting up replaces the game object, so a reference to it must not be
        // kept across rounds; `game()` is asked again instead.
        SetUp();
        at_home();
        click(c.point);
        expect_outcome(game(), c.label, c.state, c.detail);
        EXPECT_EQ(game().duel != nullptr, c.state == Screen::duel)
            << c.label << ": a duel node only for the duel and co-op";
    }
}

TEST_F(PointerRouting, DifficultyButtonsAndTheHKeySelect) {
    Main& g = game();
    at_home();
    click(HomeHub::rect(Home::nightmare).center());
    EXPECT_EQ(g.selected_difficulty, "nightmare");
    // The clicks name a difficulty, while H switches from the current one to the other: nightmare
    // to normal, then back.
    key('h');
    EXPECT_EQ(g.selected_difficulty, "normal");
    key('h');
    EXPECT_EQ(g.selected_difficulty, "nightmare");
    click(HomeHub::rect(Home::normal).center());
    EXPECT_EQ(g.selected_difficulty, "normal");
}

struct KeyCase {
    const char* label;
    int logical;
    Screen state;
    std::string detail;
};

TEST_F(PointerRouting, HomeKeysOpenTheirSectionsOrSayTheyAreNotInThisVersion) {
    // F2 is the one key here that leaves the menu state as it is, because the settings open over
    // the home screen.
    const std::vector<KeyCase> cases = {
        {"Enter plays", ENTER, Screen::playing, "endless"},
        {"N starts Endless", 'n', Screen::playing, "endless"},
        {"V starts Six Sectors", 'v', Screen::playing, "classic"},
        {"B hangar", 'b', Screen::hangar, ""},
        {"O missions", 'o', Screen::hangar, ""},
        {"J gates", 'j', Screen::gates, ""},
        {"K star map", 'k', Screen::star_map, ""},
        {"P leaderboard", 'p', Screen::leaderboard, ""},
        {"Tab duel", TAB, Screen::duel, ""},
        {"G co-op", 'g', Screen::duel, ""},
        {"C shop", 'c', Screen::shop, "style"},
        {"I inventory", 'i', Screen::shop, "inventory"},
        {"L classes", 'l', Screen::shop, "classes"},
        {"F2 name change", F2, Screen::menu, ""},
    };
    for (const KeyCase& c : cases) {
        SetUp();
        at_home();
        key(c.logical);
        expect_outcome(game(), c.label, c.state, c.detail);
        EXPECT_EQ(game().duel != nullptr, c.state == Screen::duel)
            << c.label << ": a duel node only for the duel and co-op";
    }
}

TEST_F(PointerRouting, F2OpensTheSettingsOnThePlayerPage) {
    at_home();
    key(F2);
    ASSERT_TRUE(game().prefs->active());
    EXPECT_EQ(game().prefs->menu->current_tab(), SettingsPanel::PLAYER_TAB);
}

TEST_F(PointerRouting, EnterPlaysInTheSelectedDifficulty) {
    Main& g = game();
    at_home();
    // Set before Enter because the run takes its difficulty when it starts; the run's own field is
    // checked, not the home choice.
    g.select_difficulty("nightmare");
    key(ENTER);
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.run_difficulty, "nightmare");
}

TEST_F(PointerRouting, RepeatedKeysDoNothing) {
    at_home();
    // Enter is a telling key for this: as a first press on the same screen it starts a run.
    key(ENTER, true);
    EXPECT_EQ(game().state, Screen::menu);
}

TEST_F(PointerRouting, EscapePausesAndResumesAndQLeavesForHome) {
    Main& g = stage_room(1);
    key(ESCAPE);
    EXPECT_EQ(g.state, Screen::paused);
    key(ESCAPE);
    EXPECT_EQ(g.state, Screen::playing);
    // Pauses again, since the resume button works from the pause screen and the last Escape had
    // returned to play.
    key(ESCAPE);
    click(RunScreens::pause(RunScreens::PauseId::resume).rect.center());
    EXPECT_EQ(g.state, Screen::playing) << "the RESUME button";
    key(ESCAPE);
    key('q');
    EXPECT_EQ(g.state, Screen::menu);
    // Leaving by Q must store the run before going home; the resume data is what home later offers
    // to continue.
    EXPECT_GT(g.resume_data.size(), 0u) << "the run left by Q can be resumed";
}

TEST_F(PointerRouting, LevelClearKeysWaitForAClearedRoom) {
    struct Case {
        const char* label;
        int logical;
        bool cleared;
        int room;
        std::string state;
    };
    const Case cases[] = {
        {"N while enemies remain", 'n', false, 1, "playing"},
        {"X while enemies remain", 'x', false, 1, "playing"},
        {"N goes on to the next sector", 'n', true, 2, "playing"},
        {"X banks the run", 'x', true, 1, "extracted"},
    };
    for (const Case& c : cases) {
        SetUp();
        Main& g = stage_room(1);
        hold_waves();
        // A cleared room needs all three: no living enemies, none queued to spawn, and the last
        // wave reached.
        if (c.cleared) {
            g.world.enemies.clear();
            g.world.wave_spawn_queue.clear();
            g.run.wave = g.run.waves_total;
        }
        // Confirms the arrangement before the key is sent, so a wrong setup isn't mistaken for
        // wrong key handling.
        ASSERT_EQ(g.room_cleared(), c.cleared) << c.label;
        key(c.logical);
        // N moves from room 1 to room 2 and keeps playing. X ends the run where it stands, so the
        // room stays 1 and only the state changes.
        EXPECT_EQ(g.run.room, c.room) << c.label;
        EXPECT_EQ(screen_name(g.state), c.state) << c.label;
    }
}

// Only co-op's G ends the event's way through the tree: the duel node it opens must not see it.
TEST_F(PointerRouting, OnlyTheCoopKeyMarksItsPressHandled) {
    const std::pair<int, bool> cases[] = {{'g', true}, {'b', false}, {TAB, false}, {'h', false}};
    for (const auto& [logical, handled] : cases) {
        SetUp();
        at_home();
        // Built here rather than through `key`, which discards its event, because the handled mark
        // has to be read after the call.
        InputEvent event{KeyEvent{.logical = logical, .pressed = true}};
        game().unhandled_input(event);
        EXPECT_EQ(event.handled, handled) << static_cast<char>(logical);
    }
}

TEST_F(PointerRouting, ResultScreensGoHomeOrRunAgain) {
    struct Case {
        const char* label;
        bool by_key;
        int logical;
        Vec2 point;
        std::string state;
    };
    // `by_key` says which input a case uses; the other field is only a filler. The click at (40,
    // 40) misses both buttons and must leave the results open.
    const std::vector<Case> cases = {
        {"Escape goes home", true, ESCAPE, {}, "menu"},
        {"R runs again", true, 'r', {}, "playing"},
        {"Enter runs again", true, ENTER, {}, "playing"},
        {"home button", false, 0, RunScreens::result(RunScreens::ResultId::home).rect.center(), "menu"},
        {"again button", false, 0, RunScreens::result(RunScreens::ResultId::again).rect.center(), "playing"},
        {"elsewhere", false, 0, {40, 40}, "dead"},
    };
    for (const Case& c : cases) {
        SetUp();
        die();
        if (c.by_key)
            key(c.logical);
        else
            click(c.point);
        EXPECT_EQ(screen_name(game().state), c.state) << c.label;
    }
}

TEST_F(PointerRouting, NumberKeysChooseAnOfferedUpgrade) {
    Main& g = stage_room(1);
    hold_waves();
    // Exactly one choice is due, so taking it brings the count to 0 and play continues instead of
    // another choice opening.
    g.run.pending_upgrades = 1;
    g.open_upgrades(false);
    ASSERT_EQ(g.state, Screen::upgrade);
    ASSERT_FALSE(g.run.offers.empty());
    // Copied before the key press, since choosing may change the list of offers.
    const int chosen = g.run.offers.front();
    key('1');
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.pending_upgrades, 0);
    ASSERT_FALSE(g.run.upgrades.empty());
    EXPECT_EQ(g.run.upgrades.back(), chosen);
}

TEST_F(PointerRouting, ShopTabsShortcutAndBottomRow) {
    Main& g = game();
    at_home();
    g.screens->shop_screen().open("style");
    ASSERT_EQ(g.state, Screen::shop);
    // The shop opens on style, so the first Tab wraps round to bullets and the fifth arrives back
    // at style.
    const std::vector<std::string> tab_order = {"bullets", "gear", "classes", "inventory", "style"};
    for (const std::string& page : tab_order) {
        key(TAB);
        EXPECT_EQ(g.shop.shop_page, page) << "Tab walks the pages in order";
    }
    click(ShopScreen::shop_tab_rect(2).center());
    EXPECT_EQ(g.shop.shop_page, "gear");
    // The same rectangle leads somewhere different on each page, so the order of these clicks
    // matters: each one relies on the page left by the step before.
    click(ShopScreen::SHORTCUT_RECT.center());
    EXPECT_EQ(g.shop.shop_page, "classes") << "gear -> classes";
    click(ShopScreen::SHORTCUT_RECT.center());
    EXPECT_EQ(g.shop.shop_page, "gear") << "classes -> gear";
    g.screens->shop_screen().switch_shop("inventory");
    click(ShopScreen::SHORTCUT_RECT.center());
    EXPECT_EQ(g.shop.shop_page, "style") << "the inventory's SHOP button";
    click(ShopScreen::HOME_RECT.center());
    EXPECT_EQ(g.state, Screen::menu);
    // Opened again because the home button has just left the shop, and Escape needs its own way
    // out tested.
    g.screens->shop_screen().open("inventory");
    key(ESCAPE);
    EXPECT_EQ(g.state, Screen::menu) << "Escape leaves the shop";
}

TEST_F(PointerRouting, EscapeLeavesEveryFullScreen) {
    for (const char* screen : {"gates", "hangar", "leaderboard", "star_map", "crew"}) {
        // The state is set directly, without the screen's opening steps, so Escape must work from
        // the state alone. No restart is needed, as each Escape ends back at the menu.
        game().state = *screen_named(screen);
        key(ESCAPE);
        EXPECT_EQ(game().state, Screen::menu) << screen;
    }
}

// Escape on each run screen leads to a screen that is drawn: the pause, play, or home.
TEST_F(PointerRouting, EscapeOnTheRunScreensLeadsToADrawnScreen) {
    struct EscapeCase {
        const char* label;
        Screen from;
        Screen to;
    };
    const std::vector<EscapeCase> cases = {
        {"play pauses", Screen::playing, Screen::paused},
        {"pause resumes", Screen::paused, Screen::playing},
        {"the upgrade choice keeps its choices for later", Screen::upgrade, Screen::playing},
        {"the results go home", Screen::dead, Screen::menu},
        {"the shop goes home", Screen::shop, Screen::menu},
    };
    for (const EscapeCase& c : cases) {
        SetUp();
        Main& g = stage_room(1);
        hold_waves();
        // Two choices stay due in every case. Escape from the upgrade screen must therefore reach
        // play even though choices remain, without opening them again at once.
        g.run.pending_upgrades = 2;
        g.state = c.from;
        key(ESCAPE);
        EXPECT_EQ(g.state, c.to) << c.label;
    }
}

TEST_F(PointerRouting, FullScreensTakeNoHomeKeys) {
    game().state = Screen::hangar;
    // Both keys do something at home, where Enter starts a run and K opens the star map. An open
    // hangar must let neither through.
    key(ENTER);
    key('k');
    EXPECT_EQ(game().state, Screen::hangar);
}

TEST_F(PointerRouting, ModelTileClickSelectsThatModel) {
    Main& g = game();
    at_home();
    // A new profile can use the diamond but not the orb. The second click therefore has to leave
    // the earlier selection in place rather than clear it.
    click(HomeHub::model_rect(1).center());
    EXPECT_EQ(g.cosmetics->model_id, "diamond");
    click(HomeHub::model_rect(2).center());
    EXPECT_EQ(g.cosmetics->model_id, "diamond") << "the orb stays locked";
}

TEST_F(PointerRouting, FeedClaimAllPaysEveryReadyReward) {
    Main& g = game();
    at_home();
    // The counters are written directly to make rewards ready without playing; the ASSERT below
    // makes sure that at least something is payable.
    g.hangar->counters["kills"] = 30;
    g.hangar->counters["sectors"] = 4;
    // Wallet and reward are both read before the click, because claiming empties the summary.
    const std::int64_t wallet = g.cosmetics->wallet;
    const std::int64_t reward = g.hangar->claim_summary().reward;
    ASSERT_GT(reward, 0);
    click(HomeHub::rect(Home::claim_all).center());
    EXPECT_EQ(g.cosmetics->wallet, wallet + reward);
    EXPECT_EQ(g.hangar->claim_summary().count, 0);
    // The second click guards against paying twice: the wallet must still be the old amount plus
    // one reward.
    click(HomeHub::rect(Home::claim_all).center());
    EXPECT_EQ(g.cosmetics->wallet, wallet + reward) << "nothing ready: the button is muted";
    EXPECT_EQ(g.state, Screen::menu);
}

TEST_F(PointerRouting, NewEndlessOnlyWhileACheckpointIsHeld) {
    Main& g = game();
    at_home();
    click(HomeHub::rect(Home::new_endless).center());
    EXPECT_EQ(g.state, Screen::menu) << "no checkpoint, no button";
    // A checkpoint is made the way a player makes one: a run is begun, paused and left with Q.
    stage_room(1);
    key(ESCAPE);
    key('q');
    ASSERT_EQ(g.state, Screen::menu);
    ASSERT_GT(g.resume_data.size(), 0u);
    click(HomeHub::rect(Home::new_endless).center());
    EXPECT_EQ(g.state, Screen::playing);
    // Starting anew must not overwrite the held run; it moves to the banked list, which goes from
    // empty to one entry.
    EXPECT_EQ(g.run_save->banked.size(), 1u) << "the held run went to the library";
}

TEST_F(PointerRouting, DuelStateIgnoresEverything) {
    // Only the state is set, so the test covers the handler standing aside for this state, not the
    // duel itself. Escape and Enter act on most other screens.
    game().state = Screen::duel;
    key(ESCAPE);
    key(ENTER);
    EXPECT_EQ(game().state, Screen::duel);
}
}  // namespace
