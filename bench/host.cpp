// Cloud-save load and save through a real vesk-host on loopback, 64 keep-alive HTTPS clients
// at once, each on a thread of its own, on SQLite and on PostgreSQL, beside the same store
// operations run directly on one database connection with no HTTP. Each benchmark reports
// requests per second and the p99 latency of both, and the ratio of the host's rate to the
// direct one. Then the relay inside the host: the p99 of a call's trip from one player to the
// other, alone and while the database is stalled (another process holds SQLite's write lock)
// and saves pile up against it. Then player accounts: log-ins (each one scrypt derivation at
// the host's default cost, N = 2^15, r = 8, p = 1) and session checks from 8 clients at once.
// Last, the pilot ranking: pilots uploading their careers once per sync interval, staggered
// over it, while other players read ranking pages back to back.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/json.hpp"
#include "server/cloud_save_store.hpp"
#include "server/database.hpp"
#include "server/host_fixture.hpp"
#include "server/raw_connection.hpp"
#include "server/relay_peer.hpp"
#include "server/sqlite_lock_holder.hpp"

using namespace host_test;

namespace {
using Clock = std::chrono::steady_clock;

// PilotLoad splits the same 64 clients into 50 uploaders and 14 readers, so this must stay above
// PilotLoad::UPLOADERS or nobody is left to read pages.
constexpr int CLIENTS = 64;
// With 64 clients this makes 2,560 requests per pass, the same number through the host and
// directly, so the two rates compare like with like.
constexpr int REQUESTS_PER_CLIENT = 40;
constexpr std::size_t ENVELOPE_BYTES = 4096;  // a sealed progress bundle of a young profile

// Pads the client number on the left with 'a' to 64 characters: client 7 gives 63 letters and "7",
// client 12 gives 62 and "12". No digit occurs in the padding, so two clients can't end up with
// the same id.
std::string save_id(int client) {
    std::string id = std::to_string(client);
    return std::string(64 - id.size(), 'a') + id;
}
const std::string AUTH_KEY(64, '3');
// JSON text already: body() splices it in as an object, so it must not be quoted or escaped again.
// ENVELOPE_BYTES counts the data string alone, without the wrapper around it.
const std::string ENVELOPE = "{\"format\":1,\"data\":\"" + std::string(ENVELOPE_BYTES, 'q') + "\"}";

// Builds the request for both paths, over HTTP and straight into the store, so both handle
// identical input. `revision` is used by saves only.
std::string body(int client, bool save, std::int64_t revision) {
    std::string text = "{\"save_id\":\"" + save_id(client) + "\",\"auth_key\":\"" + AUTH_KEY +
                       "\",\"operation\":\"" + (save ? "save" : "load") + "\",\"version\":80969";
    // A load ends here, with the brace that closes the document. For a save the first of the two
    // last braces below closes wallet_snapshot and the second closes the document.
    if (!save) return text + "}";
    return text + ",\"revision\":" + std::to_string(revision) + ",\"envelope\":" + ENVELOPE +
           R"(,"wallet_snapshot":{"account_id":"","amount":1,"debt":0,"revision":0,"total":0}})";
}

// One pass boiled down: the rate is samples over the wall time of the whole pass, not the inverse
// of a latency, so clients working in parallel raise it.
struct Measured {
    double per_second = 0.0;
    double p99_ms = 0.0;
};

// Sorts the caller's samples in place, so their order in time is lost. There must be at least one
// sample, because an element is read in any case.
Measured measure(std::vector<double>& latencies_ms, double seconds) {
    std::sort(latencies_ms.begin(), latencies_ms.end());
    // 2,560 samples give index 2534, which leaves 25 slower ones. For small sets it is nearly the
    // maximum: 400 samples give index 396, the fourth slowest, and 80 give index 79, the slowest
    // of all.
    const std::size_t at = std::min(latencies_ms.size() - 1, latencies_ms.size() * 99 / 100);
    return {static_cast<double>(latencies_ms.size()) / seconds, latencies_ms[at]};
}

// One host process and one direct connection per engine, kept for the whole run.
struct Backend {
    // The order of the members matters. The certificate is made inside the folder, so the folder
    // comes first; destruction runs backwards, so clients, direct connection and host go before
    // the cluster and the folder they were set up on.
    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
    std::unique_ptr<Database> direct;
    std::vector<std::unique_ptr<TestClient>> clients;
    // Saves accepted so far for each client, sent as the revision of its next save. Host and
    // direct passes work on the same rows and share these counts.
    std::vector<std::int64_t> revisions = std::vector<std::int64_t>(CLIENTS, 0);
    // Once set it stays set: the benchmarks that use this backend look at it before and after
    // their work, so one failure also skips the later ones on the same engine.
    std::string error;

