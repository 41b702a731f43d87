// The relay link: against the real relay server on loopback (a fixed room, a session code,
// refusals and leaving), and over a socket of the test's own for what a relay should never
// send and for back-pressure.

#include "multiplayer/relay_duel_link.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/duel_calls.hpp"
#include "network/net_protocol.hpp"
#include "network/relay_fixture.hpp"
#include "platform/value_codec.hpp"
#include "received_inbox.hpp"

namespace {
// Runs one or two links against a live relay in a single thread: nothing moves unless a test
// pumps. What each link reports gathers in its own Received, which the tests then wait on.
class RelayLink : public ::testing::Test {
protected:
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(relay.port()); }
    // Either seat may be null, so a test can run with one link alone. The links go first, so what
    // they send in this round is there for the relay's pump.
    void poll() {
        if (host) host->poll(on_host.inbox());
        if (guest) guest->poll(on_guest.inbox());
        relay.pump();
    }
    // Polls at least once before asking done, and gives up after a fixed number of rounds, so a
    // missing message fails the test instead of hanging it.
    bool pump(const std::function<bool()>& done) {
        for (int i = 0; i < relay_test::PUMPS_FOR_ONE * 2; ++i) {
            poll();
            if (done()) return true;
        }
        return false;
    }
    // The host must see its room open before the guest is created, because a guest that joins a
    // room nobody opened is refused.
    void pair_in_fixed_room() {
        host = RelayDuelLink::open({url(), relay_test::room_id('a'), relay_test::KEY, ""}, true, false);
        ASSERT_TRUE(host);
        ASSERT_TRUE(pump([this] { return !on_host.rooms.empty(); }));
        guest = RelayDuelLink::open({url(), relay_test::room_id('a'), relay_test::KEY, ""}, false, false);
        ASSERT_TRUE(guest);
        // The host learns of the guest by its sender number, 2, while the guest gets a plain
        // connected event; both have to arrive exactly once.
        ASSERT_TRUE(pump([this] { return on_host.peers == std::vector<int>{2} && on_guest.connected == 1; }));
    }

    // Members are destroyed in reverse order, so both links are gone before the relay they talk
    // to.
    relay_test::RelayFixture relay;
    std::unique_ptr<RelayDuelLink> host, guest;
    Received on_host, on_guest;
};

TEST_F(RelayLink, AFixedRoomPairsTheSeatsAndCarriesTheirCalls) {
    pair_in_fixed_room();
    EXPECT_EQ(on_host.rooms, std::vector<std::string>{RelayDuelLink::ROOM_READY});
    guest->send_command({.sequence = 3, .command = {.move = {1, 0}, .aim = {0, -1}, .dash = true}});
    guest->send_call("remote_ready", {});
    host->send_snapshot(Bytes(500, 4), false);
    host->send_call("receive_initial", {Value(NetProtocol::VERSION)});
    // All four messages were sent before any pumping, two from each side, so this waits until each
    // has crossed the relay.
    ASSERT_TRUE(pump([this] {
        return on_host.commands.size() == 1 && on_host.calls.size() == 1 && on_guest.snapshots.size() == 1 &&
               on_guest.calls.size() == 1;
    }));
    EXPECT_EQ(on_host.commands[0].sequence, 3);
    EXPECT_TRUE(on_host.commands[0].command.dash);
    // The sender numbers are 2 for the guest and 1 for the host, whichever side reads them.
    EXPECT_EQ(on_host.calls[0], std::make_pair(std::string("remote_ready"), 2));
    EXPECT_EQ(on_guest.calls[0], std::make_pair(std::string("receive_initial"), 1));
    EXPECT_EQ(on_guest.snapshots[0], Bytes(500, 4));
}

