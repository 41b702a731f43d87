// Any bytes as the frames three peers send the relay, handled by the relay's own step. Each
// input is a run of frames: one byte picks the peer (its value modulo 3) and whether the frame
// is text (bit 7), two bytes give the length, then the frame's bytes follow. Whatever the peers
// send, every data call the relay forwards passes the call rules its receiver applies.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "network/net_protocol.hpp"
#include "network/relay_server.hpp"
#include "platform/value_codec.hpp"
#include "platform/websocket.hpp"

namespace {
constexpr int PEERS = 3;
constexpr double STEP = 0.05;  // relay seconds after each frame

// A peer as the relay sees it: frames queued to arrive, frames the relay sent kept.
class QueuedChannel : public WebSocketChannel {
public:
    bool is_closed() const override { return closed; }
    void poll() override {}
    void close(int, std::string) override { closed = true; }
    std::size_t buffered_amount() const override { return 0; }
    bool send_text(const std::string&) override { return !closed; }
    bool send_binary(std::span<const std::uint8_t> bytes) override {
        if (closed) return false;
        sent.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    bool is_open() const override { return !closed; }
    void drop() override { closed = true; }
    std::optional<WebSocketFrame> receive() override {
        if (arriving.empty()) return std::nullopt;
        WebSocketFrame frame = std::move(arriving.front());
        arriving.pop_front();
        return frame;
    }
    int close_code() const override { return 0; }

    std::deque<WebSocketFrame> arriving;
    std::vector<Bytes> sent;
    bool closed = false;
};

bool passes_some_protocol(const Value& call) {
    const Value* method = call.get("method");
    const Value* args = call.get("args");
    const Value* sender = call.get("sender");
    if (!method || !method->is_string() || !args || !args->is_array() || !sender || !sender->is_int())
        return false;
    for (const std::string_view protocol :
         {std::string_view(NetProtocol::VERSION), QuorrelRelayProtocol::VERSION})
        if (RelayServer::valid_game_call(protocol, method->as_string(), *args->as_array(), sender->as_int()))
            return true;
    return false;
}

// What the relay sent: records with an "op"; data calls the rules pass.
void require_sound(const std::vector<Bytes>& sent) {
    for (const Bytes& frame : sent) {
        const ValueCodec::DecodeResult decoded = ValueCodec::decode(frame);
        fuzz::require(decoded.value && decoded.value->is_dictionary());
        const Value* op = decoded.value->get("op");
        fuzz::require(op && op->is_string());
        if (op->as_string() == "data") fuzz::require(passes_some_protocol(*decoded.value));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RelayServer relay;
    relay.attach();
    std::vector<std::shared_ptr<QueuedChannel>> channels;
    for (int i = 0; i < PEERS; ++i) {
        channels.push_back(std::make_shared<QueuedChannel>());
        relay.adopt(channels.back());
    }
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t head = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        at += 3;
        WebSocketFrame frame{Bytes(data + at, data + at + length), (head & 0x80) != 0};
        at += length;
        channels[head % 0x80 % PEERS]->arriving.push_back(std::move(frame));
        relay.step(STEP);
    }
    for (int i = 0; i < 8; ++i) relay.step(STEP);
    for (const auto& channel : channels) require_sound(channel->sent);
    return 0;
}
