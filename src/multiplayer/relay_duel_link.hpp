#pragma once
// The duel link through a relay server: both seats open an outward WebSocket to the relay,
// which pairs them in a room and forwards their calls. The host registers a room of its own
// or asks the relay for a session code; the guest joins by room and key or by code. Every
// forwarded call is checked again here against the partner's sender number before the node
// sees it, and any fault of the relay ends the link with a reason the player can read.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "multiplayer/duel_link.hpp"
#include "platform/websocket.hpp"

// Where a relay link goes: the relay's address and either a room and key or a session code.
struct RelayTarget {
    std::string url;
    std::string room;
    std::string key;
    std::string code;
};

class RelayDuelLink : public DuelLink {
public:
    static constexpr std::size_t MAX_FRAME = 20'000;
    static constexpr int MESSAGES_PER_TICK = 128;
    static constexpr std::chrono::milliseconds ALIVE_EVERY{2000};
    // Bytes waiting in the socket past which regular snapshots are skipped, and past which any
    // other call ends the link.
    static constexpr std::size_t SNAPSHOT_BACKLOG = 8192;
    static constexpr std::size_t CALL_BACKLOG = 65536;
    static constexpr std::size_t MAX_ERROR_TEXT = 120;

    static constexpr const char* COULD_NOT_START = "Relay connection could not start. Check its URL.";
    static constexpr const char* ENDED = "Relay connection ended. Check the service and retry.";
    static constexpr const char* INVALID_PACKET = "Relay sent an invalid packet.";
    static constexpr const char* MISMATCH = "Relay protocol mismatch.";
    static constexpr const char* INVALID_CODE = "Relay returned an invalid session code.";
    static constexpr const char* INVALID_MESSAGE = "Relay sent an invalid game message.";
    static constexpr const char* REFUSED = "Relay refused this room.";
    static constexpr const char* UNSUPPORTED = "Unsupported relay response.";
    static constexpr const char* TOO_SLOW = "Relay connection is too slow. Retry with a closer relay.";
    static constexpr const char* CODE_READY = "Room code is ready to read aloud. COPY CODE is optional.";
    static constexpr const char* ROOM_READY = "Relay room open. Copy its private invite for your friend.";

    // Opens a socket to the target's ws:// or wss:// address; null when it cannot start (the
    // caller then shows `COULD_NOT_START`). A host with `create_numeric` asks for a session code.
    static std::unique_ptr<RelayDuelLink> open(const RelayTarget& target, bool hosting, bool create_numeric);
    // Over a socket already made (tests give their own).
    RelayDuelLink(std::shared_ptr<WebSocketChannel> socket, RelayTarget target, bool hosting,
                  bool create_numeric);

    // A forwarded "data" message this seat may take: the partner's sender number and a call
    // that passes the call rules.
    static bool valid_relay_message(const Value& message, bool hosting);

    bool same_computer() const override { return false; }
    void send_command(const SentCommand& sent) override;
    void send_snapshot(ByteView packet, bool reliable) override;
    void send_call(std::string_view method, const Value::Array& args) override;
    // Registers once the socket is open, keeps the relay's idle timer reset, and hands at
    // most `MESSAGES_PER_TICK` relay messages to the node.
    void poll(const DuelLinkInbox& inbox) override;
    // Lets the socket go: the node that holds it too says "leave" and closes it.
    void close() override;

    const RelayTarget& target() const { return where; }
    const std::shared_ptr<WebSocketChannel>& socket() const { return channel; }
    bool registered() const { return sent_registration; }

private:
    void send_message(const Value& message);
    void register_seat();
    void handle(const Value& message, const DuelLinkInbox& inbox);
    void handle_coded(const Value& message, const DuelLinkInbox& inbox);
    void fail(const std::string& reason, const DuelLinkInbox& inbox);

    std::shared_ptr<WebSocketChannel> channel;
    RelayTarget where;
    bool hosting;
    bool create_numeric;
    bool sent_registration = false;
    std::chrono::steady_clock::time_point alive_at{};
    std::string pending_failure;  // a send found the link too slow; the next poll ends it
};
