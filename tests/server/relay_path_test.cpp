// /relay on the host's own port: the HTTP server hands the upgrade to the relay, which pairs
// and forwards as it does alone. The host runs in its loopback plain-HTTP mode here, since
// the game's WebSocket client speaks ws:// only.

#include <gtest/gtest.h>

#include <thread>

#include "network/net_protocol.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/value_codec.hpp"
#include "server/host_fixture.hpp"

using namespace host_test;

namespace {
constexpr int WAIT_ROUNDS = 2000;  // of a millisecond each

class RelayPeer {
public:
    RelayPeer(NetLoop& loop, int port)
        : loop(loop), socket(WebSocketClient::connect(loop, "127.0.0.1", port, "/relay")) {}

    bool open() {
        for (int i = 0; i < WAIT_ROUNDS && !socket->is_open() && !socket->is_closed(); ++i) pump();
        return socket->is_open();
    }
    bool send(const Value& message) {
        const ValueCodec::EncodeResult encoded = ValueCodec::encode(message);
        return encoded.ok() && socket->send_binary(encoded.bytes);
    }
    std::optional<Value> receive() {
        for (int i = 0; i < WAIT_ROUNDS; ++i) {
            if (auto frame = socket->receive()) return ValueCodec::decode(frame->data).value;
            pump();
        }
        return std::nullopt;
    }

private:
    void pump() {
        loop.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    NetLoop& loop;
    std::shared_ptr<WebSocketChannel> socket;
};

std::string text(const std::optional<Value>& message, const char* key) {
    const Value* field = message ? message->get(key) : nullptr;
    return field ? field->as_string() : "(none)";
}

TEST(RelayPath, TwoPlayersMeetByCodeAndCallsPassThroughTheHostPort) {
    TempFolder folder;
    HostProcess host;
    ASSERT_TRUE(
        host.start({"--plain-http", "--bind", "127.0.0.1", "--data", (folder.path() / "data").string()},
                   folder.path() / "host.log"));
    NetLoop loop;
    RelayPeer first(loop, host.port()), second(loop, host.port());
    ASSERT_TRUE(first.open() && second.open()) << "the /relay upgrade was not accepted";

    ASSERT_TRUE(first.send(
        Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}}));
    const auto coded = first.receive();
    ASSERT_EQ(text(coded, "op"), "coded");
    ASSERT_TRUE(second.send(Value::Dictionary{{"op", Value("join_code")},
                                              {"protocol", Value(NetProtocol::VERSION)},
                                              {"code", Value(text(coded, "code"))}}));
    EXPECT_EQ(text(first.receive(), "op"), "paired");
    EXPECT_EQ(text(second.receive(), "op"), "paired");

    ASSERT_TRUE(first.send(Value::Dictionary{{"op", Value("data")},
                                             {"method", Value("receive_initial")},
                                             {"args", Value(Value::Array{Value(NetProtocol::VERSION)})}}));
    const auto forwarded = second.receive();
    ASSERT_EQ(text(forwarded, "op"), "data");
    EXPECT_EQ(*forwarded->get("sender"), Value(1));
    EXPECT_EQ(text(forwarded, "method"), "receive_initial");

    ASSERT_TRUE(second.send(Value::Dictionary{
        {"op", Value("data")}, {"method", Value("no_such_call")}, {"args", Value(Value::Array{})}}));
    const auto refused = second.receive();
    EXPECT_EQ(text(refused, "op"), "error");
    EXPECT_EQ(text(refused, "message"), "Invalid game message");
}
}  // namespace
