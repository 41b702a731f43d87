// The crew forms on a headless game: what each offers, what its confirmation sends, the
// payout's checks and its one payment across retries of the same request.

#include "online/crew_forms.hpp"

#include <filesystem>

#include "online/crew_screen.hpp"
#include "online/crews_fixture.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "presentation/screen_table.hpp"

using namespace crews_test;

namespace {
// The remaining 1250000 is what the payout form shows as "1,250,000 weekly remaining". The id and
// name are pasted in without escaping, so they must not hold quotes or backslashes.
std::string bank_member(const std::string& id, const std::string& name) {
    return R"({"name":")" + name + R"(","id":")" + id +
           R"(","contributed":0,"paid_week":0,"weekly_limit":5000000,"remaining":1250000})";
}

// An empty argument gives a bank with no members, and so a payout form with no recipient. The
// tax_rate of 3 is the rate on which the tax form is expected to open.
std::string leader_reply(const std::string& bank_members = bank_member(RECIPIENT, "Ace")) {
    return R"({"crew":{"id":"c","tag":"VK","name":"Vanguard","role":"leader","recruitment":"open"},"self_id":")" +
           SELF +
           R"(","directory":[],"members":[],"applications":[],"messages":[],"standings":[],"total":0,)" +
           R"("bank":{"balance":9000,"tax_rate":3,"today":0,"members":[)" + bank_members + R"(],"log":[]}})";
}

// Every test follows one path: a reply fills the crew data, a form is opened and confirmed, and
// the request it made is read from crews->sent. A request stays in flight until answer() completes
// it.
class CrewFormsTest : public CrewsFixture {
protected:
    void SetUp() override {
        CrewsFixture::SetUp();
        install();
        game().state = Screen::crew;
    }
    // Leaves the client idle with the reply loaded, as a form needs. A failed ASSERT_EQ here ends
    // only this helper, and the calling test runs on.
    void leader(const std::string& reply = leader_reply()) {
        sign_in();
        crews->send("refresh");
        answer(200, reply);
        ASSERT_EQ(crews->own_id(), SELF);
    }
    // Call this only while no request is in flight, since show_form() then leaves the dialog null
    // and there is no form to return.
    CrewForm& open(const std::string& kind, const Value& extra = Value()) {
        CrewForms::show_form(game(), game().public_crews, kind, extra);
        EXPECT_TRUE(crews->dialog && crews->dialog->is_open()) << kind;
        return *crews->dialog;
    }
    // A key that matches no field types nothing and reports nothing, so a misspelt key shows up
    // only in later checks.
    static void type(CrewForm& form, const std::string& key, const std::string& text) {
        for (auto& [name, edit] : form.fields)
            if (name == key) edit->set_text(text);
    }
    // Needs at least one request in crews->sent. It reads the latest one, whether or not it has
    // been answered.
    const Value& last() { return crews->sent.back().body; }
    std::string operation() { return Json::get_string(last(), "operation"); }
    std::vector<std::string> option_texts(const CrewForm& form) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < form.mode->item_count(); ++i) texts.push_back(form.mode->item(i).text);
        return texts;
    }
    // The payout form for the first bank member, confirmed with these texts.
    void pay(const std::string& amount, const std::string& reason) {
        // A new form is opened on each call and its selection is left alone, which is why the
        // money goes to the first bank member.
        CrewForm& form = open("payout");
        type(form, "amount", amount);
        type(form, "reason", reason);
        form.confirm();
    }
};

TEST(CrewFormActions, EachRoleIsOfferedItsOwnActions) {
    using Texts = std::vector<std::string>;
    // The role is the only key a row needs here; names and ids play no part in which actions are
    // offered.
    const Value officer = Value::Dictionary{{"role", Value("officer")}};
    const Value member = Value::Dictionary{{"role", Value("member")}};
    const struct {
        std::string own_role;
        Value row;
        bool application;
        Texts expected;
    } cases[] = {
        {"leader",
         officer,
         false,
         {"Remove from crew", "Return to member", "Transfer leadership to this pilot"}},
        {"leader",
         member,
         false,
         {"Remove from crew", "Promote to officer", "Transfer leadership to this pilot"}},
        {"officer", member, false, {"Remove from crew"}},
        {"officer", member, true, {"Accept application", "Decline application"}},
    };
    for (const auto& c : cases) {
        Texts texts;
        // The texts are compared in order, because a form's selected index picks the action:
        // moving an entry changes what an index means.
        for (const CrewForms::Action& action : CrewForms::manage_actions(c.own_role, c.row, c.application))
            texts.emplace_back(action.text);
        EXPECT_EQ(texts, c.expected) << c.own_role;
    }
}