TEST_F(RelayLink, ASessionCodeReplacesTheRoomTheHostDrew) {
    // The last argument asks for a numeric session code, so the room passed in here is a
    // placeholder that the relay's answer replaces.
    host = RelayDuelLink::open({url(), relay_test::room_id('b'), relay_test::KEY, ""}, true, true);
    ASSERT_TRUE(host);
    ASSERT_TRUE(pump([this] { return !on_host.rooms.empty(); }));
    EXPECT_EQ(on_host.rooms[0], RelayDuelLink::CODE_READY);
    // The target is read after the room has opened, since by then the link has stored the code and
    // room that the relay sent.
    const RelayTarget& coded = host->target();
    EXPECT_TRUE(NetProtocol::valid_session_code(coded.code));
    EXPECT_NE(coded.room, relay_test::room_id('b')) << "the relay drew the room itself";
    // The guest knows the code alone; room and key stay empty, and the relay has to find the room
    // by the code.
    guest = RelayDuelLink::open({url(), "", "", coded.code}, false, false);
    ASSERT_TRUE(pump([this] { return on_host.peers == std::vector<int>{2} && on_guest.connected == 1; }));
}

TEST_F(RelayLink, TheRelaysRefusalEndsTheLinkWithItsText) {
    // No host opened this room, so the relay refuses the join, and its own wording must reach the
    // disconnect reason unchanged.
    guest = RelayDuelLink::open({url(), relay_test::room_id('c'), relay_test::KEY, ""}, false, false);
    ASSERT_TRUE(pump([this] { return !on_guest.disconnects.empty(); }));
    EXPECT_EQ(on_guest.disconnects[0], "Invite expired, invalid or room full");
}

TEST_F(RelayLink, EitherSeatLeavingEndsTheOthersLink) {
    pair_in_fixed_room();
    // The leave message goes straight onto the guest's socket, ahead of the close, so the relay
    // can tell the host that the guest left.
    relay_test::RelayFixture::send(guest->socket(), Value::Dictionary{{"op", Value("leave")}});
    guest->close();
    ASSERT_TRUE(pump([this] { return !on_host.disconnects.empty(); }));
    EXPECT_EQ(on_host.disconnects[0], DuelCalls::GUEST_LEFT);
}

TEST(RelayLinkAddress, OnlyAnAddressTheRelayRuleTakesIsOpened) {
    EXPECT_FALSE(RelayDuelLink::open({"ws://8.8.8.8/relay", "", "", "1234567"}, false, false))
        << "plain ws:// only on a private network";
    EXPECT_FALSE(RelayDuelLink::open({"http://127.0.0.1/relay", "", "", "1234567"}, false, false));
}

// A socket whose frames the test writes and whose sends it reads.
class FakeSocket : public WebSocketChannel {
public:
    // The two flags move apart: close() clears open, while drop() or a test sets closed, which is
    // what is_closed() reports.
    bool open = true;
    bool closed = false;
    // Set by the test alone; sending does not raise it, so a test picks the exact backlog the link
    // sees.
    std::size_t backlog = 0;
    std::deque<WebSocketFrame> incoming;
    std::vector<Value> sent;

    bool is_closed() const override { return closed; }
    void poll() override {}
    void close(int, std::string) override { open = false; }
    std::size_t buffered_amount() const override { return backlog; }
    bool send_text(const std::string&) override { return false; }
    bool send_binary(std::span<const std::uint8_t> bytes) override {
        // Frames are decoded as they are sent, so tests can compare fields instead of bytes. The
        // result is dereferenced, so each binary frame has to be a valid encoded value.
        sent.push_back(*ValueCodec::decode(Bytes(bytes.begin(), bytes.end())).value);
        return true;
    }
    bool is_open() const override { return open; }
    void drop() override { closed = true; }
    // Hands out frames in the order they were queued, and nullopt once the queue is empty.
    std::optional<WebSocketFrame> receive() override {
        if (incoming.empty()) return std::nullopt;
        WebSocketFrame frame = std::move(incoming.front());
        incoming.pop_front();
        return frame;
    }
    int close_code() const override { return 0; }
    // The false flag marks a binary frame; the text frame case below queues its bytes with true.
    void arrive(const Value& message) { incoming.push_back({ValueCodec::encode(message).bytes, false}); }
    // Needs an op in each sent message, as the lookup is dereferenced unchecked.
    std::vector<std::string> ops() const {
        std::vector<std::string> names;
        for (const Value& message : sent) names.push_back(message.get("op")->as_string());
        return names;
    }
};

