// The pilot ranking of a real vesk-host on loopback, once on SQLite and once on PostgreSQL.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "online/leaderboard_reply.hpp"
#include "platform/json.hpp"
#include "server/host_on_engine.hpp"

using namespace host_test;

namespace {
// Well above the minimum code of 100 that SetUp passes, so the host takes uploads and reads that
// carry it.
constexpr int BUILD = 80969;
// Exactly one less than that minimum, so the tests probe the edge of the rule.
constexpr int TOO_OLD = 99;  // below the host's --minimum-code of these tests

// Gives 32 characters with the last four replaced: pilot 3 is 28 times 'a' and then 1003. Adding
// 1000 keeps the number four digits wide for n from 0 to 8999; a fifth digit would make the id too
// long.
std::string pilot_id(int n) {
    std::string id(32, 'a');
    id.replace(28, 4, std::to_string(1000 + n));
    return id;
}
// Built like the id but 64 characters long: key 2 is sixty times 'b' and then 1002. Different
// pilots therefore have different keys.
std::string auth_key(int n) {
    std::string key(64, 'b');
    key.replace(60, 4, std::to_string(1000 + n));
    return key;
}

// An aggregate, so tests name just the fields they care about. Designated initializers must follow
// the order of declaration, which ties the callers to the order of these fields.
struct Career {
    int n = 0;
    std::int64_t xp = 0;
    std::int64_t honor = 0;
    std::string name = "Pilot";
    std::string key = {};  // empty: the pilot's own
    int version = BUILD;
};

// The text is put together by hand because the malformed cases cut and replace exact pieces of it,
// such as "missions":2. Changing the spacing or a fixed value here means changing those markers
// too. The name goes in unescaped, so it must hold no quote or backslash.
std::string upload_body(const Career& career) {
    return "{\"version\":" + std::to_string(career.version) + ",\"pilot_id\":\"" + pilot_id(career.n) +
           "\",\"auth_key\":\"" + (career.key.empty() ? auth_key(career.n) : career.key) + "\",\"name\":\"" +
           career.name + "\",\"stats\":{\"xp\":" + std::to_string(career.xp) +
           ",\"honor\":" + std::to_string(career.honor) +
           ",\"npc_points\":10,\"pvp_points\":0,\"deaths\":1},\"missions\":2,\"ship_rating\":3,"
           "\"appearance\":{\"tint\":\"#66ccff\",\"model\":\"phoenix\",\"halo\":\"none\",\"trail\":\"none\"},"
           "\"gate_mask\":5,\"pilot_points\":4,\"gate_completions\":{\"alpha\":2,\"beta\":0,\"gamma\":1,"
           "\"delta\":0}}";
}

// A body that is no JSON becomes an empty Value, which spares the callers from handling an empty
// optional.
Value parsed(const Reply& reply) { return Json::parse(reply.body).value_or(Value()); }
std::string reason_of(const Reply& reply) { return Json::get_string(parsed(reply), "reason"); }

// Each test runs once per engine with a fixture of its own, and so with a fresh data folder and
// host. That is why tests may expect a total of 0 before anything is accepted.
class PilotApiTest : public ::testing::TestWithParam<std::string>, protected HostOnEngine {
protected:
    void SetUp() override {
        // Must come before launch_host, which reads the cluster's connection while it builds the
        // flags; without a cluster that text is empty.
        ASSERT_TRUE(prepare_engine(GetParam() == "postgresql"));
        // A copy of the shared list. With the per-client limit out of the way, a 429 in these
        // tests comes from the write interval.
        std::vector<std::string> flags = NO_RATE_LIMIT;
        flags.insert(flags.end(), {"--minimum-code", "100"});
        ASSERT_TRUE(launch_host(flags));
    }

