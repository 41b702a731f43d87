/*
 * Turns parsed HTTP requests into replies: handle opens a log entry, asks the rate limiter and
 * lets dispatch pick a handler from the route table. A handler either answers at once or checks
 * the request and queues a job that holds its own copy of the Answer and replies from a worker. A
 * null connection in that job and a refused submit both become a 503. The helpers at the top turn
 * a store's outcome into status, JSON body and Retry-After, and Answer::send writes the log line
 * before passing the response to the server.
 */
#include "server/host_router.hpp"

#include <ctime>
#include <iostream>

#include "platform/json.hpp"
#include "server/crew_store.hpp"
#include "server/json_members.hpp"
#include "server/pilot_query.hpp"
#include "server/pilot_store.hpp"

namespace {
// Without a '?' find gives npos and substr keeps the whole target; "/relay?room=1" becomes
// "/relay".
std::string path_of(const std::string& target) { return target.substr(0, target.find('?')); }

// Only the start is compared, so "application/json; charset=utf-8" passes too.
bool json_content(const std::string& content_type) { return content_type.rfind("application/json", 0) == 0; }

const char* package_type(const std::string& name) {
    if (name.ends_with(".apk")) return "application/vnd.android.package-archive";
    if (name.ends_with(".zip")) return "application/zip";
    return "application/octet-stream";
}

// Replies carry texts only, and every text has a JSON form.
std::string json_text(const Value& reply) {
    std::string error;
    return Json::write(reply, error).value_or("");
}
// The reply a finished cloud-save operation gets.
HttpResponse cloud_save_reply(const std::string& operation, const CloudSaveStore::Outcome& outcome) {
    // The engine's own words, never a statement's values: those stay bound parameters.
    if (!outcome.database_error.empty())
        std::cerr << ("vesk-host: database: " + outcome.database_error + "\n") << std::flush;
    if (outcome.status == 503) return HostRouter::unavailable_reply(outcome.reason);
    if (outcome.status != 200) return HostRouter::reason_reply(outcome.status, outcome.reason);
    // Joined by hand, because parsing and rewriting the envelope could change its bytes. The
    // object is left open here and each return below closes it: revision 7 with envelope {"a":1}
    // gives {"revision":7,"envelope":{"a":1}}.
    const std::string revision = "{\"revision\":" + std::to_string(outcome.revision);
    // The envelope goes back as the exact bytes that were stored.
    if (operation == "load")
        return HostRouter::json_reply(200, revision + ",\"envelope\":" + outcome.envelope + "}");
    // Operations other than load are answered with the revision alone, as in {"revision":7}.
    return HostRouter::json_reply(200, revision + "}");
}
constexpr const char* ACCOUNTS_OFF = "Player accounts are not available on this service yet.";
constexpr const char* ACCOUNTS_BUSY = "Account service is busy. Local progress is safe.";

// Unlike the cloud save, the store supplies the whole body for every status. Retry-After comes
// from the store for a 429 and is the fixed two seconds for a 503; a 429 without a positive wait
// goes out without the header.
HttpResponse account_reply(const AccountStore::Outcome& outcome) {
    if (!outcome.database_error.empty())
        std::cerr << ("vesk-host: database: " + outcome.database_error + "\n") << std::flush;
    HttpResponse response = HostRouter::json_reply(outcome.status, json_text(outcome.body));
    if (outcome.status == 429 && outcome.retry_after > 0)
        response.headers.emplace_back("Retry-After", std::to_string(outcome.retry_after));
    if (outcome.status == 503)
        response.headers.emplace_back("Retry-After", std::to_string(HostRouter::RETRY_AFTER_SECONDS));
    return response;
}

// Wraps a refusal made before the store runs in an outcome, so it takes the same path as the
// store's own answers and a 503 from here gets its Retry-After as well.
HttpResponse account_refusal(int status, const std::string& error) {
    return account_reply({status, Value(Value::Dictionary{{"error", error}}), 0, {}});
}

// A refused body or query: logged with its field and why, answered naming the field.
HttpResponse refused_reply(const HostRouter::Answer& answer, int status, std::string_view reason,
                           const Refusal& refusal) {
    // The entry has to be filled before send, which writes the log line; callers build this reply
    // as send's argument, so the order holds.
    answer.entry().refusal = refusal.text();
    return HostRouter::json_reply(
        status,
        json_text(Value::Dictionary{{"reason", reason}, {"field", refusal.key}, {"detail", refusal.why}}));
}

HttpResponse pilot_reply(const PilotStore::Outcome& outcome) {
    if (!outcome.database_error.empty())
        std::cerr << ("vesk-host: database: " + outcome.database_error + "\n") << std::flush;
    if (outcome.status == 503) return HostRouter::unavailable_reply(outcome.reason);
    // The body of a 200 is JSON text already and goes out as it is; other statuses carry only a
    // reason.
    if (outcome.status == 200) return HostRouter::json_reply(200, outcome.body);
    HttpResponse response = HostRouter::reason_reply(outcome.status, outcome.reason);
    if (outcome.status == 429)
        response.headers.emplace_back("Retry-After", std::to_string(outcome.retry_after));
    return response;
}

// The engine's own words, never a statement's values.
void log_database(const std::string& error) {
    // Joined into one string first, since several workers may write to cerr at once and separate
    // insertions could end up interleaved.
    if (!error.empty()) std::cerr << ("vesk-host: database: " + error + "\n") << std::flush;
}

// The store's body is sent for every status, a 503 included, so the client finds its message under
// the store's own keys and not under "reason".
HttpResponse crew_reply(const CrewStore::Outcome& outcome) {
    log_database(outcome.database_error);
    HttpResponse response = HostRouter::json_reply(outcome.status, json_text(outcome.body));
    if (outcome.status == 503)
        response.headers.emplace_back("Retry-After", std::to_string(HostRouter::RETRY_AFTER_SECONDS));
    return response;
}

HttpResponse crew_refusal(int status, const char* error) {
    return crew_reply({status, Value::Dictionary{{"error", error}}, {}});
}

// The pilot store is given milliseconds while the other stores get std::time seconds, so the two
// clocks must not be swapped: 1.5 seconds after the epoch is 1500 here and 1 there.
std::int64_t unix_milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

// The state is shared because std::function needs a copyable job, so an Answer is copied into it.
// All copies see one entry, and the clock starts here, so the logged time includes the wait in the
// database queue.
HostRouter::Answer::Answer(AccessLog& log, AccessLog::Entry entry, HttpServer::Reply reply)
    : state(std::make_shared<State>(
          State{log, std::move(entry), std::move(reply), std::chrono::steady_clock::now()})) {}

// Call it once for a request: each call writes a log line and invokes the reply. It can be const,
// as the entry it fills lies behind the shared pointer.
void HostRouter::Answer::send(HttpResponse response) const {
    AccessLog::Entry& entry = state->entry;
    // The relay handler sets only the accept flag, so the handshake's 101 is filled in here for
    // the log.
    entry.status = response.accept_websocket ? 101 : response.status;
    entry.bytes = response.body.size();
    // A file reply has its bytes on disk, so the size is asked for there. The error_code form does
    // not throw; on failure it returns the largest possible value, which is why the count is then
    // put back to 0.
    std::error_code unreadable;
    if (!response.file.empty()) entry.bytes = std::filesystem::file_size(response.file, unreadable);
    if (unreadable) entry.bytes = 0;
    entry.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - state->started).count();
    // Logged first, while the response is still whole; the next line moves it away.
    state->log.write(entry);
    state->reply(std::move(response));
}

