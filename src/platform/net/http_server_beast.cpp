// The HTTP/1.1 server's listener: TLS context, acceptor and connection cap. Each accepted
// connection becomes a session (http_session.hpp), compiled apart for plain TCP and for TLS.

#include <sys/resource.h>

#include <cerrno>

#include "platform/net/http_server_state.hpp"

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {
constexpr const char* TLS12_CIPHERS =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

bool out_of_descriptors(const error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
           ec == asio::error::no_memory || ec.value() == ENFILE;
}

// Open connections stay below the soft open-file limit, so accepting never meets EMFILE
// in normal running.
std::size_t connection_cap(std::size_t wanted) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return wanted;
    const std::size_t room = files.rlim_cur > HttpServerState::RESERVED_FILES * 2
                                 ? files.rlim_cur - HttpServerState::RESERVED_FILES
                                 : files.rlim_cur / 2;
    return std::max<std::size_t>(1, std::min(wanted, room));
}
}  // namespace

const char* HttpServerState::admit(const std::string& address) {
    std::lock_guard lock(counting);
    if (open_sessions >= settings.max_connections) return SERVER_FULL;
    const auto found = sessions_by_client.find(address);
    if (found != sessions_by_client.end() && found->second >= settings.max_connections_per_client)
        return CLIENT_FULL;
    ++sessions_by_client[address];
    ++open_sessions;
    return nullptr;
}

void HttpServerState::release(const std::string& address) {
    std::lock_guard lock(counting);
    --open_sessions;
    const auto found = sessions_by_client.find(address);
    if (found != sessions_by_client.end() && --found->second == 0) sessions_by_client.erase(found);
}

bool HttpServerState::reserve_body(std::size_t bytes) {
    std::lock_guard lock(counting);
    if (bytes >
        settings.max_pending_body_bytes - std::min(settings.max_pending_body_bytes, pending_body_bytes))
        return false;
    pending_body_bytes += bytes;
    return true;
}

void HttpServerState::release_body(std::size_t bytes) {
    std::lock_guard lock(counting);
    pending_body_bytes -= std::min(pending_body_bytes, bytes);
}

// Each connection gets a strand of its own, so its handlers never overlap while the loop's
// threads serve others.
void HttpServerState::accept_next() {
    acceptor.async_accept(
        asio::make_strand(loop->io), [self = shared_from_this()](error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) return;
            if (out_of_descriptors(ec)) {
                // Accepting again at once would fail again at once and spin the loop.
                self->backoff.expires_after(ACCEPT_BACKOFF);
                self->backoff.async_wait([self](error_code wait) {
                    if (!wait && self->acceptor.is_open()) self->accept_next();
                });
                return;
            }
            error_code ignored;
            std::string address = ec ? std::string() : socket.remote_endpoint(ignored).address().to_string();
            if (!ec && !ignored) self->open_session(std::move(socket), std::move(address));
            self->accept_next();
        });
}

// Refused connections close here, before a session or a buffer is made for them.
void HttpServerState::open_session(tcp::socket socket, std::string address) {
    if (const char* reason = admit(address)) {
        HttpRefusal refusal;
        refusal.client = std::move(address);
        refusal.reason = reason;
        return tell_refused(refusal);
    }
    // A reply leaves in several writes (TLS records, header and body): without no-delay each
    // waits on the peer's delayed acknowledgement.
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    if (settings.tls)
        start_tls_session(shared_from_this(), std::move(socket), std::move(address));
    else
        start_plain_session(shared_from_this(), std::move(socket), std::move(address));
}

HttpServer::HttpServer(NetLoop& loop) : shared(std::make_shared<HttpServerState>(loop.state())) {
    loop.state()->remember<LoopListener>(loop.state()->servers, shared);
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::listen(const HttpServerSettings& settings, Handler handler, WebSocketTaker taker,
                        std::string& status) {
    error_code ec;
    if (settings.tls) {
        shared->tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        // TLS 1.2 only with forward secrecy and authenticated encryption, in our order; every
        // TLS 1.3 suite is both already.
        SSL_CTX_set_options(shared->tls.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
        if (SSL_CTX_set_cipher_list(shared->tls.native_handle(), TLS12_CIPHERS) != 1) {
            status = "the TLS library refused the cipher list";
            return false;
        }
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
    shared->settings.max_connections = connection_cap(settings.max_connections);
    if (shared->settings.max_connections_per_client == 0)
        shared->settings.max_connections_per_client =
            std::max<std::size_t>(1, shared->settings.max_connections / 16);
    shared->handler = std::move(handler);
    shared->taker = std::move(taker);
    if (settings.websocket_lane) shared->websocket_lane = settings.websocket_lane->state();
    shared->bound_port = acceptor.local_endpoint(ec).port();
    shared->accept_next();
    return true;
}

void HttpServer::stop() { shared->stop(); }

// Kept from `listen`: the acceptor belongs to the loop's threads once it accepts.
int HttpServer::port() const { return shared->bound_port; }