// Builds the envelope in which the relay passes on a call. The sender is free to choose, so a test
// can stamp a call with a number the relay should not use.
Value data(std::int64_t sender, const char* method, Value::Array args) {
    return Value::Dictionary{{"op", Value("data")},
                             {"sender", Value(sender)},
                             {"method", Value(method)},
                             {"args", Value(std::move(args))}};
}

TEST(RelayLinkFaults, EachFaultOfTheRelayEndsTheLinkWithItsReason) {
    struct Case {
        const char* what;
        bool hosting;
        std::function<void(FakeSocket&)> arrive;
        std::string reason;
    };
    const std::string long_text(200, 'x');
    const std::vector<Case> cases = {
        {"a text frame", true,
         [](FakeSocket& s) {
             s.incoming.push_back({Bytes{'h', 'i'}, true});
         },
         RelayDuelLink::INVALID_PACKET},
        {"an oversized frame", true,
         [](FakeSocket& s) {
             // One byte past the limit. The zeros need not decode to anything, since the expected
             // reason is the one for a bad packet.
             s.incoming.push_back({Bytes(RelayDuelLink::MAX_FRAME + 1, 0), false});
         },
         RelayDuelLink::INVALID_PACKET},
        {"a record without an op", true,
         [](FakeSocket& s) {
             // This decodes well but names no op, which is reported as a mismatch; a message with
             // an op the link does not know gets a different reason.
             s.arrive(Value::Dictionary{{"x", Value(1)}});
         },
         RelayDuelLink::MISMATCH},
        {"an unknown op", false,
         [](FakeSocket& s) {
             s.arrive(Value::Dictionary{{"op", Value("welcome")}});
         },
         RelayDuelLink::UNSUPPORTED},
        {"a call stamped with the host's own number", true,
         [](FakeSocket& s) { s.arrive(data(1, "remote_ready", {})); }, RelayDuelLink::INVALID_MESSAGE},
        {"a host call sent to the host", true,
         [](FakeSocket& s) { s.arrive(data(2, "receive_initial", {Value("x")})); },
         RelayDuelLink::INVALID_MESSAGE},
        {"a chat line too long", false,
         [](FakeSocket& s) {
             // The sender is 1, the host, and the guest receives it, so the 161-character text is
             // what makes this call invalid.
             s.arrive(data(1, "receive_chat", {Value(1), Value(0), Value(std::string(161, 'a'))}));
         },
         RelayDuelLink::INVALID_MESSAGE},
        {"a code on the guest", false,
         [](FakeSocket& s) {
             // Room and key have the lengths used elsewhere, 12 and 32, and the code has seven
             // digits. The fault is the seat: a guest has not asked for a code.
             s.arrive(Value::Dictionary{{"op", Value("coded")},
                                        {"code", Value("1234567")},
                                        {"room", Value(std::string(12, 'a'))},
                                        {"key", Value(std::string(32, 'b'))}});
         },
         RelayDuelLink::INVALID_CODE},
        {"a malformed code", true,
         [](FakeSocket& s) {
             // Here the seat is the host and room and key are as before, so the two-character code
             // alone must be refused.
             s.arrive(Value::Dictionary{{"op", Value("coded")},
                                        {"code", Value("12")},
                                        {"room", Value(std::string(12, 'a'))},
                                        {"key", Value(std::string(32, 'b'))}});
         },
         RelayDuelLink::INVALID_CODE},
        {"an error without text", true,
         [](FakeSocket& s) {
             // With no message to show, the link falls back on its own text for a refusal.
             s.arrive(Value::Dictionary{{"op", Value("error")}});
         },
         RelayDuelLink::REFUSED},
        {"an error of 200 characters", true,
         [&](FakeSocket& s) {
             // The relay's text is cut to its first 120 characters, so 200 of them arrive as 120.
             s.arrive(Value::Dictionary{{"op", Value("error")}, {"message", Value(long_text)}});
         },
         long_text.substr(0, 120)},
        {"the socket closing", false, [](FakeSocket& s) { s.closed = true; }, RelayDuelLink::ENDED},
    };
    for (const Case& c : cases) {
        // The link and the test share the socket, which lets the test queue frames and set flags
        // after the link is built.
        auto socket = std::make_shared<FakeSocket>();
        RelayDuelLink link(socket, {"ws://127.0.0.1:1/", std::string(12, 'c'), std::string(32, 'd'), ""},
                           c.hosting, false);
        Received received;
        // The fault is queued before the first poll, so a single poll has to send the
        // registration, read the fault and report the end.
        c.arrive(*socket);
        link.poll(received.inbox());
        ASSERT_EQ(received.disconnects.size(), 1u) << c.what;
        EXPECT_EQ(received.disconnects[0], c.reason) << c.what;
        // The rows with a bad call must end the link without handing that call to the game.
        EXPECT_TRUE(received.calls.empty()) << c.what;
    }
}

