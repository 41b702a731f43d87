// vesk-host killed with SIGKILL in the middle of a stream of saves, again and again: after
// each restart every acknowledged revision is there, whole, and nothing was applied twice.

#include <gtest/gtest.h>

#include <random>

#include "platform/json.hpp"
#include "server/host_fixture.hpp"

using namespace host_test;

namespace {
constexpr int KILLS = 100;
constexpr int WRITERS = 4;
constexpr int ENVELOPE_PAD = 20000;  // big enough that a torn write could not pass for a whole one

std::string save_id(int writer) { return std::string(63, 'a') + std::to_string(writer); }
const std::string AUTH_KEY(64, '7');

// Each (writer, revision) has its own envelope, so what is stored names the save that made it.
std::string sealed(int writer, std::int64_t revision) {
    return "{\"writer\":" + std::to_string(writer) + ",\"revision\":" + std::to_string(revision) +
           ",\"pad\":\"" + std::string(ENVELOPE_PAD, static_cast<char>('a' + (revision % 26))) + "\"}";
}

std::string request(int writer, const std::string& operation, std::int64_t revision) {
    std::string text = "{\"save_id\":\"" + save_id(writer) + "\",\"auth_key\":\"" + AUTH_KEY +
                       "\",\"operation\":\"" + operation + "\",\"version\":80969";
    if (operation == "load") return text + "}";
    return text + ",\"revision\":" + std::to_string(revision) +
           ",\"envelope\":" + sealed(writer, revision + 1) +
           R"(,"wallet_snapshot":{"account_id":"","amount":1,"debt":0,"revision":0,"total":0}})";
}

struct Writer {
    std::int64_t acknowledged = 0;  // the newest revision the host confirmed
    bool in_flight = false;         // a save was sent and not yet confirmed (it may have committed)
    bool waiting = false;
};

class HostCrashTest : public ::testing::TestWithParam<std::string> {};

TEST_P(HostCrashTest, EveryAcknowledgedSaveSurvivesAKillWholeAndOnce) {
    TempFolder folder;
    Certificate certificate(folder.path());
    ASSERT_TRUE(certificate.made);
    std::optional<PostgresCluster> cluster;
    if (GetParam() == "postgresql") {
        cluster.emplace();
        ASSERT_TRUE(cluster->up()) << "PostgreSQL is not installed or its cluster did not start";
    }
    std::vector<std::string> flags =
        host_flags(folder.path() / "data", certificate, cluster ? cluster->connection() : "");
    flags.insert(flags.end(), {"--rate", "100000", "--burst", "100000"});
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < WRITERS; ++i)
        clients.push_back(std::make_unique<TestClient>(certificate.certificate));
    Writer writers[WRITERS];
    std::mt19937 random(24);
    std::uniform_int_distribution<int> stream_length(1, 40);  // milliseconds before the kill

    for (int kill = 0; kill < KILLS; ++kill) {
        HostProcess host;
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log")) << "restart " << kill;
        const std::string url = host.origin() + "/api/cloud-save";
        // After a restart: the store holds the acknowledged revision, or one more when the
        // save in flight committed before the kill, and always the envelope of that save.
        for (int w = 0; w < WRITERS; ++w) {
            const Reply loaded = clients[w]->post(url, request(w, "load", 0));
            const std::int64_t acknowledged = writers[w].acknowledged;
            if (acknowledged == 0 && loaded.status == 404) continue;
            ASSERT_EQ(loaded.status, 200) << "restart " << kill << " writer " << w;
            const auto document = Json::parse(loaded.body);
            ASSERT_TRUE(document) << "restart " << kill;
            const std::int64_t stored = Json::get_int(*document, "revision");
            EXPECT_TRUE(stored == acknowledged || (writers[w].in_flight && stored == acknowledged + 1))
                << "restart " << kill << " writer " << w << ": stored " << stored << ", acknowledged "
                << acknowledged;
            EXPECT_EQ(loaded.body,
                      "{\"revision\":" + std::to_string(stored) + ",\"envelope\":" + sealed(w, stored) + "}")
                << "restart " << kill << " writer " << w << ": the stored envelope is not the one saved";
            writers[w].acknowledged = stored;
            writers[w].in_flight = false;
        }
        const auto kill_at =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(stream_length(random));
        while (std::chrono::steady_clock::now() < kill_at) {
            for (int w = 0; w < WRITERS; ++w) {
                Writer& writer = writers[w];
                if (writer.waiting) continue;
                writer.in_flight = true;
                writer.waiting = clients[w]->client().post(
                    url, request(w, "save", writer.acknowledged), {"Content-Type: application/json"},
                    [&writer](const HttpResult& result) {
                        writer.waiting = false;
                        if (result.status != 200) return;
                        const auto reply = Json::parse(result.body);
                        writer.acknowledged = Json::get_int(*reply, "revision");
                        writer.in_flight = false;
                    });
            }
            for (auto& client : clients) client->client().wait(std::chrono::milliseconds(1));
        }
        host.kill_now();
        for (int w = 0; w < WRITERS; ++w) {
            clients[w]->client().cancel();
            writers[w].waiting = false;
        }
    }
    std::int64_t total = 0;
    for (const Writer& writer : writers) total += writer.acknowledged;
    EXPECT_GT(total, KILLS) << "the stream should get saves through between kills";
}

INSTANTIATE_TEST_SUITE_P(Backends, HostCrashTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
}  // namespace
