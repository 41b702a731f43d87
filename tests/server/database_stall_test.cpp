// A database that stops answering holds only the cloud saves: a SQLite write lock held by
// another process, and a PostgreSQL server stopped outright (SIGSTOP, as behind a cut-off
// network). Meanwhile the manifest, the update page and a paired /relay room are served while
// a save still waits; each save is answered 503 with Retry-After within its time-out, and the
// room keeps forwarding through a stall longer than the relay's idle limit and after it. A host
// started against a database that takes the connection and never speaks gives up in its
// connect time-out.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "network/relay_server.hpp"
#include "server/host_fixture.hpp"
#include "server/package_fixture.hpp"
#include "server/postgres_database.hpp"
#include "server/raw_connection.hpp"
#include "server/relay_peer.hpp"
#include "server/sqlite_lock_holder.hpp"

using namespace host_test;

namespace {
using Clock = std::chrono::steady_clock;

constexpr int DATABASE_TIMEOUT_SECONDS = 3;
// Longer than the relay's idle limit: a stall reaching the relay would drop the room.
constexpr auto STALL = std::chrono::duration<double>(RelayServer::IDLE_LIMIT + 1.0);
constexpr auto AFTER_STALL = std::chrono::seconds(20);
constexpr auto CALL_PERIOD = std::chrono::milliseconds(20);

const std::string SAVE_ID(64, 'c');
const std::string AUTH_KEY(64, '7');

std::string save_body(int revision) {
    return "{\"save_id\":\"" + SAVE_ID + "\",\"auth_key\":\"" + AUTH_KEY +
           "\",\"operation\":\"save\",\"version\":80969,\"revision\":" + std::to_string(revision) +
           R"(,"envelope":{"format":1,"n":1},"wallet_snapshot":{"account_id":"","amount":1,"debt":0,"revision":0,"total":0}})";
}

std::string post_request(const std::string& body) {
    return "POST /api/cloud-save HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string get_request(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How the database stalls: SQLite's write lock held by another process; PostgreSQL stopped
// outright; PostgreSQL up but its table locked by another session, so its own statement
// time-out ends the wait.
enum class Engine { Sqlite, Postgres, PostgresLocked };

std::string engine_name(Engine engine) {
    if (engine == Engine::Sqlite) return "Sqlite";
    return engine == Engine::Postgres ? "Postgres" : "PostgresLocked";
}

class DatabaseStallTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        const fs::path packages = folder.path() / "packages";
        fs::create_directories(packages);
        write_file(packages / "build-80970.apk", android_package());
        write_file(packages / "build-80970.version", "8.9.7.0\n");
        std::vector<std::string> flags = {"--plain-http",
                                          "--bind",
                                          "127.0.0.1",
                                          "--data",
                                          data().string(),
                                          "--packages",
                                          packages.string(),
                                          "--rate",
                                          "1000",
                                          "--burst",
                                          "1000",
                                          "--database-timeout",
                                          std::to_string(DATABASE_TIMEOUT_SECONDS)};
        if (GetParam() != Engine::Sqlite) {
            cluster.emplace();
            ASSERT_TRUE(cluster->up()) << "PostgreSQL is not installed or its cluster did not start";
            flags.insert(flags.end(), {"--database", cluster->connection()});
        }
        ASSERT_TRUE(host.start(flags, log_file()));
        first.emplace(loop, host.port());
        second.emplace(loop, host.port());
    }
    void TearDown() override {
        if (cluster) cluster->resume();
    }

    fs::path data() const { return folder.path() / "data"; }
    fs::path log_file() const { return folder.path() / "host.log"; }

    std::string ask(const std::string& request, int read_seconds = 10) {
        RawConnection connection("127.0.0.1", host.port(), read_seconds);
        if (!connection.open() || !connection.send(request)) return "(not connected)";
        return connection.status_line();
    }

    void stall() {
        if (GetParam() == Engine::Sqlite) {
            lock.emplace(data());
            ASSERT_TRUE(lock->holding());
        } else if (GetParam() == Engine::Postgres) {
            ASSERT_TRUE(cluster->pause());
        } else {
            std::string error;
            table_lock = PostgresDatabase::open(cluster->connection(), DatabaseTimeouts{}, error);
            ASSERT_TRUE(table_lock) << error;
            std::int64_t changed = 0;
            ASSERT_TRUE(
                table_lock->begin(error) &&
                table_lock->execute("LOCK TABLE cloud_saves IN ACCESS EXCLUSIVE MODE", {}, changed, error))
                << error;
        }
    }
    void end_stall() {
        if (lock) lock->let_go();
        if (cluster) cluster->resume();
        if (table_lock) table_lock->rollback();
    }
    // What the host's log must hold for a save that timed out: the database's own words, or
    // ours for a server that said none.
    std::string logged_failure() const {
        if (GetParam() == Engine::Sqlite) return "vesk-host: database: database is locked";
        if (GetParam() == Engine::Postgres)
            return "vesk-host: database: the database did not answer within 3 s";
        return "vesk-host: database: canceling statement due to statement timeout (57014)";
    }

