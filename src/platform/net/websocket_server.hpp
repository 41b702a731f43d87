#pragma once
// A WebSocket listener over TCP (no TLS). Connections that arrive wait until the owner
// decides, one at a time, whether to take them: a refused one is closed before any
// WebSocket handshake, a taken one gets the connection parameters and starts its handshake.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/net_loop.hpp"
#include "platform/websocket.hpp"

struct WebSocketServerState;

// What every connection gets; the defaults are the relay's.
struct WebSocketParameters {
    std::size_t max_message_bytes = 65536;  // inbound: a bigger message ends the connection
    std::size_t max_outbound_bytes = 131072;
    std::size_t max_outbound_frames = 128;
    // Frames held for the owner before reading pauses, so a flood waits in TCP, not here.
    std::size_t max_inbound_frames = 256;
    std::chrono::milliseconds heartbeat{3000};  // a ping after this long without traffic
    std::chrono::milliseconds handshake_limit{10000};
};

class WebSocketServer {
public:
    // Connections that arrived and wait for a decision are capped; beyond it they are closed
    // at once, so a flood of connects cannot grow memory.
    static constexpr std::size_t MAX_WAITING = 64;

    explicit WebSocketServer(NetLoop& loop);
    ~WebSocketServer();  // stops listening
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // `bind` must be an IP address. False with a status when the port is busy or the
    // address cannot be used.
    bool listen(const std::string& bind, int port, std::string& status);
    void stop();
    bool listening() const;

    // Each connection that arrived since the last call: `admit` false closes it at once,
    // true turns it into a WebSocket connection whose handshake then runs on the loop.
    // `taken` receives every admitted connection.
    void accept_waiting(const std::function<bool()>& admit,
                        const std::function<void(std::shared_ptr<WebSocketChannel>)>& taken,
                        const WebSocketParameters& parameters = {});

private:
    std::shared_ptr<WebSocketServerState> shared;
};
