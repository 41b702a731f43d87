#pragma once
// One WebSocket connection as the game sees it, whatever library carries it. The relay
// client and the game object's list of closing relay sockets talk only to these interfaces,
// so tests can drive them with a fake connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/bytes.hpp"

// One whole message as it arrived.
struct WebSocketFrame {
    Bytes data;
    bool text = false;
};

class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;

    // True once the closing handshake finished or the transport went away.
    virtual bool is_closed() const = 0;
    // Moves pending network work along; called from the frame loop, never blocks.
    virtual void poll() = 0;
    // Starts the closing handshake with a WebSocket close code and a short reason.
    virtual void close(int code, std::string reason) = 0;
    // Bytes queued for sending and not yet handed to the transport.
    virtual std::size_t buffered_amount() const = 0;
    // Each call sends one whole frame; false when the connection cannot take it.
    virtual bool send_text(const std::string& text) = 0;
    virtual bool send_binary(std::span<const std::uint8_t> bytes) = 0;
};

// A connection whose owner also reads its frames and watches its state: the relay server's
// peers and the relay client.
class WebSocketChannel : public WebSocketConnection {
public:
    // The opening handshake finished and no close has begun.
    virtual bool is_open() const = 0;
    // Ends the transport at once, without a close frame.
    virtual void drop() = 0;
    // The oldest frame that arrived and was not taken yet.
    virtual std::optional<WebSocketFrame> receive() = 0;
    // The code of the close frame the other side sent; 0 while none came.
    virtual int close_code() const = 0;
};
