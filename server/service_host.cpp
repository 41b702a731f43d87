#include "server/service_host.hpp"

#include <iostream>

#include "network/relay_server.hpp"
#include "platform/net/http_server.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/os.hpp"
#include "server/access_log.hpp"
#include "server/database.hpp"
#include "server/host_router.hpp"
#include "server/schema_migrations.hpp"

ServiceHost::ServiceHost(HostSettings settings) : settings(std::move(settings)) {}

ServiceHost::~ServiceHost() {
    // The relay's and the server's connections live on the loop: end them before it goes.
    relay.reset();
    server.reset();
    loop.reset();
}

bool ServiceHost::start(std::string& status) {
    database = open_database(settings.data_folder, settings.database, status);
    if (!database) return false;
    engine_name = std::string(database->engine());
    if (!SchemaMigrations::apply(*database, status)) return false;
    log = std::make_unique<AccessLog>(std::cout);
    relay = std::make_unique<RelayServer>();
    relay->attach();
    router = std::make_unique<HostRouter>(settings, *database, *log, [this] { return relay->has_room(); });
    loop = std::make_unique<NetLoop>();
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
    return server->listen(
        http, [this](const HttpRequest& request) { return router->handle(request); },
        [this](std::shared_ptr<WebSocketChannel> channel) { relay->adopt(std::move(channel)); }, status);
}

void ServiceHost::run() {
    std::uint64_t last = Os::ticks_msec();
    while (!stopping) {
        loop->wait(std::chrono::microseconds(LOOP_WAIT_MICROSECONDS));
        const std::uint64_t now = Os::ticks_msec();
        relay->step(static_cast<double>(now - last) / 1000.0);
        last = now;
    }
}

int ServiceHost::port() const { return server ? server->port() : 0; }
