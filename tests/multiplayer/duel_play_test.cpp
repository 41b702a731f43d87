// Same-computer play under the game object: opening from Home, both seats on one keyboard,
// the in-match menu, and leaving with the solo run untouched.

#include <gtest/gtest.h>

#include <algorithm>

#include "../core/game_fixture.hpp"
#include "core/input_links.hpp"
#include "input/back_chain.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "platform/json.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/button.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/home_hub.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_save.hpp"

namespace {
using Id = DuelScreens::Id;

class DuelPlay : public GameFixture {
protected:
    // Hands the press straight to the game's own handler, without the tree's delivery and without
    // a release.
    void click(Vec2 p) {
        InputEvent event{MouseButtonEvent{.button = 1, .pressed = true, .position = p}};
        game().unhandled_input(event);
    }
    // Looks the control up by id and clicks its centre, so the tests do not depend on where the
    // layout puts it.
    void click(Id id) { click(DuelScreens::Control::of(DuelScreens::CONTROLS, id).rect.center()); }
    // Goes through the tree, unlike the clicks, and sends press and release separately, because
    // the seat test reads the input while the key is still down.
    void key(int physical, bool pressed) {
        InputEvent event{KeyEvent{.physical = physical, .logical = 0, .pressed = pressed}};
        tree.deliver_input(event);
    }
    void press_logical(int logical) {
        InputEvent event{KeyEvent{.logical = logical, .pressed = true}};
        game().unhandled_input(event);
    }
    // Home, DUEL, SAME-PC DUEL, and through the countdown.
    Duel& in_fight() {
        // The checks in this helper are EXPECT and not ASSERT because a fatal assertion can only
        // be used in a function that returns void.
        Main& g = game();
        g.state = Screen::menu;
        click(HomeHub::rect(HomeHub::Id::duel).center());
        EXPECT_EQ(g.state, Screen::duel);
        EXPECT_NE(g.duel, nullptr);
        click(Id::same_pc);
        EXPECT_EQ(g.duel->mode, DuelMode::local);
        EXPECT_EQ(g.duel->screen, DuelScreen::countdown);
        // The limit of 200 frames turns a countdown that never ends into a failed check on the
        // next line instead of a hang.
        for (int i = 0; i < 200 && g.duel->screen == DuelScreen::countdown; ++i) frames(1);
        EXPECT_EQ(g.duel->screen, DuelScreen::fight);
        return *g.duel;
    }
};

TEST_F(DuelPlay, HomeOpensTheDuelAndSamePcStartsTheFight) {
    Duel& duel = in_fight();
    EXPECT_TRUE(duel.link && duel.link->same_computer()) << "two seats here play over the offline link";
    EXPECT_EQ(duel.players.size(), 2u);
    EXPECT_GT(duel.ticks, 0);
}

// One key and what each seat must report while it is held. The lambdas capture nothing, so they
// convert to plain function pointers.
struct SeatCase {
    const char* label;
    int physical;
    bool (*first)(const DuelCommand&);
    bool (*second)(const DuelCommand&);
};

TEST_F(DuelPlay, EachSeatReadsOnlyItsOwnKeys) {
    // The first three kinds of row also check that the other seat stays unaffected. The K row
    // accepts anything from the first seat and checks only the second seat's aim.
    const SeatCase cases[] = {
        {"first seat moves right", KEY_D, [](const DuelCommand& c) { return c.move.x > 0; },
         [](const DuelCommand& c) { return c.move == Vec2{}; }},
        {"second seat moves right", KEY_RIGHT, [](const DuelCommand& c) { return c.move == Vec2{}; },
         [](const DuelCommand& c) { return c.move.x > 0; }},
        {"second seat fires", KEY_O, [](const DuelCommand& c) { return !c.fire; },
         [](const DuelCommand& c) { return c.fire; }},
        {"second seat dashes", KEY_U, [](const DuelCommand& c) { return !c.dash; },
         [](const DuelCommand& c) { return c.dash; }},
        {"second seat aims down with K", KEY_K, [](const DuelCommand&) { return true; },
         [](const DuelCommand& c) { return c.aim == Vec2(0, 1); }},
    };
    Duel& duel = in_fight();
    for (const SeatCase& c : cases) {
        key(c.physical, true);
        EXPECT_TRUE(c.first(duel.collect_input(0))) << c.label;
        EXPECT_TRUE(c.second(duel.collect_input(1))) << c.label;
        // The key must be up before the next row. If D stayed down, the next row would fail, since
        // it expects the first seat to stand still.
        key(c.physical, false);
    }
}

TEST_F(DuelPlay, TouchDrivesTheOnlineSeatAndTheFirstSeatButNeverTheSecondHere) {
    Duel& duel = in_fight();
    // The page's touch sticks pushed right, as the frame's poll of the page leaves them.
    game().web_touch->sample = *Json::parse(R"({"enabled":true,"move":[1,0],"aim":[1,0],"held":true})");
    EXPECT_GT(duel.collect_input(0).move.x, 0.5) << "the first seat on one computer";
    EXPECT_EQ(duel.collect_input(1).move, Vec2{}) << "never the second seat on one computer";
    // Mode and slot are set by hand, with no connection behind them. The touch sample is
    // unchanged, so the different answer for seat 1 comes from these two fields alone.
    duel.mode = DuelMode::client;
    duel.local_slot = 1;
    EXPECT_GT(duel.collect_input(1).move.x, 0.5) << "the guest's own seat";
    duel.mode = DuelMode::local;
}

TEST_F(DuelPlay, EscapeOpensTheInMatchMenuWhichPausesBothSeats) {
    Duel& duel = in_fight();
    press_logical(LOGICAL_ESCAPE);
    ASSERT_TRUE(duel.overlay);
    // Read once the menu is open, so the equality after ten frames means that not a single tick
    // got through.
    const std::int64_t ticks = duel.ticks;
    frames(10);
    EXPECT_EQ(duel.ticks, ticks) << "on one computer the menu pauses the match";
    click(Id::resume);
    EXPECT_FALSE(duel.overlay);
    frames(2);
    EXPECT_GT(duel.ticks, ticks);
}

TEST_F(DuelPlay, TOpensTheChatAndEscapeOrTouchBackClosesIt) {
    Main& g = game();
    Duel& duel = in_fight();
    EXPECT_EQ(duel.chat->names[1], "Orange");
    frames(1);
    EXPECT_TRUE(duel.chat->chat_button().visible()) << "the button shows while the chat is available";
    // Opened by the logical character, with the physical key left at its default.
    press_logical('t');
    ASSERT_TRUE(duel.chat_open());
    EXPECT_FALSE(g.gameplay_cursor_hidden()) << "the pointer shows while chatting";
    const std::int64_t ticks = duel.ticks;
    frames(5);
    EXPECT_EQ(duel.ticks, ticks) << "a local match pauses while chatting";
    // Calls the back chain directly instead of sending a key. A true result says only that
    // something took the step, so the two checks after it tell which layer closed.
    ASSERT_TRUE(BackChain::options_or_back(*g.prefs));
    EXPECT_FALSE(duel.chat_open());
    EXPECT_FALSE(duel.overlay) << "Escape closed the chat, not opened the in-match menu";

    g.web_touch->perform("chat");
    EXPECT_TRUE(duel.chat_open());
    g.web_touch->perform("back");
    EXPECT_FALSE(duel.chat_open());
    EXPECT_FALSE(duel.overlay);

    // The chat is already closed and the screen is changed by hand, so the check below shows that
    // the action itself was refused.
    duel.screen = DuelScreen::menu;
    g.web_touch->perform("chat");
    EXPECT_FALSE(duel.chat_open()) << "not on the menu";
}

// The pad's pause out of an open chat opens the options menu in its place, not the in-match
// menu; the local match stays paused until the options close.
TEST_F(DuelPlay, APadPauseFromTheOpenChatOpensTheOptionsInItsPlace) {
    Main& g = game();
    Duel& duel = in_fight();
    // Sends the button down and then up, so that the second use of this helper counts as a new
    // press and not as a button still held.
    const auto pause = [&] {
        for (bool pressed : {true, false}) {
            InputEvent event{PadButtonEvent{.device = 0, .button = PAD_START, .pressed = pressed}};
            tree.deliver_input(event);
        }
    };
    press_logical('t');
    ASSERT_TRUE(duel.chat_open());
    pause();
    EXPECT_FALSE(duel.chat_open());
    EXPECT_TRUE(g.prefs->active()) << "the options menu opened";
    EXPECT_FALSE(duel.overlay) << "not the in-match menu";
    // The chat no longer holds the match at this point, so from here the pause must come from the
    // options menu.
    const std::int64_t ticks = duel.ticks;
    frames(5);
    EXPECT_EQ(duel.ticks, ticks) << "the local match stays paused under the options";
    pause();
    EXPECT_FALSE(g.prefs->active());
    EXPECT_FALSE(duel.chat_open()) << "closing the options does not bring the chat back";
    frames(2);
    EXPECT_GT(duel.ticks, ticks);
}

TEST_F(DuelPlay, TheNativeTouchRowOffersTheChatWhereItIsAvailable) {
    Main& g = game();
    Duel& duel = in_fight();
    // The touch node is added by the test and its sample switched on by hand, with the game's own
    // input links telling it what is available.
    NativeTouch& touch = g.add<NativeTouch>();
    touch.setup(InputLinks::native_touch(g));
    touch.sample.enabled = true;
    const auto offers_chat = [&] {
        // The row is asked for again on each call, so every check sees the state of that moment.
        const auto row = touch.toolbar();
        return std::any_of(row.begin(), row.end(), [](const auto& entry) { return entry.action == "chat"; });
    };
    EXPECT_TRUE(offers_chat());
    duel.chat->toggle();
    EXPECT_FALSE(offers_chat()) << "the row holds off while the chat is open";
    // The chat is closed before the screen changes, so that the missing entry below is due to the
    // menu screen and not to an open chat.
    duel.chat->close_chat();
    duel.screen = DuelScreen::menu;
    EXPECT_FALSE(offers_chat());
}

TEST_F(DuelPlay, ARoundWonPaysNothingOnOneComputerAndRematchStartsAgain) {
    Main& g = game();
    const std::int64_t wallet = g.cosmetics->wallet;
    Duel& duel = in_fight();
    // Slot 1 loses three rounds, taking the score from 1-0 and 2-0 to 3-0, which ends the match.
    for (int round = 0; round < 3; ++round) {
        // Waits out the countdown between rounds. On the first pass the fight is already on and
        // the loop does not run.
        for (int i = 0; i < 400 && duel.screen != DuelScreen::fight; ++i) frames(1);
        // Only the health is set. The frame that follows lets the match notice it and score the
        // round.
        duel.players[1].hp = 0;
        frames(1);
    }
    EXPECT_EQ(duel.screen, DuelScreen::match_over);
    EXPECT_EQ(duel.score, (std::array<int, 2>{3, 0}));
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    press_logical('r');
    EXPECT_EQ(duel.screen, DuelScreen::countdown);
    EXPECT_EQ(duel.match_number, 2);
    // The rematch has already added its first round at the end of the history, so the entry before
    // it is the last round of the match just finished.
    EXPECT_NE(duel.current_map, duel.map_history[duel.map_history.size() - 2].map)
        << "a rematch rotates the map";
}

TEST_F(DuelPlay, LeavingRestoresHomeWithTheSoloRunUntouched) {
    Main& g = game();
    // A recognisable value, so that anything the duel writes over the solo run's resume data would
    // show at the end.
    g.resume_data = Value(Value::Dictionary{{"room", Value(3)}});
    const Value resume = g.resume_data;
    // Compared by address later: the game must still hold the same store object after the duel.
    RunSave* store = g.run_save;
    Duel& duel = in_fight();
    // A round is decided first, so the duel is left with a score already changed.
    duel.players[1].hp = 0;
    frames(1);
    press_logical(LOGICAL_ESCAPE);
    click(Id::leave);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.duel, nullptr);
    // The game lets go of its pointer on the click itself, but the node is looked for in the tree
    // only after one more frame.
    frames(1);
    EXPECT_EQ(g.find_child("Duel"), nullptr);
    EXPECT_EQ(g.run_save, store);
    EXPECT_EQ(g.resume_data, resume);
}

