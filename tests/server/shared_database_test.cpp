// Two vesk-host processes on one PostgreSQL database behave as one service.

#include <gtest/gtest.h>

#include "platform/json.hpp"
#include "server/host_fixture.hpp"

using namespace host_test;

namespace {
// Each round raises the stored revision by one, so the round number doubles as the revision that
// both savers send.
constexpr int ROUNDS = 20;

// The two ids are fixed, so every request in these tests is for the same save. A load returns
// early and ignores `revision` and `sealed`; for a save, `sealed` goes in as raw JSON, not as a
// quoted string.
std::string body(const std::string& operation, int revision, const std::string& sealed) {
    std::string text = "{\"save_id\":\"" + std::string(64, 'd') + "\",\"auth_key\":\"" +
                       std::string(64, '5') + "\",\"operation\":\"" + operation + "\",\"version\":80969";
    if (operation == "load") return text + "}";
    return text + ",\"revision\":" + std::to_string(revision) + ",\"envelope\":" + sealed +
           R"(,"wallet_snapshot":{"account_id":"","amount":1,"debt":0,"revision":0,"total":0}})";
}

// Replies are compared as whole strings, so the key order and spacing here must come back
// unchanged.
std::string sealed(int n) { return "{\"format\":1,\"n\":" + std::to_string(n) + "}"; }

// Declaration order matters: the certificate is made inside the folder, so the folder comes first,
// and destruction runs backwards, hosts before the cluster and the folder.
class SharedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        ASSERT_TRUE(cluster.up()) << "PostgreSQL is not installed or its cluster did not start";
        for (int i = 0; i < 2; ++i) {
            // The hosts get separate data folders but one connection string, so a save can only
            // cross over through PostgreSQL.
            std::vector<std::string> flags =
                host_flags(folder.path() / ("data-" + std::to_string(i)), certificate, cluster.connection());
            // The contention test sends 61 requests in quick succession, and a refusal for their
            // rate would count as neither winner nor conflict.
            flags.insert(flags.end(), {"--rate", "1000", "--burst", "1000"});
            ASSERT_TRUE(hosts[i].start(flags, folder.path() / ("host-" + std::to_string(i) + ".log")));
        }
    }

    std::string url(int i) const { return hosts[i].origin() + "/api/cloud-save"; }

    TempFolder folder;
    Certificate certificate{folder.path()};
    PostgresCluster cluster;
    HostProcess hosts[2];
};

TEST_F(SharedDatabaseTest, ASaveThroughOneHostLoadsThroughTheOther) {
    TestClient client(certificate.certificate);
    ASSERT_EQ(client.post(url(0), body("save", 0, sealed(1))).status, 200);
    const Reply loaded = client.post(url(1), body("load", 0, ""));
    ASSERT_EQ(loaded.status, 200);
    EXPECT_EQ(loaded.body, "{\"revision\":1,\"envelope\":" + sealed(1) + "}");
}

TEST_F(SharedDatabaseTest, ConcurrentSavesOfOneRevisionHaveExactlyOneWinner) {
    TestClient first(certificate.certificate), second(certificate.certificate);
    // Leaves revision 1 in the database, which is what round 1 sends as the revision it builds on.
    ASSERT_EQ(first.post(url(0), body("save", 0, sealed(0))).status, 200);
    for (int round = 1; round <= ROUNDS; ++round) {
        // Empty means no reply yet, which a plain number could not tell from a failed request's
        // status.
        std::optional<long> statuses[2];
        TestClient* clients[2] = {&first, &second};
        // Both posts start before either client is waited on, so the saves overlap. Their
        // envelopes differ (10 and 11 in round 1), so the stored one tells who won.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(clients[i]->client().post(
                url(i), body("save", round, sealed(round * 10 + i)), {"Content-Type: application/json"},
                [&statuses, i](const HttpResult& result) { statuses[i] = result.status; }));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The clients take turns of at most 5 ms, so neither request stands still while the other
        // is waited for.
        while ((!statuses[0] || !statuses[1]) && std::chrono::steady_clock::now() < deadline)
            for (TestClient* client : clients) client->client().wait(std::chrono::milliseconds(5));
        ASSERT_TRUE(statuses[0] && statuses[1]) << "round " << round;
        const int winners = (*statuses[0] == 200) + (*statuses[1] == 200);
        const int conflicts = (*statuses[0] == 409) + (*statuses[1] == 409);
        EXPECT_EQ(winners, 1) << "round " << round;
        EXPECT_EQ(conflicts, 1) << "round " << round;
        // The winner's envelope is what is stored, at exactly one revision more.
        const Reply loaded = first.post(url(round % 2), body("load", 0, ""));
        const int winner = *statuses[0] == 200 ? 0 : 1;
        // The load alternates between the hosts, so the result must be visible through both. If
        // host 1 wins round 3, the load gives revision 4 and envelope 31.
        EXPECT_EQ(loaded.body, "{\"revision\":" + std::to_string(round + 1) +
                                   ",\"envelope\":" + sealed(round * 10 + winner) + "}")
            << "round " << round;
    }
}
}  // namespace
