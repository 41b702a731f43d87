// The cloud-save API of a real vesk-host on loopback, once on SQLite and once on PostgreSQL.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/json.hpp"
#include "server/host_on_engine.hpp"

using namespace host_test;

namespace {
// The save id and both keys are 64 characters long; the same length in capitals is refused below
// with the field save_id. These constants also serve as the texts the access log is searched for.
const std::string SAVE_ID(64, 'a');
const std::string AUTH_KEY = std::string(63, 'b') + "1";
const std::string OTHER_KEY(64, 'c');
constexpr int BUILD = 80969;
constexpr int TOO_OLD = 99;  // below the host's --minimum-code of these tests

// Spacing, escapes and key order a re-encoder would change: the host must keep every byte.
std::string envelope(int n) {
    return "{ \"format\":1,\"size\": " + std::to_string(100 + n) +
           " , \"iv\":\"00112233445566778899aabbccddeeff\",\"data\":\"q\\u00e9\\/" + std::to_string(n) +
           "==\",\"mac\":\"" + std::string(64, 'e') + "\" }";
}

// Its revision is 0 and it comes last in a save body, so a search for "revision":1 in a body built
// at revision 1 meets the request's own field first.
const std::string WALLET = R"({"account_id":"","amount":120,"debt":0,"revision":0,"total":0})";

std::string save_body(int revision, const std::string& sealed, const std::string& key = AUTH_KEY,
                      int version = BUILD) {
    // The body is glued together as text instead of being written by Json, so the bytes of sealed
    // reach the host unchanged. The revision names the stored one being replaced, and 0 asks for a
    // new save.
    return "{\"save_id\":\"" + SAVE_ID + "\",\"auth_key\":\"" + key +
           "\",\"operation\":\"save\",\"version\":" + std::to_string(version) +
           ",\"revision\":" + std::to_string(revision) + ",\"envelope\":" + sealed +
           ",\"wallet_snapshot\":" + WALLET + "}";
}

std::string load_body(const std::string& key = AUTH_KEY) {
    return "{\"save_id\":\"" + SAVE_ID + "\",\"auth_key\":\"" + key +
           "\",\"operation\":\"load\",\"version\":" + std::to_string(BUILD) + "}";
}

std::string delete_body(int revision, const std::string& key = AUTH_KEY) {
    // A delete names the revision it expects to find, as a save does: with revision 3 stored,
    // delete_body(2) gets 409 and delete_body(3) gets 200.
    return "{\"save_id\":\"" + SAVE_ID + "\",\"auth_key\":\"" + key +
           "\",\"operation\":\"delete\",\"version\":" + std::to_string(BUILD) +
           ",\"revision\":" + std::to_string(revision) + "}";
}

std::int64_t revision_of(const Reply& reply) {
    // A reply that is not JSON and one without a revision both give -1, which no successful step
    // expects.
    const auto document = Json::parse(reply.body);
    return document ? Json::get_int(*document, "revision", -1) : -1;
}

std::string reason_of(const Reply& reply) {
    // An unreadable reply gives the same empty text as a missing reason, and neither matches a
    // refusal expected below, since those name their reason.
    const auto document = Json::parse(reply.body);
    return document ? Json::get_string(*document, "reason") : "";
}

// The raw text of the reply's envelope: everything after "envelope": up to the final brace.
std::string raw_envelope(const Reply& reply) {
    // The cut works on text because parsing and writing the envelope again could change its bytes.
    // It relies on the envelope being the reply's last member: in {"revision":1,"envelope":{}} the
    // marker is at 14 and 11 long, so 28 - 14 - 11 - 1 leaves the 2 characters {}.
    const std::string marker = "\"envelope\":";
    const auto at = reply.body.find(marker);
    if (at == std::string::npos || reply.body.empty() || reply.body.back() != '}') return "";
    return reply.body.substr(at + marker.size(), reply.body.size() - at - marker.size() - 1);
}

// The parameter names the storage engine, and SetUp prepares that engine and starts a host for
// each test, so the tests share no saves.
class HostApiTest : public ::testing::TestWithParam<std::string>, protected HostOnEngine {
protected:
    void SetUp() override {
        ASSERT_TRUE(prepare_engine(GetParam() == "postgresql"));
        start_host(NO_RATE_LIMIT);
    }

