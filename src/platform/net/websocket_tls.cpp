// The WebSocket connections that the HTTP server takes over TLS (the service host's /relay).

#include "platform/net/http_session.hpp"

namespace beast_net {
template void take_websocket<TlsStream>(const std::shared_ptr<HttpServerState>&, TlsStream,
                                        const UpgradeRequest&);
}  // namespace beast_net