// Settings, database and log are kept as references and must outlive the router. The outbox is a
// member built before the constructor body runs, because the account store created there receives
// it.
HostRouter::HostRouter(const HostSettings& settings, DatabaseQueue& database, AccessLog& log,
                       std::function<bool()> relay_has_room)
    : settings(settings),
      database(database),
      log(log),
      relay_has_room(std::move(relay_has_room)),
      limiter(settings.rate_per_second, settings.rate_burst),
      packages(settings.resolved_packages_folder(), settings.site, settings.minimum_multiplayer_code,
               std::cerr),
      outbox(settings.resolved_mail_folder()) {
    // A key from_hex rejects leaves accounts empty; the host still serves everything else and
    // account answers 503.
    if (const auto keys = AccountKeys::from_hex(settings.account_key))
        accounts.emplace(*keys, PasswordHash::Cost{settings.password_work}, settings.minimum_code, outbox);
}

// Dispatch takes the first row that matches both path and method, and collects the methods of rows
// matching the path alone. A path with two methods therefore needs two rows, even where one
// handler serves both. The local static is built once, even if several threads arrive together.
const std::vector<HostRouter::Route>& HostRouter::routes() {
    static const std::vector<Route> table = {
        {"/api/cloud-save", false, "POST", &HostRouter::cloud_save},
        {"/api/account", false, "POST", &HostRouter::account},
        {"/api/pilots", false, "GET", &HostRouter::pilot_page},
        {"/api/pilots", false, "POST", &HostRouter::pilot_upload},
        {"/api/crews", false, "GET", &HostRouter::crews},
        {"/api/crews", false, "POST", &HostRouter::crews},
        {"/app-version.json", false, "GET", &HostRouter::manifest},
        {"/update/", true, "GET", &HostRouter::update_file},
        {"/relay", false, "GET", &HostRouter::relay},
    };
    return table;
}

