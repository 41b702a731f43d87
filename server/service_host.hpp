#pragma once
// The whole service host: storage opened and brought to the current schema, the router, the
// HTTPS listener and the relay on the same port. The network and the relay are served from
// one loop on one thread, which never waits on the database: the cloud save's statements run
// on the database queue's workers, so a stalled database holds only the saves.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "server/host_settings.hpp"

class DatabaseQueue;
class AccessLog;
class HostRouter;
class HttpServer;
class NetLoop;
class RelayServer;

class ServiceHost {
public:
    // How long the loop waits for network work before stepping the relay again.
    static constexpr int LOOP_WAIT_MICROSECONDS = 2000;
    // The most time one relay step is given: a longer pause of this loop (a host swapped out or
    // stopped) is not its peers' silence, so it must not reach the relay's idle clocks.
    static constexpr double MAX_RELAY_STEP = 0.1;
    // Saves and loads waiting for a database worker; beyond it a request is answered 503.
    static constexpr std::size_t DATABASE_QUEUE_LIMIT = 512;
    // PostgreSQL serves several statements at once; SQLite has one writer and one connection.
    static constexpr std::size_t POSTGRES_CONNECTIONS = 4;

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
    std::unique_ptr<DatabaseQueue> database;
    std::unique_ptr<AccessLog> log;
    std::unique_ptr<HostRouter> router;
    std::unique_ptr<NetLoop> loop;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<RelayServer> relay;
    std::string engine_name;
    std::atomic<bool> stopping{false};
};
