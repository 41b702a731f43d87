// Hostile peers beside a well-behaved pair: bursts of connections that send oversized,
// text, malformed, over-rate and garbage frames, or drop at once. The relay must answer each
// as its rules say and keep the pair's calls whole and in order.

#include <gtest/gtest.h>

#include "network/relay_fixture.hpp"

using namespace relay_test;
using Socket = std::shared_ptr<WebSocketChannel>;

namespace {
enum class Attack { Oversized, Huge, Text, Malformed, Garbage, OverRate, DropAtOnce };

struct Hostile {
    Socket socket;
    Attack attack;
};

void launch(RelayFixture& f, const Hostile& hostile) {
    const Socket& socket = hostile.socket;
    switch (hostile.attack) {
        case Attack::Oversized:
            socket->send_binary(Bytes(RelayServer::MAX_PACKET + 1, 9));
            break;
        case Attack::Huge:  // past the inbound buffer: the transport itself refuses it
            socket->send_binary(Bytes(70000, 9));
            break;
        case Attack::Text:
            socket->send_text("{\"op\":\"create\"}");
            break;
        case Attack::Malformed:
            socket->send_binary(ValueCodec::encode(Value(Value::Array{Value("op"), Value("create")})).bytes);
            break;
        case Attack::Garbage:
            socket->send_binary(
                Bytes{9, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3});  // a dictionary claiming 2^31 keys
            break;
        case Attack::OverRate:  // 181 frames within one relay second, in batches the send queue holds
            for (int sent = 0; sent <= RelayServer::FRAMES_PER_WINDOW;) {
                if (RelayFixture::send(socket, Value::Dictionary{{"op", Value("alive")}}))
                    ++sent;
                else
                    f.pump(0.0);
            }
            break;
        case Attack::DropAtOnce:
            socket->drop();
            break;
    }
}

std::string expected_refusal(Attack attack) {
    switch (attack) {
        case Attack::Malformed:
        case Attack::Garbage:
            return "Invalid packet";
        case Attack::Huge:
        case Attack::DropAtOnce:
            return "";  // closed without a word
        default:
            return "Packet limit";
    }
}
}  // namespace

TEST(RelayHostileClients, RefusedEachAsTheRulesSayWhileAPairKeepsForwarding) {
    RelayFixture f;
    auto [host, guest] = f.paired_room('a');
    ASSERT_TRUE(host && guest);
    const Attack attacks[] = {Attack::Oversized, Attack::Huge,     Attack::Text,      Attack::Malformed,
                              Attack::Garbage,   Attack::OverRate, Attack::DropAtOnce};
    std::vector<std::int64_t> received_by_host, received_by_guest;
    std::int64_t sequence = 0;
    const auto collect = [](const Socket& socket, std::vector<std::int64_t>& into) {
        while (auto frame = socket->receive()) {
            const auto decoded = ValueCodec::decode(frame->data);
            if (decoded.value && decoded.value->get("args"))
                into.push_back((*decoded.value->get("args")->as_array())[0].as_int());
        }
    };
    constexpr int BURSTS = 4;
    for (int burst = 0; burst < BURSTS; ++burst) {
        std::vector<Hostile> hostiles;
        for (Attack attack : attacks) hostiles.push_back({f.open_client(), attack});
        for (const Hostile& hostile : hostiles) {
            ASSERT_TRUE(hostile.socket) << "burst " << burst;
            launch(f, hostile);
        }
        // The pair talks while the burst is refused: a few calls each way every pump.
        for (int pump = 0; pump < 400; ++pump) {
            if (pump % 8 == 0) {
                ++sequence;
                RelayFixture::send(guest, data_call("latency_ping", {Value(sequence)}));
                RelayFixture::send(host, data_call("latency_pong", {Value(sequence)}));
            }
            f.pump(0.01);
            collect(host, received_by_host);
            collect(guest, received_by_guest);
        }
        for (const Hostile& hostile : hostiles) {
            const std::string expected = expected_refusal(hostile.attack);
            const std::optional<WebSocketFrame> frame = hostile.socket->receive();
            const auto answer = frame ? ValueCodec::decode(frame->data).value : std::nullopt;
            const std::string got =
                answer ? op_of(answer) + ":" +
                             (answer->get("message") ? answer->get("message")->as_string() : "")
                       : "";
            EXPECT_EQ(got, expected.empty() ? "" : "error:" + expected)
                << "burst " << burst << ", attack " << static_cast<int>(hostile.attack);
            EXPECT_TRUE(f.closes(hostile.socket, 200, 0.01)) << "attack " << static_cast<int>(hostile.attack);
        }
    }
    for (int pump = 0; pump < 300 && received_by_host.size() < static_cast<std::size_t>(sequence); ++pump) {
        f.pump(0.01);
        collect(host, received_by_host);
        collect(guest, received_by_guest);
    }
    std::vector<std::int64_t> expected(static_cast<std::size_t>(sequence));
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int64_t>(i) + 1;
    EXPECT_EQ(received_by_host, expected) << "the host lost or reordered calls";
    EXPECT_EQ(received_by_guest, expected) << "the guest lost or reordered calls";
    EXPECT_EQ(f.relay.rooms.size(), 1u);
    EXPECT_EQ(f.relay.peers.size(), 2u) << "a hostile peer was left behind";
}
