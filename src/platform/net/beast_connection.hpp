#pragma once
// One WebSocket stream over Beast: handshake, read queue, write queue, close. A template over
// what it runs on (plain TCP, or TLS), so the relay's listener and the service host's HTTPS
// upgrade share one connection. Every completion runs on its lane: the stream's own executor,
// or one its owner names (the relay's strand, so the relay's step and the stream never overlap).
// Only the Beast files of src/platform/net include this.

#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>

#include "platform/net/beast_loop.hpp"
#include "platform/net/websocket_server.hpp"

namespace beast_net {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

template <class Stream>
class BeastConnection final : public WebSocketChannel,
                              public std::enable_shared_from_this<BeastConnection<Stream>> {
public:
    // `next` is what the WebSocket runs over: an accepted TCP socket, or a TLS stream whose
    // handshake is done.
    template <class Next>
    BeastConnection(std::shared_ptr<NetLoopState> state, Next next, const WebSocketParameters& parameters)
        : loop(std::move(state)),
          ws(std::move(next)),
          lane(ws.get_executor()),
          resolver(loop->io),
          limits(parameters) {}
    BeastConnection(std::shared_ptr<NetLoopState> state, const WebSocketParameters& parameters)
        : loop(std::move(state)),
          ws(loop->io),
          lane(ws.get_executor()),
          resolver(loop->io),
          limits(parameters) {}

    // Before the connection starts: where its completions run from then on, and what hears
    // there of each frame that arrives, so its owner need not wait for its next turn.
    void run_on(asio::any_io_executor executor, std::function<void()> arrived) {
        lane = std::move(executor);
        on_frame = std::move(arrived);
    }

    void start_accept() {
        configure(beast::role_type::server);
        ws.async_accept(
            on_lane([self = this->shared_from_this()](error_code ec) { self->on_handshake(ec); }));
    }

    // The upgrade request was already read by an HTTP server on the same stream.
    template <class Request>
    void start_accept(const Request& upgrade) {
        configure(beast::role_type::server);
        ws.async_accept(
            upgrade, on_lane([self = this->shared_from_this()](error_code ec) { self->on_handshake(ec); }));
    }

    void start_connect(const std::string& host, int port, const std::string& path) {
        resolver.async_resolve(
            host, std::to_string(port),
            on_lane([self = this->shared_from_this(), host, port, path](error_code ec,
                                                                        tcp::resolver::results_type found) {
                if (ec || self->state != State::Connecting) return self->finish();
                beast::get_lowest_layer(self->ws).expires_after(self->limits.handshake_limit);
                beast::get_lowest_layer(self->ws).async_connect(
                    found, self->on_lane([self, host, port, path](error_code error, const tcp::endpoint&) {
                        if (error || self->state != State::Connecting) return self->finish();
                        self->configure(beast::role_type::client);
                        self->secure_then(self->on_lane([self, host, port, path](error_code tls_error) {
                            beast::get_lowest_layer(self->ws).expires_never();
                            if (tls_error || self->state != State::Connecting) return self->finish();
                            self->ws.async_handshake(
                                host + ":" + std::to_string(port), path,
                                self->on_lane([self](error_code e) { self->on_handshake(e); }));
                        }));
                    }));
            }));
    }

    // Over TLS the client's own handshake comes first (its checks are set on the stream by
    // whoever made it); over plain TCP there is none.
    template <class Then>
    void secure_then(Then then) {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>)
            then(error_code{});
        else
            ws.next_layer().async_handshake(asio::ssl::stream_base::client, std::move(then));
    }

    bool is_open() const override { return state == State::Open; }
    bool is_closed() const override { return state == State::Closed; }
    void poll() override {
        loop->io.restart();
        loop->io.poll();
    }
    std::size_t buffered_amount() const override { return queued_bytes; }
    int close_code() const override { return peer_close_code; }

    bool send_text(const std::string& text) override {
        return enqueue(WebSocketFrame{Bytes(text.begin(), text.end()), true});
    }
    bool send_binary(std::span<const std::uint8_t> bytes) override {
        return enqueue(WebSocketFrame{Bytes(bytes.begin(), bytes.end()), false});
    }

    std::optional<WebSocketFrame> receive() override {
        if (inbox.empty()) return std::nullopt;
        WebSocketFrame frame = std::move(inbox.front());
        inbox.pop_front();
        if (!reading && state == State::Open) read_next();  // the owner made room again
        return frame;
    }

