// A hostile guest against a real duel host on loopback: once through the handshake and into
// a match it sends the host's own calls, wrong argument types, a vector past the 32-bit range,
// oversized texts and bursts. The host refuses each, says why, and plays on; when the guest
// leaves, the host ends with its usual text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "fixtures/wide_vector.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_calls.hpp"
#include "multiplayer/duel_chat.hpp"
#include "network/direct_calls.hpp"
#include "network/relay_fixture.hpp"
#include "platform/build_info.hpp"
#include "platform/net/udp_link.hpp"
#include "platform/scene.hpp"
#include "platform/value_codec.hpp"

namespace {
// Even ports from 45000 to 52998, chosen by process id, so that parallel runs seldom meet.
int test_port() { return 45000 + static_cast<int>(getpid() % 4000) * 2; }

// A call is an array of the method name and an array of its arguments. Building it by hand skips
// whatever checks a real guest would make before sending, so any name can be paired with any
// arguments.
Bytes call_packet(const std::string& method, Value::Array args) {
    return ValueCodec::encode(Value(Value::Array{Value(method), Value(std::move(args))})).bytes;
}

// The eight arguments of a well-formed input command. Only the sequence and the movement vary
// between tests; the rest are fixed.
Value::Array input_args(std::int64_t sequence, Vec2 move) {
    return {Value(sequence), Value(move),  Value(Vec2{1, 0}), Value(true),
            Value(false),    Value(false), Value(false),      Value(-1)};
}

// The host is a complete Duel, while the guest is a bare link that sends only what the test tells
// it to. Neither side advances except inside play_until() or an explicit tick.
class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_root(std::make_unique<Node>("Root"));
        host = &tree.root()->add<Duel>();
        host->start_host(test_port(), "127.0.0.1");
        ASSERT_EQ(host->screen, DuelScreen::lobby) << host->status;
        hostile = UdpLink::connect("127.0.0.1", test_port(), DirectCalls::CHANNELS);
        ASSERT_TRUE(hostile);
    }
    void send(int channel, const Bytes& packet) {
        // Reliable delivery, so that a call without effect means a refusal and not a lost packet.
        ASSERT_TRUE(hostile->send(UdpLink::HOST_PEER, channel, packet, UdpDelivery::reliable));
    }
    void send_call(const std::string& method, Value::Array args) {
        // Uses the channel the call's own rule names, or channel 0 for a method without a rule.
        // The calls sent by hand below pick their channel themselves.
        send(DirectCalls::rule(method) ? DirectCalls::rule(method)->channel : 0,
             call_packet(method, std::move(args)));
    }
    // Ticks the host and services the hostile guest until `done` or about three seconds.
    bool play_until(const std::function<bool()>& done) {
        // Both ends live on this one thread, so they take turns: the link is serviced, the host
        // ticks, and only then is the condition tested. A timeout returns false, which the callers
        // assert on.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            for (const UdpEvent& event : hostile->service())
                connected |= event.kind == UdpEvent::Kind::connected;
            host->tick(DuelMatch::TICK);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    SceneTree tree;
    Duel* host = nullptr;
    std::unique_ptr<UdpLink> hostile;
    // Set by the link's connected event and kept from then on, since that event arrives only once.
    bool connected = false;
};

