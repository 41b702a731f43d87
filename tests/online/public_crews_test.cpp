// The public crews client of a headless game: the reply check, the requests it sends and
// what their replies do, the crew bank receipt on disk (read only when it is whole and in
// form, never written over for another account) and the payout flow.

#include "online/public_crews.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/online_links.hpp"
#include "network/pilot_proof.hpp"
#include "online/account_client.hpp"
#include "online/crew_bank_receipt.hpp"
#include "online/crews_fixture.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"

namespace fs = std::filesystem;
using namespace crews_test;

namespace {
std::string read_all(const fs::path& path) {
    // Binary mode keeps the comparison with the written text byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PublicCrewsTest : public CrewsFixture {};
}  // namespace

// The cases mark the edges of what a reply may hold. A tax rate of 5 passes while 6 and 2.5 do
// not, and 6 log entries pass while 7 do not. A crew's tag may be empty but not missing or in
// lower case. The total must be a number, yet 0.5 is taken.
TEST(CrewReplyCheck, TakesOrRefusesTheWholeReply) {
    const std::string bank_member = R"({"name":"Ace","id":")" + SELF +
                                    R"(","contributed":1,"paid_week":0,"weekly_limit":5,"remaining":5})";
    // Builds the `bank` part with a leading comma, ready for `base_reply`. The rate is raw JSON
    // text so that a case can pass 2.5 as easily as 5.
    auto bank = [&](const std::string& rate, const std::string& id, int log_entries) {
        std::string log;
        for (int i = 0; i < log_entries; ++i)
            log += std::string(i ? "," : "") +
                   R"({"kind":"tax","amount":3,"created_at":0,"reason":"r","name":"n","actor":"a"})";
        std::string member = bank_member;
        // Replaces the whole of SELF, so the new id may have another length, as the one of 31
        // characters does.
        member.replace(member.find(SELF), SELF.size(), id);
        return R"(,"bank":{"balance":10,"tax_rate":)" + rate + R"(,"today":0,"members":[)" + member +
               R"(],"log":[)" + log + "]}";
    };
    std::string rows;
    for (int i = 0; i < 51; ++i) rows += std::string(i ? "," : "") + "{}";
    const struct {
        std::string body;
        bool valid;
    } cases[] = {
        {base_reply(), true},
        {R"({"crew":{"tag":""},"directory":[],"members":[],"applications":[],"messages":[],"standings":[],"total":0.5})",
         true},
        {R"({"crew":{"tag":"ace"},"directory":[],"members":[],"applications":[],"messages":[],"standings":[],"total":0})",
         false},
        {R"({"crew":{"name":"x"},"directory":[],"members":[],"applications":[],"messages":[],"standings":[],"total":0})",
         false},
        {R"({"crew":null,"directory":[],"members":[],"applications":[],"standings":[],"total":0})", false},
        {R"({"crew":null,"directory":[)" + rows +
             R"(],"members":[],"applications":[],"messages":[],"standings":[],"total":0})",
         false},
        {R"({"crew":null,"directory":[3],"members":[],"applications":[],"messages":[],"standings":[],"total":0})",
         false},
        {R"({"crew":null,"directory":[],"members":[],"applications":[],"messages":[],"standings":[]})",
         false},
        {R"({"crew":null,"directory":[],"members":[],"applications":[],"messages":[],"standings":[],"total":"0"})",
         false},
        {base_reply(bank("5", SELF, 6)), true},
        {base_reply(R"(,"bank":null)"), true},
        {base_reply(bank("6", SELF, 0)), false},
        {base_reply(bank("2.5", SELF, 0)), false},
        {base_reply(bank("1", SELF, 7)), false},
        {base_reply(bank("1", std::string(31, '1'), 0)), false},
        {base_reply(bank("1", std::string(32, 'A'), 0)), false},
    };
    for (const auto& c : cases) {
        const auto value = Json::parse(c.body);
        // Each body has to be proper JSON, so that a refusal comes from the reply check and not
        // from the parser.
        ASSERT_TRUE(value) << c.body;
        EXPECT_EQ(PublicCrews::valid(*value), c.valid) << c.body;
    }
}