    void close(int code, std::string reason) override {
        if (state != State::Open) return;
        state = State::Closing;
        wanted_close = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        outbox.clear();
        queued_bytes = writing ? in_flight.data.size() : 0;
        // The close frame is a write: it must wait for the write in flight.
        if (!writing) send_close();
        if (!reading) read_next();  // the other side's close frame ends the stream
    }

    void drop() override {
        error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).socket().close(ignored);
        resolver.cancel();
        finish();
    }

private:
    enum class State { Connecting, Open, Closing, Closed };

    void configure(beast::role_type role) {
        websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(role);
        timeout.handshake_timeout = limits.handshake_limit;
        // Beast pings after one idle interval and gives up after a second one.
        timeout.idle_timeout = limits.heartbeat;
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        ws.read_message_max(limits.max_message_bytes);
        // The WebSocket keeps its own time-outs; a deadline left by an HTTP upgrade must not cut it.
        beast::get_lowest_layer(ws).expires_never();
        ws.binary(true);
        // Kernel buffers sized like ours, so a receiver that stops reading shows up in
        // `buffered_amount` soon instead of after megabytes of loopback buffering.
        tcp::socket& socket = beast::get_lowest_layer(ws).socket();
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        socket.set_option(asio::socket_base::send_buffer_size(static_cast<int>(limits.max_outbound_bytes)),
                          ignored);
        socket.set_option(asio::socket_base::receive_buffer_size(static_cast<int>(limits.max_message_bytes)),
                          ignored);
    }

    void on_handshake(error_code ec) {
        if (ec || state != State::Connecting) return finish();
        state = State::Open;
        read_next();
        if (!outbox.empty()) write_next();
    }

    bool enqueue(WebSocketFrame frame) {
        if (state != State::Open) return false;
        if (outbox.size() >= limits.max_outbound_frames ||
            queued_bytes + frame.data.size() > limits.max_outbound_bytes)
            return false;
        queued_bytes += frame.data.size();
        outbox.push_back(std::move(frame));
        if (!writing) write_next();
        return true;
    }

    void read_next() {
        if (state == State::Closed || (state == State::Open && inbox.size() >= limits.max_inbound_frames))
            return;
        reading = true;
        ws.async_read(read_buffer, on_lane([self = this->shared_from_this()](error_code ec, std::size_t) {
                          self->on_read(ec);
                      }));
    }

    void on_read(error_code ec) {
        reading = false;
        if (ec) {
            if (ec == websocket::error::closed) peer_close_code = ws.reason().code;
            return finish();
        }
        if (state == State::Open) {
            const auto data = read_buffer.data();
            const auto* begin = static_cast<const std::uint8_t*>(data.data());
            inbox.push_back(WebSocketFrame{Bytes(begin, begin + data.size()), ws.got_text()});
            if (on_frame) on_frame();
        }
        read_buffer.clear();
        read_next();
    }

    void write_next() {
        if (state != State::Open || outbox.empty()) return;
        writing = true;
        // Held apart from the queue: a close may empty the queue while this write runs.
        in_flight = std::move(outbox.front());
        outbox.pop_front();
        ws.text(in_flight.text);
        ws.async_write(
            asio::buffer(in_flight.data),
            on_lane([self = this->shared_from_this()](error_code ec, std::size_t) { self->on_write(ec); }));
    }

    void on_write(error_code ec) {
        writing = false;
        if (ec) return finish();
        queued_bytes -= std::min(queued_bytes, in_flight.data.size());
        if (state == State::Closing) return send_close();
        write_next();
    }

    void send_close() {
        writing = true;
        ws.async_close(wanted_close, on_lane([self = this->shared_from_this()](error_code ec) {
                           self->writing = false;
                           if (ec) self->finish();
                       }));
    }

    template <class Handler>
    auto on_lane(Handler handler) {
        return asio::bind_executor(lane, std::move(handler));
    }

    void finish() {
        state = State::Closed;
        outbox.clear();
        queued_bytes = 0;
    }

    std::shared_ptr<NetLoopState> loop;  // the io_context must outlive the stream
    websocket::stream<Stream> ws;
    asio::any_io_executor lane;
    std::function<void()> on_frame;
    tcp::resolver resolver;
    WebSocketParameters limits;
    State state = State::Connecting;
    beast::flat_buffer read_buffer;
    std::deque<WebSocketFrame> inbox;
    std::deque<WebSocketFrame> outbox;
    WebSocketFrame in_flight;
    std::size_t queued_bytes = 0;  // the queue and the write in flight
    bool reading = false;
    bool writing = false;
    websocket::close_reason wanted_close;
    int peer_close_code = 0;
};

}  // namespace beast_net