    explicit Backend(bool postgres) {
        if (postgres) cluster.emplace();
        if (!certificate.made || (cluster && !cluster->up())) {
            error = "no certificate or no PostgreSQL cluster";
            return;
        }
        const std::string connection = cluster ? cluster->connection() : "";
        std::vector<std::string> flags = host_flags(folder.path() / "data", certificate, connection);
        // Far above the 2,560 requests that one pass sends.
        flags.insert(flags.end(), {"--rate", "1000000", "--burst", "1000000"});
        if (!host.start(flags, folder.path() / "host.log")) {
            error = "vesk-host did not start";
            return;
        }
        // Opens the same data folder or cluster that the host was just given, so both paths meet
        // the same rows. Text left in `error` makes the benchmarks skip before `direct` is
        // dereferenced.
        direct = open_database((folder.path() / "data").string(), connection, DatabaseTimeouts{}, error);
        for (int i = 0; i < CLIENTS; ++i)
            clients.push_back(std::make_unique<TestClient>(certificate.certificate));
    }

    // Builds the backend for an engine on first use and hands out the same one from then on.
    // Saves, revisions and any error therefore carry over from one benchmark to the next. The map
    // isn't locked, so call this from the benchmark's main thread, not from the drivers.
    static Backend& of(bool postgres) {
        static std::map<bool, std::unique_ptr<Backend>> made;
        auto& backend = made[postgres];
        if (!backend) backend = std::make_unique<Backend>(postgres);
        return *backend;
    }

    // Every client sends its requests back to back from its own thread, all of them at once.
    Measured through_host(bool save) {
        const std::string url = host.origin() + "/api/cloud-save";
        // Sized before a thread starts and not resized while they run. Each driver touches only
        // element i of these, of `clients` and of `revisions`, which is why no lock is needed.
        std::vector<std::vector<double>> latencies(CLIENTS);
        std::vector<std::string> errors(CLIENTS);
        std::vector<std::thread> drivers;
        // Starts before the threads are created, so their start-up counts towards the rate but not
        // towards a single latency.
        const auto begun = Clock::now();
        for (int i = 0; i < CLIENTS; ++i)
            drivers.emplace_back([&, i] {
                for (int n = 0; n < REQUESTS_PER_CLIENT; ++n) {
                    const auto sent = Clock::now();
                    // The body is built after `sent` is taken, so building it is part of the
                    // latency here, unlike in direct_store().
                    const Reply reply = clients[i]->post(url, body(i, save, revisions[i]));
                    latencies[i].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (reply.status != 200) errors[i] = "status " + std::to_string(reply.status);
                    // Moves on only after an accepted save, so a failed one is repeated with the
                    // same revision. A pass of 40 accepted saves takes a client from 1 to 41, and
                    // the direct pass after it from 41 to 81.
                    if (save && reply.status == 200) ++revisions[i];
                }
            });
        for (std::thread& driver : drivers) driver.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        std::vector<double> all;
        for (int i = 0; i < CLIENTS; ++i) {
            all.insert(all.end(), latencies[i].begin(), latencies[i].end());
            // Errors are gathered only after the join, when no driver writes any more. If several
            // clients failed, the last one's text is kept.
            if (!errors[i].empty()) error = errors[i];
        }
        return measure(all, seconds);
    }

