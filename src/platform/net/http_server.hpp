#pragma once
// An HTTP/1.1 server with keep-alive, over TLS (certificate and key from files) or, only when
// asked for, plain TCP. It runs on a NetLoop like the WebSocket pieces, each connection on a
// lane of its own: on a loop served by several threads, requests of different connections
// reach the handler at once, from any of them. The handler answers through its reply, at once
// or later from any thread, so slow work never holds the loop (the connection waits for its
// answer; others are served meanwhile). A request whose body passes the cap is not read
// further: the handler hears of it and the connection closes after the reply. Connections
// are capped in total and per client address before anything is made for them; a malformed
// request is answered 400, an oversized header 431. Whatever the server turns away itself is
// told to the settings' `refused`. The handler may turn a WebSocket upgrade into a WebSocket
// connection on the same port and stream.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/net_lane.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_server.hpp"
#include "platform/websocket.hpp"

struct HttpRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string client;  // the peer's IP address
    std::string content_type;
    std::string body;
    bool body_too_large = false;     // the body passed the cap and was not read
    bool websocket_upgrade = false;  // a WebSocket opening handshake
    std::string authorization;       // the Authorization header line's value, as sent
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is this file, sent from disk as it stands (never compressed).
    std::filesystem::path file;
    // For a WebSocket upgrade: take it instead of answering.
    bool accept_websocket = false;
};

// A connection or request the server turned away itself, before any handler saw it.
struct HttpRefusal {
    std::string client;  // the peer's IP address
    std::string method;  // empty when no request header was read whole
    std::string target;
    int status = 0;             // the status answered; 0 for a connection closed unanswered
    std::size_t bytes = 0;      // of the reply body
    double milliseconds = 0.0;  // from the request's first bytes to the answer
    std::string reason;
};

struct HttpServerSettings {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0 lets the system choose; `port()` tells which
    bool tls = true;
    std::string certificate_file;  // PEM chain
    std::string key_file;          // PEM
    std::size_t max_body_bytes = 1u << 20;
    std::size_t max_header_bytes = 16384;
    // Lowered at start so open connections stay below the process's open-file limit.
    std::size_t max_connections = 1024;
    // From one IP address; 0 takes a sixteenth of max_connections.
    std::size_t max_connections_per_client = 0;
    std::chrono::seconds idle_limit{30};  // a keep-alive connection silent this long is closed
    // A request's header must arrive whole this long after its first bytes.
    std::chrono::seconds header_limit{10};
    // A body gets this long, plus one second for each `min_body_rate` bytes it has delivered.
    std::chrono::seconds body_limit{10};
    std::size_t min_body_rate = 16384;
    // Memory promised to bodies still arriving, over all connections; beyond it a request is
    // answered 503 before its body is read.
    std::size_t max_pending_body_bytes = 64u << 20;
    WebSocketParameters websocket;
    // Taken WebSocket connections run on this lane and reach the taker there, and each frame
    // that arrives runs the lane's repeated work soon; without one, each stays on its HTTP
    // connection's lane.
    NetLane* websocket_lane = nullptr;
    // Told of each refusal, from any network thread, before the connection is answered or closed.
    std::function<void(const HttpRefusal&)> refused;
};

struct HttpServerState;

class HttpServer {
public:
    // Called once with the answer, from any thread.
    using Reply = std::function<void(HttpResponse)>;
    using Handler = std::function<void(const HttpRequest&, Reply)>;
    using WebSocketTaker = std::function<void(std::shared_ptr<WebSocketChannel>)>;

    explicit HttpServer(NetLoop& loop);
    ~HttpServer();  // stops listening
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False with a status when the certificate or key cannot be used, `bind` is not an IP
    // address or the port is taken.
    bool listen(const HttpServerSettings& settings, Handler handler, WebSocketTaker taker,
                std::string& status);
    void stop();
    int port() const;

private:
    std::shared_ptr<HttpServerState> shared;
};