TEST_F(DuelPlay, MenuBackLeavesForHomeAndTheMapPickerReturns) {
    Main& g = game();
    g.state = Screen::menu;
    // Entered by a direct call, which skips the click on the hub that the other tests use.
    g.begin_duel();
    click(Id::mode_detail);
    EXPECT_EQ(g.duel->screen, DuelScreen::maps);
    // One click on a card both stores the map and closes the picker, with no confirming step.
    click(DuelScreens::map_card(2).center());
    EXPECT_EQ(g.duel->screen, DuelScreen::menu);
    EXPECT_EQ(g.duel->selected_map, 2);
    click(Id::menu_back);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.duel, nullptr);
}

TEST_F(DuelPlay, ModeFamiliesAndTheirRefusals) {
    Main& g = game();
    g.begin_duel();
    Duel& duel = *g.duel;
    // The order goes up, down and straight from 0 to 2, so a family must be reachable from more
    // than its neighbour, and each choice must stay on the menu.
    for (int family : {0, 1, 2, 1, 0, 2, 1}) {
        EXPECT_TRUE(duel.select_mode_family(family));
        EXPECT_EQ(duel.mode_family(), family);
        EXPECT_EQ(duel.screen, DuelScreen::menu);
    }
    duel.select_mode_family(0);
    // Starting from family 0, cycling gives 1, then 2, then wraps to 0 and goes on to 1.
    const int expected[] = {1, 2, 0, 1};
    for (int next : expected) {
        duel.cycle_coop_mode();
        EXPECT_EQ(duel.mode_family(), next);
    }
    // Set directly to a kind with a known label. It also serves below as the value that a refused
    // change must leave alone.
    duel.coop_mode = "nightmare_classic";
    EXPECT_EQ(duel.coop_label(), "NIGHTMARE / SIX SECTORS");
    // As a guest the node may not choose the family: the call returns false and the mode keeps its
    // text.
    duel.mode = DuelMode::client;
    EXPECT_FALSE(duel.select_mode_family(1));
    EXPECT_EQ(duel.coop_mode, "nightmare_classic");
}
}  // namespace
