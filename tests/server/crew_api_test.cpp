// The public crews of a real vesk-host on loopback, on SQLite and on PostgreSQL: founding,
// joining and running a crew, the rules its players see, the 8-hour bank tax caught up over
// missed periods, payouts paid once per request id within weekly limits, and two hosts on
// one PostgreSQL database racing for the last places of one crew and paying one payout.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <optional>

#include "network/pilot_proof.hpp"
#include "platform/json.hpp"
#include "server/crew_store.hpp"
#include "server/database.hpp"
#include "server/host_fixture.hpp"
#include "server/key_hash.hpp"

using namespace host_test;

namespace {
constexpr int BUILD = 80969;
// The key is 64 characters long and goes into the settings file of each host, so two hosts on one
// database work with the same key.
const std::string ACCOUNT_KEY = std::string(32, '4') + std::string(32, 'c');

// A reply that is not a JSON object becomes an empty dictionary, so reading a number or a text
// from it gives the default and the test fails on a value.
Value parsed(const Reply& reply) {
    const auto document = Json::parse(reply.body);
    return document && document->is_dictionary() ? *document : Value(Value::Dictionary{});
}

std::string json(const Value& value) {
    std::string error;
    return Json::write(value, error).value_or("");
}

// The token goes into the Authorization header. The id is what the host reports as self_id, and
// the tests use it as member_id and actor_id.
struct Pilot {
    std::string token;
    std::string id;
};

// The index gives each host its own data folder and log, so two can run from one test folder. The
// certificate is kept by reference and must outlive the host. A constructor cannot use a fatal
// assertion, so the fixture has to check started.
class CrewHost {
public:
    CrewHost(const fs::path& folder, const Certificate& certificate, const std::string& database, int index)
        : certificate(certificate) {
        // The stream is a temporary that closes at the end of this statement, so the settings are
        // on disk before the process starts.
        std::ofstream(folder / "settings.json") << "{\"account_key\":\"" << ACCOUNT_KEY << "\"}";
        std::vector<std::string> flags =
            host_flags(folder / ("data-" + std::to_string(index)), certificate, database);
        flags.insert(flags.end(), {"--rate", "1000", "--burst", "1000", "--password-work", "10", "--settings",
                                   (folder / "settings.json").string()});
        started = process.start(flags, folder / ("host-" + std::to_string(index) + ".log"));
    }
    std::string url(const std::string& search = "", const std::string& crew = "", int page = 0) const {
        // The search text is put into the address as it stands, without escaping, so callers pass
        // plain words such as night.
        return process.origin() + "/api/crews?version=" + std::to_string(BUILD) +
               "&page=" + std::to_string(page) + "&search=" + search + "&crew=" + crew;
    }
    std::string origin() const { return process.origin(); }

    HostProcess process;
    const Certificate& certificate;
    bool started = false;
};

class CrewApiTest : public ::testing::TestWithParam<std::string> {
protected:
    // Runs before each test and gives it a host of its own. The cluster starts first, because the
    // host needs its connection text; in a SQLite run the cluster stays empty and so does that
    // text.
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        if (GetParam() == "postgresql") {
            cluster.emplace();
            ASSERT_TRUE(cluster->up()) << "PostgreSQL is not installed or its cluster did not start";
        }
        host.emplace(folder.path(), certificate, connection(), 0);
        ASSERT_TRUE(host->started) << "vesk-host did not start";
    }
    std::string connection() const { return cluster ? cluster->connection() : ""; }

    // Takes two requests: the signup returns the session token, and a refresh sent with that token
    // returns the pilot's id. Names must differ within a test, since the e-mail address is built
    // from them as well.
    Pilot signup(const std::string& name) {
        const Value body(Value::Dictionary{{"operation", "signup"},
                                           {"version", BUILD},
                                           {"username", name},
                                           {"password", "hunter2-secret"},
                                           {"email", name + "@example.com"}});
        const Reply created = client.post(host->origin() + "/api/account", json(body));
        EXPECT_EQ(created.status, 200) << created.body;
        Pilot pilot{Json::get_string(parsed(created), "session_token"), ""};
        pilot.id = Json::get_string(parsed(send(pilot, "refresh")), "self_id");
        return pilot;
    }

    Reply send(const Pilot& pilot, const std::string& operation, Value fields = Value(Value::Dictionary{}),
               const std::string& crew = "", TestClient* through = nullptr) {
        // The operation and the version are added here, so callers pass just the fields of their
        // own operation. The crew goes into the address and not the body; it asks for that crew's
        // board.
        fields.set("operation", operation);
        fields.set("version", BUILD);
        return (through ? *through : client)
            .post(host->url("", crew), json(fields), "application/json",
                  {"Authorization: Bearer " + pilot.token});
    }