    // One exchange in the room: the host's call reaches the guest, and the quiet guest says it is there.
    bool room_talks() { return forwards(*first, *second) && second->alive(); }

    struct SaveRun {
        std::string reply;          // the whole reply, or "" when none came
        bool others_first = false;  // a round of the others was answered while the save still waited
    };

    // Sends a save and, until it is answered, asks for the manifest and the update page and
    // keeps the room talking. The reply must come within a few seconds past the database
    // time-out.
    SaveRun save_while_others_run(const std::string& body) {
        RawConnection save("127.0.0.1", host.port());
        if (!save.open() || !save.send(post_request(body))) return {};
        SaveRun run;
        const auto limit = Clock::now() + std::chrono::seconds(DATABASE_TIMEOUT_SECONDS + 5);
        for (int round = 0; save.silent() && Clock::now() < limit; ++round) {
            EXPECT_EQ(ask(get_request("/app-version.json")), "HTTP/1.1 200 OK") << "round " << round;
            EXPECT_EQ(ask(get_request("/update/")), "HTTP/1.1 200 OK") << "round " << round;
            EXPECT_TRUE(room_talks()) << "round " << round;
            if (round == 0) run.others_first = save.silent();
            std::this_thread::sleep_for(CALL_PERIOD);
        }
        run.reply = save.read_all();
        return run;
    }

    TempFolder folder;
    std::optional<PostgresCluster> cluster;
    std::optional<SqliteLockHolder> lock;
    std::unique_ptr<PostgresDatabase> table_lock;
    HostProcess host;
    NetLoop loop;
    std::optional<RelayPeer> first, second;  // a paired room's host and guest
};

TEST_P(DatabaseStallTest, OnlyTheSavesWaitAndTheRelayRoomForwardsThroughout) {
    ASSERT_EQ(ask(post_request(save_body(0))), "HTTP/1.1 200 OK");
    ASSERT_TRUE(pair_by_code(*first, *second));

    stall();
    const auto stalled = Clock::now();
    int saves = 0;
    while (saves < 2 || Clock::now() - stalled < STALL) {
        const SaveRun run = save_while_others_run(save_body(1));
        EXPECT_EQ(run.reply.substr(0, run.reply.find("\r\n")), "HTTP/1.1 503 Service Unavailable")
            << "save " << saves;
        EXPECT_NE(run.reply.find("\r\nRetry-After: "), std::string::npos) << run.reply;
        EXPECT_TRUE(run.others_first) << "save " << saves << " held the other requests back";
        ++saves;
    }
    end_stall();

    // The database answers again: the next save lands.
    std::string reply;
    for (int tries = 0; tries < 10 && reply.rfind("HTTP/1.1 200 OK", 0) != 0; ++tries)
        reply = save_while_others_run(save_body(1)).reply;
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 200 OK");

    const auto recovered = Clock::now();
    for (int calls = 0; Clock::now() - recovered < AFTER_STALL; ++calls) {
        ASSERT_TRUE(room_talks()) << "call " << calls << " after the stall";
        std::this_thread::sleep_for(CALL_PERIOD);
    }
    EXPECT_NE(read_text(log_file()).find(logged_failure()), std::string::npos) << read_text(log_file());
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseStallTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres, Engine::PostgresLocked),
                         [](const auto& info) { return engine_name(info.param); });

// A listener that completes TCP handshakes and never reads: a database that accepts and never answers.
class SilentListener {
public:
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 16) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            bound_port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (fd >= 0) ::close(fd);
    }
    int port() const { return bound_port; }

private:
    int fd = -1;
    int bound_port = 0;
};

TEST(DatabaseStart, ADatabaseThatNeverAnswersEndsTheStartWithinTheConnectTimeOut) {
    TempFolder folder;
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    HostProcess host;
    const fs::path log = folder.path() / "host.log";
    const std::string connection =
        "host=127.0.0.1 port=" + std::to_string(silent.port()) + " dbname=vesk user=vesk";
    EXPECT_FALSE(
        host.start({"--plain-http", "--bind", "127.0.0.1", "--data", (folder.path() / "data").string(),
                    "--database", connection, "--database-connect-timeout", "1"},
                   log));
    EXPECT_EQ(host.exit_code(), std::optional<int>(1));
    EXPECT_EQ(read_text(log), "vesk-host: cannot start: the database did not answer within 1 s\n");
}
}  // namespace