    void start_host(std::vector<std::string> extra) {
        // With the minimum at 100, TOO_OLD at 99 is the nearest build that is refused, while BUILD
        // passes. The rate test calls this a second time with limits of its own.
        extra.insert(extra.end(), {"--minimum-code", "100"});
        ASSERT_TRUE(launch_host(extra));
    }

    Reply post(const std::string& body, const std::string& type = "application/json") {
        return client.post(host.origin() + "/api/cloud-save", body, type);
    }

    // The stored save, as a load sees it: its revision and exact envelope bytes.
    std::pair<std::int64_t, std::string> stored() {
        // This is an ordinary load request, so it counts against the rate limit like any other. A
        // missing save gives revision 0, the number a creating save sends.
        const Reply reply = post(load_body());
        if (reply.status == 404) return {0, ""};
        return {revision_of(reply), raw_envelope(reply)};
    }
};

TEST_P(HostApiTest, RevisionsAdvanceOneAtATimeAndEverythingElseIsRefused) {
    // The rows run in order against one save, and each depends on what the rows before it left
    // behind. Accepted saves move the revision from 0 to 1, 2 and 3; a refused row must leave it
    // alone, or a later row gets the wrong answer.
    const struct {
        const char* label;
        std::string body;
        long status;
        std::int64_t revision;  // with 200
        const char* reason;     // otherwise
    } steps[] = {
        {"load before any save", load_body(), 404, 0, "not_found"},
        {"save at a revision of a missing save", save_body(3, envelope(0)), 404, 0, "not_found"},
        {"create", save_body(0, envelope(1)), 200, 1, ""},
        {"create again", save_body(0, envelope(2)), 409, 0, "revision_conflict"},
        {"replace the stored revision", save_body(1, envelope(3)), 200, 2, ""},
        {"replace a stale revision", save_body(1, envelope(4)), 409, 0, "revision_conflict"},
        {"replace a revision ahead", save_body(3, envelope(5)), 409, 0, "revision_conflict"},
        {"replace with another key", save_body(2, envelope(6), OTHER_KEY), 401, 0, "unauthorized"},
        {"load with another key", load_body(OTHER_KEY), 401, 0, "unauthorized"},
        {"too old a build", save_body(2, envelope(7), AUTH_KEY, TOO_OLD), 409, 0, "update_required"},
        {"replace again", save_body(2, envelope(8)), 200, 3, ""},
        {"delete a stale revision", delete_body(2), 409, 0, "revision_conflict"},
        {"delete with another key", delete_body(3, OTHER_KEY), 401, 0, "unauthorized"},
    };
    for (const auto& step : steps) {
        const Reply reply = post(step.body);
        EXPECT_EQ(reply.status, step.status) << step.label << ": " << reply.body;
        if (step.status == 200)
            EXPECT_EQ(revision_of(reply), step.revision) << step.label;
        else
            EXPECT_EQ(reason_of(reply), step.reason) << step.label;
    }
    // envelope(8) belongs to the last accepted save. Finding it here shows that the refused
    // envelopes 2 and 4 to 7, as well as the refused deletes, left no trace.
    EXPECT_EQ(stored(), std::make_pair(std::int64_t{3}, envelope(8)))
        << "the envelope comes back byte for byte";

    EXPECT_EQ(post(delete_body(3)).status, 200);
    EXPECT_EQ(post(load_body()).status, 404);
    // Deleted, the id is free again and binds the key of its new creator.
    const Reply recreated = post(save_body(0, envelope(9), OTHER_KEY));
    EXPECT_EQ(recreated.status, 200);
    // The count starts over at 1 instead of going on from 3, so a deleted save leaves no revision
    // behind. The first key is then refused with 401.
    EXPECT_EQ(revision_of(recreated), 1);
    EXPECT_EQ(post(load_body()).status, 401);

    // The last text searched for is the escaped start of the envelope's data, so the check covers
    // request bodies as well as the id and the keys.
    const std::string log = log_text();
    EXPECT_NE(log.find("\"path\":\"/api/cloud-save\""), std::string::npos) << "every request is logged";
    for (const std::string& secret : {AUTH_KEY, OTHER_KEY, SAVE_ID, std::string("q\\u00e9")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the access log holds " << secret;
}

TEST_P(HostApiTest, BadBodiesAreRefusedWholeNamingTheFieldAndChangeNothing) {
    ASSERT_EQ(post(save_body(0, envelope(1))).status, 200);
    const auto before = stored();
    const auto with = [](const std::string& from, const std::string& to) {
        // Replaces the first match in a valid save at revision 1, the stored one, so a body
        // accepted by mistake would show up as revision 2. A missing marker gives text that is not
        // JSON, and a case that names a field then fails.
        std::string body = save_body(1, envelope(2));
        const auto at = body.find(from);
        return at == std::string::npos ? std::string("marker missing: ") + from
                                       : body.replace(at, from.size(), to);
    };
    // At 1,510,000 characters this passes the envelope's cap but not the body's, so the answer is
    // 400 naming the field. The 1,700,000 of the transport case passes the body's cap and gets 413
    // instead.
    const std::string big_envelope = "{\"data\":\"" + std::string(1'510'000, 'x') + "\"}";
    // The field is empty where the body as a whole is refused. A fault inside the wallet is named
    // by its path, such as wallet_snapshot.amount.
    const struct {
        const char* label;
        std::string body;
        long status;
        const char* field;
    } cases[] = {
        {"not JSON", "{\"save_id\": ", 400, ""},
        {"an array", "[" + save_body(1, envelope(2)) + "]", 400, ""},
        {"a text", "\"save\"", 400, ""},
        {"empty", "", 400, ""},
        {"a repeated key", with("\"revision\":1", "\"revision\":1,\"revision\":5"), 400, ""},
        {"no save id", with("\"save_id\":\"" + SAVE_ID + "\",", ""), 400, "save_id"},
        {"upper-case save id", with(SAVE_ID, std::string(64, 'A')), 400, "save_id"},
        {"short auth key", with(AUTH_KEY, "abc"), 400, "auth_key"},
        {"auth key as a number", with("\"" + AUTH_KEY + "\"", "7"), 400, "auth_key"},
        {"unknown operation", with("\"operation\":\"save\"", "\"operation\":\"drop\""), 400, "operation"},
        {"version as text", with("\"version\":80969", "\"version\":\"80969\""), 400, "version"},
        {"version zero", with("\"version\":80969", "\"version\":0"), 400, "version"},
        {"revision with a fraction", with("\"revision\":1", "\"revision\":1.5"), 400, "revision"},
        {"revision below zero", with("\"revision\":1", "\"revision\":-1"), 400, "revision"},
        {"revision past the limit", with("\"revision\":1", "\"revision\":2147483648"), 400, "revision"},
        {"revision as text", with("\"revision\":1", "\"revision\":\"1\""), 400, "revision"},
        {"save without a revision", with("\"revision\":1,", ""), 400, "revision"},
        {"envelope as a list", with(envelope(2), "[1,2]"), 400, "envelope"},
        {"envelope as text", with(envelope(2), "\"sealed\""), 400, "envelope"},
        {"save without an envelope", with(",\"envelope\":" + envelope(2), ""), 400, "envelope"},
        {"envelope over its cap", with(envelope(2), big_envelope), 400, "envelope"},
        {"no wallet snapshot", with(",\"wallet_snapshot\":" + WALLET, ""), 400, "wallet_snapshot"},
        {"negative wallet amount", with("\"amount\":120", "\"amount\":-1"), 400, "wallet_snapshot.amount"},
        {"wallet account id as a number", with("\"account_id\":\"\"", "\"account_id\":3"), 400,
         "wallet_snapshot.account_id"},
        {"wallet as a list", with(WALLET, "[]"), 400, "wallet_snapshot"},
    };
    for (const auto& c : cases) {
        const Reply reply = post(c.body);
        EXPECT_EQ(reply.status, c.status) << c.label << ": " << reply.body.substr(0, 200);
        const auto document = Json::parse(reply.body);
        // The question mark keeps an unreadable reply from matching the rows that expect an empty
        // field.
        EXPECT_EQ(document ? Json::get_string(*document, "field") : "?", c.field) << c.label;
        EXPECT_EQ(stored(), before) << c.label << " changed the stored save";
    }
    // These refusals carry a reason in place of a field.
    const struct {
        const char* label;
        std::string body;
        std::string type;
        long status;
        const char* reason;
    } transports[] = {
        {"a form body", save_body(1, envelope(2)), "application/x-www-form-urlencoded", 415, "json_only"},
        {"a body over the cap", with(envelope(2), "{\"data\":\"" + std::string(1'700'000, 'x') + "\"}"),
         "application/json", 413, "body_too_large"},
    };
    for (const auto& c : transports) {
        const Reply reply = post(c.body, c.type);
        EXPECT_EQ(reply.status, c.status) << c.label;
        EXPECT_EQ(reason_of(reply), c.reason) << c.label;
        EXPECT_EQ(stored(), before) << c.label << " changed the stored save";
    }
}

TEST_P(HostApiTest, PathsAndMethodsOutsideTheTableAreRefused) {
    // A known path asked with the wrong method gets 405 and an unknown path 404. The relay answers
    // a plain GET with 426, since it expects an upgrade.
    const struct {
        const char* label;
        bool post;
        std::string path;
        long status;
    } cases[] = {
        {"GET of the cloud save", false, "/api/cloud-save", 405},
        {"POST of the manifest", true, "/app-version.json", 405},
        {"an unknown path", false, "/api/unknown", 404},
        {"the relay without an upgrade", false, "/relay", 426},
    };
    for (const auto& c : cases) {
        const Reply reply =
            c.post ? client.post(host.origin() + c.path, "{}") : client.get(host.origin() + c.path);
        EXPECT_EQ(reply.status, c.status) << c.label;
    }
}

TEST_P(HostApiTest, AClientOverItsRateIsToldWhenToRetryAndChangesNothing) {
    // The host from SetUp runs without a rate limit, so it is stopped and started again with one.
    // The burst of 3 covers the three requests that follow, and the fourth finds it used up.
    host.stop();
    start_host({"--rate", "0.5", "--burst", "3"});
    ASSERT_EQ(post(save_body(0, envelope(1))).status, 200);
    ASSERT_EQ(post(save_body(1, envelope(2))).status, 200);
    ASSERT_EQ(post(load_body()).status, 200);
    const Reply refused = post(save_body(2, envelope(3)));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(reason_of(refused), "rate_limited");
    ASSERT_TRUE(refused.headers.contains("retry-after"));
    // At 0.5 requests a second a new one is allowed every 2 seconds, so the wait is at most 2. A
    // header that is not a number turns into 0 and fails the lower bound.
    const int wait = std::atoi(refused.headers.at("retry-after").c_str());
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 2);
    // The load inside stored() needs the allowance that this wait brings back.
    std::this_thread::sleep_for(std::chrono::seconds(wait));
    EXPECT_EQ(stored(), std::make_pair(std::int64_t{2}, envelope(2))) << "the refused save changed the store";
}

// The parameter itself becomes the suffix of the test's name, so a new value must keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, HostApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
}  // namespace
