// WebSocket server and client over Boost.Beast on one Asio io_context that the owner polls or
// hands to threads.
// Beast is heavy to compile, so every use of it stays in this file and the host's HTTP server.
//
// == Index ==
// == Loop ==        polling, and ending what the loop made
// == Server ==      TCP listener and the connections waiting for the owner's decision
// == Client ==      resolve, connect and the opening handshake

#include <vector>

#include "platform/net/beast_connection.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/net/websocket_server.hpp"

using namespace beast_net;
using PlainConnection = BeastConnection<beast::tcp_stream>;

// == Loop ==

NetLoop::NetLoop() : shared(std::make_shared<NetLoopState>()) {}

// An io_context that has run out of work stays stopped and runs nothing, so it is restarted first.
// Handlers already due run here, without waiting for more.
void NetLoop::poll() {
    shared->io.restart();
    shared->io.poll();
}

void NetLoop::wait(std::chrono::microseconds limit) {
    shared->io.restart();
    // Blocks until one handler has run or the limit passes, then drains what else is ready. A
    // result of 0 means nothing ran, which also happens at once when no work is pending.
    if (shared->io.run_one_for(limit) > 0) shared->io.poll();
}

void NetLoop::run_threads(std::size_t count) {
    shared->io.restart();
    // Without this guard run() returns once no operation is pending, and the threads would end
    // early. They hold a plain pointer to the state, so they must be joined before it goes.
    shared->work.emplace(shared->io.get_executor());
    for (std::size_t i = 0; i < count; ++i)
        shared->threads.emplace_back([state = shared.get()] { state->io.run(); });
}

void NetLoop::stop_threads() {
    shared->work.reset();
    // Must come before the joins: it makes run() return even with an accept still pending.
    // Handlers not yet run stay queued until a restart.
    shared->io.stop();
    for (std::thread& thread : shared->threads) thread.join();
    shared->threads.clear();
}

// == Server ==

struct WebSocketServerState : LoopListener, std::enable_shared_from_this<WebSocketServerState> {
    explicit WebSocketServerState(std::shared_ptr<NetLoopState> state)
        : loop(std::move(state)), acceptor(loop->io) {}

    void accept_next() {
        acceptor.async_accept([self = shared_from_this()](error_code ec, tcp::socket socket) {
            // A connection can be accepted just before stop() closes the acceptor; its handler
            // then carries no error, so the open check must end the chain too. The captured self
            // keeps this state alive while an accept is pending.
            if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) return;
            if (!ec) {
                // With 64 sockets waiting, the 65th is closed at once and accepting goes on.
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

    void stop() override {
        error_code ignored;
        // Cancels the pending accept, whose handler runs later on the loop. A second call finds
        // the queue empty, so the destructor may follow an explicit stop().
        acceptor.close(ignored);
        for (tcp::socket& socket : waiting) drop_socket(socket);
        waiting.clear();
    }

    // Declared before the acceptor and sockets that use its io_context, so it is released after
    // them.
    std::shared_ptr<NetLoopState> loop;
    tcp::acceptor acceptor;
    std::deque<tcp::socket> waiting;
};

WebSocketServer::WebSocketServer(NetLoop& loop)
    : shared(std::make_shared<WebSocketServerState>(loop.state())) {
    loop.state()->remember<LoopListener>(loop.state()->servers, shared);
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
    if (!open_listener(acceptor, endpoint, status)) return false;
    shared->accept_next();
    return true;
}

void WebSocketServer::stop() { shared->stop(); }

bool WebSocketServer::listening() const { return shared->acceptor.is_open(); }

void WebSocketServer::accept_waiting(const std::function<bool()>& admit,
                                     const std::function<void(std::shared_ptr<WebSocketChannel>)>& taken,
                                     const WebSocketParameters& parameters) {
    while (!shared->waiting.empty()) {
        // Leaves the queue before the callbacks run, so each socket is decided once, oldest first.
        tcp::socket socket = std::move(shared->waiting.front());
        shared->waiting.pop_front();
        if (!admit()) {
            WebSocketServerState::drop_socket(socket);
            continue;
        }
        auto connection = std::make_shared<PlainConnection>(shared->loop, std::move(socket), parameters);
        shared->loop->remember<WebSocketChannel>(shared->loop->connections, connection);
        connection->start_accept();
        taken(connection);
    }
}

// Threads end first so that none runs handlers during the teardown. Servers and connections are
// held weakly, and those already gone are skipped.
NetLoop::~NetLoop() {
    stop_threads();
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
    auto connection = std::make_shared<PlainConnection>(loop.state(), parameters);
    // Registered before it starts, so the loop's destructor can drop it in mid-handshake.
    loop.state()->remember<WebSocketChannel>(loop.state()->connections, connection);
    connection->start_connect(host, port, path);
    return connection;
}
