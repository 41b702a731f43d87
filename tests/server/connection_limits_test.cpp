// A real host under hostile connections: one address flooding it stops at its own cap while
// another address is served, slow senders are cut off, bodies still arriving share a memory
// budget, and broken requests are answered instead of dropped. Whatever the connection layer
// turns away reaches the access log as one line, like any request, and carries no secret.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/json.hpp"
#include "server/host_fixture.hpp"
#include "server/package_fixture.hpp"
#include "server/raw_connection.hpp"

using namespace host_test;

namespace {
// The cap is passed to the host as a flag and also drives the loop that fills it, so the two stay
// equal.
constexpr int PER_CLIENT = 8;
const char* const FLOODER = "127.0.0.1";
const char* const NEIGHBOUR = "127.0.0.2";

// A save at revision 0 creates, so on a fresh data folder the host answers it with 200.
const std::string SAVE_BODY =
    "{\"save_id\":\"" + std::string(64, 'a') + "\",\"auth_key\":\"" + std::string(64, 'b') +
    "\",\"operation\":\"save\",\"version\":80969,\"revision\":0,\"envelope\":{\"format\":1,\"size\":100,"
    "\"iv\":\"00112233445566778899aabbccddeeff\",\"data\":\"q==\",\"mac\":\"" +
    std::string(64, 'e') +
    "\"},\"wallet_snapshot\":{\"account_id\":\"\",\"amount\":120,\"debt\":0,\"revision\":0,\"total\":0}}";

std::string post_request(const std::string& path, const std::string& body) {
    // The length is counted from the body itself, so the host knows where the request ends.
    // Connection: close asks it not to wait for another one.
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string get_request(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// There is no SetUp: a test calls start with the limits it is about, and the host does not run
// before that.
class ConnectionLimitsTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& extra) {
        const fs::path packages = folder.path() / "packages";
        fs::create_directories(packages);
        write_file(packages / "build-80970.apk", android_package());
        write_file(packages / "build-80970.version", "8.9.7.0\n");
        // The rate and burst of 1000 keep the request rate limit out of the way, so a refusal in
        // these tests comes from the connection limits. The test's own flags are added at the end.
        std::vector<std::string> flags = {
            "--plain-http", "--bind",          "127.0.0.1", "--data", (folder.path() / "data").string(),
            "--packages",   packages.string(), "--rate",    "1000",   "--burst",
            "1000"};
        flags.insert(flags.end(), extra.begin(), extra.end());
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log"));
    }

    std::string ask(const char* source, const std::string& request) {
        RawConnection connection(source, host.port());
        // This text equals no status line, so a failed connect or send shows up in the caller's
        // comparison.
        if (!connection.open() || !connection.send(request)) return "(not connected)";
        return connection.status_line();
    }

    // The access log's lines that name this refusal.
    std::vector<Value> logged_refusals(const std::string& refusal) const {
        // The whole log is read again on each call, so a count covers everything since the host
        // started. Lines that do not parse as JSON are passed over.
        std::ifstream in(folder.path() / "host.log");
        std::vector<Value> found;
        for (std::string line; std::getline(in, line);)
            if (const auto entry = Json::parse(line); entry && Json::get_string(*entry, "refusal") == refusal)
                found.push_back(*entry);
        return found;
    }

    std::string log_text() const {
        std::ifstream in(folder.path() / "host.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Members are destroyed in reverse order, so the host goes before the folder that holds its
    // data and its log.
    TempFolder folder;
    HostProcess host;
};

TEST_F(ConnectionLimitsTest, OneAddressStopsAtItsCapWhileAnotherAddressIsServed) {
    start({"--max-connections-per-client", std::to_string(PER_CLIENT)});
    // Each holds its slot with half a header, as a byte-a-second client would.
    std::vector<std::unique_ptr<RawConnection>> held;
    // The request line is sent without the blank line that ends a header, so the host keeps
    // waiting for the rest. The vector keeps the connections alive, because a slot is taken only
    // while its connection stays open.
    for (int i = 0; i < PER_CLIENT; ++i) {
        held.push_back(std::make_unique<RawConnection>(FLOODER, host.port()));
        ASSERT_TRUE(held.back()->open() && held.back()->send("GET /app-version.json HTTP/1.1\r\n"));
    }
    // These are connections 9 to 12 from the same address, and each must be closed while the first
    // eight stay open.
    for (int i = 0; i < 4; ++i) {
        RawConnection over(FLOODER, host.port());
        EXPECT_TRUE(over.closed_by_host())
            << "connection " << PER_CLIENT + i + 1 << " from one address was held";
    }

    // Eight connections are still held at this point, so the answer shows that the cap counts by
    // address.
    EXPECT_EQ(ask(NEIGHBOUR, post_request("/api/cloud-save", SAVE_BODY)), "HTTP/1.1 200 OK");
    EXPECT_EQ(ask(NEIGHBOUR, get_request("/app-version.json")), "HTTP/1.1 200 OK");

    // The flooder's own connections were held, not dropped: finishing a header gets a reply.
    ASSERT_TRUE(held.front()->send("Host: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(held.front()->status_line(), "HTTP/1.1 200 OK");
}

TEST_F(ConnectionLimitsTest, MalformedRequestsAndOversizedHeadersAreAnswered) {
    start({});
    // The three requests fail on a line that is no request, a length that is no number, and a
    // header of more than 40,000 bytes. The first two get 400 and the last 431.
    EXPECT_EQ(ask(NEIGHBOUR, "NOT AN HTTP REQUEST\r\n\r\n"), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(ask(NEIGHBOUR, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ten\r\n\r\n"),
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(ask(NEIGHBOUR, "GET / HTTP/1.1\r\nX-Padding: " + std::string(40000, 'p') + "\r\n\r\n"),
              "HTTP/1.1 431 Request Header Fields Too Large");
    // The host still serves after all of them.
    EXPECT_EQ(ask(NEIGHBOUR, get_request("/app-version.json")), "HTTP/1.1 200 OK");
}

TEST_F(ConnectionLimitsTest, ConnectionsRefusedAtTheCapsAreLoggedOneLineEach) {
    start({"--max-connections", "4", "--max-connections-per-client", "2"});
    std::vector<std::unique_ptr<RawConnection>> held;
    const auto hold = [&](const char* source) {
        held.push_back(std::make_unique<RawConnection>(source, host.port()));
        return held.back()->open() && held.back()->send("GET /app-version.json HTTP/1.1\r\n");
    };
    ASSERT_TRUE(hold(FLOODER) && hold(FLOODER));
    RawConnection over_its_own(FLOODER, host.port());
    ASSERT_TRUE(over_its_own.closed_by_host());
    ASSERT_TRUE(hold(NEIGHBOUR) && hold(NEIGHBOUR));
    RawConnection over_the_total("127.0.0.4", host.port());
    ASSERT_TRUE(over_the_total.closed_by_host());

    const struct {
        const char* refusal;
        const char* client;
    } expected[] = {{"client_connection_limit", FLOODER}, {"server_connection_limit", "127.0.0.4"}};
    for (const auto& row : expected) {
        // The count must be 1 before lines[0] is read, and a second line for the same refusal
        // fails here too.
        const std::vector<Value> lines = logged_refusals(row.refusal);
        ASSERT_EQ(lines.size(), 1u) << row.refusal << "\n" << log_text();
        EXPECT_EQ(Json::get_string(lines[0], "client"), row.client) << row.refusal;
        // Closed unanswered: no status was sent.
        EXPECT_EQ(Json::get_int(lines[0], "status", -1), 0) << row.refusal;
        // The default of -1 tells a missing field from a logged 0.
        EXPECT_EQ(Json::get_int(lines[0], "bytes", -1), 0) << row.refusal;
    }
}

TEST_F(ConnectionLimitsTest, RequestsTheConnectionLayerAnswersAreLoggedOneLineEach) {
    // The budget of 1024 bytes is below the announced 2000, so a single request is enough to get
    // 503, without sending a byte of its body.
    start({"--max-pending-bodies", "1024"});
    // The secret is placed in a header line of the first request and in the query of the other
    // two, places a log line might copy from.
    const std::string secret(64, '9');
    // Method and path are expected as empty texts in the first two rows. The reads below default
    // to (none), so a line that leaves the fields out does not match.
    const struct {
        const char* client;
        std::string request;
        std::string status_line;
        const char* refusal;
        const char* method;  // logged only when the header was read whole
        const char* path;
    } cases[] = {
        {"127.0.0.2", "NOT AN HTTP REQUEST\r\nAuthorization: Bearer " + secret + "\r\n\r\n",
         "HTTP/1.1 400 Bad Request", "malformed_request", "", ""},
        {"127.0.0.3",
         "GET /app-version.json?key=" + secret + " HTTP/1.1\r\nX-Padding: " + std::string(40000, 'p') +
             "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large", "header_too_large", "", ""},
        // A body larger than every body still arriving may hold.
        {"127.0.0.4",
         "POST /api/cloud-save?auth_key=" + secret +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 2000\r\n\r\n",
         "HTTP/1.1 503 Service Unavailable", "busy", "POST", "/api/cloud-save"},
    };
    for (const auto& row : cases) {
        ASSERT_EQ(ask(row.client, row.request), row.status_line) << row.refusal;
        const std::vector<Value> lines = logged_refusals(row.refusal);
        ASSERT_EQ(lines.size(), 1u) << row.refusal << "\n" << log_text();
        const Value& line = lines[0];
        EXPECT_EQ(Json::get_string(line, "client"), row.client) << row.refusal;
        // The status digits start after the 9 characters of "HTTP/1.1 ", so the line for 503 gives
        // 503.
        EXPECT_EQ(Json::get_int(line, "status"), std::stoi(row.status_line.substr(9, 3))) << row.refusal;
        EXPECT_EQ(Json::get_string(line, "method", "(none)"), row.method) << row.refusal;
        EXPECT_EQ(Json::get_string(line, "path", "(none)"), row.path) << row.refusal;
        // These requests got a reply, so its bytes are counted, unlike the connections closed
        // without an answer.
        EXPECT_GT(Json::get_int(line, "bytes"), 0) << row.refusal;
    }
    EXPECT_EQ(log_text().find(secret), std::string::npos) << "the access log holds a secret";
}

TEST_F(ConnectionLimitsTest, BodiesStillArrivingShareOneMemoryBudget) {
    // The cap of 200 leaves room for the 42 connections below, so the memory budget is what stops
    // one of them.
    start({"--max-connections-per-client", "200"});
    // Each announces the largest body and sends none of it; their promises pass the budget.
    constexpr std::size_t BODY = 1'600'000;
    constexpr std::size_t BUDGET = 64u << 20;
    // The budget is 67,108,864 bytes, and dividing by 1,600,000 gives 41. Those 41 bodies need
    // 65,600,000 bytes; one more would need 67,200,000 and no longer fits.
    constexpr std::size_t FIT = BUDGET / BODY;
    const std::string header =
        "POST /api/cloud-save HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        "application/json\r\nContent-Length: " +
        std::to_string(BODY) + "\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (std::size_t i = 0; i < FIT + 1; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(FLOODER, host.port()));
        ASSERT_TRUE(waiting.back()->open() && waiting.back()->send(header));
    }
    // The network threads read the headers in any order: whichever comes last is the one refused.
    const auto answered = [&] {
        // The pointers refer to connections owned by waiting, so they stay valid as long as that
        // vector keeps them.
        std::vector<RawConnection*> found;
        for (const auto& connection : waiting)
            if (!connection->silent()) found.push_back(connection.get());
        return found;
    };
    // Polls for up to 5 seconds and stops at the first answer.
    for (int poll = 0; poll < 500 && answered().empty(); ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<RawConnection*> refused = answered();
    ASSERT_EQ(refused.size(), 1u) << "a body within the budget was refused";
    EXPECT_EQ(refused.front()->status_line(), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(ask(NEIGHBOUR, get_request("/app-version.json")), "HTTP/1.1 200 OK");
    // Counted again after another request has made its round trip, which catches a second refusal
    // that came later than the first.
    EXPECT_EQ(answered().size(), 1u) << "a body within the budget was refused";
}

TEST_F(ConnectionLimitsTest, HeadersAndBodiesSentTooSlowlyAreCutOff) {
    start({});
    // Read time-outs below the idle limit of 30 s: only the header and body limits close these.
    RawConnection slow_header(FLOODER, host.port(), 20);
    RawConnection slow_body(FLOODER, host.port(), 20);
    // Both connections are open before either sends, so their slow phases run side by side and the
    // test waits once for the two.
    ASSERT_TRUE(slow_header.open() && slow_body.open());
    ASSERT_TRUE(slow_header.send("GET /app-version.json HTTP/1.1\r\n"));
    ASSERT_TRUE(
        slow_body.send("POST /api/cloud-save HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                       "application/json\r\nContent-Length: 100000\r\n\r\n{"));
    // One more byte now and then is far below the minimum rate.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // The results of these sends are ignored, because the host may already have closed the
        // connection. Only the closing itself is checked.
        slow_header.send("X");
        slow_body.send(" ");
    }
    EXPECT_TRUE(slow_header.closed_by_host());
    EXPECT_TRUE(slow_body.closed_by_host());
}
}  // namespace
