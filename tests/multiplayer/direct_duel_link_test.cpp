// The direct link on loopback: two real UDP ends, the notices of connecting and leaving, each
// call on its own channel, a hostile guest whose packets are refused one by one, and two duel
// nodes playing across it.

#include "multiplayer/direct_duel_link.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_calls.hpp"
#include "network/direct_calls.hpp"
#include "platform/scene.hpp"
#include "platform/value_codec.hpp"
#include "received_inbox.hpp"

namespace {
// Polls until `done` holds or `seconds` pass; answers whether it held.
bool pump_until(const std::function<void()>& poll, const std::function<bool()>& done, double seconds = 3.0) {
    // The steady clock is not moved by changes to the system time, so the deadline holds. The
    // first poll comes before the first look at `done`, and a time of zero or less polls not at
    // all.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Both ends live on one thread and move only when polled, so a test must wait through pump, which
// drives the two in turn. The inboxes keep what they received for the whole test: SetUp leaves one
// peer and one connection in them, and later counts include those.
class DirectLink : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so tests do not compete for a fixed one. The
        // guest must then ask the host for the real number.
        host = DirectDuelLink::host("127.0.0.1", 0);
        ASSERT_TRUE(host);
        ASSERT_GT(host->port(), 0);
        guest = DirectDuelLink::join("127.0.0.1", host->port());
        ASSERT_TRUE(guest);
        ASSERT_TRUE(pump_until([this] { poll(); },
                               [this] { return on_host.peers.size() == 1 && on_guest.connected == 1; }));
    }
    void poll() {
        if (host) host->poll(on_host.inbox());
        if (guest) guest->poll(on_guest.inbox());
    }
    bool pump(const std::function<bool()>& done) {
        return pump_until([this] { poll(); }, done);
    }

    std::unique_ptr<DirectDuelLink> host, guest;
    Received on_host, on_guest;
};

TEST_F(DirectLink, EachEndLearnsOfTheOther) {
    EXPECT_EQ(on_host.peers, std::vector<int>{2}) << "the first guest is peer 2; the host is peer 1";
    EXPECT_EQ(host->partner(), 2);
    EXPECT_EQ(guest->partner(), UdpLink::HOST_PEER);
}

TEST_F(DirectLink, CommandsSnapshotsAndCallsCrossBothWays) {
    // Fields left out, such as dash, take their defaults, and the test checks that dash arrives as
    // false. 0.5 and -0.25 have exact binary forms, so comparing the vectors for equality is
    // sound.
    const SentCommand sent{
        .sequence = 7,
        .command = {.move = {0.5, -0.25}, .aim = {0, 1}, .fire = true, .rocket = true, .ammo = 3}};
    guest->send_command(sent);
    guest->send_call("remote_ready", {});
    // The large snapshot is far bigger than a usual Ethernet frame of 1500 bytes and the small one
    // fits in it, so both a split and an unsplit packet are covered.
    const Bytes small(300, 7), large(9000, 9);
    host->send_snapshot(small, false);
    host->send_snapshot(large, true);
    host->send_call("receive_chat", {Value(1), Value(0), Value("hello")});
    ASSERT_TRUE(pump([this] {
        return on_host.commands.size() == 1 && on_host.calls.size() == 1 && on_guest.snapshots.size() == 2 &&
               on_guest.calls.size() == 1;
    }));
    const SentCommand& got = on_host.commands[0];
    EXPECT_EQ(got.sequence, 7);
    EXPECT_EQ(got.command.move, sent.command.move);
    EXPECT_EQ(got.command.aim, sent.command.aim);
    EXPECT_TRUE(got.command.fire && got.command.rocket && !got.command.dash);
    EXPECT_EQ(got.command.ammo, 3);
    EXPECT_EQ(on_host.calls[0], std::make_pair(std::string("remote_ready"), 2));
    EXPECT_EQ(on_guest.calls[0], std::make_pair(std::string("receive_chat"), 1));
    // One snapshot is reliable and the other is not, so neither is promised to arrive first and
    // both orders are accepted.
    EXPECT_TRUE((on_guest.snapshots[0] == small && on_guest.snapshots[1] == large) ||
                (on_guest.snapshots[0] == large && on_guest.snapshots[1] == small));
}

