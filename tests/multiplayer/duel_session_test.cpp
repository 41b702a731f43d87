// The duel node's online session end to end on loopback: a direct host and a guest that joins
// it, and a relay host with its guest, each through the handshake and readiness into a match;
// a guest of another build is refused; an unanswered join times out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "multiplayer/direct_duel_link.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "multiplayer/relay_duel_link.hpp"
#include "network/net_protocol.hpp"
#include "network/relay_fixture.hpp"
#include "platform/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"

namespace {
// Parallel test processes each take ports of their own.
int test_port(int offset) { return 40000 + static_cast<int>(getpid() % 5000) * 4 + offset; }

// Both ends live in one tree and one process but talk over real sockets. Neither moves on unless
// it is ticked, so every wait for the other side has to go through play_until.
class DuelSession : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_root(std::make_unique<Node>("Root"));
        host = &tree.root()->add<Duel>();
        guest = &tree.root()->add<Duel>();
    }
    // Ticks both nodes (and the relay, when there is one) until `done` or about `seconds`.
    bool play_until(const std::function<bool()>& done, double seconds = 4.0) {
        // The limit is wall-clock time, since sockets need real time, and the steady clock is not
        // affected by changes to the system time. The nodes themselves only count the ticks they
        // are given.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host->tick(DuelMatch::TICK);
            guest->tick(DuelMatch::TICK);
            // The relay has no loop of its own here. Without this call nothing would pass between
            // the two ends in the relay test.
            if (relay) relay->pump();
            // Checked after the ticks, so at least one step runs even when the condition already
            // holds.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Both lobbies shown, the guest verified; then both ready and the match begins.
    void handshake_then_ready() {
        // A fatal failure in this helper returns from the helper only, and the test that called it
        // goes on.
        ASSERT_TRUE(play_until([this] { return host->guest_verified && guest->host_verified; }))
            << host->status << " / " << guest->status;
        EXPECT_EQ(host->screen, DuelScreen::lobby);
        EXPECT_EQ(guest->screen, DuelScreen::lobby);
        EXPECT_EQ(guest->status, "Connected. Choose your ability, then READY.");
        // The ability is chosen before the guest reports ready. Once the host sees the ready flag,
        // the choice must already be there, which the check on loadouts relies on.
        guest->select_ability(2);
        guest->set_ready();
        ASSERT_TRUE(play_until([this] { return host->ready_flags[1]; }));
        EXPECT_EQ(host->loadouts[1], 2) << "the guest's ability came across before its ready";
        EXPECT_EQ(host->screen, DuelScreen::lobby) << "the host is not ready yet";
        // The host is the last to be ready, so the countdown starts within this call, with no tick
        // in between. The guest learns of it over the link and has to be waited for.
        host->set_ready();
        EXPECT_EQ(host->screen, DuelScreen::countdown);
        ASSERT_TRUE(play_until([this] { return guest->screen == DuelScreen::countdown; }));
    }

    SceneTree tree;
    Duel* host = nullptr;
    Duel* guest = nullptr;
    // Null except in the relay test. Declared last, it is destroyed before the tree and its nodes.
    std::unique_ptr<relay_test::RelayFixture> relay;
};

TEST_F(DuelSession, ADirectHostAndItsGuestReachAMatch) {
    // Each process has a block of four ports, and the offset picks one in it. Process id 12345
    // gives 40000 + 2345 * 4 = 49380, so this is 49380 and offset 3 is 49383. The highest possible
    // port is 59999.
    host->start_host(test_port(0), "127.0.0.1");
    ASSERT_EQ(host->screen, DuelScreen::lobby) << host->status;
    EXPECT_EQ(host->status, "Waiting for your friend");
    // The guest joins by the invite text, so making and reading an invite are covered on the way.
    guest->start_join(Duel::make_invite("127.0.0.1", test_port(0)));
    EXPECT_EQ(guest->screen, DuelScreen::connecting);
    EXPECT_EQ(guest->mode, DuelMode::client);
    handshake_then_ready();
    // Both meters need at least two samples, so one lucky exchange during the handshake is not
    // enough.
    ASSERT_TRUE(play_until([this] {
        return host->latency_stats.sample_count() >= 2 && guest->latency_stats.sample_count() >= 2;
    })) << "each side times its own round trips";
    EXPECT_TRUE(host->latency_stats.snapshot(0).get("sample_count")->as_int() >= 2);
    EXPECT_EQ(host->last_connection.get("kind")->as_string(), "host");
    EXPECT_EQ(guest->last_connection.get("kind")->as_string(), "join");
}