TEST_F(CrewFormsTest, NoFormOpensWhileARequestIsInFlight) {
    leader();
    // This second refresh is left unanswered on purpose, which keeps the client busy.
    crews->send("refresh");
    CrewForms::show_form(game(), game().public_crews, "search");
    EXPECT_EQ(crews->dialog, nullptr);
}

TEST_F(CrewFormsTest, CreateSendsWhatWasTypedAndShowsMyCrew) {
    sign_in();
    crews->send("refresh");
    // The refresh has to be answered before the form can open. The extra keys begin with a comma
    // because they are added to an existing object.
    answer(200, base_reply(R"(,"self_id":")" + SELF + "\""));
    CrewForm& form = open("create");
    EXPECT_EQ(form.title(), "Create a public crew");
    EXPECT_EQ(form.choice(), 0) << "leader approval comes first";
    type(form, "name", " Night Wing ");
    type(form, "tag", "nw");
    form.confirm();
    EXPECT_EQ(operation(), "create");
    // The name goes out with its outer spaces, unlike the search text and the payout reason, which
    // are trimmed.
    EXPECT_EQ(Json::get_string(last(), "name"), " Night Wing ");
    EXPECT_EQ(Json::get_string(last(), "tag"), "nw") << "the service judges the tag";
    EXPECT_EQ(Json::get_string(last(), "recruitment"), "approval");
    // The tab changes on confirmation, before the service has answered.
    EXPECT_EQ(crews->tab, CrewScreen::MY_CREW_TAB);
    // Ends the first create request, so that a second form may open and try the other recruitment
    // choice.
    answer(200, base_reply(R"(,"self_id":")" + SELF + "\""));
    CrewForm& open_crew = open("create");
    open_crew.mode->select(1);
    open_crew.confirm();
    EXPECT_EQ(Json::get_string(last(), "recruitment"), "open");
}

TEST_F(CrewFormsTest, SearchTrimsItsTextAndStartsFromTheFirstPage) {
    crews->step(0.0);
    // A later page and an old search are set first, so that the return to page 0 and the replaced
    // text can be seen.
    crews->page = 3;
    crews->search = "old";
    CrewForm& form = open("search");
    EXPECT_EQ(form.text("search"), "old");
    type(form, "search", "  Night  ");
    form.confirm();
    EXPECT_EQ(crews->search, "Night");
    EXPECT_EQ(crews->page, 0);
    EXPECT_NE(crews->sent.back().address.find("&page=0&search=Night&"), std::string::npos);
}

TEST_F(CrewFormsTest, TheTaxFormOpensOnTheCurrentRate) {
    leader();
    CrewForm& form = open("tax");
    // The option's index stands for the percentage: the rate of 3 in the reply selects index 3,
    // and index 0 sends a tax_rate of 0.
    EXPECT_EQ(form.mode->item_count(), 6u);
    EXPECT_EQ(form.choice(), 3);
    EXPECT_EQ(form.mode->item(0).text, "0% of each member's saved shard balance / every 8 hours");
    form.mode->select(0);
    form.confirm();
    EXPECT_EQ(operation(), "bank_tax");
    EXPECT_EQ(Json::get_int(last(), "tax_rate"), 0);
}

TEST_F(CrewFormsTest, ManagingSendsTheChosenActionForTheRow) {
    leader();
    // The row passed in supplies the title's name, the role that picks the actions and the id sent
    // as member_id.
    CrewForm& form =
        open("manage",
             Value::Dictionary{{"id", Value(OTHER)}, {"name", Value("Vanta")}, {"role", Value("member")}});
    EXPECT_EQ(form.title(), "Crew member / Vanta");
    EXPECT_EQ(option_texts(form), (std::vector<std::string>{"Remove from crew", "Promote to officer",
                                                            "Transfer leadership to this pilot"}));
    // Index 1 is "Promote to officer" for a plain member; for an officer's row the same index
    // would be "Return to member".
    form.mode->select(1);
    form.confirm();
    EXPECT_EQ(operation(), "promote");
    EXPECT_EQ(Json::get_string(last(), "member_id"), OTHER);
}

TEST_F(CrewFormsTest, LeavingSendsLeaveAndShowsTheDirectory) {
    leader();
    open("leave").confirm();
    EXPECT_EQ(operation(), "leave");
    EXPECT_EQ(crews->tab, CrewScreen::DIRECTORY_TAB);
}

