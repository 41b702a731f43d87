/*
 * Builds the service in order of dependence, serves it and takes it down. `start` opens and
 * migrates the storage, then makes the relay, the router, the loop and the listener. `run` needs a
 * successful `start` before it, since it uses the loop and lane made there. Plain requests go to
 * the router and WebSocket channels to the relay, whose room the router learns through an atomic
 * flag.
 */
#include "server/service_host.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <thread>

#include "network/relay_server.hpp"
#include "platform/net/http_server.hpp"
#include "platform/net/net_lane.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/os.hpp"
#include "server/access_log.hpp"
#include "server/database_queue.hpp"
#include "server/host_router.hpp"
#include "server/schema_migrations.hpp"

namespace {
// Rounds to the nearest millisecond: 2.5 gives 2500, and 0.0004 gives 0.
std::chrono::milliseconds seconds_to_milliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::lround(seconds * 1000.0)));
}
}  // namespace

ServiceHost::ServiceHost(HostSettings settings) : settings(std::move(settings)) {}

ServiceHost::~ServiceHost() {
    // Nothing may run on the network threads while what they use goes.
    if (loop) loop->stop_threads();
    // The workers answer onto the loop: they stop first. The relay's and the server's
    // connections live on the loop: end them before it goes.
    database.reset();
    relay_lane.reset();
    relay.reset();
    server.reset();
    loop.reset();
}

bool ServiceHost::start(std::string& status) {
    const DatabaseTimeouts timeouts{seconds_to_milliseconds(settings.database_timeout),
                                    seconds_to_milliseconds(settings.database_connect_timeout)};
    std::vector<std::unique_ptr<Database>> connections;
    const std::size_t wanted = settings.database.empty() ? 1 : POSTGRES_CONNECTIONS;
    while (connections.size() < wanted) {
        connections.push_back(open_database(settings.data_folder, settings.database, timeouts, status));
        // One failed connection fails the whole start; those already opened close as the vector
        // goes.
        if (!connections.back()) return false;
    }
    engine_name = std::string(connections.front()->engine());
    // The schema is brought up through one connection before the queue takes them all, so no
    // request's statement can meet a missing table.
    if (!SchemaMigrations::apply(*connections.front(), status)) return false;
    database =
        std::make_unique<DatabaseQueue>(std::move(connections), DATABASE_QUEUE_LIMIT, timeouts.statement);
    log = std::make_unique<AccessLog>(std::cout);
    relay = std::make_unique<RelayServer>();
    relay->attach();
    router =
        std::make_unique<HostRouter>(settings, *database, *log, [this] { return relay_has_room.load(); });
    loop = std::make_unique<NetLoop>();
    relay_lane = std::make_unique<NetLane>(*loop);
    server = std::make_unique<HttpServer>(*loop);
    HttpServerSettings http;
    http.bind = settings.bind;
    http.port = settings.port;
    http.tls = !settings.plain_http;
    http.certificate_file = settings.certificate;
    http.key_file = settings.key;
    http.max_body_bytes = static_cast<std::size_t>(settings.max_body_bytes);
    http.max_connections = static_cast<std::size_t>(settings.max_connections);
    http.max_connections_per_client = static_cast<std::size_t>(settings.max_connections_per_client);
    http.header_limit = std::chrono::seconds(settings.header_timeout);
    http.body_limit = std::chrono::seconds(settings.body_timeout);
    http.min_body_rate = static_cast<std::size_t>(settings.min_body_rate);
    http.max_pending_body_bytes = static_cast<std::size_t>(settings.max_pending_body_bytes);
    http.websocket_lane = relay_lane.get();
    http.refused = [this](const HttpRefusal& refusal) { router->log_refusal(refusal); };
    return server->listen(
        http,
        [this](const HttpRequest& request, HttpServer::Reply reply) {
            router->handle(request, std::move(reply));
        },
        [this](std::shared_ptr<WebSocketChannel> channel) {
            // The flag is renewed right after the adoption and not left to the next step, so the
            // router does not go on seeing room that this channel has just taken.
            relay->adopt(std::move(channel));
            relay_has_room = relay->has_room();
        },
        status);
}

std::size_t ServiceHost::io_threads() const {
    if (settings.io_threads > 0) return static_cast<std::size_t>(settings.io_threads);
    // `hardware_concurrency` may answer 0 when the count is unknown, which the lower bound turns
    // into 1 thread; 16 cores give 4.
    return std::clamp(std::thread::hardware_concurrency(), 1u, MAX_DEFAULT_IO_THREADS);
}

void ServiceHost::run() {
    relay_lane->repeat(RELAY_STEP_INTERVAL, [this, last = Os::ticks_msec()]() mutable {
        const std::uint64_t now = Os::ticks_msec();
        // After a pause of 2500 ms the relay is given 0.1 s, and since `last` still moves to
        // `now`, the other 2.4 s are dropped and not caught up in later steps.
        relay->step(std::min(MAX_RELAY_STEP, static_cast<double>(now - last) / 1000.0));
        last = now;
        relay_has_room = relay->has_room();
    });
    // Nothing sets `stopping` back to false, so a stop asked before this point is kept and ends
    // the wait below at its first look.
    loop->run_threads(io_threads());
    while (!stopping) std::this_thread::sleep_for(STOP_CHECK);
    loop->stop_threads();
    relay_lane->stop();
}

// 0 until `start` has made the server; after that the server's own answer, not the configured
// number.
int ServiceHost::port() const { return server ? server->port() : 0; }