HttpResponse HostRouter::json_reply(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    // Answers such as a revision, a ranking or the manifest go stale, so no cache on the way may
    // keep them.
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

HttpResponse HostRouter::reason_reply(int status, std::string_view reason) {
    return json_reply(status, json_text(Value::Dictionary{{"reason", reason}}));
}

HttpResponse HostRouter::unavailable_reply(std::string_view reason) {
    HttpResponse response = reason_reply(503, reason);
    response.headers.emplace_back("Retry-After", std::to_string(RETRY_AFTER_SECONDS));
    return response;
}

// The Answer is made before the limiter is asked, so a rate-limited request is logged like any
// other.
void HostRouter::handle(const HttpRequest& request, HttpServer::Reply reply) {
    AccessLog::Entry entry;
    entry.client = request.client;
    entry.method = request.method;
    // The query string is cut off before logging, and the length cap keeps a long target from
    // filling the log.
    entry.path = path_of(request.target).substr(0, MAX_LOGGED_PATH);
    const Answer answer(log, std::move(entry), std::move(reply));
    // Zero admits the request; any other value goes out as the Retry-After of a 429.
    if (const int wait = limiter.admit(request.client)) {
        HttpResponse response = reason_reply(429, "rate_limited");
        response.headers.emplace_back("Retry-After", std::to_string(wait));
        return answer.send(std::move(response));
    }
    dispatch(request, answer);
}

// The refusal already carries its status, size and duration, so no Answer is made here and nothing
// is sent.
void HostRouter::log_refusal(const HttpRefusal& refusal) {
    AccessLog::Entry entry;
    entry.client = refusal.client;
    entry.method = refusal.method;
    entry.path = path_of(refusal.target).substr(0, MAX_LOGGED_PATH);
    entry.status = refusal.status;
    entry.bytes = refusal.bytes;
    entry.milliseconds = refusal.milliseconds;
    entry.refusal = refusal.reason;
    log.write(entry);
}

// Tries the size flag, then path, then method, giving 413, 404 or 405 when one fails. The size
// comes first, so no handler ever parses a body the server marked as too large.
void HostRouter::dispatch(const HttpRequest& request, const Answer& answer) {
    if (request.body_too_large) return answer.send(reason_reply(413, "body_too_large"));
    const std::string path = path_of(request.target);
    // A path may have a route for each method it takes.
    std::string allowed;
    for (const Route& route : routes()) {
        // With rfind limited to position 0 the prefix must stand at the start: "/update/a.zip"
        // matches "/update/", but "/update" does not.
        const bool matches = route.prefix ? path.rfind(route.path, 0) == 0 : path == route.path;
        if (!matches) continue;
        if (request.method == route.method) return (this->*route.handle)(request, answer);
        // Gathers what the Allow header needs: a DELETE on /api/pilots ends with "GET, POST".
        allowed += (allowed.empty() ? "" : ", ") + std::string(route.method);
    }
    // An empty list means no row had this path; otherwise only the method was wrong.
    if (allowed.empty()) return answer.send(reason_reply(404, "not_found"));
    HttpResponse response = reason_reply(405, "method_not_allowed");
    response.headers.emplace_back("Allow", allowed);
    answer.send(std::move(response));
}

void HostRouter::cloud_save(const HttpRequest& request, const Answer& answer) {
    if (!json_content(request.content_type)) return answer.send(reason_reply(415, "json_only"));
    Refusal refusal;
    std::optional<CloudSaveRequest> parsed = CloudSaveRequest::parse(request.body, refusal);
    if (!parsed) return answer.send(refused_reply(answer, 400, "bad_request", refusal));
    // Set before the version check, so the log names the operation of a refused old build too.
    answer.entry().operation = parsed->operation;
    if (parsed->version < settings.minimum_code) return answer.send(reason_reply(409, "update_required"));
    const std::string token = CrewRequest::bearer(request.authorization);
    // The job may run after this call has returned, so it owns all it needs, the token and the
    // parsed request, and keeps no reference to the HTTP request.
    const bool queued = database.submit([answer, token, parsed = std::move(*parsed)](Database* connection) {
        if (!connection) return answer.send(unavailable_reply("storage_busy"));
        const CloudSaveStore::Outcome outcome = CloudSaveStore::run(*connection, parsed, std::time(nullptr));
        // The crew bank taxes the shards of the signed-in player's last save.
        if (outcome.status == 200 && parsed.operation == "save" && !token.empty())
            log_database(
                CrewStore::note_saved_wallet(*connection, token, parsed.wallet_snapshot, std::time(nullptr))
                    .database_error);
        // The reply rests on the save's own outcome; a failure to note the wallet is logged and
        // does not turn a stored save into an error.
        answer.send(cloud_save_reply(parsed.operation, outcome));
    });
    // A refused job never runs, so the answer has to come from here. When it was queued, the job
    // alone answers.
    if (!queued) answer.send(unavailable_reply("storage_busy"));
}

void HostRouter::account(const HttpRequest& request, const Answer& answer) {
    if (!json_content(request.content_type)) return answer.send(reason_reply(415, "json_only"));
    if (!accounts) return answer.send(account_refusal(503, ACCOUNTS_OFF));
    ParsedAccountRequest parsed = AccountRequest::parse(request.body, request.authorization);
    // Copied before the check below, so that a request refused there reaches the log with its
    // reason.
    answer.entry().refusal = parsed.refusal;
    if (!parsed.request) return answer.send(account_refusal(parsed.status, parsed.error));
    answer.entry().operation = parsed.request->operation;
    // The job captures this to reach accounts, so the router must outlive the queue's running
    // jobs.
    const bool queued =
        database.submit([this, answer, request = std::move(*parsed.request)](Database* connection) {
            if (!connection) return answer.send(account_refusal(503, ACCOUNTS_BUSY));
            answer.send(account_reply(accounts->run(*connection, request, std::time(nullptr))));
        });
    if (!queued) answer.send(account_refusal(503, ACCOUNTS_BUSY));
}

void HostRouter::pilot_page(const HttpRequest& request, const Answer& answer) {
    Refusal refusal;
    const std::optional<PilotQuery> query = PilotQuery::parse(request.target, false, refusal);
    if (!query) return answer.send(refused_reply(answer, 400, "bad_request", refusal));
    if (query->version < settings.minimum_code) return answer.send(reason_reply(409, "update_required"));
    const bool queued = database.submit([answer, query = *query](Database* connection) {
        if (!connection) return answer.send(unavailable_reply("storage_busy"));
        answer.send(pilot_reply(PilotStore::read(*connection, query, unix_milliseconds())));
    });
    if (!queued) answer.send(unavailable_reply("storage_busy"));
}

// A bad query gets 400 and a bad body 422, so a client can tell which of the two to correct.
void HostRouter::pilot_upload(const HttpRequest& request, const Answer& answer) {
    if (!json_content(request.content_type)) return answer.send(reason_reply(415, "json_only"));
    Refusal refusal;
    const std::optional<PilotQuery> query = PilotQuery::parse(request.target, true, refusal);
    if (!query) return answer.send(refused_reply(answer, 400, "bad_request", refusal));
    // The career is refused whole, naming its field, before anything is stored.
    std::string error;
    const std::optional<Value> body = Json::parse(request.body, error);
    // Each test below runs only if the ones before it passed, so refusal holds the first failure
    // and PilotPayload::read is given only a parsed object. Repeated keys are looked for in the
    // raw text. Whatever fails, payload stays empty, which is the one thing tested afterwards.
    std::optional<PilotPayload> payload;
    if (!body)
        refusal = Refusal{"", "the body is not JSON: " + error};
    else if (!body->is_dictionary())
        refusal = Refusal{"", "the body is not one JSON object"};
    else if (!JsonMembers::split(request.body))
        refusal = Refusal{"", "a key is repeated"};
    else
        payload = PilotPayload::read(*body, refusal);
    if (!payload) return answer.send(refused_reply(answer, 422, "invalid_career", refusal));
    // For an upload the build number comes from the body, not from the query as it does for a
    // page.
    if (payload->version < settings.minimum_code) return answer.send(reason_reply(409, "update_required"));
    const bool queued =
        database.submit([answer, payload = std::move(*payload), page = query->page](Database* connection) {
            if (!connection) return answer.send(unavailable_reply("storage_busy"));
            answer.send(pilot_reply(PilotStore::upload(*connection, payload, page, unix_milliseconds())));
        });
    if (!queued) answer.send(unavailable_reply("storage_busy"));
}

// Serves both methods: the query is parsed for each, and a POST then adds its body to the same
// request. A bad query gets 400 even when the content type is wrong too.
void HostRouter::crews(const HttpRequest& request, const Answer& answer) {
    Refusal refusal;
    std::optional<CrewRequest> parsed = CrewRequest::parse_query(request.target, refusal);
    const bool post = request.method == "POST";
    if (parsed && post && !json_content(request.content_type))
        return answer.send(reason_reply(415, "json_only"));
    // Dropping the request here lets a bad query and a bad body share the refusal below.
    if (parsed && post && !CrewRequest::parse_body(*parsed, request.body, refusal)) parsed.reset();
    if (!parsed) return answer.send(refused_reply(answer, 400, "bad_request", refusal));
    answer.entry().operation = parsed->operation;
    // From here on refusals carry the store's own "error" texts, where the parsing refusals above
    // carry "reason".
    if (parsed->version < settings.minimum_code)
        return answer.send(crew_refusal(409, CrewStore::UPDATE_REQUIRED));
    parsed->token = CrewRequest::bearer(request.authorization);
    const bool queued = database.submit([answer, parsed = std::move(*parsed)](Database* connection) {
        if (!connection) return answer.send(crew_refusal(503, CrewStore::BUSY));
        answer.send(crew_reply(CrewStore::run(*connection, parsed, std::time(nullptr))));
    });
    if (!queued) answer.send(crew_refusal(503, CrewStore::BUSY));
}

void HostRouter::manifest(const HttpRequest&, const Answer& answer) {
    // No manifest means there is no release to offer, which is a 404 and not an empty object.
    const std::optional<std::string> text = packages.manifest();
    answer.send(text ? json_reply(200, *text) : reason_reply(404, "no_release"));
}

void HostRouter::update_file(const HttpRequest& request, const Answer& answer) {
    // The route's prefix guarantees these eight characters, so substr cannot go out of range;
    // "/update/latest.apk" leaves "latest.apk".
    const std::string name = path_of(request.target).substr(std::string_view("/update/").size());
    // The bare folder path shows the download page.
    if (name.empty()) {
        HttpResponse page;
        page.content_type = "text/html; charset=utf-8";
        page.body = packages.page();
        return answer.send(std::move(page));
    }
    // The name the game gives for the Android package, whichever build is newest.
    const auto file = name == LATEST_ANDROID ? packages.latest_android() : packages.file_for(name);
    if (!file) return answer.send(reason_reply(404, "not_found"));
    HttpResponse response;
    // The type follows the requested name, so "latest.apk" is served as an Android package
    // whatever the file behind it is called.
    response.content_type = package_type(name);
    // Only the path is handed over; send looks up its size for the log.
    response.file = *file;
    answer.send(std::move(response));
}

// A plain GET gets 426. An accepted upgrade carries no body or status of its own, just the flag
// that asks the server to do the handshake.
void HostRouter::relay(const HttpRequest& request, const Answer& answer) {
    if (!request.websocket_upgrade) return answer.send(reason_reply(426, "websocket_only"));
    // A full relay refuses before the WebSocket handshake, as the relay alone drops the connection.
    if (!relay_has_room()) return answer.send(reason_reply(503, "relay_full"));
    HttpResponse response;
    response.accept_websocket = true;
    answer.send(std::move(response));
}
