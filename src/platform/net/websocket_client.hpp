#pragma once
// Opens a WebSocket connection to ws://host:port/path (no TLS). The connection is returned
// at once; it opens, or closes on failure, as the loop is polled.

#include <memory>
#include <string>

#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_server.hpp"
#include "platform/websocket.hpp"

class WebSocketClient {
public:
    static std::shared_ptr<WebSocketChannel> connect(NetLoop& loop, const std::string& host, int port,
                                                     const std::string& path = "/",
                                                     const WebSocketParameters& parameters = {});
};
