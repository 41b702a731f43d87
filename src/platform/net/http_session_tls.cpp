// HTTP sessions over TLS, with the certificate and key the listener loaded.

#include "platform/net/http_session.hpp"

using namespace beast_net;

void start_tls_session(const std::shared_ptr<HttpServerState>& server, tcp::socket socket,
                       std::string address) {
    std::make_shared<HttpSession<TlsStream>>(
        server, TlsStream(beast::tcp_stream(std::move(socket)), server->tls), std::move(address))
        ->start();
}
