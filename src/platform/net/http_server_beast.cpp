// The HTTP/1.1 server over Boost.Beast, with TLS through Asio's OpenSSL layer. Beast is heavy to
// compile, so the server stays in this one file.
//
// == Index ==
// == Listener ==  TLS context, acceptor, connection cap
// == Session ==   handshake, one request at a time, replies from memory or from a file, upgrades

// clang-format off
#include <utility>
// clang-format on
#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <optional>

#include "platform/net/beast_connection.hpp"
#include "platform/net/http_server.hpp"

using namespace beast_net;
namespace http = beast::http;
namespace ssl = asio::ssl;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// == Listener ==

struct HttpServerState : LoopListener, std::enable_shared_from_this<HttpServerState> {
    // A package download may take minutes on a slow line; anything else gets the idle limit.
    static constexpr std::chrono::seconds FILE_SEND_LIMIT{300};

    explicit HttpServerState(std::shared_ptr<NetLoopState> state)
        : loop(std::move(state)), acceptor(loop->io), tls(ssl::context::tls_server) {}

    void accept_next();
    void stop() override {
        error_code ignored;
        acceptor.close(ignored);
    }

    std::shared_ptr<NetLoopState> loop;
    tcp::acceptor acceptor;
    ssl::context tls;
    HttpServerSettings settings;
    HttpServer::Handler handler;
    HttpServer::WebSocketTaker taker;
    std::size_t open_sessions = 0;
};

// == Session ==

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(std::shared_ptr<HttpServerState> owner, Stream transport, std::string address)
        : server(std::move(owner)), stream(std::move(transport)), client(std::move(address)) {
        ++server->open_sessions;
    }
    ~HttpSession() { --server->open_sessions; }

    void start() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream).expires_after(server->settings.idle_limit);
            stream.async_handshake(ssl::stream_base::server,
                                   [self = this->shared_from_this()](error_code ec) {
                                       if (!ec) self->read_request();
                                   });
        } else {
            read_request();
        }
    }

private:
    void read_request() {
        parser.emplace();
        parser->body_limit(server->settings.max_body_bytes);
        parser->header_limit(static_cast<std::uint32_t>(server->settings.max_header_bytes));
        beast::get_lowest_layer(stream).expires_after(server->settings.idle_limit);
        http::async_read(
            stream, buffer, *parser,
            [self = this->shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(error_code ec) {
        const bool too_large = ec == http::error::body_limit;
        if (ec && !too_large) return;  // closed, timed out or not HTTP: the session just ends
        auto& message = parser->get();
        HttpRequest request{std::string(message.method_string()),
                            std::string(message.target()),
                            client,
                            std::string(message[http::field::content_type]),
                            too_large ? std::string() : std::move(message.body()),
                            too_large,
                            !too_large && websocket::is_upgrade(message)};
        HttpResponse response = server->handler(request);
        if (response.accept_websocket && request.websocket_upgrade && server->taker) return hand_over();
        // The rest of an oversized body was never read: the stream cannot carry another request.
        answer(std::move(response), message.keep_alive() && !too_large);
    }

    void hand_over() {
        auto connection = std::make_shared<BeastConnection<Stream>>(server->loop, std::move(stream),
                                                                    server->settings.websocket);
        NetLoopState::remember<WebSocketChannel>(server->loop->connections, connection);
        connection->start_accept(parser->get());
        server->taker(connection);
    }

    template <class Body>
    void fill(http::response<Body>& reply, const HttpResponse& response, bool keep_alive) {
        reply.result(static_cast<http::status>(response.status));
        reply.set(http::field::content_type, response.content_type);
        for (const auto& [name, value] : response.headers) reply.set(name, value);
        reply.keep_alive(keep_alive);
        reply.prepare_payload();
    }

    void answer(HttpResponse response, bool keep_alive) {
        if (!response.file.empty()) {
            http::file_body::value_type file;
            error_code ec;
            file.open(response.file.c_str(), beast::file_mode::scan, ec);
            if (!ec) {
                auto reply = std::make_shared<http::response<http::file_body>>();
                reply->body() = std::move(file);
                fill(*reply, response, keep_alive);
                beast::get_lowest_layer(stream).expires_after(HttpServerState::FILE_SEND_LIMIT);
                return send(reply, keep_alive);
            }
            response = HttpResponse{};
            response.status = 404;
            response.body = R"({"reason":"not_found"})";
        }
        auto reply = std::make_shared<http::response<http::string_body>>();
        reply->body() = std::move(response.body);
        fill(*reply, response, keep_alive);
        beast::get_lowest_layer(stream).expires_after(server->settings.idle_limit);
        send(reply, keep_alive);
    }

    template <class Message>
    void send(const std::shared_ptr<Message>& reply, bool keep_alive) {
        http::async_write(stream, *reply,
                          [self = this->shared_from_this(), reply, keep_alive](error_code ec, std::size_t) {
                              if (ec) return;
                              if (keep_alive) return self->read_request();
                              self->close();
                          });
    }

    void close() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
            stream.async_shutdown([self = this->shared_from_this()](error_code) {});
        } else {
            error_code ignored;
            stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    std::shared_ptr<HttpServerState> server;
    Stream stream;
    std::string client;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
};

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
                std::make_shared<HttpSession<TlsStream>>(
                    self, TlsStream(beast::tcp_stream(std::move(socket)), self->tls), std::move(address))
                    ->start();
            else
                std::make_shared<HttpSession<beast::tcp_stream>>(self, beast::tcp_stream(std::move(socket)),
                                                                 std::move(address))
                    ->start();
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