TEST_F(DuelSession, ARelayHostAndItsGuestReachAMatchByRoomAndByCode) {
    relay = std::make_unique<relay_test::RelayFixture>();
    const std::string url = "ws://127.0.0.1:" + std::to_string(relay->port());
    const std::string room(12, 'e');
    // Room and key are given here, so the test can build the matching invite itself.
    host->start_relay_host(url, room, relay_test::KEY);
    ASSERT_TRUE(play_until([this] { return host->screen == DuelScreen::lobby; })) << host->status;
    guest->start_join(NetProtocol::make_relay_invite(url, room, relay_test::KEY));
    handshake_then_ready();

    // Both ends are closed before the second session, so nothing of the first one can satisfy the
    // waits that follow.
    host->close_network();
    EXPECT_EQ(host->latency_stats.sample_count(), 0) << "closing the link resets the meter";
    guest->close_network();
    // No room or key is passed this time, so the test has to read them from the link's target
    // further down. The casts there hold because the host's link is the relay kind after this
    // call.
    host->start_relay_host(url);
    ASSERT_TRUE(play_until([this] { return host->screen == DuelScreen::lobby; })) << host->status;
    EXPECT_EQ(host->status, "Room code is ready to read aloud. COPY CODE is optional.");
    ASSERT_TRUE(NetProtocol::valid_session_code(host->relay_code));
    // A code names the game's own relay; the guest here reaches the test's relay by invite
    // of the room the code stands for.
    guest->start_join(
        NetProtocol::make_relay_invite(url, static_cast<const RelayDuelLink&>(*host->link).target().room,
                                       static_cast<const RelayDuelLink&>(*host->link).target().key));
    ASSERT_TRUE(play_until([this] { return host->guest_verified && guest->host_verified; }));
}

TEST_F(DuelSession, TheHostNumbersAndRelaysEveryChatLine) {
    host->start_host(test_port(3), "127.0.0.1");
    guest->start_join(Duel::make_invite("127.0.0.1", test_port(3)));
    ASSERT_TRUE(play_until([this] { return host->guest_verified && guest->host_verified; }));
    EXPECT_TRUE(guest->chat->available()) << "the guest chats in its lobby";
    // The blanks at both ends are trimmed and the tab is dropped, not turned into a space, so the
    // line arrives as "hithere".
    guest->chat->input().set_text("  hi\tthere ");
    guest->chat->send(guest->chat->input().text());
    EXPECT_EQ(guest->chat->input().text(), "") << "a sent line leaves the field";
    // The sender does not show its own line at once. It appears only after the trip to the host
    // and back, so this wait also guarantees that the host already has its row.
    ASSERT_TRUE(play_until([this] { return guest->chat->rows.size() == 1; }));
    EXPECT_EQ(host->chat->rows, std::vector<std::string>{"Runner [ORANGE]: hithere"});
    EXPECT_EQ(guest->chat->last_sequence, 1) << "the guest shows the line once the host numbered it";
    EXPECT_EQ(guest->chat->chat_button().text(), DuelChat::BUTTON_NEW_TEXT);

    guest->chat->input().set_text("again");
    // Sent right after the first line and held back. The host's line later takes number 2, which
    // shows that the refused one used up no number.
    guest->chat->send("again");
    EXPECT_EQ(guest->chat->hint().text(), DuelChat::WAIT_HINT);
    EXPECT_EQ(guest->chat->input().text(), "again") << "a line sent too soon stays in the field";

    host->chat->send("Ready?");
    ASSERT_TRUE(play_until([this] { return guest->chat->rows.size() == 2; }));
    EXPECT_EQ(guest->chat->rows.back(), "Runner [CYAN]: Ready?");
    EXPECT_EQ(guest->chat->last_sequence, 2);
}