// Without a token the client sends a plain GET. An action for members is stopped inside the
// client, with a status and no request.
TEST_F(PublicCrewsTest, AGuestRefreshesByGetAndMayNotActAsAMember) {
    crews->step(0.0);
    crews->send("refresh");
    ASSERT_EQ(crews->sent.size(), 1u);
    EXPECT_FALSE(crews->sent[0].post);
    EXPECT_NE(crews->sent[0].address.find("/api/crews?version="), std::string::npos);
    // The first request has to be answered before the next one, as the client handles one at a
    // time.
    answer(200, base_reply());
    crews->search = "Night wing/1";
    crews->send("join", Value::Dictionary{{"crew_id", OTHER}});
    EXPECT_EQ(crews->status, PublicCrews::MEMBER_ONLY_STATUS);
    // Still the one refresh from before, so the join did not go out.
    EXPECT_EQ(crews->sent.size(), 1u);
    // The search text is escaped for the address: the space becomes %20 and the slash %2F.
    crews->send("refresh");
    EXPECT_EQ(crews->sent.back().address.substr(crews->sent.back().address.find("&page=")),
              "&page=0&search=Night%20wing%2F1&crew=");
}

TEST_F(PublicCrewsTest, ASignedInRequestCarriesTheSessionAndAProofButNeverThePilotKey) {
    // Sharing is on here, and the pilot's id and proof are then part of the request.
    game().pilot->sharing = true;
    sign_in();
    crews->send("refresh");
    ASSERT_EQ(crews->sent.size(), 1u);
    const Sent& sent = crews->sent[0];
    EXPECT_TRUE(sent.post);
    EXPECT_NE(std::find(sent.headers.begin(), sent.headers.end(), "Authorization: Bearer " + TOKEN),
              sent.headers.end());
    EXPECT_EQ(Json::get_string(sent.body, "operation"), "refresh");
    EXPECT_EQ(Json::get_string(sent.body, "pilot_id"), game().pilot->pilot_id);
    // The proof is worked out from the pilot key and the session token together, so it changes
    // with each sign-in. Both sides of the comparison use the same function; what is checked is
    // which key and token went in.
    EXPECT_EQ(Json::get_string(sent.body, "pilot_proof"), PilotProof::of(game().pilot->auth_key, TOKEN));
    // The key must stay on the device: it is an input to the proof and has no field of its own in
    // the body.
    EXPECT_EQ(sent.body.get("auth_key"), nullptr);
}

TEST_F(PublicCrewsTest, RepliesSetTheStatusTheBackOffAndTheData) {
    sign_in();
    crews->send("refresh");
    // Gives the client a crew to hold, so the failures below can show that they leave it alone.
    answer(200, base_reply(R"(,"self_id":")" + SELF + "\"", R"({"tag":"ACE","name":"Aces"})"));
    EXPECT_EQ(crews->local_tag(), "ACE");
    EXPECT_EQ(crews->home_label(), "CREW / [ACE] Aces");
    EXPECT_EQ(crews->status, PublicCrews::CONNECTED_STATUS);
    // A 429 waits 30 seconds and shows the server's own text; the other failures wait 15 with a
    // fixed text. A 200 whose body lacks the required lists counts as a failure too.
    const struct {
        long status;
        std::string body;
        int result;
        double retry;
        std::string text;
    } cases[] = {
        {429, R"({"error":"Slow down."})", HttpResult::COMPLETE, 30, "Slow down."},
        {500, "{}", HttpResult::COMPLETE, 15, PublicCrews::FAILED_STATUS},
        {0, "", HttpResult::TIMED_OUT, 15, PublicCrews::UNAVAILABLE_STATUS},
        {200, R"({"crew":null})", HttpResult::COMPLETE, 15, PublicCrews::INCOMPLETE_STATUS},
    };
    for (const auto& c : cases) {
        // Cleared so that the wait found below was set by this reply; three cases in a row expect
        // the same 15.
        crews->retry = 0;
        crews->send("refresh");
        answer(c.status, c.body, c.result);
        EXPECT_EQ(crews->retry, c.retry) << c.body;
        EXPECT_EQ(crews->status, c.text) << c.body;
        EXPECT_EQ(crews->local_tag(), "ACE") << "the previous reply stays";
    }
    crews->retry = 0;
    crews->send("refresh");
    // Unlike the failures above, a 401 means that the session is over, and the crew data goes with
    // it.
    answer(401, R"({"error":"Signed out."})");
    EXPECT_EQ(crews->local_tag(), "");
}

TEST_F(PublicCrewsTest, AReplyToARequestOfAnotherSignInIsDropped) {
    sign_in();
    crews->send("refresh");
    // The token changes while the request is on its way. The reply is a valid one with a crew in
    // it, so it is dropped for its sign-in and not for its content.
    game().account->token.clear();
    answer(200, base_reply("", R"({"tag":"ACE"})"));
    EXPECT_EQ(crews->data.size(), 0u);
    EXPECT_EQ(crews->local_tag(), "");
}

