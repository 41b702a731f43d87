#pragma once
// The host's one router: the table of paths it serves, each with its method and handler,
// and what every request passes first (the per-client rate limit, the body rules). It knows
// no transport: the HTTP server hands it requests and sends back what it answers. Requests
// arrive on several network threads at once, so what handlers share (the rate limiter, the
// package folder, the log) locks for itself. Everything but the cloud save, the accounts, the
// pilot ranking and the crews is answered at once on the thread that read it; their statements
// wait in the database queue and answer from its worker.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_server.hpp"
#include "server/access_log.hpp"
#include "server/account_store.hpp"
#include "server/cloud_save_store.hpp"
#include "server/database_queue.hpp"
#include "server/host_settings.hpp"
#include "server/mail_outbox.hpp"
#include "server/package_folder.hpp"
#include "server/rate_limiter.hpp"

class HostRouter {
public:
    static constexpr std::size_t MAX_LOGGED_PATH = 200;
    static constexpr std::string_view LATEST_ANDROID = "latest.apk";
    // What a 503 asks the client to wait before it tries again.
    static constexpr int RETRY_AFTER_SECONDS = 2;

    // One request's way back, from whichever thread has its answer: logged once with its
    // outcome, then handed to the server.
    class Answer {
    public:
        Answer(AccessLog& log, AccessLog::Entry entry, HttpServer::Reply reply);
        AccessLog::Entry& entry() const { return state->entry; }
        void send(HttpResponse response) const;

    private:
        struct State {
            AccessLog& log;
            AccessLog::Entry entry;
            HttpServer::Reply reply;
            std::chrono::steady_clock::time_point started;
        };
        std::shared_ptr<State> state;
    };

    struct Route {
        std::string_view path;
        bool prefix = false;  // the path and everything below it
        std::string_view method;
        void (HostRouter::*handle)(const HttpRequest& request, const Answer& answer);
    };

    // `relay_has_room` tells whether the relay can take one more peer.
    HostRouter(const HostSettings& settings, DatabaseQueue& database, AccessLog& log,
               std::function<bool()> relay_has_room);

    // Every request, logged once with its outcome.
    void handle(const HttpRequest& request, HttpServer::Reply reply);
    // What the server turned away before routing, logged as a request is.
    void log_refusal(const HttpRefusal& refusal);

    static const std::vector<Route>& routes();
    static HttpResponse json_reply(int status, std::string body);
    static HttpResponse reason_reply(int status, std::string_view reason);
    // A 503 with the wait before the next try.
    static HttpResponse unavailable_reply(std::string_view reason);

private:
    void dispatch(const HttpRequest& request, const Answer& answer);
    void cloud_save(const HttpRequest& request, const Answer& answer);
    void account(const HttpRequest& request, const Answer& answer);
    void pilot_page(const HttpRequest& request, const Answer& answer);
    void pilot_upload(const HttpRequest& request, const Answer& answer);
    void crews(const HttpRequest& request, const Answer& answer);
    void manifest(const HttpRequest& request, const Answer& answer);
    void update_file(const HttpRequest& request, const Answer& answer);
    void relay(const HttpRequest& request, const Answer& answer);

    const HostSettings& settings;
    DatabaseQueue& database;
    AccessLog& log;
    std::function<bool()> relay_has_room;
    RateLimiter limiter;
    PackageFolder packages;
    FolderOutbox outbox;
    std::optional<AccountStore> accounts;  // none without the account key
};
