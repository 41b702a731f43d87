/*
 * Exercises the bookkeeping the game object does around its screens: notice countdowns, relay
 * sockets being closed, the co-op mode, seeding, cursor hiding and the memory-only profile. Tests
 * on the fixture get a fresh game and call its operations directly, so game time moves only where
 * a test steps a frame or passes seconds in. Relay tests hand over a fake connection whose state
 * they set and whose close calls they read back. The last test needs no game and passes argument
 * lists straight to the start-up rule.
 */
#include <memory>
#include <vector>

#include "core/autosave.hpp"
#include "core/startup.hpp"
#include "game_fixture.hpp"
#include "multiplayer/duel.hpp"
#include "platform/websocket.hpp"
#include "progression/cosmetics.hpp"

namespace {
// Closing is only recorded and never sets `closed`, so a relay asked to close still counts as open
// until the test says otherwise. That lets a test see the waiting stage between the two.
class FakeConnection : public WebSocketConnection {
public:
    bool closed = false;
    std::size_t buffered = 0;
    // Code and reason of each close call, in call order; its size shows whether a close was
    // repeated.
    std::vector<std::pair<int, std::string>> closes;

    bool is_closed() const override { return closed; }
    void poll() override {}
    void close(int code, std::string reason) override { closes.emplace_back(code, std::move(reason)); }
    std::size_t buffered_amount() const override { return buffered; }
    bool send_text(const std::string&) override { return true; }
    bool send_binary(std::span<const std::uint8_t>) override { return true; }
};

using GameObject = GameFixture;
}  // namespace

TEST_F(GameObject, NoticesCountDownTogether) {
    Main& g = game();
    g.cosmetics->notice("Profile notice");
    g.set_reroll_notice("Reroll notice");
    // After 3.5 seconds the reroll notice has 0.5 left, so it started with 4. The profile notice
    // is at half alpha at the same moment, and another 0.5 ends both.
    g.update_notifications(3.5);
    EXPECT_EQ(g.cosmetics->notice(), "Profile notice");
    EXPECT_DOUBLE_EQ(g.cosmetics->notice_alpha(), 0.5);
    EXPECT_EQ(g.reroll_notice(), "Reroll notice");
    EXPECT_DOUBLE_EQ(g.reroll_notice_seconds(), 0.5);
    g.update_notifications(0.5);
    EXPECT_EQ(g.reroll_notice(), "");
    EXPECT_EQ(g.cosmetics->notice(), "");
    g.set_reroll_notice("again");
    // Setting an empty text must also clear the time that "again" had just started.
    g.set_reroll_notice("");
    EXPECT_DOUBLE_EQ(g.reroll_notice_seconds(), 0.0);
}

TEST_F(GameObject, RetiringTheSameRelayTwiceKeepsOneEntry) {
    Main& g = game();
    auto socket = std::make_shared<FakeConnection>();
    g.retire_relay(socket);
    g.retire_relay(socket);
    EXPECT_EQ(g.closing_relay_sockets.size(), 1u);
}

TEST_F(GameObject, AtMostEightRelaysCloseAndTheOldestIsReplaced) {
    Main& g = game();
    std::vector<std::shared_ptr<FakeConnection>> sockets;
    // With room for eight, the first socket is pushed out long before the 21st arrives. It gets
    // its close call on being replaced, while the newest has none because nothing has polled yet.
    for (int i = 0; i < 21; ++i) {
        sockets.push_back(std::make_shared<FakeConnection>());
        g.retire_relay(sockets.back());
    }
    EXPECT_EQ(g.closing_relay_sockets.size(), Main::CLOSING_RELAY_LIMIT);
    ASSERT_EQ(sockets.front()->closes.size(), 1u);
    EXPECT_EQ(sockets.front()->closes.front(), (std::pair<int, std::string>{1000, "Connection replaced"}));
    EXPECT_TRUE(sockets.back()->closes.empty());
}