TEST_F(PublicCrewsTest, AMemoryOnlyProfileSendsNothing) {
    // Made without `launched`, which would turn the memory-only flag off during the set-up.
    auto client = std::make_unique<RecordingCrews>();
    client->setup(OnlineLinks::crews(game()));
    game().account->token = TOKEN;
    game().state = Screen::crew;
    client->open();
    // With a token, the crew screen open and 20 seconds gone by, an enabled client would have sent
    // a refresh by now.
    client->step(20.0);
    EXPECT_FALSE(client->enabled);
    EXPECT_TRUE(client->sent.empty());
}

// Follows one payout from input to settlement. The receipt on disk outlives every outcome that
// leaves it open whether the payout was made, and goes when the server gives a final answer.
TEST_F(PublicCrewsTest, APayoutIsSavedBeforeItIsSentAndSettledOnlyForGood) {
    // The payout needs the client's own id, which comes from the first reply.
    signed_in_with_id();
    for (const char* amount : {"0", "-5", "1.5", "abc", ""}) {
        crews->make_payout(RECIPIENT, amount, "bonus");
        EXPECT_EQ(crews->status, PublicCrews::PAYOUT_INPUT_STATUS) << amount;
    }
    // Spaces alone do not count as a reason, though the amount is good.
    crews->make_payout(RECIPIENT, "1000", "   ");
    EXPECT_EQ(crews->status, PublicCrews::PAYOUT_INPUT_STATUS);
    // Refused input leaves no trace on disk, so it cannot block a later payout.
    EXPECT_FALSE(fs::exists(receipt()));

    // Spaces around the amount and the comma in it are dropped, giving 1000, and the reason is
    // trimmed as well.
    crews->make_payout(RECIPIENT, " 1,000 ", " gate bonus ");
    ASSERT_TRUE(fs::exists(receipt()));
    // Copied, because later sends add to the vector and may move its elements.
    const Value sent = crews->sent.back().body;
    EXPECT_EQ(Json::get_string(sent, "operation"), "bank_payout");
    EXPECT_EQ(Json::get_int(sent, "amount"), 1000);
    EXPECT_EQ(Json::get_string(sent, "reason"), "gate bonus");
    EXPECT_EQ(Json::get_string(sent, "actor_id"), SELF);
    // The id stands for one payout through all its retries; a retry with a new id would look like
    // a second payout.
    const std::string request_id = Json::get_string(sent, "request_id");
    // A time-out, a 500 and a 429 keep the receipt; a second payout waits for it.
    for (const auto& [status, result] : std::vector<std::pair<long, int>>{
             {0, HttpResult::TIMED_OUT}, {500, HttpResult::COMPLETE}, {429, HttpResult::COMPLETE}}) {
        answer(status, "{}", result);
        EXPECT_TRUE(fs::exists(receipt()));
        // Each pass leaves a new request in flight, which the next pass answers.
        crews->retry_transfer();
        EXPECT_EQ(Json::get_string(crews->sent.back().body, "request_id"), request_id);
    }
    // Refused although the recipient and amount differ: there is room for one open payout at a
    // time.
    crews->make_payout(OTHER, "5", "another");
    EXPECT_EQ(crews->status, PublicCrews::PAYOUT_PENDING_STATUS);

    // After a restart and a sign-in the receipt is back, and sent again only by RETRY.
    crews = launched();
    const std::size_t before = crews->sent.size();
    sign_in();
    EXPECT_EQ(Json::get_string(crews->pending_transfer, "request_id"), request_id);
    // Signing in may start a refresh, but must not send the payout by itself.
    for (std::size_t i = before; i < crews->sent.size(); ++i)
        EXPECT_EQ(Json::get_string(crews->sent[i].body, "operation"), "refresh");
    // `answer` needs a request in flight, and the sign-in may or may not have started one.
    if (!crews->busy) crews->send("refresh");
    // The new client has to learn its own id again before the retry.
    answer(200, self_reply());
    crews->retry_transfer();
    EXPECT_EQ(Json::get_string(crews->sent.back().body, "request_id"), request_id);
    // A 409 is a final refusal, so the receipt is deleted here where a 500 or a time-out kept it.
    answer(409, R"({"error":"Refused."})");
    EXPECT_FALSE(fs::exists(receipt()));
    EXPECT_EQ(crews->pending_transfer.size(), 0u);
}

// The other final answer: a valid 200 to the payout settles it on disk and in memory.
TEST_F(PublicCrewsTest, AConfirmedPayoutDeletesItsReceipt) {
    signed_in_with_id();
    crews->make_payout(RECIPIENT, "25", "thanks");
    answer(200, self_reply());
    EXPECT_FALSE(fs::exists(receipt()));
    EXPECT_EQ(crews->pending_transfer.size(), 0u);
}

