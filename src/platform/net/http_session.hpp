#pragma once
// One connection of the HTTP server: the TLS handshake when there is one, then one request at
// a time, replies from memory or from a file, and the hand-over of a WebSocket upgrade. A
// template over plain TCP and TLS; http_session_plain.cpp and http_session_tls.cpp each
// compile one of them, websocket_tls.cpp the WebSocket over TLS. Only those files include this.

#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <optional>

#include "platform/net/beast_connection.hpp"
#include "platform/net/http_server_state.hpp"

namespace beast_net {
namespace http = beast::http;
namespace ssl = asio::ssl;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using UpgradeRequest = http::request<http::string_body>;

// Turns a stream whose upgrade request was read into a WebSocket connection for the taker. On
// the server's WebSocket lane, the handshake already answers there; until the taker holds the
// connection, nothing else touches it.
template <class Stream>
void take_websocket(const std::shared_ptr<HttpServerState>& server, Stream stream,
                    const UpgradeRequest& upgrade) {
    auto connection = std::make_shared<BeastConnection<Stream>>(server->loop, std::move(stream),
                                                                server->settings.websocket);
    server->loop->remember<WebSocketChannel>(server->loop->connections, connection);
    const std::shared_ptr<NetLaneState>& lane = server->websocket_lane;
    if (lane) connection->run_on(lane->strand, [lane = lane.get()] { lane->poke(); });
    connection->start_accept(upgrade);
    if (!lane) return server->taker(connection);
    lane->post([server, connection] { server->taker(connection); });
}
// The WebSocket over TLS is the heaviest of these templates: websocket_tls.cpp compiles it
// beside, not inside, the TLS sessions.
extern template void take_websocket<TlsStream>(const std::shared_ptr<HttpServerState>&, TlsStream,
                                               const UpgradeRequest&);

// A listener of the loop too: the loop's end closes a session still open (a keep-alive
// client), so its pending read completes and lets go of the server and the loop.
template <class Stream>
class HttpSession : public LoopListener, public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    // The listener admitted `address` already; the session gives its slot back when it ends.
    HttpSession(std::shared_ptr<HttpServerState> owner, Stream transport, std::string address)
        : server(std::move(owner)), stream(std::move(transport)), client(std::move(address)) {}
    ~HttpSession() {
        server->release_body(reserved_body);
        server->release(client);
    }

    void stop() override {
        error_code ignored;
        beast::get_lowest_layer(stream).socket().close(ignored);
    }