TEST_F(CrewFormsTest, ThePayoutFormListsTheBankMembersAndRefusesBadInput) {
    leader();
    CrewForm& form = open("payout");
    EXPECT_EQ(option_texts(form), (std::vector<std::string>{"Ace / 1,250,000 weekly remaining"}));
    // Counted after the refresh in leader(), so any growth would come from a refused payout.
    const std::size_t sent = crews->sent.size();
    const struct {
        std::string amount;
        std::string reason;
    } refused[] = {{"0", "bonus"},   {"-5", "bonus"}, {"1.5", "bonus"},
                   {"abc", "bonus"}, {"", "bonus"},   {"10", "   "}};
    for (const auto& c : refused) {
        pay(c.amount, c.reason);
        EXPECT_EQ(crews->status, PublicCrews::PAYOUT_INPUT_STATUS) << c.amount << "/" << c.reason;
    }
    EXPECT_EQ(crews->sent.size(), sent);
    // A grouping comma is accepted, so "1,000" is sent as the number 1000, and the reason loses
    // its outer spaces.
    pay("1,000", " escort ");
    EXPECT_EQ(operation(), "bank_payout");
    EXPECT_EQ(Json::get_int(last(), "amount"), 1000);
    EXPECT_EQ(Json::get_string(last(), "reason"), "escort");
    EXPECT_EQ(Json::get_string(last(), "member_id"), RECIPIENT);
}

TEST_F(CrewFormsTest, APayoutNeedsARecipient) {
    // Amount and reason are both valid here, so the missing recipient alone causes the refusal,
    // and no receipt may be written.
    leader(leader_reply(""));
    pay("10", "bonus");
    EXPECT_EQ(crews->status, PublicCrews::PAYOUT_INPUT_STATUS);
    EXPECT_FALSE(std::filesystem::exists(receipt()));
}

// Confirmed while a refresh runs, the payout is saved but not sent; RETRY sends it, a lost
// answer keeps it, RETRY sends the same request again, and the confirmation settles it.
TEST_F(CrewFormsTest, APayoutIsPaidOnceAcrossRetriesOfTheSameRequest) {
    leader();
    CrewForm& form = open("payout");
    type(form, "amount", "500");
    type(form, "reason", "escort");
    // The form is opened first and the client made busy afterwards, because no form opens during a
    // request. The confirmation then meets a busy client.
    crews->send("refresh");
    const std::size_t before = crews->sent.size();
    form.confirm();
    EXPECT_EQ(crews->sent.size(), before) << "dropped while busy";
    ASSERT_TRUE(std::filesystem::exists(receipt()));
    // Kept for comparison with both retries: a retry that made a new id would be a second payout,
    // not a repeat of this one.
    const std::string request_id = Json::get_string(crews->pending_transfer, "request_id");
    // This answers the refresh, not the payout, so the payout must still be pending afterwards.
    answer(200, leader_reply());
    const auto retry_shown = [&] {
        for (const CrewScreen::Control& control : game().screens->crew_screen().controls())
            if (control.op == "retry_transfer") return true;
        return false;
    };
    crews->tab = CrewScreen::BANK_TAB;
    ASSERT_TRUE(retry_shown());
    // While one payout is unsettled another is refused, so the saved request cannot be replaced by
    // this one.
    pay("20", "another");
    EXPECT_EQ(crews->status, PublicCrews::PAYOUT_PENDING_STATUS);

    std::vector<std::string> payouts;
    // Status 0 plays the lost answer and 200 the confirmation. The second pass finds a retry
    // control only because the timeout kept the payout pending.
    for (const long status : {0L, 200L}) {
        // Looked up again on each pass, since activate() takes a position in the current list and
        // the list changes with the state.
        const auto& controls = game().screens->crew_screen().controls();
        const auto retry = std::find_if(controls.begin(), controls.end(), [](const CrewScreen::Control& c) {
            return c.op == "retry_transfer";
        });
        ASSERT_NE(retry, controls.end());
        game().screens->crew_screen().activate(static_cast<int>(retry - controls.begin()));
        payouts.push_back(Json::get_string(last(), "request_id"));
        if (status == 0)
            answer(0, "", HttpResult::TIMED_OUT);
        else
            answer(200, leader_reply());
    }
    EXPECT_EQ(payouts, (std::vector<std::string>{request_id, request_id}));
    EXPECT_FALSE(retry_shown());
    // The receipt goes only with the confirmation, so a payout without an answer stays on disk.
    EXPECT_FALSE(std::filesystem::exists(receipt()));
    const std::size_t sent = crews->sent.size();
    crews->retry_transfer();
    EXPECT_EQ(crews->sent.size(), sent) << "nothing more is sent once the payout is confirmed";
}
}  // namespace