TEST_F(HostilePeer, EveryHostileCallIsRefusedWithAReasonAndTheMatchGoesOn) {
    // Waits for both ends: the guest has seen its connection and the host has given it an id. Only
    // then is the first call sent.
    ASSERT_TRUE(play_until([this] { return connected && host->guest_id != 0; }));
    // An honest handshake first, so the later refusals concern a verified guest in a running match
    // and not a stranger.
    send_call("register_version", {Value(BuildInfo::PROTOCOL())});
    send_call("remote_identity", {Value("Mallory"), Value(3), Value(1), Value("")});
    send_call("remote_ready", {});
    host->set_ready();
    ASSERT_TRUE(play_until([this] { return host->screen == DuelScreen::fight; })) << host->status;
    // This line is accepted and becomes the only row. It also starts the one-second limit that the
    // burst further down runs into.
    send_call("remote_chat", {Value("first line")});
    ASSERT_TRUE(play_until([this] { return host->chat->rows.size() == 1; }));

    // Capturing starts only now, so the log searched at the end holds what was written during the
    // hostile part, not during the handshake.
    testing::internal::CaptureStderr();
    // The other seat's calls.
    send(0, call_packet("receive_chat", {Value(9), Value(0), Value("I am the host")}));
    send(0, call_packet("receive_identity", {Value(Value::Array{Value("A"), Value("B")})}));
    send(0, call_packet("reject_version", {}));
    send(0, call_packet("receive_transition", {Value(Bytes(40, 7))}));
    // Wrong types and bounds.
    send(0, call_packet("remote_loadout", {Value("2")}));
    send(0, call_packet("remote_chat", {Value(42)}));
    // Wrong twice: the sequence is text, and three arguments stand where input_args() gives eight.
    send(1, call_packet("submit_input", {Value("one"), Value(Vec2{}), Value(Vec2{1, 0})}));
    // A vector past the 32-bit range, in the wide form the encoder no longer writes: refused,
    // so the lower sequence after it is still taken.
    send(1,
         fixtures::with_wide_vector(call_packet("submit_input", input_args(10, {0.375, 0})), 0.375f, 1e39));
    send_call("submit_input", input_args(3, {0, -0.5}));
    // 1e39 is beyond the largest 32-bit float, about 3.4e38. Had that command been taken, the last
    // sequence would be 10 and this one, 3, would be out of date, so reaching 3 shows that the
    // refused call left no trace in the gate.
    ASSERT_TRUE(play_until([this] { return host->gate.remote_sequence == 3; }));
    // Oversized texts.
    send(0, call_packet("remote_chat", {Value(std::string(161, 'x'))}));
    // Also short of arguments: the identity sent in the handshake has four, this one only the
    // name.
    send(0, call_packet("remote_identity", {Value(std::string(30, 'n'))}));
    // Bursts: chat lines beyond one a second, and commands far outside the sequence window.
    for (int i = 0; i < 200; ++i) send_call("remote_chat", {Value("spam " + std::to_string(i))});
    // Sequences run from 1,000,000 to 1,199,000 while the host stands at 3. Accepting one of them
    // would make the real command after them look old.
    for (int i = 0; i < 200; ++i) send_call("submit_input", input_args(1'000'000 + i * 1000, {1, 0}));
    // Just above the last accepted 3, so it fits the window that the burst missed.
    send_call("submit_input", input_args(5, {0, 0.5}));
    ASSERT_TRUE(play_until([this] { return host->gate.remote_sequence == 5; }))
        << "the well-formed command after the storm still arrives";
    // Ends the capture as well as returning the text, so the checks below print normally again.
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("host-only call from the guest"), std::string::npos) << log;
    EXPECT_NE(log.find("call refused by its argument rules"), std::string::npos) << log;
    EXPECT_EQ(host->mode, DuelMode::host);
    EXPECT_TRUE(host->guest_verified);
    EXPECT_TRUE(host->in_match()) << duel_screen_name(host->screen);
    EXPECT_EQ(host->chat->names[1], "Mallory") << "the oversized name changed nothing";
    EXPECT_EQ(host->chat->rows.size(), 1u) << "the burst came within a second of the first line";
    // The line counter moves only for accepted lines, so the refused chat calls used up no
    // numbers.
    EXPECT_EQ(host->chat->sequence, 1);
    // Seat 1 is the guest's. It still has its starting loadout, as the text "2" was not converted
    // to a number.
    EXPECT_EQ(host->loadouts[1], 0);

    hostile->close();
    hostile.reset();
    // The guest no longer exists, so only the host is ticked. The pause of a millisecond gives it
    // at least 0.6 seconds to notice the departure.
    for (int i = 0; i < 600 && host->screen != DuelScreen::disconnected; ++i) {
        host->tick(DuelMatch::TICK);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(host->screen, DuelScreen::disconnected);
    EXPECT_EQ(host->status, DuelCalls::GUEST_LEFT);
}