// The op follows from three things: a host sends create_code or create depending on the numeric
// flag, and a guest sends join when it has a room and join_code when it has just a code.
TEST(RelayLinkFaults, RegistrationFollowsTheRoleAndAliveKeepsTheRoomAwake) {
    struct Case {
        bool hosting;
        bool numeric;
        RelayTarget target;
        const char* op;
        bool sends_room;
    };
    const std::string room(12, 'c'), key(32, 'd');
    const std::vector<Case> cases = {
        {true, true, {"ws://127.0.0.1:1/", room, key, ""}, "create_code", true},
        {true, false, {"ws://127.0.0.1:1/", room, key, ""}, "create", true},
        {false, false, {"ws://127.0.0.1:1/", room, key, ""}, "join", true},
        {false, false, {"ws://127.0.0.1:1/", "", "", "1234567"}, "join_code", false},
    };
    for (const Case& c : cases) {
        auto socket = std::make_shared<FakeSocket>();
        RelayDuelLink link(socket, c.target, c.hosting, c.numeric);
        Received received;
        link.poll(received.inbox());
        // A second poll straight after the first must repeat neither the registration nor the
        // alive message.
        link.poll(received.inbox());
        ASSERT_EQ(socket->ops(), (std::vector<std::string>{c.op, "alive"}))
            << c.op << ": one registration, one alive";
        const Value& request = socket->sent[0];
        EXPECT_EQ(request.get("protocol")->as_string(), NetProtocol::VERSION);
        // The room field is present even when joining by code; it is then an empty string.
        EXPECT_EQ(request.get("room")->as_string(), c.sends_room ? room : "") << c.op;
        if (!c.sends_room) EXPECT_EQ(request.get("code")->as_string(), "1234567");
    }
}

TEST(RelayLinkFaults, ABackedUpSocketShedsSnapshotsFirstThenEndsTheLink) {
    auto socket = std::make_shared<FakeSocket>();
    RelayDuelLink link(socket, {"ws://127.0.0.1:1/", std::string(12, 'c'), std::string(32, 'd'), ""}, true,
                       false);
    Received received;
    // This poll gets the registration out of the way, so the count taken next is a baseline for
    // the snapshots alone.
    link.poll(received.inbox());
    const std::size_t before = socket->sent.size();
    // One byte over the snapshot limit; the call limit, tested further down, is a separate one.
    socket->backlog = RelayDuelLink::SNAPSHOT_BACKLOG + 1;
    link.send_snapshot(Bytes(10, 1), false);
    EXPECT_EQ(socket->sent.size(), before) << "a regular snapshot is skipped";
    // The true flag marks a transition, which is sent despite the same backlog that held back the
    // regular snapshot.
    link.send_snapshot(Bytes(10, 1), true);
    EXPECT_EQ(socket->sent.size(), before + 1) << "a transition still goes";
    socket->backlog = RelayDuelLink::CALL_BACKLOG + 1;
    link.send_snapshot(Bytes(10, 1), false);
    EXPECT_TRUE(received.disconnects.empty()) << "a snapshot never ends the link";
    link.send_call("receive_chat", {Value(1), Value(0), Value("hi")});
    // The reason is read after another poll, because the inbox that carries it is handed to the
    // link there and not to send_call.
    link.poll(received.inbox());
    ASSERT_EQ(received.disconnects.size(), 1u);
    EXPECT_EQ(received.disconnects[0], RelayDuelLink::TOO_SLOW);
}
}  // namespace
