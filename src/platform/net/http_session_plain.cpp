// HTTP sessions over plain TCP: the service host's loopback mode.

#include "platform/net/http_session.hpp"

using namespace beast_net;

void start_plain_session(const std::shared_ptr<HttpServerState>& server, tcp::socket socket,
                         std::string address) {
    std::make_shared<HttpSession<beast::tcp_stream>>(server, beast::tcp_stream(std::move(socket)),
                                                     std::move(address))
        ->start();
}