    // Returns the new crew's id, which other pilots need in order to join, or an empty text if the
    // reply holds no crew.
    std::string found_crew(const Pilot& leader, const std::string& name, const std::string& tag,
                           const std::string& recruitment = "open") {
        const Reply reply =
            send(leader, "create",
                 Value::Dictionary{
                     {"name", name}, {"tag", tag}, {"description", "We fly."}, {"recruitment", recruitment}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        const Value body = parsed(reply);
        const Value* crew = body.get("crew");
        return crew ? Json::get_string(*crew, "id") : "";
    }

    // Opens host 0's own storage beside the running host: its data folder for SQLite, the cluster
    // for PostgreSQL. Tests use it to set up states that requests could reach only after days or
    // weeks, and the next request must already see them.
    std::unique_ptr<Database> database() {
        std::string error;
        auto opened = open_database((folder.path() / "data-0").string(), connection(), {}, error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }
    void execute(const std::string& sql, std::vector<SqlParam> params = {}) {
        auto db = database();
        std::int64_t changed = 0;
        std::string error;
        ASSERT_TRUE(db && db->execute(sql, params, changed, error)) << error;
    }
    std::string scalar(const std::string& sql, std::vector<SqlParam> params = {}) {
        auto db = database();
        std::vector<SqlRow> rows;
        std::string error;
        EXPECT_TRUE(db && db->query(sql, params, rows, error)) << error;
        // Gives the first column of the first row as text. No row and an empty column both give an
        // empty text, so a query has to be chosen with that in mind.
        return rows.empty() ? "" : rows[0].at(0);
    }

    // The order of these members matters. The certificate is written into the folder, and the
    // client is built from the certificate. Destruction runs backwards, so the host stops before
    // its database cluster, and the folder goes last.
    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    std::optional<CrewHost> host;
    TestClient client{certificate.certificate};
};

std::int64_t bank_number(const Reply& reply, const char* key) {
    const Value body = parsed(reply);
    const Value* bank = body.get("bank");
    // A reply without a bank gives -1, which cannot be mistaken for the balance of an empty bank.
    return bank ? Json::get_int(*bank, key) : -1;
}

TEST_P(CrewApiTest, AGuestSeesTheDirectoryAndNoMemberAction) {
    const Pilot leader = signup("leader_one");
    const std::string crew = found_crew(leader, "Night Wing", "NW");
    const Reply guest = client.get(host->url("night"));
    ASSERT_EQ(guest.status, 200) << guest.body;
    // get returns a pointer into the document, so the document is kept in a variable while several
    // of its parts are read.
    const Value body = parsed(guest);
    // For a guest the crew is present but nil, while self_id is left out altogether. The lists are
    // still sent as arrays, so a reader can go through them without checking first.
    EXPECT_TRUE(body.get("crew")->is_nil());
    ASSERT_EQ(body.get("directory")->size(), 1u);
    EXPECT_EQ(Json::get_string((*body.get("directory")->as_array())[0], "tag"), "NW");
    EXPECT_EQ(Json::get_int(body, "total"), 1);
    EXPECT_EQ(body.get("self_id"), nullptr);
    for (const char* key : {"members", "applications", "messages", "standings"})
        EXPECT_TRUE(body.get(key)->is_array());
    // A POST without a session is refused, whatever pilot fields it carries.
    const Reply unsigned_join = client.post(
        host->url(), json(Value::Dictionary{{"operation", "join"}, {"version", BUILD}, {"crew_id", crew}}));
    EXPECT_EQ(unsigned_join.status, 401);
    EXPECT_EQ(client.get(host->url("nobody")).status, 200);
    // A search without a match is a normal answer with an empty directory, not an error.
    EXPECT_EQ(parsed(client.get(host->url("nobody"))).get("directory")->size(), 0u);
}

TEST_P(CrewApiTest, NamesAndTagsFollowTheRulesShownToPlayers) {
    const Pilot leader = signup("leader_two");
    struct Case {
        const char* name;
        const char* tag;
        int status;
    };
    // The refused rows are a name of two letters, a tag in small letters, tags of one and six
    // letters, a hyphen, and two spaces in a row. They leave the leader without a crew, so the
    // last row can still create one; its name is 32 characters long.
    const Case cases[] = {{"ab", "AB", 422},
                          {"Good Name", "ace", 422},
                          {"Good Name", "A", 422},
                          {"Good Name", "ABCDEF", 422},
                          {"Bad-Name", "AB", 422},
                          {"Two  spaces", "AB", 422},
                          {"Thirty three letters in one name", "AB", 200}};
    for (const Case& c : cases) {
        const Reply reply =
            send(leader, "create",
                 Value::Dictionary{
                     {"name", c.name}, {"tag", c.tag}, {"description", ""}, {"recruitment", "open"}});
        EXPECT_EQ(reply.status, c.status) << c.name << " " << c.tag << ": " << reply.body;
    }
    const Pilot other = signup("other_two");
    // Another pilot tries the same name in different letter case and gets 409, so names are
    // compared without regard to case. The next request has a free name but a taken tag, which is
    // refused the same way.
    EXPECT_EQ(send(other, "create",
                   Value::Dictionary{{"name", "thirty THREE letters in one name"},
                                     {"tag", "ZZ"},
                                     {"description", ""},
                                     {"recruitment", "open"}})
                  .status,
              409);
    EXPECT_EQ(send(other, "create",
                   Value::Dictionary{
                       {"name", "Other"}, {"tag", "AB"}, {"description", ""}, {"recruitment", "open"}})
                  .status,
              409);
}

TEST_P(CrewApiTest, ApplicationsRolesAndLeavingFollowTheCrewRules) {
    const Pilot leader = signup("leader_three");
    const Pilot officer = signup("officer_three");
    const Pilot member = signup("member_three");
    const std::string crew = found_crew(leader, "Approval Crew", "APR", "approval");
    // In a crew that asks for approval, join only files an application: the reply has a pending
    // entry and still no crew.
    const Reply applied = send(officer, "join", Value::Dictionary{{"crew_id", crew}});
    ASSERT_EQ(applied.status, 200) << applied.body;
    EXPECT_TRUE(parsed(applied).get("pending")->is_dictionary());
    EXPECT_TRUE(parsed(applied).get("crew")->is_nil());
    ASSERT_EQ(send(member, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    // The first cancel withdraws the application, so the second finds nothing and gets 404. The
    // member then applies again, which shows that cancelling does not block a new try.
    EXPECT_EQ(send(member, "cancel").status, 200);
    EXPECT_EQ(send(member, "cancel").status, 404);
    ASSERT_EQ(send(member, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);

    const Reply listed = send(leader, "refresh");
    // Both applications wait at once, the officer's first one and the member's second one.
    EXPECT_EQ(parsed(listed).get("applications")->size(), 2u);
    ASSERT_EQ(send(leader, "accept", Value::Dictionary{{"member_id", officer.id}}).status, 200);
    // Promotion comes after acceptance, and the checks on officers below depend on it: the new
    // officer can then accept the other applicant.
    ASSERT_EQ(send(leader, "promote", Value::Dictionary{{"member_id", officer.id}}).status, 200);
    // An officer reviews applications and removes plain members, never the leader.
    ASSERT_EQ(send(officer, "accept", Value::Dictionary{{"member_id", member.id}}).status, 200);
    EXPECT_EQ(send(officer, "kick", Value::Dictionary{{"member_id", leader.id}}).status, 403);
    EXPECT_EQ(send(officer, "promote", Value::Dictionary{{"member_id", member.id}}).status, 403);
    EXPECT_EQ(send(member, "kick", Value::Dictionary{{"member_id", officer.id}}).status, 403);
    EXPECT_EQ(send(member, "refresh").status, 200);
    // A plain member gets the list of applications too, but empty.
    EXPECT_EQ(parsed(send(member, "refresh")).get("applications")->size(), 0u);

    // Leaders transfer first, then may leave; the last pilot out dissolves the crew.
    EXPECT_EQ(send(leader, "leave").status, 409);
    ASSERT_EQ(send(leader, "transfer", Value::Dictionary{{"member_id", officer.id}}).status, 200);
    const Value after = parsed(send(leader, "refresh"));
    // The transfer swaps the roles without removing anyone: the former leader stays on as an
    // officer and may now leave.
    EXPECT_EQ(Json::get_string(*after.get("crew"), "role"), "officer");
    EXPECT_EQ(send(leader, "leave").status, 200);
    // The crew shrinks from three pilots to two when the former leader leaves, to one with this
    // kick and to none with the last leave. After that the directory no longer lists it.
    EXPECT_EQ(send(officer, "kick", Value::Dictionary{{"member_id", member.id}}).status, 200);
    EXPECT_EQ(send(officer, "leave").status, 200);
    EXPECT_EQ(parsed(client.get(host->url())).get("directory")->size(), 0u);
}

TEST_P(CrewApiTest, ABoardRecruitmentDemotionAndADeclinedApplication) {
    const Pilot leader = signup("leader_eleven");
    const Pilot officer = signup("officer_eleven");
    const Pilot applicant = signup("applicant_eleven");
    const std::string crew = found_crew(leader, "Board Crew", "BRD");
    ASSERT_EQ(send(officer, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    ASSERT_EQ(send(leader, "promote", Value::Dictionary{{"member_id", officer.id}}).status, 200);
    // The officer is promoted and demoted again, so the refused reject further down shows that the
    // demotion took the right to review applications away.
    ASSERT_EQ(send(leader, "demote", Value::Dictionary{{"member_id", officer.id}}).status, 200);
    // The value closed is refused with 422, and the crew stays open until the next request sets
    // approval.
    EXPECT_EQ(send(leader, "recruitment", Value::Dictionary{{"recruitment", "closed"}}).status, 422);
    const Reply closed = send(leader, "recruitment", Value::Dictionary{{"recruitment", "approval"}});
    ASSERT_EQ(closed.status, 200) << closed.body;
    EXPECT_EQ(Json::get_string(*parsed(closed).get("crew"), "recruitment"), "approval");
    ASSERT_EQ(send(applicant, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    EXPECT_EQ(send(officer, "reject", Value::Dictionary{{"member_id", applicant.id}}).status, 403);
    ASSERT_EQ(send(leader, "reject", Value::Dictionary{{"member_id", applicant.id}}).status, 200);
    // The rejected application is gone, so accepting it afterwards finds nothing.
    EXPECT_EQ(send(leader, "accept", Value::Dictionary{{"member_id", applicant.id}}).status, 404);
    // Another pilot views the crew's board: its roster, no tax rate of a crew not theirs.
    const Reply board = send(applicant, "refresh", Value::Dictionary{}, crew);
    ASSERT_EQ(board.status, 200) << board.body;
    const Value body = parsed(board);
    ASSERT_TRUE(body.get("board") && body.get("board")->is_dictionary());
    EXPECT_EQ(body.get("board")->get("members")->size(), 2u);
    EXPECT_EQ(body.get("board")->get("tax_rate"), nullptr);
    EXPECT_EQ(client.get(host->url("", crew)).status, 200);
    // A guest asking for the same board gets a normal reply without it, whereas a crew id in the
    // wrong form is refused with 400.
    EXPECT_EQ(parsed(client.get(host->url("", crew))).get("board"), nullptr);
    EXPECT_EQ(client.get(host->url("", "NOTHEX")).status, 400);
}

TEST_P(CrewApiTest, ACrewHoldsFiftyPilots) {
    const Pilot leader = signup("leader_four");
    const Pilot late = signup("late_four");
    const std::string crew = found_crew(leader, "Full Crew", "FULL");
    // The leader takes one place and the loop adds 49 pilots, which makes 50. The rows are written
    // straight to the table to spare 49 signups. Adding 10 to i keeps the number at two digits, 11
    // to 59, so each id has 32 characters.
    for (int i = 1; i < CrewStore::MAX_MEMBERS; ++i)
        execute(
            "INSERT INTO crew_members (member_id, crew_id, name, role, pilot_id, joined_at) VALUES ($1, $2, "
            "$3, "
            "'member', '', 0)",
            {std::string(30, 'e') + std::to_string(10 + i), crew, "filler" + std::to_string(i)});
    const Reply refused = send(late, "join", Value::Dictionary{{"crew_id", crew}});
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(Json::get_string(parsed(refused), "error"), "This crew is full: 50 pilots per crew.");
}

TEST_P(CrewApiTest, MissedTaxPeriodsAreCaughtUpOnlyForPilotsWhoHadJoined) {
    const Pilot leader = signup("leader_five");
    const Pilot newcomer = signup("newcomer_five");
    const std::string crew = found_crew(leader, "Tax Crew", "TAX");
    // The newcomer has to join before the join times are moved, as the updates below change rows
    // that already exist.
    ASSERT_EQ(send(newcomer, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    ASSERT_EQ(send(leader, "bank_tax", Value::Dictionary{{"tax_rate", 5}}).status, 200);
    // 5 is accepted and 6 is not, so the rate set just before stays in force. A plain member may
    // not set a rate at all, not even a valid one.
    EXPECT_EQ(send(leader, "bank_tax", Value::Dictionary{{"tax_rate", 6}}).status, 422);
    EXPECT_EQ(send(newcomer, "bank_tax", Value::Dictionary{{"tax_rate", 1}}).status, 403);
    // Three periods went by unsettled: the leader was there for all three, the newcomer
    // joined during the second.
    const std::int64_t last = CrewStore::period_end(std::time(nullptr));
    const std::int64_t period = CrewStore::TAX_PERIOD_SECONDS;
    // Moving this back by three periods makes the next request settle three of them, one after the
    // other.
    execute("UPDATE crews SET taxed_until = $1", {last - 3 * period});
    // The leader joined one period before the first unsettled one and so owes all three. The
    // newcomer joined 60 seconds into the second, which does not count as a full period, and owes
    // the third alone.
    execute("UPDATE crew_members SET joined_at = $1 WHERE member_id = $2", {last - 4 * period, leader.id});
    execute("UPDATE crew_members SET joined_at = $1 WHERE member_id = $2",
            {last - 2 * period + 60, newcomer.id});
    // Both wallets start at 1000 saved shards with nothing taken or paid so far.
    for (const Pilot* pilot : {&leader, &newcomer})
        execute(
            "INSERT INTO crew_wallets (member_id, saved, saved_total, revision, total) VALUES ($1, 1000, 0, "
            "0, 0)",
            {pilot->id});

    const Reply settled = send(leader, "refresh");
    ASSERT_EQ(settled.status, 200) << settled.body;
    // 1000 -> 50 -> 950 -> 47 -> 903 -> 45 for the leader; the newcomer's one full period: 50.
    EXPECT_EQ(bank_number(settled, "balance"), 142 + 50);
    // The wallet's total goes down by what the tax took, while the crew's balance goes up by the
    // same amount. The log holds two entries, although four charges were collected.
    EXPECT_EQ(Json::get_int(*parsed(settled).get("bank_wallet"), "total"), -142);
    EXPECT_EQ(parsed(settled).get("bank")->get("log")->size(), 2u);
    // Settled once: the next request collects nothing more.
    EXPECT_EQ(bank_number(send(newcomer, "refresh"), "balance"), 192);
    EXPECT_EQ(Json::get_int(*parsed(send(newcomer, "refresh")).get("bank_wallet"), "total"), -50);
}

TEST_P(CrewApiTest, ASignedInCloudSaveSetsTheShardsTheTaxTakes) {
    const Pilot leader = signup("leader_eight");
    found_crew(leader, "Cloud Crew", "CLD");
    ASSERT_EQ(send(leader, "bank_tax", Value::Dictionary{{"tax_rate", 2}}).status, 200);
    // The cloud save is sent with the pilot's session token, and that is how the host can tie the
    // wallet in it to a crew member.
    auto save = [&](int revision, const std::string& bank_account, std::int64_t amount) {
        const Value body(Value::Dictionary{{"save_id", std::string(64, 'd')},
                                           {"auth_key", std::string(64, '5')},
                                           {"operation", "save"},
                                           {"version", BUILD},
                                           {"revision", revision},
                                           {"envelope", Value::Dictionary{{"format", 1}}},
                                           {"wallet_snapshot", Value::Dictionary{{"account_id", bank_account},
                                                                                 {"amount", amount},
                                                                                 {"debt", 0},
                                                                                 {"revision", 0},
                                                                                 {"total", 0}}}});
        return client.post(host->origin() + "/api/cloud-save", json(body), "application/json",
                           {"Authorization: Bearer " + leader.token});
    };
    ASSERT_EQ(save(0, "", 5000).status, 200);
    // A snapshot of another bank account leaves the base alone.
    ASSERT_EQ(save(1, std::string(32, '9'), 900000).status, 200);
    const std::int64_t last = CrewStore::period_end(std::time(nullptr));
    // One period is left open and the join time is set to 0, so the leader owes exactly one
    // charge: 2 percent of 5000 is 100.
    execute("UPDATE crews SET taxed_until = $1", {last - CrewStore::TAX_PERIOD_SECONDS});
    execute("UPDATE crew_members SET joined_at = 0");
    EXPECT_EQ(bank_number(send(leader, "refresh"), "balance"), 100);
}

TEST_P(CrewApiTest, CrewsRankByThePointsTheirPilotsGainedInThirtyDays) {
    // Each of the two leads a crew of one, so a crew's score comes from a single pilot. The second
    // also supplies a session token that does not belong to the first.
    const Pilot ace = signup("leader_nine");
    const Pilot idle = signup("leader_ten");
    found_crew(ace, "Rising Crew", "RISE");
    found_crew(idle, "Idle Crew", "IDLE");
    const std::string pilot_id(32, '7'), auth_key(64, '8');
    // The table holds a hash of the key, not the key itself. The pilot has 250 points in total,
    // all of them in base_points.
    execute(
        "INSERT INTO pilots (pilot_id, auth_hash, name, xp, honor, base_points, pilot_points, gate_mask, "
        "gate_alpha,"
        " gate_beta, gate_gamma, gate_delta, ship_rating, appearance, created_at, uploaded_ms)"
        " VALUES ($1, $2, 'Ace', 0, 0, 250, 0, 0, 0, 0, 0, 0, 1, '{}', 0, 0)",
        {pilot_id, KeyHash::of(auth_key)});
    // Days are counted as whole UTC days since 1970, the unit of the day column.
    const std::int64_t today = std::time(nullptr) / 86400;
    execute("UPDATE crew_members SET joined_at = 0");
    // The row three days back lies within the thirty days and is where the gain is counted from.
    // The one forty days back is too old; if it were used, the gain would be 250 and not 150.
    execute("INSERT INTO crew_impact (member_id, day, points) VALUES ($1, $2, 100)", {ace.id, today - 3});
    execute("INSERT INTO crew_impact (member_id, day, points) VALUES ($1, $2, 0)", {ace.id, today - 40});
    // A proof from another key or another session proves nothing; the pilot's own adds today's points.
    send(ace, "refresh",
         Value::Dictionary{{"pilot_id", pilot_id},
                           {"pilot_proof", PilotProof::of(std::string(64, '9'), ace.token)}});
    send(ace, "refresh",
         Value::Dictionary{{"pilot_id", pilot_id}, {"pilot_proof", PilotProof::of(auth_key, idle.token)}});
    // Still empty, so neither attempt linked the pilot to the crew member.
    EXPECT_EQ(scalar("SELECT pilot_id FROM crew_members WHERE member_id = $1", {ace.id}), "");
    const Reply ranked =
        send(ace, "refresh",
             Value::Dictionary{{"pilot_id", pilot_id}, {"pilot_proof", PilotProof::of(auth_key, ace.token)}});
    const Value body = parsed(ranked);
    // The accepted proof brings in the 250 points of today, and 250 - 100 gives 150.
    EXPECT_EQ(Json::get_int(*body.get("crew"), "score"), 150);
    // The reference points into body, which lives to the end of the test.
    const Value::Array& standings = *body.get("standings")->as_array();
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(Json::get_string(standings[0], "tag"), "RISE");
    EXPECT_EQ(Json::get_string(standings[1], "tag"), "IDLE");
    EXPECT_EQ(Json::get_int(body, "crew_total"), 2);
}

TEST_P(CrewApiTest, APayoutRetriedWithItsRequestIdIsPaidOnce) {
    const Pilot leader = signup("leader_six");
    const Pilot member = signup("member_six");
    const std::string crew = found_crew(leader, "Pay Crew", "PAY");
    ASSERT_EQ(send(member, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    execute("UPDATE crews SET balance = 10000000");
    // The request id is what marks a payout as a repeat. The actor is named in the receipt as well
    // as by the session.
    const Value receipt(Value::Dictionary{{"request_id", std::string(32, 'a')},
                                          {"actor_id", leader.id},
                                          {"member_id", member.id},
                                          {"amount", 1500},
                                          {"reason", "Gate run bonus"}});
    // The same receipt is sent three times. Each reply is a success with the balance at 9,998,500,
    // so a client that lost the first answer can simply send it again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Reply paid = send(leader, "bank_payout", receipt);
        ASSERT_EQ(paid.status, 200) << paid.body;
        EXPECT_EQ(bank_number(paid, "balance"), 10000000 - 1500);
    }
    const Value refreshed = parsed(send(member, "refresh"));
    const Value wallet = *refreshed.get("bank_wallet");
    // A payout raises the wallet's total, where the tax lowers it.
    EXPECT_EQ(Json::get_int(wallet, "total"), 1500);
    EXPECT_EQ(Json::get_string(wallet, "account_id"), member.id);
    // The log confirms that the two repeats added no payout of their own.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM crew_bank_log WHERE kind = 'payout'"), "1");
    // The same id for another payout is refused; a member may not pay out.
    Value changed = receipt;
    // The id stays and the amount changes, so this is not a repeat of the same payout and gets 409
    // instead of the old answer.
    changed.set("amount", 1600);
    EXPECT_EQ(send(leader, "bank_payout", changed).status, 409);
    Value by_member = receipt;
    // A new id keeps this from being taken for a repeat, so the 403 comes from the member's role.
    by_member.set("request_id", std::string(32, 'b'));
    by_member.set("actor_id", member.id);
    EXPECT_EQ(send(member, "bank_payout", by_member).status, 403);
}

TEST_P(CrewApiTest, PayoutsStayWithinTheWeeklyLimitAndTheBalance) {
    const Pilot leader = signup("leader_seven");
    const Pilot member = signup("member_seven");
    const std::string crew = found_crew(leader, "Limit Crew", "LIM");
    ASSERT_EQ(send(member, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    // The balance is far above the amounts tried first, so those refusals come from the weekly
    // limit.
    execute("UPDATE crews SET balance = 100000000");
    // One character makes the whole request id, so each new character is a new payout.
    auto payout = [&](char id, std::int64_t amount) {
        return send(leader, "bank_payout",
                    Value::Dictionary{{"request_id", std::string(32, id)},
                                      {"actor_id", leader.id},
                                      {"member_id", member.id},
                                      {"amount", amount},
                                      {"reason", "share"}});
    };
    // One shard over the limit is refused and uses up nothing, since the full limit can still be
    // paid next. After that a single shard is too much.
    EXPECT_EQ(payout('1', CrewStore::BASE_WEEKLY_LIMIT + 1).status, 409);
    EXPECT_EQ(payout('2', CrewStore::BASE_WEEKLY_LIMIT).status, 200);
    EXPECT_EQ(payout('3', 1).status, 409);
    // Zero and negative amounts get 400, as bad requests, and not the 409 of a limit. A negative
    // payout would otherwise take shards from the member.
    for (const auto& [amount, status] : std::vector<std::pair<std::int64_t, int>>{{0, 400}, {-5, 400}})
        EXPECT_EQ(payout('4', amount).status, status);
    // Two completed weeks of membership raise the limit by 10M each.
    execute("UPDATE crew_members SET joined_at = joined_at - $1 WHERE member_id = $2",
            {2 * CrewStore::WEEK_SECONDS, member.id});
    // Two weeks raise the limit from 5,000,000 to 25,000,000. The 5,000,000 already paid this week
    // still count, so 20,000,000 fits exactly.
    EXPECT_EQ(payout('5', 20'000'000).status, 200);
    execute("UPDATE crews SET balance = 10");
    EXPECT_EQ(payout('6', 11).status, 409);
}

// Checks the calendar and limit arithmetic of CrewStore without a host or a database, with fixed
// times in place of the clock.
TEST(CrewLimits, WeeksAndPeriodsFallOnUtcBoundaries) {
    // 2027-01-04 00:00 UTC is a Monday.
    constexpr std::int64_t MONDAY = 1'799'020'800;
    EXPECT_EQ(CrewStore::week_start(MONDAY), MONDAY);
    // The last second of a week still belongs to the Monday that began it, and the second before a
    // Monday belongs to the week before.
    EXPECT_EQ(CrewStore::week_start(MONDAY + CrewStore::WEEK_SECONDS - 1), MONDAY);
    EXPECT_EQ(CrewStore::week_start(MONDAY - 1), MONDAY - CrewStore::WEEK_SECONDS);
    // Despite its name, the result is the latest boundary at or before the given time: one second
    // before 08:00 still gives midnight, while 16:00 gives itself.
    EXPECT_EQ(CrewStore::period_end(MONDAY + 8 * 3600 - 1), MONDAY);
    EXPECT_EQ(CrewStore::period_end(MONDAY + 16 * 3600), MONDAY + 16 * 3600);
    // The limit is 5,000,000 plus 10,000,000 for each full week of membership. A hundred weeks
    // would come to 1,005,000,000, so the last check shows the ceiling of 250,000,000.
    EXPECT_EQ(CrewStore::weekly_limit(0, 0), 5'000'000);
    EXPECT_EQ(CrewStore::weekly_limit(0, CrewStore::WEEK_SECONDS), 15'000'000);
    EXPECT_EQ(CrewStore::weekly_limit(0, 100 * CrewStore::WEEK_SECONDS), 250'000'000);
}

// Runs the tests of CrewApiTest once on each engine. The tests on a shared database below need
// PostgreSQL and stay outside this list.
INSTANTIATE_TEST_SUITE_P(Engines, CrewApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Two hosts on one PostgreSQL database, and requests sent through both at once.
class CrewSharedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        ASSERT_TRUE(cluster.up()) << "PostgreSQL is not installed or its cluster did not start";
        // Both hosts get the same connection text but different indexes, so they share the
        // database and nothing in their data folders.
        for (int i = 0; i < 2; ++i) hosts.emplace_back(folder.path(), certificate, cluster.connection(), i);
        ASSERT_TRUE(hosts[0].started && hosts[1].started);
    }

    Pilot signup(const std::string& name) {
        // Accounts are made through host 0, and the tokens it gives out are later used on host 1
        // as well.
        const Value body(Value::Dictionary{{"operation", "signup"},
                                           {"version", BUILD},
                                           {"username", name},
                                           {"password", "hunter2-secret"},
                                           {"email", name + "@example.com"}});
        Pilot pilot{Json::get_string(parsed(client.post(hosts[0].origin() + "/api/account", json(body))),
                                     "session_token"),
                    ""};
        pilot.id =
            Json::get_string(parsed(post(client, 0, pilot, "refresh", Value::Dictionary{})), "self_id");
        return pilot;
    }
    static std::string body(const std::string& operation, Value fields) {
        fields.set("operation", operation);
        fields.set("version", BUILD);
        return json(fields);
    }
    Reply post(TestClient& through, int host, const Pilot& pilot, const std::string& operation,
               Value fields) {
        // The host is picked by its index, so a test can found a crew through one and join it
        // through the other.
        return through.post(hosts[static_cast<std::size_t>(host)].url(), body(operation, std::move(fields)),
                            "application/json", {"Authorization: Bearer " + pilot.token});
    }
    std::string found_crew(const Pilot& leader, const std::string& name, const std::string& tag) {
        const Reply created = post(
            client, 0, leader, "create",
            Value::Dictionary{{"name", name}, {"tag", tag}, {"description", ""}, {"recruitment", "open"}});
        EXPECT_EQ(created.status, 200) << created.body;
        const Value reply = parsed(created);
        const Value* crew = reply.get("crew");
        return crew ? Json::get_string(*crew, "id") : "";
    }
    void execute(const std::string& sql, const std::vector<SqlParam>& params = {}) {
        std::string error;
        // The folder is empty, as the connection text points to the shared cluster.
        auto db = open_database("", cluster.connection(), {}, error);
        ASSERT_TRUE(db) << error;
        std::int64_t changed = 0;
        ASSERT_TRUE(db->execute(sql, params, changed, error)) << error;
    }
    std::string scalar(const std::string& sql) {
        std::string error;
        auto db = open_database("", cluster.connection(), {}, error);
        std::vector<SqlRow> rows;
        EXPECT_TRUE(db && db->query(sql, {}, rows, error)) << error;
        return rows.empty() ? "" : rows[0].at(0);
    }
    // Sends each pilot's request through hosts 0 and 1 in turn, all at once; their statuses.
    std::vector<long> race(const std::vector<Pilot>& pilots, const std::string& operation,
                           const Value& fields) {
        std::vector<std::unique_ptr<TestClient>> clients;
        // An empty entry means no answer yet. The vector gets its full size before the first
        // request goes out, because the callbacks write into it by index and it must not move.
        std::vector<std::optional<long>> statuses(pilots.size());
        // Each request has its own client, so none waits for another's connection. Even positions
        // go to host 0 and odd ones to host 1.
        for (std::size_t i = 0; i < pilots.size(); ++i) {
            clients.push_back(std::make_unique<TestClient>(certificate.certificate));
            EXPECT_TRUE(clients.back()->client().post(
                hosts[i % 2].url(), body(operation, fields),
                {"Content-Type: application/json", "Authorization: Bearer " + pilots[i].token},
                [&statuses, i](const HttpResult& result) { statuses[i] = result.status; }));
        }
        // A host that stops answering ends the wait after 30 seconds instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto pending = [&] {
            return std::any_of(statuses.begin(), statuses.end(), [](const auto& s) { return !s; });
        };
        // The callbacks run while a client waits, so the loop gives each one 5 milliseconds in
        // turn until no answer is missing.
        while (pending() && std::chrono::steady_clock::now() < deadline)
            for (auto& racer : clients) racer->client().wait(std::chrono::milliseconds(5));
        std::vector<long> answered;
        // A request without an answer counts as 0, which matches neither 200 nor 409 and so spoils
        // the counts in the tests.
        for (const auto& status : statuses) answered.push_back(status.value_or(0));
        return answered;
    }

    // As in the fixture above, the order keeps things alive long enough: the hosts stop before the
    // cluster, and the folder goes last.
    TempFolder folder;
    Certificate certificate{folder.path()};
    PostgresCluster cluster;
    std::deque<CrewHost> hosts;  // a deque: a host process cannot move
    TestClient client{certificate.certificate};
};

// Pilots racing through both hosts for the last two places of one crew leave it at exactly 50.
TEST_F(CrewSharedDatabase, TwoHostsFillACrewToFiftyAndNoFurther) {
    const std::string crew = found_crew(signup("race_leader"), "Race Crew", "RACE");
    // The loop adds 47 pilots, and with the leader that makes 48 of 50. The ids end in 11 to 57,
    // so they keep their 32 characters.
    for (int i = 1; i < CrewStore::MAX_MEMBERS - 2; ++i)
        execute(
            "INSERT INTO crew_members (member_id, crew_id, name, role, pilot_id, joined_at)"
            " VALUES ($1, $2, 'filler', 'member', '', 0)",
            {std::string(30, 'f') + std::to_string(10 + i), crew});
    constexpr int RACERS = 6;
    std::vector<Pilot> racers;
    // The accounts are made one after another before the race, so nothing but the joins runs at
    // the same time.
    for (int i = 0; i < RACERS; ++i) racers.push_back(signup("racer_" + std::to_string(i)));
    const std::vector<long> statuses = race(racers, "join", Value::Dictionary{{"crew_id", crew}});
    // Three pilots go through each host. If the hosts counted members without regard to each
    // other, both could see 48 and let in too many; exactly two may succeed, and the other four
    // must get a clear refusal.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), RACERS - 2);
    // Read back through host 1, whose count must include the pilots who joined through host 0.
    const Reply directory = client.get(hosts[1].url("race"));
    EXPECT_EQ(Json::get_int((*parsed(directory).get("directory")->as_array())[0], "members"),
              CrewStore::MAX_MEMBERS);
}

// One payout sent through both hosts at once, as a retry after a lost reply would be, is paid once.
TEST_F(CrewSharedDatabase, APayoutSentThroughBothHostsAtOnceIsPaidOnce) {
    const Pilot leader = signup("pay_leader");
    const Pilot member = signup("pay_member");
    const std::string crew = found_crew(leader, "Pay Race", "PAYR");
    // The crew was founded through host 0 and is joined through host 1, so this already needs the
    // shared database.
    ASSERT_EQ(post(client, 1, member, "join", Value::Dictionary{{"crew_id", crew}}).status, 200);
    execute("UPDATE crews SET balance = 10000000");
    const Value receipt(Value::Dictionary{{"request_id", std::string(32, 'e')},
                                          {"actor_id", leader.id},
                                          {"member_id", member.id},
                                          {"amount", 2500},
                                          {"reason", "Race bonus"}});
    // Six copies of one receipt from the same leader, three through each host. They share one
    // request id, so whichever is handled first pays and the others are repeats.
    const std::vector<long> statuses = race(std::vector<Pilot>(6, leader), "bank_payout", receipt);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 6) << "every copy answered as paid";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM crew_bank_log WHERE kind = 'payout'"), "1");
    // The shards left the bank once, which leaves 9,997,500. Paying all six copies would have left
    // 9,985,000.
    EXPECT_EQ(scalar("SELECT balance FROM crews"), std::to_string(10000000 - 2500));
    const Value refreshed = parsed(post(client, 0, member, "refresh", Value::Dictionary{}));
    ASSERT_TRUE(refreshed.get("bank_wallet"));
    // The member's side agrees with the bank: the wallet got 2500 once.
    EXPECT_EQ(Json::get_int(*refreshed.get("bank_wallet"), "total"), 2500);
}
}  // namespace