    void start() {
        server->loop->remember<LoopListener>(server->loop->servers, this->shared_from_this());
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream).expires_after(server->settings.header_limit);
            stream.async_handshake(ssl::stream_base::server,
                                   [self = this->shared_from_this()](error_code ec) {
                                       if (!ec) self->read_request();
                                   });
        } else {
            read_request();
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t FIRST_READ_BYTES = 4096;

    // The header is read apart, so a body's memory is promised from the budget before its
    // parser allocates any.
    void read_request() {
        parser.reset();
        header.emplace();
        header->body_limit(server->settings.max_body_bytes);
        header->header_limit(static_cast<std::uint32_t>(server->settings.max_header_bytes));
        if (buffer.size() > 0) return read_header();  // pipelined behind the last one
        // Until a request's first bytes the connection is only idle; the header's time runs from them.
        beast::get_lowest_layer(stream).expires_after(server->settings.idle_limit);
        stream.async_read_some(buffer.prepare(FIRST_READ_BYTES),
                               [self = this->shared_from_this()](error_code ec, std::size_t bytes) {
                                   if (ec) return;  // closed, or idle too long
                                   self->buffer.commit(bytes);
                                   self->read_header();
                               });
    }

    void read_header() {
        request_started = Clock::now();
        beast::get_lowest_layer(stream).expires_after(server->settings.header_limit);
        http::async_read_header(
            stream, buffer, *header,
            [self = this->shared_from_this()](error_code ec, std::size_t) { self->on_header(ec); });
    }

    void on_header(error_code ec) {
        if (ec == http::error::body_limit) {
            parser.emplace(std::move(*header));
            return on_request(true);
        }
        if (ec) return refuse_unreadable(ec);
        start_body();
    }

    void start_body() {
        const std::size_t expected = header->chunked()
                                         ? server->settings.max_body_bytes
                                         : static_cast<std::size_t>(header->content_length().value_or(0));
        parser.emplace(std::move(*header));
        if (parser->is_done()) return on_request(false);
        if (!server->reserve_body(expected)) return refuse(503, "busy", &parser->get());
        reserved_body = expected;
        body_started = Clock::now();
        body_bytes = 0;
        read_body();
    }

    // A body keeps its connection only while it arrives at the minimum rate: its deadline
    // grows by a second for every `min_body_rate` bytes.
    void read_body() {
        const auto earned = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            static_cast<double>(body_bytes) / static_cast<double>(server->settings.min_body_rate)));
        beast::get_lowest_layer(stream).expires_at(body_started + server->settings.body_limit + earned);
        http::async_read_some(stream, buffer, *parser,
                              [self = this->shared_from_this()](error_code ec, std::size_t bytes) {
                                  self->on_body_part(ec, bytes);
                              });
    }

    void on_body_part(error_code ec, std::size_t bytes) {
        if (ec == http::error::body_limit) return on_request(true);
        if (ec) return refuse_unreadable(ec);
        body_bytes += bytes;
        if (parser->is_done()) return on_request(false);
        read_body();
    }

    // Broken syntax is told so; a closed, reset or timed-out stream just ends the session.
    void refuse_unreadable(error_code ec) {
        if (ec == http::error::header_limit) return refuse(431, "header_too_large", nullptr);
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            refuse(400, "malformed_request", nullptr);
    }

    // Answered here, not by the handler, and the connection closed after it; `header` is the
    // request's when it was read whole.
    void refuse(int status, const char* reason, const http::request_header<>* header) {
        HttpResponse response;
        response.status = status;
        response.body = std::string("{\"reason\":\"") + reason + "\"}";
        if (status == 503) response.headers.emplace_back("Retry-After", "1");
        HttpRefusal refusal;
        refusal.client = client;
        if (header) {
            refusal.method = std::string(header->method_string());
            refusal.target = std::string(header->target());
        }
        refusal.status = status;
        refusal.bytes = response.body.size();
        refusal.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - request_started).count();
        refusal.reason = reason;
        server->tell_refused(refusal);
        answer(std::move(response), false);
    }

    void on_request(bool too_large) {
        server->release_body(reserved_body);
        reserved_body = 0;
        auto& message = parser->get();
        HttpRequest request{std::string(message.method_string()),
                            std::string(message.target()),
                            client,
                            std::string(message[http::field::content_type]),
                            too_large ? std::string() : std::move(message.body()),
                            too_large,
                            !too_large && websocket::is_upgrade(message),
                            std::string(message[http::field::authorization])};
        // The rest of an oversized body was never read: the stream cannot carry another request.
        const bool keep_alive = message.keep_alive() && !too_large;
        const bool upgrade = request.websocket_upgrade;
        // The answer may come from another thread: it is carried back to this connection's strand.
        server->handler(request, [self = this->shared_from_this(), executor = stream.get_executor(),
                                  keep_alive, upgrade](HttpResponse response) mutable {
            asio::post(executor,
                       [self = std::move(self), response = std::move(response), keep_alive,
                        upgrade]() mutable { self->on_response(std::move(response), keep_alive, upgrade); });
        });
    }

    void on_response(HttpResponse response, bool keep_alive, bool upgrade) {
        if (response.accept_websocket && upgrade && server->taker) return hand_over();
        answer(std::move(response), keep_alive);
    }

    void hand_over() { take_websocket(server, std::move(stream), parser->get()); }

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
    std::optional<http::request_parser<http::empty_body>> header;
    std::optional<http::request_parser<http::string_body>> parser;
    std::size_t reserved_body = 0;      // of the server's budget for bodies still arriving
    Clock::time_point request_started;  // its first bytes arrived
    Clock::time_point body_started;
    std::size_t body_bytes = 0;
};

}  // namespace beast_net