    // The same operations on one connection, one after another.
    Measured direct_store(bool save) {
        std::vector<double> latencies;
        const auto begun = Clock::now();
        for (int n = 0; n < REQUESTS_PER_CLIENT; ++n)
            for (int i = 0; i < CLIENTS; ++i) {
                Refusal refusal;
                // Dereferenced below without a check, so body() must keep producing text that
                // parse() accepts. Building and parsing lie outside the latency, but inside the
                // elapsed time that gives the rate.
                const auto request = CloudSaveRequest::parse(body(i, save, revisions[i]), refusal);
                const auto sent = Clock::now();
                direct->limit_wait(DatabaseTimeouts{}.statement);  // as a worker does for each request
                const auto outcome = CloudSaveStore::run(*direct, *request, 0);
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (outcome.status != 200) error = "direct status " + std::to_string(outcome.status);
                if (save && outcome.status == 200) ++revisions[i];
            }
        return measure(latencies, std::chrono::duration<double>(Clock::now() - begun).count());
    }

    // Gives each client a stored save, so that a load benchmark has something to read even when it
    // runs alone. Clients with a revision above 0 are passed over, so repeated calls cost nothing.
    // A refused save leaves the revision at 0, and the next call tries again.
    void create_saves() {
        for (int i = 0; i < CLIENTS; ++i)
            if (revisions[i] == 0) {
                const Reply reply = clients[i]->post(host.origin() + "/api/cloud-save", body(i, true, 0));
                if (reply.status == 200) revisions[i] = 1;
            }
    }
};

// Setup stays outside the timed loop. Both passes run in each iteration, so the time the library
// prints covers the two together; the counters tell them apart.
void host_versus_direct(benchmark::State& state, bool postgres, bool save) {
    Backend& backend = Backend::of(postgres);
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    backend.create_saves();
    Measured host, direct;
    for (auto _ : state) {
        host = backend.through_host(save);
        direct = backend.direct_store(save);
    }
    // Checked a second time because the passes record a bad status in `error` and carry on.
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    state.counters["host_rps"] = host.per_second;
    state.counters["host_p99_ms"] = host.p99_ms;
    state.counters["direct_rps"] = direct.per_second;
    state.counters["direct_p99_ms"] = direct.p99_ms;
    // These figures come from the last iteration only. A host at 3,000 requests a second beside a
    // direct rate of 6,000 gives 0.5.
    state.counters["host_to_direct"] = host.per_second / direct.per_second;
}

// A plain-HTTP host on SQLite (the game's WebSocket client speaks ws:// only) with a paired room.
struct RelayRoom {
    // With the 10 ms pause after each call, a pass takes at least 4 seconds.
    static constexpr int CALLS = 400;
    static constexpr auto CALL_PERIOD = std::chrono::milliseconds(10);  // inside the frame budget
    static constexpr int STALLED_SAVERS = 8;

    TempFolder folder;
    HostProcess host;
    // Both peers are built on this loop, so it is declared before them and outlives them.
    NetLoop loop;
    std::optional<RelayPeer> first, second;
    std::string error;

    RelayRoom() {
        const std::vector<std::string> flags = {
            "--plain-http", "--bind",  "127.0.0.1", "--data", (folder.path() / "data").string(),
            "--rate",       "1000000", "--burst",   "1000000"};
        if (!host.start(flags, folder.path() / "host.log")) {
            error = "vesk-host did not start";
            return;
        }
        // The peers need the port, so they are created only once the host has started. If that
        // failed they stay empty, and `error` keeps forwarding() from being called.
        first.emplace(loop, host.port());
        second.emplace(loop, host.port());
        if (!pair_by_code(*first, *second)) error = "the relay did not pair the room";
    }

