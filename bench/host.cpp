// Cloud-save load and save through a real vesk-host on loopback, 64 keep-alive HTTPS clients
// at once, on SQLite and on PostgreSQL, beside the same store operations run directly on the
// database with no HTTP (the limit the host could reach). Each benchmark reports requests per
// second and the p99 latency of both, and the ratio of the host's rate to the direct one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/json.hpp"
#include "server/cloud_save_store.hpp"
#include "server/database.hpp"
#include "server/host_fixture.hpp"

using namespace host_test;

namespace {
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 64;
constexpr int REQUESTS_PER_CLIENT = 40;
constexpr std::size_t ENVELOPE_BYTES = 4096;  // a sealed progress bundle of a young profile

std::string save_id(int client) {
    std::string id = std::to_string(client);
    return std::string(64 - id.size(), 'a') + id;
}
const std::string AUTH_KEY(64, '3');
const std::string ENVELOPE = "{\"format\":1,\"data\":\"" + std::string(ENVELOPE_BYTES, 'q') + "\"}";

std::string body(int client, bool save, std::int64_t revision) {
    std::string text = "{\"save_id\":\"" + save_id(client) + "\",\"auth_key\":\"" + AUTH_KEY +
                       "\",\"operation\":\"" + (save ? "save" : "load") + "\",\"version\":80969";
    if (!save) return text + "}";
    return text + ",\"revision\":" + std::to_string(revision) + ",\"envelope\":" + ENVELOPE +
           R"(,"wallet_snapshot":{"account_id":"","amount":1,"debt":0,"revision":0,"total":0}})";
}

struct Measured {
    double per_second = 0.0;
    double p99_ms = 0.0;
};

Measured measure(std::vector<double>& latencies_ms, double seconds) {
    std::sort(latencies_ms.begin(), latencies_ms.end());
    const std::size_t at = std::min(latencies_ms.size() - 1, latencies_ms.size() * 99 / 100);
    return {static_cast<double>(latencies_ms.size()) / seconds, latencies_ms[at]};
}

// One host process and one direct connection per engine, kept for the whole run.
struct Backend {
    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
    std::unique_ptr<Database> direct;
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<std::int64_t> revisions = std::vector<std::int64_t>(CLIENTS, 0);
    std::string error;

    explicit Backend(bool postgres) {
        if (postgres) cluster.emplace();
        if (!certificate.made || (cluster && !cluster->up())) {
            error = "no certificate or no PostgreSQL cluster";
            return;
        }
        const std::string connection = cluster ? cluster->connection() : "";
        std::vector<std::string> flags = host_flags(folder.path() / "data", certificate, connection);
        flags.insert(flags.end(), {"--rate", "1000000", "--burst", "1000000"});
        if (!host.start(flags, folder.path() / "host.log")) {
            error = "vesk-host did not start";
            return;
        }
        direct = open_database((folder.path() / "data").string(), connection, DatabaseTimeouts{}, error);
        for (int i = 0; i < CLIENTS; ++i)
            clients.push_back(std::make_unique<TestClient>(certificate.certificate));
    }

    static Backend& of(bool postgres) {
        static std::map<bool, std::unique_ptr<Backend>> made;
        auto& backend = made[postgres];
        if (!backend) backend = std::make_unique<Backend>(postgres);
        return *backend;
    }

    // Every client sends its requests back to back, all of them at once.
    Measured through_host(bool save) {
        const std::string url = host.origin() + "/api/cloud-save";
        std::vector<double> latencies;
        std::vector<int> left(CLIENTS, REQUESTS_PER_CLIENT);
        std::vector<Clock::time_point> sent(CLIENTS);
        int running = 0;
        std::function<void(int)> start_one = [&](int i) {
            sent[i] = Clock::now();
            ++running;
            clients[i]->client().post(
                url, body(i, save, revisions[i]), {"Content-Type: application/json"},
                [&, i](const HttpResult& result) {
                    --running;
                    latencies.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent[i]).count());
                    if (result.status != 200) error = "status " + std::to_string(result.status);
                    if (save && result.status == 200) ++revisions[i];
                    if (--left[i] > 0) start_one(i);
                });
        };
        const auto begun = Clock::now();
        for (int i = 0; i < CLIENTS; ++i) start_one(i);
        while (running > 0)
            for (auto& client : clients) client->client().poll();
        return measure(latencies, std::chrono::duration<double>(Clock::now() - begun).count());
    }

    // The same operations on one connection, as the host's one thread runs them.
    Measured direct_store(bool save) {
        std::vector<double> latencies;
        const auto begun = Clock::now();
        for (int n = 0; n < REQUESTS_PER_CLIENT; ++n)
            for (int i = 0; i < CLIENTS; ++i) {
                Refusal refusal;
                const auto request = CloudSaveRequest::parse(body(i, save, revisions[i]), refusal);
                const auto sent = Clock::now();
                const auto outcome = CloudSaveStore::run(*direct, *request, 0);
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (outcome.status != 200) error = "direct status " + std::to_string(outcome.status);
                if (save && outcome.status == 200) ++revisions[i];
            }
        return measure(latencies, std::chrono::duration<double>(Clock::now() - begun).count());
    }

    void create_saves() {
        for (int i = 0; i < CLIENTS; ++i)
            if (revisions[i] == 0) {
                const Reply reply = clients[i]->post(host.origin() + "/api/cloud-save", body(i, true, 0));
                if (reply.status == 200) revisions[i] = 1;
            }
    }
};

void host_versus_direct(benchmark::State& state, bool postgres, bool save) {
    Backend& backend = Backend::of(postgres);
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    backend.create_saves();
    Measured host, direct;
    for (auto _ : state) {
        host = backend.through_host(save);
        direct = backend.direct_store(save);
    }
    if (!backend.error.empty()) return state.SkipWithError(backend.error.c_str());
    state.counters["host_rps"] = host.per_second;
    state.counters["host_p99_ms"] = host.p99_ms;
    state.counters["direct_rps"] = direct.per_second;
    state.counters["direct_p99_ms"] = direct.p99_ms;
    state.counters["host_to_direct"] = host.per_second / direct.per_second;
}
}  // namespace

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