TEST_F(DuelSession, BothPlayersAskBeforeAnOnlineRematchStarts) {
    host->start_host(test_port(0), "127.0.0.1");
    guest->start_join(Duel::make_invite("127.0.0.1", test_port(0)));
    handshake_then_ready();
    // The end of the match is forced on the host alone. The reliable snapshot then carries it to
    // the guest, which must be on that screen before it asks for a rematch.
    host->screen = DuelScreen::match_over;
    host->send_snapshot(true);
    ASSERT_TRUE(play_until([this] { return guest->screen == DuelScreen::match_over; }));
    // Asking sets only the host's own flag. The match restarts when the guest's request has
    // arrived as well.
    host->request_rematch();
    EXPECT_EQ(host->screen, DuelScreen::match_over) << "the host waits for its guest";
    EXPECT_TRUE(host->rematch_flags[0]);
    guest->request_rematch();
    ASSERT_TRUE(play_until([this] { return host->screen == DuelScreen::countdown; }));
    EXPECT_EQ(host->match_number, 2);
    // The guest's match number follows the host's, so it is waited for and not checked at once.
    ASSERT_TRUE(play_until([this] { return guest->match_number == 2; }));
}

TEST_F(DuelSession, AGuestOfAnotherBuildIsRefused) {
    host->start_host(test_port(1), "127.0.0.1");
    // A bare link and not a duel node, so that the test can send a version text of its own
    // choosing.
    std::unique_ptr<DirectDuelLink> other = DirectDuelLink::join("127.0.0.1", test_port(1));
    bool rejected = false;
    DuelLinkInbox box;
    // The version goes out only when the link reports that it is connected. The callbacks capture
    // by reference, so the link and the flag must outlive the polling below.
    box.connected = [&] { other->send_call("register_version", {Value("VESK-DUEL-0.0.1")}); };
    box.call = [&](const std::string& method, const Value::Array&, int) {
        // Once a rejection is seen it stays seen, whatever calls come after it in the same poll.
        rejected |= method == "reject_version";
    };
    ASSERT_TRUE(play_until([&] {
        other->poll(box);
        return rejected;
    }));
    EXPECT_FALSE(host->guest_verified);
}

TEST_F(DuelSession, AJoinNobodyAnswersTimesOut) {
    guest->start_join("127.0.0.1");  // the default port, where nothing listens
    ASSERT_EQ(guest->screen, DuelScreen::connecting);
    // At most 660 ticks with no sleeping in between: the timeout has to follow from the ticks
    // counted, not from the clock. The loop stops as soon as the screen changes.
    for (int i = 0; i < 11 * 60 && guest->screen == DuelScreen::connecting; ++i) guest->tick(DuelMatch::TICK);
    EXPECT_EQ(guest->screen, DuelScreen::disconnected);
    EXPECT_EQ(guest->status, "Timed out. The host may need UDP reachability or a private VPN.");
    EXPECT_EQ(guest->mode, DuelMode::none);
}

TEST_F(DuelSession, HostingRefusesAPortOutOfRangeAndABusyPort) {
    // Port 80 lies below the lowest allowed port, and the status names the range instead of
    // reporting a failed bind.
    host->start_host(80);
    EXPECT_EQ(host->status, "Choose a port from 1024 to 65535.");
    host->start_host(test_port(2), "127.0.0.1");
    // The host already holds this port, so the second bind on the same address fails.
    guest->start_host(test_port(2), "127.0.0.1");
    EXPECT_EQ(guest->status, "Could not host. That port may already be in use.");
    // A failed attempt leaves the node on the hosting screen and does not move it on to the lobby.
    EXPECT_EQ(guest->screen, DuelScreen::host);
}
}  // namespace