    // The trip of each call from the room's host to its guest, at a game's pace.
    Measured forwarding() {
        std::vector<double> trips;
        const auto begun = Clock::now();
        for (int n = 0; n < CALLS; ++n) {
            const auto sent = Clock::now();
            // A call that fails still adds its time to the samples, but the error makes
            // relay_forwarding() skip instead of reporting them.
            if (!forwards(*first, *second)) error = "a call was not forwarded";
            trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            // This and the pause come after the trip has been recorded. They stretch the whole
            // pass, so the rate reflects the pace set here, and only the p99 is reported.
            second->alive();
            std::this_thread::sleep_for(CALL_PERIOD);
        }
        return measure(trips, std::chrono::duration<double>(Clock::now() - begun).count());
    }

    // Plain-HTTP saves sent back to back until `stop`, each waiting out the stalled database.
    void save_until(const std::atomic<bool>& stop, int client) {
        // Built once, since a saver sends the same request each time, always with revision 0.
        // Content-Length must be the size of this exact text.
        const std::string request_body = body(client, true, 0);
        const std::string request =
            "POST /api/cloud-save HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/json\r\nContent-Length: " +
            std::to_string(request_body.size()) + "\r\nConnection: close\r\n\r\n" + request_body;
        while (!stop) {
            // A new connection for each save, to match "Connection: close". Reading the status
            // line holds the loop until the host answers, so a saver has at most one save waiting.
            // The status itself is ignored, because these saves are only load.
            RawConnection save("127.0.0.1", host.port());
            if (save.open() && save.send(request)) save.status_line();
        }
    }

    Measured forwarding_while_stalled() {
        // Declared before the threads so that it lives until the function returns, after the join.
        // The savers' last requests are therefore still waited for with the lock in place.
        SqliteLockHolder lock(folder.path() / "data");
        if (!lock.holding()) {
            error = "the SQLite lock was not taken";
            return {};
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> savers;
        for (int i = 0; i < STALLED_SAVERS; ++i) savers.emplace_back([&, i] { save_until(stop, i); });
        const Measured measured = forwarding();
        // Has to come before the join, as the savers have no other way to end. The flag is read
        // between requests, so each one first finishes the save it is in.
        stop = true;
        for (std::thread& saver : savers) saver.join();
        return measured;
    }
};

void relay_forwarding(benchmark::State& state, bool stalled) {
    // One room serves both variants, so the pairing is done once and an error in the first also
    // skips the second.
    static RelayRoom room;
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    Measured measured;
    for (auto _ : state) measured = stalled ? room.forwarding_while_stalled() : room.forwarding();
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    state.counters["forward_p99_ms"] = measured.p99_ms;
}
// A host with player accounts at the default password cost, one account per client.
struct AccountBackend {
    static constexpr int ACCOUNT_CLIENTS = 8;
    // 8 clients with 10 requests each give 80 samples, so the p99 reported for accounts is the
    // slowest request of the pass.
    static constexpr int ACCOUNT_REQUESTS = 10;

    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
    std::vector<std::unique_ptr<TestClient>> clients;
    // Empty until the client has logged in; each later log-in replaces the token.
    std::vector<std::string> tokens = std::vector<std::string>(ACCOUNT_CLIENTS);
    std::string error;

