#pragma once
// Opens a WebSocket connection to ws://host:port/path, or over TLS to wss://: the server's
// certificate must chain to a trusted authority (the system's, or the test host's in the
// file named by VESK_CA_BUNDLE) and name the host. The connection is returned at once; it opens, or closes
// on failure, as the loop is polled.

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
    static std::shared_ptr<WebSocketChannel> connect_secure(NetLoop& loop, const std::string& host, int port,
                                                            const std::string& path = "/",
                                                            const WebSocketParameters& parameters = {});
};
