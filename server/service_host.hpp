#pragma once
// The whole service host: storage opened and brought to the current schema, the router, the
// HTTPS listener and the relay on the same port, all served from one loop on one thread, so
// a request's work and the relay's rooms are never seen half-done by another request.

#include <atomic>
#include <memory>
#include <string>

#include "server/host_settings.hpp"

class Database;
class AccessLog;
class HostRouter;
class HttpServer;
class NetLoop;
class RelayServer;

class ServiceHost {
public:
    // How long the loop waits for network work before stepping the relay again.
    static constexpr int LOOP_WAIT_MICROSECONDS = 2000;

    explicit ServiceHost(HostSettings settings);
    ~ServiceHost();

    // False with a status when storage, the schema, TLS or the port fails.
    bool start(std::string& status);
    // Serves until `stop` is asked (from any thread or a signal handler).
    void run();
    void stop() { stopping = true; }
    int port() const;
    const std::string& engine() const { return engine_name; }

private:
    HostSettings settings;
    std::unique_ptr<Database> database;
    std::unique_ptr<AccessLog> log;
    std::unique_ptr<HostRouter> router;
    std::unique_ptr<NetLoop> loop;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<RelayServer> relay;
    std::string engine_name;
    std::atomic<bool> stopping{false};
};
