// WebSocket server and client over Boost.Beast on one Asio io_context that the owner polls.
// Beast is heavy to compile, so every use of it stays in this one file.
//
// == Index ==
// == Loop ==        the io_context and the registry that lets the loop end what it made
// == Connection ==  one WebSocket stream: handshake, read queue, write queue, close
// == Server ==      TCP listener and the connections waiting for the owner's decision
// == Client ==      resolve, connect and the opening handshake

// clang-format off
// Boost 1.74's asio/awaitable.hpp uses std::exchange without including <utility> itself.
#include <utility>
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <vector>

#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/net/websocket_server.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

class BeastConnection;

// == Loop ==

struct NetLoopState {
    asio::io_context io;
    // Weak, so the registry never keeps a connection or a listener alive by itself.
    std::vector<std::weak_ptr<BeastConnection>> connections;
    std::vector<std::weak_ptr<WebSocketServerState>> servers;

    template <class T>
    static void remember(std::vector<std::weak_ptr<T>>& list, const std::shared_ptr<T>& item) {
        std::erase_if(list, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
        list.push_back(item);
    }
};

NetLoop::NetLoop() : shared(std::make_shared<NetLoopState>()) {}

void NetLoop::poll() {
    shared->io.restart();
    shared->io.poll();
}

void NetLoop::wait(std::chrono::microseconds limit) {
    shared->io.restart();
    if (shared->io.run_one_for(limit) > 0) shared->io.poll();
}

// == Connection ==

class BeastConnection final : public WebSocketChannel, public std::enable_shared_from_this<BeastConnection> {
public:
    BeastConnection(std::shared_ptr<NetLoopState> state, tcp::socket socket,
                    const WebSocketParameters& parameters)
        : loop(std::move(state)), ws(std::move(socket)), resolver(loop->io), limits(parameters) {}
    BeastConnection(std::shared_ptr<NetLoopState> state, const WebSocketParameters& parameters)
        : loop(std::move(state)), ws(loop->io), resolver(loop->io), limits(parameters) {}

    void start_accept() {
        configure(beast::role_type::server);
        ws.async_accept([self = shared_from_this()](error_code ec) { self->on_handshake(ec); });
    }

    void start_connect(const std::string& host, int port, const std::string& path) {
        resolver.async_resolve(
            host, std::to_string(port),
            [self = shared_from_this(), host, port, path](error_code ec, tcp::resolver::results_type found) {
                if (ec || self->state != State::Connecting) return self->finish();
                beast::get_lowest_layer(self->ws).expires_after(self->limits.handshake_limit);
                beast::get_lowest_layer(self->ws).async_connect(
                    found, [self, host, port, path](error_code error, const tcp::endpoint&) {
                        if (error || self->state != State::Connecting) return self->finish();
                        beast::get_lowest_layer(self->ws).expires_never();
                        self->configure(beast::role_type::client);
                        self->ws.async_handshake(host + ":" + std::to_string(port), path,
                                                 [self](error_code e) { self->on_handshake(e); });
                    });
            });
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
        ws.async_read(read_buffer,
                      [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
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
        ws.async_write(asio::buffer(in_flight.data),
                       [self = shared_from_this()](error_code ec, std::size_t) { self->on_write(ec); });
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
        ws.async_close(wanted_close, [self = shared_from_this()](error_code ec) {
            self->writing = false;
            if (ec) self->finish();
        });
    }

    void finish() {
        state = State::Closed;
        outbox.clear();
        queued_bytes = 0;
    }

    std::shared_ptr<NetLoopState> loop;  // the io_context must outlive the stream
    websocket::stream<beast::tcp_stream> ws;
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

// == Server ==

struct WebSocketServerState : std::enable_shared_from_this<WebSocketServerState> {
    explicit WebSocketServerState(std::shared_ptr<NetLoopState> state)
        : loop(std::move(state)), acceptor(loop->io) {}

    void accept_next() {
        acceptor.async_accept([self = shared_from_this()](error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) return;
            if (!ec) {
                if (self->waiting.size() < WebSocketServer::MAX_WAITING)
                    self->waiting.push_back(std::move(socket));
                else
                    drop_socket(socket);
            }
            self->accept_next();
        });
    }

    static void drop_socket(tcp::socket& socket) {
        error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    void stop() {
        error_code ignored;
        acceptor.close(ignored);
        for (tcp::socket& socket : waiting) drop_socket(socket);
        waiting.clear();
    }

    std::shared_ptr<NetLoopState> loop;
    tcp::acceptor acceptor;
    std::deque<tcp::socket> waiting;
};

WebSocketServer::WebSocketServer(NetLoop& loop)
    : shared(std::make_shared<WebSocketServerState>(loop.state())) {
    NetLoopState::remember(loop.state()->servers, shared);
}

WebSocketServer::~WebSocketServer() { stop(); }

bool WebSocketServer::listen(const std::string& bind, int port, std::string& status) {
    error_code ec;
    const asio::ip::address address = asio::ip::make_address(bind, ec);
    if (ec) {
        status = "not an IP address: " + bind;
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));
    tcp::acceptor& acceptor = shared->acceptor;
    // Reuse lets a restarted relay take its port while old connections linger in TIME_WAIT;
    // a port that another program listens on is still refused.
    if (acceptor.open(endpoint.protocol(), ec) ||
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec) || acceptor.bind(endpoint, ec) ||
        acceptor.listen(asio::socket_base::max_listen_connections, ec)) {
        status = ec.message();
        error_code ignored;
        acceptor.close(ignored);
        return false;
    }
    shared->accept_next();
    return true;
}

void WebSocketServer::stop() { shared->stop(); }

bool WebSocketServer::listening() const { return shared->acceptor.is_open(); }

void WebSocketServer::accept_waiting(const std::function<bool()>& admit,
                                     const std::function<void(std::shared_ptr<WebSocketChannel>)>& taken,
                                     const WebSocketParameters& parameters) {
    while (!shared->waiting.empty()) {
        tcp::socket socket = std::move(shared->waiting.front());
        shared->waiting.pop_front();
        if (!admit()) {
            WebSocketServerState::drop_socket(socket);
            continue;
        }
        auto connection = std::make_shared<BeastConnection>(shared->loop, std::move(socket), parameters);
        NetLoopState::remember(shared->loop->connections, connection);
        connection->start_accept();
        taken(connection);
    }
}

NetLoop::~NetLoop() {
    for (const auto& server : shared->servers)
        if (const auto live = server.lock()) live->stop();
    for (const auto& connection : shared->connections)
        if (const auto live = connection.lock()) live->drop();
    // The aborted operations complete now and let go of their connections.
    poll();
}

// == Client ==

std::shared_ptr<WebSocketChannel> WebSocketClient::connect(NetLoop& loop, const std::string& host, int port,
                                                           const std::string& path,
                                                           const WebSocketParameters& parameters) {
    auto connection = std::make_shared<BeastConnection>(loop.state(), parameters);
    NetLoopState::remember(loop.state()->connections, connection);
    connection->start_connect(host, port, path);
    return connection;
}