    explicit AccountBackend(bool postgres) {
        if (postgres) cluster.emplace();
        if (!certificate.made || (cluster && !cluster->up())) {
            error = "no certificate or no PostgreSQL cluster";
            return;
        }
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the host is started with it.
        std::ofstream(folder.path() / "settings.json")
            << "{\"account_key\":\"" << std::string(64, '7') << "\"}";
        std::vector<std::string> flags =
            host_flags(folder.path() / "data", certificate, cluster ? cluster->connection() : "");
        flags.insert(flags.end(), {"--rate", "1000000", "--burst", "1000000", "--database-timeout", "60",
                                   "--settings", (folder.path() / "settings.json").string()});
        if (!host.start(flags, folder.path() / "host.log")) {
            error = "vesk-host did not start";
            return;
        }
        for (int i = 0; i < ACCOUNT_CLIENTS; ++i) {
            clients.push_back(std::make_unique<TestClient>(certificate.certificate));
            // Client i owns the account "Bench" plus i, so log-ins running at once use different
            // accounts. Sign-ups run one after another, outside any measurement.
            if (clients.back()->post(url(), request("signup", i)).status != 200) error = "a sign-up failed";
        }
    }

    static AccountBackend& of(bool postgres) {
        static std::map<bool, std::unique_ptr<AccountBackend>> made;
        auto& backend = made[postgres];
        if (!backend) backend = std::make_unique<AccountBackend>(postgres);
        return *backend;
    }

    std::string url() const { return host.origin() + "/api/account"; }
    // One body serves all three operations, and only the operation name differs. A session check
    // sends these fields too, but its token travels in the Authorization header.
    static std::string request(const std::string& operation, int client) {
        return "{\"operation\":\"" + operation + "\",\"version\":80969,\"username\":\"Bench" +
               std::to_string(client) + "\",\"password\":\"bench-password\",\"email\":\"bench@example.com\"}";
    }

    // With `login` set, each request logs in and stores the new token; otherwise it checks the
    // stored token, so a log-in pass must have come first. As in Backend::through_host(), each
    // driver keeps to its own elements.
    Measured run(bool login) {
        std::vector<std::vector<double>> latencies(ACCOUNT_CLIENTS);
        std::vector<std::string> errors(ACCOUNT_CLIENTS);
        std::vector<std::thread> drivers;
        const auto begun = Clock::now();
        for (int i = 0; i < ACCOUNT_CLIENTS; ++i)
            drivers.emplace_back([&, i] {
                for (int n = 0; n < ACCOUNT_REQUESTS; ++n) {
                    const std::vector<std::string> headers =
                        login ? std::vector<std::string>{}
                              : std::vector<std::string>{"Authorization: Bearer " + tokens[i]};
                    const auto sent = Clock::now();
                    const Reply reply = clients[i]->post(url(), request(login ? "login" : "session", i),
                                                         "application/json", headers);
                    latencies[i].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (reply.status != 200) errors[i] = "status " + std::to_string(reply.status);
                    // The reply is parsed after the latency has been taken, so parsing shows only
                    // in the rate. A body that isn't JSON leaves the old token in place.
                    if (login && reply.status == 200) {
                        const auto document = Json::parse(reply.body);
                        if (document) tokens[i] = Json::get_string(*document, "session_token");
                    }
                }
            });
        for (std::thread& driver : drivers) driver.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        std::vector<double> all;
        for (int i = 0; i < ACCOUNT_CLIENTS; ++i) {
            all.insert(all.end(), latencies[i].begin(), latencies[i].end());
            if (!errors[i].empty()) error = errors[i];
        }
        return measure(all, seconds);
    }
};

void account_requests(benchmark::State& state, bool postgres, bool login) {
    AccountBackend& backend = AccountBackend::of(postgres);
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    // Needed when the session benchmark is run without the log-in one before it. Looking at the
    // first token is enough as a test, because a log-in pass covers all clients. This pass stays
    // out of the timing.
    if (!login && backend.tokens[0].empty()) backend.run(true);
    Measured measured;
    for (auto _ : state) measured = backend.run(login);
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    state.counters["rps"] = measured.per_second;
    state.counters["p99_ms"] = measured.p99_ms;
}

// Pilots of `UPLOADERS` clients upload once per interval each, evenly spread, for two
// intervals (the first round registers them, the second replaces their rows), while the
// other clients read random ranking pages without pause.
struct PilotLoad {
    static constexpr int UPLOADERS = 50;
    static constexpr int PILOTS_PER_UPLOADER = 20;
    static constexpr int PILOTS = UPLOADERS * PILOTS_PER_UPLOADER;
    static constexpr std::chrono::milliseconds INTERVAL{10250};  // the game's sync interval
    static constexpr int ROUNDS = 2;