TEST_F(DirectLink, TheGuestCannotSendAHostCall) {
    guest->send_call("receive_chat", {Value(1), Value(1), Value("I am the host")});
    // The permitted call is sent last and serves as the marker to wait for. When it has arrived, a
    // count of one shows that the host's call did not get in ahead of it.
    guest->send_call("remote_chat", {Value("hi")});
    ASSERT_TRUE(pump([this] { return !on_host.calls.empty(); }));
    EXPECT_EQ(on_host.calls.size(), 1u);
    EXPECT_EQ(on_host.calls[0].first, "remote_chat");
}

// A guest of its own build: raw packets straight onto the transport.
TEST_F(DirectLink, AHostileGuestsPacketsAreEachRefused) {
    // The host plays with one guest at a time, so the ordinary one has to leave before the raw
    // connection can take the seat.
    guest->close();
    ASSERT_TRUE(pump([this] { return on_host.disconnects.size() == 1; }));
    std::unique_ptr<UdpLink> hostile = UdpLink::connect("127.0.0.1", host->port(), DirectCalls::CHANNELS);
    ASSERT_TRUE(hostile);
    ASSERT_TRUE(pump_until(
        [&] {
            // This end is a bare transport outside the fixture's poll, so it must be serviced here
            // or its connection would never complete.
            hostile->service();
            poll();
        },
        [&] { return on_host.peers.size() == 2; }));
    const auto raw = [](const Value& value) {
        // The encoder is told to let infinity through, so the infinite vector really goes out and
        // it is the host that must refuse it.
        return ValueCodec::encode(value, {.allow_non_finite = true}).bytes;
    };
    const auto call = [&](const char* method, Value::Array args) {
        return raw(Value(Value::Array{Value(method), Value(std::move(args))}));
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Only the move varies. With a move of {0, 0} the arguments are in order, so that case is
    // refused for its channel alone; with an infinite x it is refused for the value.
    const auto input = [](Vec2 move) {
        return Value::Array{Value(1),     Value(move),  Value(Vec2{1, 0}), Value(false),
                            Value(false), Value(false), Value(false)};
    };
    struct Case {
        const char* why;
        int channel;
        Bytes packet;
    };
    const std::vector<Case> cases = {
        {"a host-only call", 2, call("receive_snapshot", {Value(Bytes(10, 1))})},
        {"an input on the reliable calls' channel", 0, call("submit_input", input({0, 0}))},
        {"an infinite vector", 1, call("submit_input", input({inf, 0}))},
        {"a whole number given as text", 0, call("remote_loadout", {Value("2")})},
        {"a name in neither table", 0, call("queue_free", {})},
        {"a chat line of 161 characters", 0, call("remote_chat", {Value(std::string(161, 'a'))})},
        {"bytes that are no value", 0, Bytes{250, 1, 2}},
        {"a value that is no call", 0, raw(Value("remote_ready"))},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(hostile->send(UdpLink::HOST_PEER, c.channel, c.packet, UdpDelivery::reliable)) << c.why;
    // This call can arrive only if the connection outlives the eight bad packets. A host that
    // dropped the peer at the first one would leave the wait below to time out.
    ASSERT_TRUE(hostile->send(UdpLink::HOST_PEER, 0, call("remote_ready", {}), UdpDelivery::reliable));
    ASSERT_TRUE(pump_until(
        [&] {
            hostile->service();
            poll();
        },
        [&] { return !on_host.calls.empty(); }));
    // The 2 stands for the guest as sender and not for its peer number: a second arrival at this
    // host is given peer 3, as LeavingIsNoticedByTheOtherEnd shows.
    EXPECT_EQ(on_host.calls, (std::vector<std::pair<std::string, int>>{{"remote_ready", 2}}))
        << "only the well-formed call arrives, after every refused one";
    EXPECT_TRUE(on_host.commands.empty());
    EXPECT_TRUE(on_host.snapshots.empty());
}

TEST_F(DirectLink, ASecondGuestIsNotLetIn) {
    std::unique_ptr<DirectDuelLink> second = DirectDuelLink::join("127.0.0.1", host->port());
    ASSERT_TRUE(second);
    Received on_second;
    // That nothing happens can only be shown by waiting, so the condition is never true and the
    // full half second is spent. The result is false by design and is not checked.
    pump_until(
        [&] {
            poll();
            second->poll(on_second.inbox());
        },
        [] { return false; }, 0.5);
    EXPECT_EQ(on_host.peers.size(), 1u);
    EXPECT_EQ(on_second.connected, 0);
    guest->send_call("remote_ready", {});
    EXPECT_TRUE(pump([this] { return on_host.calls.size() == 1; })) << "the first guest still plays";
}

TEST_F(DirectLink, LeavingIsNoticedByTheOtherEnd) {
    guest->close();
    ASSERT_TRUE(pump([this] { return !on_host.disconnects.empty(); }));
    EXPECT_EQ(on_host.disconnects[0], DuelCalls::GUEST_LEFT);
    EXPECT_EQ(host->partner(), 0);

    guest = DirectDuelLink::join("127.0.0.1", host->port());
    // The inbox is the one from SetUp, so the second connection makes the count 2, and peers still
    // lists the guest that left.
    ASSERT_TRUE(pump([this] { return on_guest.connected == 2 && on_host.peers.size() == 2; }));
    EXPECT_EQ(on_host.peers, (std::vector<int>{2, 3})) << "a returning guest gets a new id";
    host->close();
    ASSERT_TRUE(pump([this] { return !on_guest.disconnects.empty(); }));
    EXPECT_EQ(on_guest.disconnects[0], DuelCalls::HOST_LEFT);
}

TEST(DirectLinkHosting, ABusyPortCannotBeHostedTwice) {
    std::unique_ptr<DirectDuelLink> first = DirectDuelLink::host("127.0.0.1", 0);
    ASSERT_TRUE(first);
    // The first link is still alive here and holds the port, which is what makes the second
    // attempt fail.
    EXPECT_FALSE(DirectDuelLink::host("127.0.0.1", first->port()));
}

TEST(DirectLinkDuel, TwoNodesPlayAcrossIt) {
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("Root"));
    Duel& host = tree.root()->add<Duel>();
    Duel& guest = tree.root()->add<Duel>();
    std::unique_ptr<DirectDuelLink> host_link = DirectDuelLink::host("127.0.0.1", 0);
    ASSERT_TRUE(host_link);
    // The port is read before the link is moved into the host, since host_link is null afterwards.
    const int port = host_link->port();
    host.attach_link(std::move(host_link), DuelMode::host);
    guest.attach_link(DirectDuelLink::join("127.0.0.1", port), DuelMode::client);
    host.select_map(2);
    host.new_match();
    const bool mirrored = pump_until(
        [&] {
            // The host counts its guest as verified from the moment a partner is connected. The
            // cast is valid because this test attached a DirectDuelLink itself.
            host.guest_verified = static_cast<DirectDuelLink&>(*host.link).partner() != 0;
            host.tick(DuelMatch::TICK);
            guest.tick(DuelMatch::TICK);
        },
        [&] { return guest.mirror.snapshots_received >= 20; }, 5.0);
    ASSERT_TRUE(mirrored);
    // Map 2 was chosen on the host alone, so the guest can have it only from across the link.
    EXPECT_EQ(guest.current_map, 2);
    ASSERT_EQ(guest.players.size(), 2u);
    EXPECT_EQ(guest.mode, DuelMode::client);
}
}  // namespace
