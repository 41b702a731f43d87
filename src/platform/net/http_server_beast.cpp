// The HTTP/1.1 server's listener: TLS context, acceptor and connection cap. Each accepted
// connection becomes a session (http_session.hpp), compiled apart for plain TCP and for TLS.

#include "platform/net/http_server_state.hpp"

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

void HttpServerState::accept_next() {
    acceptor.async_accept([self = shared_from_this()](error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) return;
        if (!ec && self->open_sessions < self->settings.max_connections) {
            error_code ignored;
            // A reply leaves in several writes (TLS records, header and body): without no-delay
            // each waits on the peer's delayed acknowledgement.
            socket.set_option(tcp::no_delay(true), ignored);
            std::string address = socket.remote_endpoint(ignored).address().to_string();
            if (self->settings.tls)
                start_tls_session(self, std::move(socket), std::move(address));
            else
                start_plain_session(self, std::move(socket), std::move(address));
        }
        self->accept_next();
    });
}

HttpServer::HttpServer(NetLoop& loop) : shared(std::make_shared<HttpServerState>(loop.state())) {
    NetLoopState::remember<LoopListener>(loop.state()->servers, shared);
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::listen(const HttpServerSettings& settings, Handler handler, WebSocketTaker taker,
                        std::string& status) {
    error_code ec;
    if (settings.tls) {
        shared->tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        if (shared->tls.use_certificate_chain_file(settings.certificate_file, ec)) {
            status = "cannot use the certificate " + settings.certificate_file + ": " + ec.message();
            return false;
        }
        if (shared->tls.use_private_key_file(settings.key_file, ssl::context::pem, ec)) {
            status = "cannot use the key " + settings.key_file + ": " + ec.message();
            return false;
        }
    }
    const asio::ip::address address = asio::ip::make_address(settings.bind, ec);
    if (ec) {
        status = "not an IP address: " + settings.bind;
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(settings.port));
    tcp::acceptor& acceptor = shared->acceptor;
    if (!open_listener(acceptor, endpoint, status)) return false;
    shared->settings = settings;
    shared->handler = std::move(handler);
    shared->taker = std::move(taker);
    shared->accept_next();
    return true;
}

void HttpServer::stop() { shared->stop(); }

int HttpServer::port() const {
    error_code ec;
    const tcp::endpoint endpoint = shared->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}