    Reply upload(const Career& career, int page = 0) {
        return client.post(host.origin() + "/api/pilots?page=" + std::to_string(page), upload_body(career));
    }
    // Sends the text as it is, for bodies that upload_body cannot produce.
    Reply upload_text(const std::string& body) {
        return client.post(host.origin() + "/api/pilots?page=0", body);
    }
    // The query goes out unchanged, so a test can leave out, repeat or garble parameters.
    Reply page(const std::string& query) { return client.get(host.origin() + "/api/pilots?" + query); }
    // Further parameters in extra must start with '&', as they are glued on behind the version.
    // The status check is not fatal, so a refused read is reported and its body is still returned.
    Value ranking(int number, const std::string& extra = "") {
        const Reply reply =
            page("page=" + std::to_string(number) + "&version=" + std::to_string(BUILD) + extra);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return parsed(reply);
    }
};

TEST_P(PilotApiTest, UploadsRankPilotsPageByPage) {
    // Pilot n has more experience and honour than pilot n - 1, so the ranking is 10, 9, ... 1.
    for (int n = 1; n <= 10; ++n) {
        // Uploads run from the weakest pilot to the strongest, so each new one must come back in
        // first position.
        const Reply reply =
            upload({.n = n, .xp = 1000 * n, .honor = 500 * n, .name = "Pilot " + std::to_string(n)});
        ASSERT_EQ(reply.status, 200) << reply.body;
        const Value body = parsed(reply);
        const Value* own = body.get("own");
        ASSERT_TRUE(own) << reply.body;
        EXPECT_EQ(Json::get_string(*own, "pilot_id"), pilot_id(n));
        EXPECT_EQ(Json::get_int(*own, "position"), 1) << "each new pilot leads the ones before";
        EXPECT_TRUE(own->get("created_at")) << "the own row tells when the service registered the pilot";
    }
    // Pages count from 0 and hold eight rows, so ten pilots fill page 0 and leave two for page 1.
    const Value first = ranking(0);
    EXPECT_EQ(Json::get_int(first, "total"), 10);
    EXPECT_TRUE(LeaderboardReply::valid(first)) << "the game takes the host's page";
    const Value::Array rows = *first.get("rows")->as_array();
    ASSERT_EQ(rows.size(), 8u);
    // Starts above the first row's points so that row passes. The comparison is strict, so two
    // rows with equal points would fail.
    double previous_points = 1e18;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Value& row = rows[i];
        // Row 0 is pilot 10 and row 7 is pilot 3, while positions count from 1.
        EXPECT_EQ(Json::get_string(row, "pilot_id"), pilot_id(10 - static_cast<int>(i)));
        EXPECT_EQ(Json::get_int(row, "position"), static_cast<std::int64_t>(i + 1));
        const double points = row.get("rank_points")->as_float();
        EXPECT_LT(points, previous_points) << "row " << i;
        previous_points = points;
        EXPECT_EQ(Json::get_int(row, "gate_mask"), 5);
        EXPECT_EQ(Json::get_int(*row.get("gate_completions"), "gamma"), 1);
        EXPECT_FALSE(row.get("created_at")) << "only the own row carries it";
        EXPECT_FALSE(row.get("appearance")) << "ranking rows carry no ship";
    }
    EXPECT_EQ(Json::get_int(rows[0], "rank_index"), 19) << "first place holds the top rank";
    EXPECT_EQ(Json::get_int(rows[0], "pilot_level"), 21) << "10,000 experience";