// Over the relay the relay itself refuses a hostile guest's call and closes that guest, so
// the host's match ends as any departure does.
TEST(HostilePeerOverTheRelay, ARefusedCallEndsTheGuestsLinkAndTheHostSaysItsOpponentLeft) {
    using namespace relay_test;
    // Each frame is one the direct host above merely ignores. The encoded bytes are kept as they
    // are, because the last row is altered after encoding.
    const std::pair<const char*, Bytes> cases[] = {
        {"the host's own call",
         ValueCodec::encode(data_call("receive_chat", {Value(1), Value(0), Value("I am the host")})).bytes},
        {"a chat line of 161 characters",
         ValueCodec::encode(data_call("remote_chat", {Value(std::string(161, 'x'))})).bytes},
        {"a vector past the 32-bit range",
         fixtures::with_wide_vector(
             ValueCodec::encode(data_call("submit_input", input_args(1, {0.375, 0}))).bytes, 0.375f, 1e39)},
    };
    // Every row gets a new relay, tree and host, since a refusal ends the match. The tree is
    // declared after the relay and so is destroyed first, taking the host down while the relay
    // still exists.
    for (const auto& [why, frame] : cases) {
        RelayFixture relay;
        SceneTree tree;
        tree.set_root(std::make_unique<Node>("Root"));
        Duel& host = tree.root()->add<Duel>();
        const auto play_until = [&](const std::function<bool()>& done) {
            // Bounded by turns instead of time: host and relay advance in step on this thread,
            // without sleeping.
            for (int i = 0; i < 6000; ++i) {
                host.tick(DuelMatch::TICK);
                relay.pump();
                if (done()) return true;
            }
            return false;
        };
        host.start_relay_host("ws://127.0.0.1:" + std::to_string(relay.port()), room_id('c'), KEY);
        ASSERT_TRUE(play_until([&] { return host.screen == DuelScreen::lobby; })) << host.status;
        const auto guest = relay.open_client();
        ASSERT_TRUE(guest);
        // The guest must name the same room and key as the host. Version and readiness are enough
        // to start; no identity is sent.
        RelayFixture::send(guest, registration("join", room_id('c'), KEY));
        RelayFixture::send(guest, data_call("register_version", {Value(BuildInfo::PROTOCOL())}));
        RelayFixture::send(guest, data_call("remote_ready", {}));
        // Waiting for the guest's flag first means the host's own set_ready() completes the pair,
        // so the match is checked right after it without another tick.
        ASSERT_TRUE(play_until([&] { return host.ready_flags[1]; })) << why << ": " << host.status;
        host.set_ready();
        ASSERT_TRUE(host.in_match()) << why;
        std::optional<Value> refusal;
        guest->send_binary(frame);
        ASSERT_TRUE(play_until([&] {
            // Empties the guest's queue on every turn, because ordinary match traffic can arrive
            // ahead of the error. Reading comes before the screen check, so messages already
            // waiting are still read on the turn that ends the loop.
            while (const auto received = guest->receive())
                if (const auto decoded = ValueCodec::decode(received->data).value; op_of(decoded) == "error")
                    refusal = decoded;
            return host.screen == DuelScreen::disconnected;
        })) << why;
        ASSERT_TRUE(refusal) << why;
        EXPECT_EQ(refusal->get("message")->as_string(), "Invalid game message") << why;
        EXPECT_EQ(host.status, DuelCalls::GUEST_LEFT) << why;
    }
}
}  // namespace
