#pragma once
// The host's one router: the table of paths it serves, each with its method and handler,
// and what every request passes first (the per-client rate limit, the body rules). It knows
// no transport: the HTTP server hands it requests and sends back what it answers.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_server.hpp"
#include "server/access_log.hpp"
#include "server/cloud_save_store.hpp"
#include "server/database.hpp"
#include "server/host_settings.hpp"
#include "server/package_folder.hpp"
#include "server/rate_limiter.hpp"

class HostRouter {
public:
    static constexpr std::size_t MAX_LOGGED_PATH = 200;
    static constexpr std::string_view LATEST_ANDROID = "latest.apk";

    struct Route {
        std::string_view path;
        bool prefix = false;  // the path and everything below it
        std::string_view method;
        HttpResponse (HostRouter::*handle)(const HttpRequest& request, AccessLog::Entry& entry);
    };

    // `relay_has_room` tells whether the relay can take one more peer.
    HostRouter(const HostSettings& settings, Database& database, AccessLog& log,
               std::function<bool()> relay_has_room);

    // Every request, logged once with its outcome.
    HttpResponse handle(const HttpRequest& request);

    static const std::vector<Route>& routes();
    static HttpResponse json_reply(int status, std::string body);
    static HttpResponse reason_reply(int status, std::string_view reason);

private:
    HttpResponse dispatch(const HttpRequest& request, AccessLog::Entry& entry);
    HttpResponse cloud_save(const HttpRequest& request, AccessLog::Entry& entry);
    HttpResponse manifest(const HttpRequest& request, AccessLog::Entry& entry);
    HttpResponse update_file(const HttpRequest& request, AccessLog::Entry& entry);
    HttpResponse relay(const HttpRequest& request, AccessLog::Entry& entry);

    const HostSettings& settings;
    Database& database;
    AccessLog& log;
    std::function<bool()> relay_has_room;
    RateLimiter limiter;
    PackageFolder packages;
};
