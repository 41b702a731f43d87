#pragma once
// What the HTTP server's listener and its sessions share, and how a session is started. The
// sessions over plain TCP and over TLS are compiled in files of their own: Beast's templates
// for both in one file made it the slowest file of the sanitized build. Only the Beast files
// of src/platform/net include this.

// clang-format off
#include <utility>
// clang-format on
#include <algorithm>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/beast_loop.hpp"
#include "platform/net/http_server.hpp"

struct HttpServerState : LoopListener, std::enable_shared_from_this<HttpServerState> {
    // A package download may take minutes on a slow line; anything else gets the idle limit.
    static constexpr std::chrono::seconds FILE_SEND_LIMIT{300};

    // Kept free below the open-file limit: the database, the log, the relay's connections.
    static constexpr std::size_t RESERVED_FILES = 64;
    // Out of file descriptors the listener waits this long before accepting again.
    static constexpr std::chrono::milliseconds ACCEPT_BACKOFF{100};

    explicit HttpServerState(std::shared_ptr<NetLoopState> state)
        : loop(std::move(state)),
          acceptor(loop->io),
          backoff(loop->io),
          tls(boost::asio::ssl::context::tls_server) {}

    void accept_next();
    void open_session(boost::asio::ip::tcp::socket socket, std::string address);
    void stop() override {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        backoff.cancel();
    }

    // Why a connection is refused, as the refusal tells it.
    static constexpr const char* SERVER_FULL = "server_connection_limit";
    static constexpr const char* CLIENT_FULL = "client_connection_limit";

    // A connection slot for this address, counted before the session exists: null when one is
    // taken, else why not (the address or the whole server is at its cap).
    const char* admit(const std::string& address);
    void release(const std::string& address);
    // A share of the memory budget for bodies still arriving; false when it is spent.
    bool reserve_body(std::size_t bytes);
    void release_body(std::size_t bytes);
    void tell_refused(const HttpRefusal& refusal) const {
        if (settings.refused) settings.refused(refusal);
    }

    std::shared_ptr<NetLoopState> loop;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer backoff;
    boost::asio::ssl::context tls;
    HttpServerSettings settings;
    HttpServer::Handler handler;
    HttpServer::WebSocketTaker taker;
    std::shared_ptr<NetLaneState> websocket_lane;  // none: the connection's own
    int bound_port = 0;
    // Sessions on every thread count in and out.
    std::mutex counting;
    std::size_t open_sessions = 0;
    std::map<std::string, std::size_t> sessions_by_client;
    std::size_t pending_body_bytes = 0;
};

// Each serves one accepted connection until it closes; `address` is the peer's IP address.
void start_plain_session(const std::shared_ptr<HttpServerState>& server, boost::asio::ip::tcp::socket socket,
                         std::string address);
void start_tls_session(const std::shared_ptr<HttpServerState>& server, boost::asio::ip::tcp::socket socket,
                       std::string address);