    // The own row and the profile are looked up apart from the page: pilots 3 and 9 stand at
    // positions 8 and 2, both on page 0, yet come back with page 1.
    const Value second = ranking(1, "&pilot=" + pilot_id(3) + "&profile=" + pilot_id(9));
    EXPECT_TRUE(LeaderboardReply::valid(second)) << "the game takes the host's own row and profile";
    const Value::Array tail = *second.get("rows")->as_array();
    ASSERT_EQ(tail.size(), 2u);
    // Positions run on across pages, so the two rows left over are 9 and 10 and not 1 and 2.
    EXPECT_EQ(Json::get_int(tail[0], "position"), 9);
    EXPECT_EQ(Json::get_int(tail[1], "position"), 10);
    ASSERT_TRUE(second.get("own"));
    EXPECT_EQ(Json::get_int(*second.get("own"), "position"), 8);
    ASSERT_TRUE(second.get("profile"));
    EXPECT_EQ(Json::get_int(*second.get("profile"), "position"), 2);
    EXPECT_EQ(Json::get_string(*second.get("profile"), "name"), "Pilot 9");
    // Unlike a ranking row, the profile carries the ship, but like one it leaves out the
    // registration time.
    EXPECT_EQ(Json::get_string(*second.get("profile")->get("appearance"), "model"), "phoenix");
    EXPECT_FALSE(second.get("profile")->get("created_at"));

    // A page past the end is no error: ranking still expects a 200, and the total still counts all
    // ten pilots.
    const Value beyond = ranking(5, "&pilot=" + pilot_id(77));
    EXPECT_TRUE(beyond.get("rows")->as_array()->empty());
    EXPECT_EQ(Json::get_int(beyond, "total"), 10);
    EXPECT_FALSE(beyond.get("own")) << "an unknown pilot has no own row";
}

TEST_P(PilotApiTest, OnlyTheKeyHolderWritesAndNotTwiceWithinTheInterval) {
    ASSERT_EQ(upload({.n = 1, .xp = 500, .name = "Owner"}).status, 200);
    // Sent straight after the owner's upload, so the write interval would apply as well. The
    // answer must still be 401, which means the key is judged before the interval.
    const Reply stolen = upload({.n = 1, .xp = 900000, .name = "Thief", .key = auth_key(2)});
    EXPECT_EQ(stolen.status, 401) << stolen.body;
    EXPECT_EQ(reason_of(stolen), "unauthorized");

    // The right key this time, so only the interval stands in the way.
    const Reply early = upload({.n = 1, .xp = 600, .name = "Owner again"});
    EXPECT_EQ(early.status, 429) << early.body;
    EXPECT_EQ(reason_of(early), "write_interval");
    const auto wait = early.headers.find("retry-after");
    ASSERT_NE(wait, early.headers.end());
    // The header has to start with a whole number of seconds; stoi throws on other text, which
    // fails the test.
    const int seconds = std::stoi(wait->second);
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 10);

    // One row under the first name shows that neither the stolen nor the early upload was stored.
    const Value stored = ranking(0);
    ASSERT_EQ(stored.get("rows")->as_array()->size(), 1u);
    EXPECT_EQ(Json::get_string(stored.get("rows")->as_array()->at(0), "name"), "Owner")
        << "refused uploads change nothing";

    // The search for the request path comes first, because an empty log would pass the search for
    // keys. Both keys were sent above, one by the owner and one with the refused upload.
    const std::string log = log_text();
    EXPECT_NE(log.find("\"path\":\"/api/pilots\""), std::string::npos) << "every request is logged";
    for (const std::string& secret : {auth_key(1), auth_key(2)})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the access log holds " << secret;
}

