#pragma once
// The whole service host: storage opened and brought to the current schema, the router, the
// HTTPS listener and the relay on the same port. The network is served by a pool of threads,
// each connection on a strand of its own; the relay is stepped on a strand of its own by a
// timer. None of them waits on the database: the cloud save's statements run on the database
// queue's workers, so a stalled database holds only the saves.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/host_settings.hpp"

class DatabaseQueue;
class AccessLog;
class HostRouter;
class HttpServer;
class NetLane;
class NetLoop;
class RelayServer;

class ServiceHost {
public:
    // The relay's step comes round this often, by wall time, and soon after a frame arrives.
    static constexpr std::chrono::microseconds RELAY_STEP_INTERVAL{1000};
    // The most time one relay step is given: a longer pause of its strand (a host swapped out or
    // stopped) is not its peers' silence, so it must not reach the relay's idle clocks.
    static constexpr double MAX_RELAY_STEP = 0.1;
    // With `io_threads` 0: one network thread a core, at most this many.
    static constexpr unsigned MAX_DEFAULT_IO_THREADS = 4;
    // How often `run` looks whether a stop was asked (a signal handler can only set a flag).
    static constexpr std::chrono::milliseconds STOP_CHECK{20};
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
    // The network threads `run` starts.
    std::size_t io_threads() const;
    void stop() { stopping = true; }
    int port() const;
    const std::string& engine() const { return engine_name; }

private:
    HostSettings settings;
    std::unique_ptr<DatabaseQueue> database;
    std::unique_ptr<AccessLog> log;
    std::unique_ptr<HostRouter> router;
    std::unique_ptr<NetLoop> loop;
    std::unique_ptr<NetLane> relay_lane;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<RelayServer> relay;
    // Written on the relay's strand, read by the router on any network thread.
    std::atomic<bool> relay_has_room{true};
    std::string engine_name;
    std::atomic<bool> stopping{false};
};