    // Pads the ids as save_id() does, so each pilot has its own. The round changes only the xp:
    // pilot 12 sends 12000 and then 12100, still below the 13000 of pilot 13, so the second round
    // changes rows without changing their order by xp.
    static std::string pilot_body(int pilot, int round) {
        std::string id = std::to_string(pilot);
        return "{\"version\":80969,\"pilot_id\":\"" + std::string(32 - id.size(), 'b') + id +
               "\",\"auth_key\":\"" + std::string(64 - id.size(), 'c') + id + "\",\"name\":\"Pilot " + id +
               "\",\"stats\":{\"xp\":" + std::to_string(1000 * pilot + 100 * round) +
               ",\"honor\":" + std::to_string(37 * pilot) +
               ",\"npc_points\":10,\"pvp_points\":0,\"deaths\":1},\"missions\":2,\"ship_rating\":3,"
               "\"appearance\":{\"tint\":\"66ccff\",\"model\":\"runner\",\"halo\":\"none\",\"trail\":"
               "\"none\"},"
               "\"gate_mask\":1,\"pilot_points\":4,\"gate_completions\":{\"alpha\":1,\"beta\":0,\"gamma\":0,"
               "\"delta\":0}}";
    }

    struct Result {
        Measured uploads, pages;
        int refused = 0;  // uploads not answered 200
        double host_cpu_ms_per_request = 0.0;
    };