TEST_P(PilotApiTest, MalformedUploadsAreRefusedNamingTheFieldAndStoreNothing) {
    // Replaces the first occurrence of a piece of a valid body. If the piece is not there, the
    // returned text says so, instead of the valid body going out unchanged.
    const auto with = [](const std::string& from, const std::string& to) {
        std::string body = upload_body({.n = 1, .xp = 100});
        const auto at = body.find(from);
        return at == std::string::npos ? std::string("marker missing: ") + from
                                       : body.replace(at, from.size(), to);
    };
    // Apart from the first three, the edits keep the body well-formed JSON with unique keys, so
    // the refusal is about the field. Removing a member takes its comma along, and the text
    // appearance moves the former object under the key "old".
    const struct {
        const char* label;
        std::string body;
        const char* field;
    } cases[] = {
        {"not JSON", "{\"pilot_id\": ", ""},
        {"a list", "[1]", ""},
        {"a repeated key", with("\"missions\":2", "\"missions\":2,\"missions\":900"), ""},
        {"short pilot id", with(pilot_id(1), "abc"), "pilot_id"},
        {"upper-case pilot id", with(pilot_id(1), std::string(32, 'A')), "pilot_id"},
        {"no auth key", with("\"auth_key\":\"" + auth_key(1) + "\",", ""), "auth_key"},
        {"name of 25 characters", with("\"name\":\"Pilot\"", "\"name\":\"" + std::string(25, 'n') + "\""),
         "name"},
        {"experience with a fraction", with("\"xp\":100", "\"xp\":100.5"), "stats.xp"},
        {"negative honour", with("\"honor\":0", "\"honor\":-1"), "stats.honor"},
        {"an unknown statistic", with("\"deaths\":1", "\"deaths\":1,\"luck\":3"), "stats"},
        {"ship rating 8", with("\"ship_rating\":3", "\"ship_rating\":8"), "ship_rating"},
        {"gate mask 8", with("\"gate_mask\":5", "\"gate_mask\":8"), "gate_mask"},
        {"51 pilot points", with("\"pilot_points\":4", "\"pilot_points\":51"), "pilot_points"},
        {"a gate missing", with(",\"delta\":0", ""), "gate_completions"},
        {"appearance as text", with("\"appearance\":{", "\"appearance\":\"x\",\"old\":{"), "appearance"},
        {"version zero", with("\"version\":80969", "\"version\":0"), "version"},
    };
    for (const auto& item : cases) {
        const Reply reply = upload_text(item.body);
        EXPECT_EQ(reply.status, 422) << item.label << ": " << reply.body;
        EXPECT_EQ(reason_of(reply), "invalid_career") << item.label;
        const std::string field = Json::get_string(parsed(reply), "field");
        // Only the start of the reported field has to match: "stats" also accepts a longer path
        // below it, and an empty expectation accepts any field.
        EXPECT_EQ(field.substr(0, std::string(item.field).size()), item.field)
            << item.label << ": " << reply.body;
    }
    // One host took all the cases, so a single stored upload would show here.
    EXPECT_EQ(Json::get_int(ranking(0), "total"), 0);
}

TEST_P(PilotApiTest, OldBuildsBadQueriesAndOtherMethodsAreRefused) {
    // The same code of 99 must be turned away on upload and on reading, both times with 409.
    const Reply old_upload = upload({.n = 1, .version = TOO_OLD});
    EXPECT_EQ(old_upload.status, 409);
    EXPECT_EQ(reason_of(old_upload), "update_required");
    const Reply old_read = page("page=0&version=" + std::to_string(TOO_OLD));
    EXPECT_EQ(old_read.status, 409);
    EXPECT_EQ(reason_of(old_read), "update_required");
    // In turn: no page, a page that is no number, a negative page, no version, a repeated page,
    // and ids of the wrong form, one of them 33 characters long.
    for (const std::string& query :
         std::vector<std::string>{"version=80969", "page=x&version=80969", "page=-1&version=80969", "page=0",
                                  "page=0&page=1&version=80969", "page=0&version=80969&pilot=ABC",
                                  "page=0&version=80969&profile=" + std::string(33, 'a')}) {
        const Reply reply = page(query);
        EXPECT_EQ(reply.status, 400) << query;
        EXPECT_EQ(reason_of(reply), "bad_request") << query;
    }
    // The body is a valid upload, so the content type alone is the reason for the refusal.
    const Reply text = client.post(host.origin() + "/api/pilots?page=0", upload_body({.n = 1}), "text/plain");
    EXPECT_EQ(text.status, 415);
    EXPECT_EQ(Json::get_int(ranking(0), "total"), 0);
}

// The value becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores. SetUp compares it with "postgresql", and any other value would run on SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, PilotApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
}  // namespace