TEST_F(PublicCrewsTest, AReceiptThatIsNotWholeOrInFormIsIgnoredAndLeftInPlace) {
    const std::string good = R"({"request_id":")" + std::string(32, 'c') + R"(","actor_id":")" + SELF +
                             R"(","member_id":")" + RECIPIENT + R"(","amount":5,"reason":"ok"})";
    // Changes one part of a receipt that is otherwise good. `from` must occur in the text, as
    // `replace` throws when `find` returns npos.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The bounds tested are an amount of 0 and one just past 1,000,000,000,000,000, and a reason
    // that is empty or 81 characters long. The text padded with MAX_BYTES spaces is still valid
    // JSON, so its size alone refuses it.
    const std::string cases[] = {
        with(std::string(32, 'c'), std::string(32, 'C')),
        with(SELF, std::string(31, '1')),
        with("\"amount\":5", "\"amount\":0"),
        with("\"amount\":5", "\"amount\":1000000000000001"),
        with("\"amount\":5", "\"amount\":2.5"),
        with("\"reason\":\"ok\"", "\"reason\":\"\""),
        with("\"reason\":\"ok\"", "\"reason\":\"" + std::string(81, 'r') + "\""),
        good + std::string(CrewBankReceipt::MAX_BYTES, ' '),
        "[1,2]",
    };
    for (const std::string& text : cases) {
        std::ofstream(receipt(), std::ios::binary | std::ios::trunc) << text;
        crews = launched();
        sign_in();
        EXPECT_EQ(crews->pending_transfer.size(), 0u) << text;
        // An ignored receipt is neither deleted nor tidied up; it stays byte for byte as it was.
        EXPECT_EQ(read_all(receipt()), text);
        // Signed out again, so the next case's client starts without a session and meets the
        // sign-in as a change.
        game().account->token.clear();
    }
    // The unchanged text is accepted, which shows that each refusal above came from the part that
    // was altered.
    std::ofstream(receipt(), std::ios::binary | std::ios::trunc) << good;
    crews = launched();
    sign_in();
    EXPECT_EQ(Json::get_int(crews->pending_transfer, "amount"), 5);
}

TEST_F(PublicCrewsTest, AnotherAccountsReceiptIsNeverWrittenOver) {
    // Whole and in form, so it does get loaded; the actor's id is the one thing that does not fit
    // this account.
    const std::string theirs = R"({"request_id":")" + std::string(32, 'c') + R"(","actor_id":")" + OTHER +
                               R"(","member_id":")" + RECIPIENT + R"(","amount":5,"reason":"theirs"})";
    std::ofstream(receipt(), std::ios::binary) << theirs;
    // The client from SetUp was made before this file existed, so a new launch is needed to find
    // it.
    crews = launched();
    signed_in_with_id();
    // Their receipt left memory at the first reply, and stays on disk.
    EXPECT_EQ(crews->pending_transfer.size(), 0u);
    // Memory holds no pending payout by now, so the refusal has to come from looking at the file
    // on disk.
    crews->make_payout(RECIPIENT, "10", "mine");
    EXPECT_EQ(crews->status, PublicCrews::OTHER_RECEIPT_STATUS);
    EXPECT_EQ(read_all(receipt()), theirs);
}

TEST_F(PublicCrewsTest, AReceiptThatCannotBeWrittenSendsNothing) {
    signed_in_with_id();
    // Folders stand under both the temporary name and the final one, so the receipt can be neither
    // written nor moved into place.
    fs::create_directories(receipt().string() + ".tmp");
    fs::create_directories(receipt());
    const std::size_t before = crews->sent.size();
    crews->make_payout(RECIPIENT, "10", "mine");
    // With no receipt saved, a payout that went out could not be retried after a restart, so it
    // must not go out at all.
    EXPECT_EQ(crews->sent.size(), before);
    EXPECT_EQ(crews->pending_transfer.size(), 0u);
}

// The waits are checked just short of and just past their end. After a 429 the 30 seconds are not
// over at 29 but are at 30.5; after a good reply the 15 seconds are not over at 14 but are at
// 15.5.
TEST_F(PublicCrewsTest, AutomaticRefreshesKeepTheirRhythm) {
    sign_in();
    // Automatic refreshes run while the crew screen is open; the sign-in before it has sent
    // nothing, so the count below is 1.
    game().state = Screen::crew;
    crews->step(0.0);
    ASSERT_EQ(crews->sent.size(), 1u);
    answer(429, "{}");
    crews->step(29.0);
    EXPECT_EQ(crews->sent.size(), 1u);
    crews->step(1.5);
    EXPECT_EQ(crews->sent.size(), 2u);
    answer(200, base_reply());
    crews->step(14.0);
    EXPECT_EQ(crews->sent.size(), 2u);
    crews->step(1.5);
    EXPECT_EQ(crews->sent.size(), 3u);
}
