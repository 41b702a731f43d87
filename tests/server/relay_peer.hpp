#pragma once
// One player's WebSocket to a host's /relay, driven by hand on a test's own loop: each wait
// runs the loop until what it waits for happens, for at most two seconds.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "network/net_protocol.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/value_codec.hpp"

namespace host_test {

class RelayPeer {
public:
    static constexpr std::chrono::seconds WAIT_LIMIT{2};

    RelayPeer(NetLoop& loop, int port)
        : loop(loop), socket(WebSocketClient::connect(loop, "127.0.0.1", port, "/relay")) {}

    bool open() {
        for (const auto limit = deadline(); !socket->is_open() && !socket->is_closed() && before(limit);)
            pump();
        return socket->is_open();
    }
    bool send(const Value& message) {
        const ValueCodec::EncodeResult encoded = ValueCodec::encode(message);
        return encoded.ok() && socket->send_binary(encoded.bytes);
    }
    bool send_raw(const Bytes& bytes) { return socket->send_binary(bytes); }
    // What a quiet player sends so the relay does not take it for gone.
    bool alive() { return send(Value::Dictionary{{"op", Value("alive")}}); }
    bool closed() {
        for (const auto limit = deadline(); !socket->is_closed() && before(limit);) pump();
        return socket->is_closed();
    }
    std::optional<Value> receive() {
        for (const auto limit = deadline(); before(limit); pump())
            if (auto frame = socket->receive()) return ValueCodec::decode(frame->data).value;
        return std::nullopt;
    }

private:
    using Clock = std::chrono::steady_clock;
    static Clock::time_point deadline() { return Clock::now() + WAIT_LIMIT; }
    static bool before(Clock::time_point limit) { return Clock::now() < limit; }
    // Returns as soon as the loop has work, so a frame is seen the moment it lands.
    void pump() { loop.wait(std::chrono::milliseconds(1)); }
    NetLoop& loop;
    std::shared_ptr<WebSocketChannel> socket;
};

inline std::string text(const std::optional<Value>& message, const char* key) {
    const Value* field = message ? message->get(key) : nullptr;
    return field && field->is_string() ? field->as_string() : "(none)";
}

// Two peers that meet by a session code; false when the relay did not pair them.
inline bool pair_by_code(RelayPeer& first, RelayPeer& second) {
    if (!first.open() || !second.open()) return false;
    first.send(Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}});
    const auto coded = first.receive();
    if (text(coded, "op") != "coded") return false;
    second.send(Value::Dictionary{{"op", Value("join_code")},
                                  {"protocol", Value(NetProtocol::VERSION)},
                                  {"code", Value(text(coded, "code"))}});
    return text(first.receive(), "op") == "paired" && text(second.receive(), "op") == "paired";
}

// The host's first call to the guest, forwarded through the room: true when it arrived.
inline bool forwards(RelayPeer& host, RelayPeer& guest) {
    host.send(Value::Dictionary{{"op", Value("data")},
                                {"method", Value("receive_initial")},
                                {"args", Value(Value::Array{Value(NetProtocol::VERSION)})}});
    const auto forwarded = guest.receive();
    return text(forwarded, "op") == "data" && text(forwarded, "method") == "receive_initial";
}

}  // namespace host_test
