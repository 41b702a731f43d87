#pragma once
// A relay server on a free loopback port and WebSocket clients that talk to it over real
// sockets. The relay is stepped by hand with a small `dt`, so its timers run on a clock the
// test controls; every wait is a bounded loop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "network/net_protocol.hpp"
#include "network/relay_server.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/value_codec.hpp"

namespace relay_test {

inline constexpr const char* KEY = "00112233445566778899aabbccddeeff";
inline constexpr const char* OTHER_KEY = "ffeeddccbbaa99887766554433221100";
inline constexpr double STEP = 0.001;       // relay seconds per pump
inline constexpr int PUMPS_FOR_ONE = 3000;  // about a second of real waiting at most

inline std::string room_id(char letter) { return std::string(NetProtocol::ROOM_ID_DIGITS, letter); }

inline Value registration(const char* op, const std::string& room, const std::string& key,
                          const std::string& protocol = NetProtocol::VERSION) {
    return Value::Dictionary{
        {"op", Value(op)}, {"room", Value(room)}, {"key", Value(key)}, {"protocol", Value(protocol)}};
}

inline Value data_call(const char* method, Value::Array args) {
    return Value::Dictionary{
        {"op", Value("data")}, {"method", Value(method)}, {"args", Value(std::move(args))}};
}

inline std::string op_of(const std::optional<Value>& message) {
    return message && message->get("op") ? message->get("op")->as_string() : "(nothing)";
}

class RelayFixture {
public:
    struct Client {
        std::shared_ptr<WebSocketChannel> socket;
    };

    explicit RelayFixture(RelayServer::Settings base = {}) {
        relay.exit_on_failure = false;
        relay.settings = base;
        // Parallel test processes each look for a port of their own.
        const int first = 20000 + static_cast<int>((getpid() * 7919) % 30000);
        relay.settings.port = first;
        testing::internal::CaptureStderr();  // failed attempts print the listener line
        testing::internal::CaptureStdout();  // and the ready line
        for (int attempt = 1; attempt < 40 && !relay.start(); ++attempt)
            relay.settings.port = first + attempt * 97;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }

    int port() const { return relay.settings.port; }

    void pump(double dt = STEP, NetLoop* also = nullptr) {
        relay.step(dt);
        loop.poll();
        if (also) also->poll();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    std::shared_ptr<WebSocketChannel> connect(NetLoop* own_loop = nullptr) {
        return WebSocketClient::connect(own_loop ? *own_loop : loop, "127.0.0.1", port());
    }

    // A client whose handshake finished, or null.
    std::shared_ptr<WebSocketChannel> open_client(NetLoop* own_loop = nullptr) {
        auto socket = connect(own_loop);
        for (int i = 0; i < PUMPS_FOR_ONE && !socket->is_open() && !socket->is_closed(); ++i)
            pump(STEP, own_loop);
        return socket->is_open() ? socket : nullptr;
    }

    static bool send(const std::shared_ptr<WebSocketChannel>& socket, const Value& message) {
        const ValueCodec::EncodeResult encoded = ValueCodec::encode(message);
        return encoded.ok() && socket->send_binary(encoded.bytes);
    }

    // The next message for this client, or nothing within the wait.
    std::optional<Value> next(const std::shared_ptr<WebSocketChannel>& socket, int pumps = PUMPS_FOR_ONE,
                              double dt = STEP) {
        for (int i = 0; i < pumps; ++i) {
            if (auto frame = socket->receive()) {
                auto decoded = ValueCodec::decode(frame->data);
                return decoded.value ? decoded.value : Value(Value::Dictionary{});
            }
            if (socket->is_closed()) return std::nullopt;
            pump(dt);
        }
        return std::nullopt;
    }

    // Nothing arrives within a short wait.
    bool quiet(const std::shared_ptr<WebSocketChannel>& socket, int pumps = 200) {
        for (int i = 0; i < pumps; ++i) {
            if (socket->receive()) return false;
            pump();
        }
        return true;
    }

    bool closes(const std::shared_ptr<WebSocketChannel>& socket, int pumps = PUMPS_FOR_ONE,
                double dt = STEP) {
        for (int i = 0; i < pumps && !socket->is_closed(); ++i) {
            while (socket->receive()) {
            }
            pump(dt);
        }
        return socket->is_closed();
    }

    // A host in `room` and a guest paired with it.
    std::pair<std::shared_ptr<WebSocketChannel>, std::shared_ptr<WebSocketChannel>> paired_room(char letter) {
        auto host = open_client();
        auto guest = open_client();
        if (!host || !guest) return {};
        send(host, registration("create", room_id(letter), KEY));
        if (op_of(next(host)) != "created") return {};
        send(guest, registration("join", room_id(letter), KEY));
        if (op_of(next(host)) != "paired" || op_of(next(guest)) != "paired") return {};
        return {host, guest};
    }

    NetLoop loop;  // declared before the relay: the relay's sockets close first
    RelayServer relay;
};

}  // namespace relay_test
