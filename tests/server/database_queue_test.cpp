// The database queue as the router uses it, on a database that answers only when told: a
// save behind a stalled one waits its time-out in the queue and is answered 503 without
// reaching the database, one past the queue's capacity is answered 503 at once, and each job
// is given what is left of its time-out to wait.

#include "server/database_queue.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "server/host_router.hpp"

namespace {
using namespace std::chrono_literals;

// Every write transaction waits at `begin` until the test opens the gate.
class GatedDatabase final : public Database {
public:
    bool begin(std::string&) override {
        std::unique_lock lock(guard);
        ++begun;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        return true;
    }
    bool commit(std::string&) override { return true; }
    void rollback() override {}
    bool lock_schema(std::string&) override { return true; }
    bool execute(std::string_view, std::span<const SqlParam>, std::int64_t& rows, std::string&) override {
        rows = 1;
        return true;
    }
    bool query(std::string_view, std::span<const SqlParam>, std::vector<SqlRow>& rows,
               std::string&) override {
        rows.clear();
        return true;
    }
    std::string_view row_lock() const override { return ""; }
    std::string_view engine() const override { return "gated"; }
    void limit_wait(std::chrono::milliseconds limit) override {
        std::lock_guard lock(guard);
        limits.push_back(limit);
    }

    void wait_until_begun(int count) {
        std::unique_lock lock(guard);
        changed.wait(lock, [&] { return begun >= count; });
    }
    void let_through() {
        std::lock_guard lock(guard);
        open = true;
        changed.notify_all();
    }

    std::mutex guard;
    std::condition_variable changed;
    bool open = false;
    int begun = 0;
    std::vector<std::chrono::milliseconds> limits;
};

// One request's answer, awaited from the test's thread.
class Awaited {
public:
    HttpServer::Reply reply() {
        return [this](HttpResponse response) {
            std::lock_guard lock(guard);
            answer = std::move(response);
            arrived.notify_all();
        };
    }
    HttpResponse wait() {
        std::unique_lock lock(guard);
        arrived.wait(lock, [this] { return answer.has_value(); });
        return *answer;
    }
    bool answered() {
        std::lock_guard lock(guard);
        return answer.has_value();
    }

private:
    std::mutex guard;
    std::condition_variable arrived;
    std::optional<HttpResponse> answer;
};

std::string header(const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return "";
}

HttpRequest save_request(char id) {
    HttpRequest request;
    request.method = "POST";
    request.target = "/api/cloud-save";
    request.client = "127.0.0.1";
    request.content_type = "application/json";
    request.body =
        "{\"save_id\":\"" + std::string(64, id) + "\",\"auth_key\":\"" + std::string(64, '7') +
        "\",\"operation\":\"save\",\"version\":80969,\"revision\":0,\"envelope\":{\"format\":1},"
        "\"wallet_snapshot\":{\"account_id\":\"\",\"amount\":1,\"debt\":0,\"revision\":0,\"total\":0}}";
    return request;
}

TEST(DatabaseQueue, ASaveBehindAStalledOneIsRefusedAfterItsTimeOutAndOnePastTheCapacityAtOnce) {
    constexpr auto TIME_OUT = 200ms;
    auto gated = std::make_unique<GatedDatabase>();
    GatedDatabase& database = *gated;
    std::vector<std::unique_ptr<Database>> connections;
    connections.push_back(std::move(gated));
    DatabaseQueue queue(std::move(connections), 1, TIME_OUT);
    HostSettings settings;
    settings.rate_burst = 100;
    std::ostringstream access;
    AccessLog log(access);
    HostRouter router(settings, queue, log, [] { return true; });

    Awaited stalled, waiting, refused;
    router.handle(save_request('a'), stalled.reply());
    database.wait_until_begun(1);  // the one worker is held
    router.handle(save_request('b'), waiting.reply());
    const auto queued_by = std::chrono::steady_clock::now();
    router.handle(save_request('c'), refused.reply());

    const HttpResponse full = refused.wait();
    EXPECT_EQ(full.status, 503);
    EXPECT_EQ(header(full, "Retry-After"), std::to_string(HostRouter::RETRY_AFTER_SECONDS));
    EXPECT_FALSE(waiting.answered()) << "the queued save was answered while the worker was held";

    // Let go only once the queued save's time is up: it must not reach the database then.
    std::this_thread::sleep_until(queued_by + TIME_OUT);
    database.let_through();
    EXPECT_EQ(stalled.wait().status, 200);
    const HttpResponse late = waiting.wait();
    EXPECT_EQ(late.status, 503);
    EXPECT_EQ(header(late, "Retry-After"), std::to_string(HostRouter::RETRY_AFTER_SECONDS));
    std::lock_guard lock(database.guard);
    EXPECT_EQ(database.begun, 1);
    ASSERT_EQ(database.limits.size(), 1u);
    EXPECT_GT(database.limits[0], 0ms);
    EXPECT_LE(database.limits[0], TIME_OUT) << "a job waits no longer than its time-out";
}
}  // namespace