TEST_F(GameObject, PollingClosesDrainedRelaysAndDropsClosedOrLateOnes) {
    Main& g = game();
    std::int64_t now = 10'000;
    // The clock reads the local by reference, so adding to `now` moves game time. It is installed
    // before the relays are retired so that retiring and polling use the same clock.
    g.now_msec = [&] { return now; };
    auto drained = std::make_shared<FakeConnection>();
    auto busy = std::make_shared<FakeConnection>();
    busy->buffered = 64;
    auto closed = std::make_shared<FakeConnection>();
    closed->closed = true;
    for (auto& socket : {drained, busy, closed}) g.retire_relay(socket);

    // One poll treats the three differently: the closed relay is dropped, the drained one is asked
    // to close but stays listed, and the busy one is left alone while 64 bytes wait. Two entries
    // remain.
    g.poll_closing_relays();
    EXPECT_EQ(g.closing_relay_sockets.size(), 2u);
    EXPECT_EQ(drained->closes, (std::vector<std::pair<int, std::string>>{{1000, "Leaving session"}}));
    EXPECT_TRUE(busy->closes.empty());
    g.poll_closing_relays();
    EXPECT_EQ(drained->closes.size(), 1u) << "the close starts once";

    now += Main::RELAY_CLOSE_GRACE_MS;
    // Once the grace time is over both go, although neither reports itself closed and one still
    // has bytes waiting.
    g.poll_closing_relays();
    EXPECT_TRUE(g.closing_relay_sockets.empty());
}

TEST_F(GameObject, CoopModeFollowsTheHomeDifficultyAndTheSavedRunsLength) {
    Main& g = game();
    g.selected_difficulty = "nightmare";
    g.begin_coop();
    ASSERT_NE(g.duel, nullptr);
    EXPECT_EQ(g.duel->coop_mode, "nightmare_endless");
    Duel* first = g.duel;
    g.begin_duel();
    EXPECT_EQ(g.duel, first) << "a second duel node is never made";
    g.end_duel();
    // The duel pointer and the child node are checked only after a frame has run, which gives the
    // tree a step to finish the removal.
    frames(1);
    EXPECT_EQ(g.duel, nullptr);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.find_child("Duel"), nullptr);

    g.selected_difficulty = "normal";
    // The saved run's mode decides here: normal difficulty with a classic save gives "classic",
    // not an endless mode.
    g.coop_resume_data.set("run_mode", Value("classic"));
    g.begin_coop();
    EXPECT_EQ(g.duel->coop_mode, "classic");
}

TEST_F(GameObject, EachStartSeedsTheGeneratorAfresh) {
    // Copied out first, because `start` destroys the game that holds this generator.
    const std::uint64_t first = game().rng.state();
    start({"--unit-test"});
    EXPECT_NE(game().rng.state(), first) << "spins at home would repeat at every start";
    EXPECT_NE(game().rng.state(), Rng().state());
}

TEST_F(GameObject, PointerIsHiddenOnlyInSoloPlay) {
    Main& g = game();
    for (const char* state : {"menu", "shop", "upgrade", "paused", "dead", "won"}) {
        g.state = *screen_named(state);
        EXPECT_FALSE(g.gameplay_cursor_hidden()) << state;
    }
    g.state = Screen::playing;
    EXPECT_TRUE(g.gameplay_cursor_hidden());
}

TEST_F(GameObject, SwitchesKeepTheProfileInMemoryAndStartOnNormal) {
    Main& g = game();
    EXPECT_TRUE(g.cosmetics->memory_only);
    EXPECT_EQ(g.selected_difficulty, "normal");
    EXPECT_TRUE(g.autosave->ready());
    EXPECT_TRUE(g.save_local_progress()) << "a memory-only save succeeds at once";
}

TEST(MemoryOnlyRule, AnyArgumentExceptALoneWebQa) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, false},
        {{"--web-qa"}, false},
        {{"--web-qa", "--home-ui-qa"}, true},
        {{"--web-qa", "--nightmare-qa"}, true},
        {{"--web-qa", "--combat-supplies-test"}, true},
        {{"--web-qa", "--capture-profile", "x.png"}, true},
        {{"--web-qa", "--upgrade-bank-qa"}, true},
        {{"--capture-menu", "out.png"}, true},
        {{"anything"}, true},
    };
    for (const auto& [arguments, memory_only] : cases)
        EXPECT_EQ(Startup::memory_only_profile(arguments), memory_only) << arguments.size();
}