    // Uploads follow a timetable while the remaining clients read as fast as they can. Client
    // numbers 0 to 49 upload and 50 to 63 read, so no connection is shared between threads.
    static Result run(Backend& backend) {
        std::vector<std::vector<double>> upload_ms(UPLOADERS), page_ms(CLIENTS - UPLOADERS);
        // Atomic because all uploaders add to it, whereas page errors have one slot per reader.
        std::atomic<int> refused{0};
        std::atomic<bool> stop{false};
        std::vector<std::string> errors(CLIENTS - UPLOADERS);
        const auto begun = Clock::now();
        const double host_cpu_before = backend.host.cpu_seconds();
        // A division of whole milliseconds: 10250 / 1000 gives 10 ms. Pilot 999 is due 9,990 ms
        // into its round, which leaves 260 ms before the next round begins.
        const auto slot = INTERVAL / PILOTS;
        std::vector<std::thread> drivers;
        for (int c = 0; c < UPLOADERS; ++c)
            drivers.emplace_back([&, c] {
                const std::string url = backend.host.origin() + "/api/pilots?page=0";
                for (int round = 0; round < ROUNDS; ++round)
                    for (int p = 0; p < PILOTS_PER_UPLOADER; ++p) {
                        // Deals the pilots out in turn: client 3 has pilots 3, 53, 103 and so on,
                        // due at 30, 530 and 1,030 ms, so each client uploads every 500 ms.
                        const int pilot = p * UPLOADERS + c;
                        // Due times count from the common start, so delays don't add up. If the
                        // previous upload overran, this returns at once; the latency then counts
                        // from the actual sending, not from the due time.
                        std::this_thread::sleep_until(begun + round * INTERVAL + pilot * slot);
                        const auto sent = Clock::now();
                        const Reply reply = backend.clients[c]->post(url, pilot_body(pilot, round));
                        upload_ms[c].push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                        if (reply.status != 200) ++refused;
                    }
            });
        for (int r = 0; r < CLIENTS - UPLOADERS; ++r)
            drivers.emplace_back([&, r] {
                for (int n = 0; !stop; ++n) {
                    // A fixed sequence that differs by reader: reader 3 asks for pages 3, 10, 17
                    // and so on. 7 and 125 share no factor, so after 125 requests a reader has
                    // asked for each page from 0 to 124 once.
                    const std::string url = backend.host.origin() +
                                            "/api/pilots?page=" + std::to_string((n * 7 + r) % (PILOTS / 8)) +
                                            "&version=80969";
                    const auto sent = Clock::now();
                    const Reply reply = backend.clients[UPLOADERS + r]->get(url);
                    page_ms[r].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (reply.status != 200) errors[r] = "page status " + std::to_string(reply.status);
                }
            });
        // The uploaders are the first 50 threads and end by themselves. Only then may the readers
        // be stopped, so that reading goes on beside every upload; joining a reader before `stop`
        // is set would wait for ever.
        for (int c = 0; c < UPLOADERS; ++c) drivers[c].join();
        stop = true;
        for (std::size_t r = UPLOADERS; r < drivers.size(); ++r) drivers[r].join();
        // A failed page goes into the backend's error and skips the benchmark, while refused
        // uploads are only counted and reported.
        for (const std::string& error : errors)
            if (!error.empty()) backend.error = error;
        const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        const auto flat = [](std::vector<std::vector<double>>& parts) {
            std::vector<double> all;
            for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
            return all;
        };
        std::vector<double> uploads = flat(upload_ms), pages = flat(page_ms);
        const double requests = static_cast<double>(uploads.size() + pages.size());
        // Read after all threads have joined, so it covers the whole load. Uploads and pages share
        // the cost evenly: 4 seconds of processor time over 20,000 requests would be 0.2 ms each.
        const double host_cpu_ms = 1000.0 * (backend.host.cpu_seconds() - host_cpu_before);
        return {measure(uploads, seconds), measure(pages, seconds), refused.load(), host_cpu_ms / requests};
    }
};

void pilots_while_pages_are_read(benchmark::State& state, bool postgres) {
    Backend& backend = Backend::of(postgres);
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    PilotLoad::Result result;
    for (auto _ : state) result = PilotLoad::run(backend);
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    state.counters["pilots"] = PilotLoad::PILOTS;
    // Bound by the timetable rather than by the host: the last upload is due 20.24 seconds in, so
    // 2,000 uploads can't exceed about 99 a second. The page rate is the one free to rise.
    state.counters["upload_rps"] = result.uploads.per_second;
    state.counters["upload_p99_ms"] = result.uploads.p99_ms;
    state.counters["uploads_refused"] = result.refused;
    state.counters["page_rps"] = result.pages.per_second;
    state.counters["page_p99_ms"] = result.pages.p99_ms;
    // The host process alone: PostgreSQL's own processes are not counted.
    state.counters["host_cpu_ms_per_request"] = result.host_cpu_ms_per_request;
}
}  // namespace

// The arguments are postgres, then login. Log-ins are registered before session checks on each
// engine, so the checks normally find their tokens ready.
BENCHMARK_CAPTURE(account_requests, sqlite_login, false, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(account_requests, sqlite_session, false, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(account_requests, postgresql_login, true, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(account_requests, postgresql_session, true, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The arguments are postgres, then save. Three iterations of host and direct saves, 80 per client
// each, take a revision from 1 to 241 if all are accepted.
BENCHMARK_CAPTURE(host_versus_direct, sqlite_load, false, false)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(host_versus_direct, sqlite_save, false, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(host_versus_direct, postgresql_load, true, false)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(host_versus_direct, postgresql_save, true, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(relay_forwarding, alone, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(relay_forwarding, database_stalled, true)->Iterations(1)->Unit(benchmark::kMillisecond);
// One iteration is enough, as a single pass already lasts over 20 seconds. It uses the same
// backend, and so the same host process, as the cloud-save benchmarks of its engine.
BENCHMARK_CAPTURE(pilots_while_pages_are_read, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pilots_while_pages_are_read, postgresql, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
