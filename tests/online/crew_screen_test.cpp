// The crew screen from crafted replies: the controls a guest, a player in no crew, a member,
// an officer and a leader are offered, what they do, the pages, the status while a request
// runs or fails, and a pad's focus reaching every control.

#include "online/crew_screen.hpp"

#include <set>

#include "input/preferences.hpp"
#include "online/crew_bank_tab.hpp"
#include "online/crews_fixture.hpp"
#include "online/leaderboard.hpp"
#include "presentation/screen_table.hpp"

using namespace crews_test;

namespace {
// The second pilot's id in every crew reply, although that pilot is the leader whenever SELF is
// not.
const std::string OFFICER_ID(32, '4');

// Honor is 100 times the level, so levels 20 and 10 give 2000 and 1000, the sums the overview test
// relies on.
std::string pilot(int level) {
    return R"({"name":"P","pilot_id":")" + std::string(32, 'b') + R"(","pilot_level":)" +
           std::to_string(level) + R"(,"honor":)" + std::to_string(100 * level) +
           R"(,"position":1,"rank_index":3,"rank_points":1.5})";
}

// Level 0 leaves out the "pilot" key altogether, which is how a member without a published profile
// looks.
std::string row(const std::string& id, const std::string& name, const std::string& role, int level = 0) {
    return R"({"id":")" + id + R"(","name":")" + name + R"(","role":")" + role + "\"" +
           (level > 0 ? R"(,"pilot":)" + pilot(level) : "") + "}";
}

// The player SELF in a crew with that role, an officer or leader beside them and `plain`
// plain members; with `extra` keys.
std::string crew_reply(const std::string& role, int plain, const std::string& extra = "") {
    std::string members = row(SELF, "Me", role, 20) + "," +
                          row(OFFICER_ID, "Second", role == "leader" ? "officer" : "leader", 10);
    // The single digit keeps the id at 32 characters, so `plain` must not exceed 10.
    for (int i = 0; i < plain; ++i)
        members += "," + row(std::string(31, 'c') + std::to_string(i), "Pilot" + std::to_string(i), "member");
    // One application is sent whatever the role, so when a plain member sees none it is the screen
    // that holds it back. Text in `extra` must begin with a comma.
    return R"({"crew":{"id":"c","tag":"VK","name":"Vanguard","role":")" + role +
           R"(","recruitment":"approval"},"self_id":")" + SELF + R"(","directory":[],"members":[)" + members +
           R"(],"applications":[)" + row(std::string(32, '9'), "Hopeful", "member") +
           R"(],"messages":[],"standings":[],"total":0)" + extra + "}";
}

// One open crew and one that needs approval, so both JOIN CREW and APPLY can appear. As above,
// `extra` begins with a comma.
std::string directory_reply(const std::string& extra = "") {
    return R"({"crew":null,"self_id":")" + SELF +
           R"(","directory":[{"id":"x","tag":"AB","name":"Open","recruitment":"open","members":3},)" +
           R"({"id":"y","tag":"CD","name":"Closed","recruitment":"approval","members":9}],)" +
           R"("members":[],"applications":[],"messages":[],"standings":[],"total":2)" + extra + "}";
}

class CrewScreenTest : public CrewsFixture {
protected:
    void SetUp() override {
        CrewsFixture::SetUp();
        install();
        game().state = Screen::crew;
    }
    // The labels keep the order of the controls, so a position in this list is also the index that
    // activate() takes.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const CrewScreen::Control& control : game().screens->crew_screen().controls())
            out.push_back(control.label);
        return out;
    }
    int count(const std::string& label) {
        const std::vector<std::string> all = labels();
        return static_cast<int>(std::count(all.begin(), all.end(), label));
    }
    // Finds the first match only: with two VIEW CREW controls it is the one for the first crew
    // listed.
    int index_of(const std::string& label) {
        const std::vector<std::string> all = labels();
        const auto found = std::find(all.begin(), all.end(), label);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }
    // A missing label fails the test but ends only this helper, so the lines after the call still
    // run.
    void press(const std::string& label) {
        const int index = index_of(label);
        ASSERT_GE(index, 0) << label;
        game().screens->crew_screen().activate(index);
    }
    // The guest's own refresh, sent at once on the crew screen, answered.
    void sign_out() {
        game().account->token.clear();
        // The step lets the client notice the empty token. If it sends a refresh, that is answered
        // too, which leaves the client idle for the next sign-in.
        crews->step(0.0);
        if (crews->busy) answer(200, base_reply());
    }
    // Signed in with this reply at hand, then the screen opened and its refresh answered alike.
    void shown(const std::string& body) {
        sign_in();
        crews->send("refresh");
        answer(200, body);
        // Opening the screen sends a refresh of its own, so a second answer is needed before a
        // test can send anything.
        game().screens->crew_screen().open();
        answer(200, body);
        ASSERT_TRUE(crews->data.size() > 0) << crews->status << " " << body;
    }
};

TEST_F(CrewScreenTest, AGuestBrowsesButIsOfferedNoMemberActions) {
    crews->step(0.0);
    game().screens->crew_screen().open();
    answer(200, directory_reply());
    // The reply lists two crews, yet a guest gets no VIEW CREW, JOIN CREW or CREATE CREW.
    EXPECT_EQ(labels(), (std::vector<std::string>{"DIRECTORY", "MY CREW", "CREW BANK", "BACK / ESC",
                                                  "SIGN IN / SETTINGS", "REFRESH", "SEARCH CREWS",
                                                  "< PREVIOUS", "NEXT >"}));
    press("MY CREW");
    EXPECT_EQ(crews->tab, CrewScreen::MY_CREW_TAB);
    // The six are the three tabs, BACK, SIGN IN and REFRESH.
    EXPECT_EQ(labels().size(), 6u) << "the sign-in panel offers nothing of its own";
}

TEST_F(CrewScreenTest, APlayerInNoCrewMayCreateViewJoinApplyAndWithdraw) {
    shown(directory_reply(R"(,"pending":{"crew_id":"y"})"));
    EXPECT_EQ(crews->tab, CrewScreen::DIRECTORY_TAB);
    const std::vector<std::string> all = labels();
    // The comparison starts after the five controls that come before the directory's own. The
    // pending application adds WITHDRAW APPLICATION, and each crew gives a VIEW CREW followed by
    // JOIN CREW or APPLY.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 5, all.end()),
              (std::vector<std::string>{"SEARCH CREWS", "CREATE CREW", "WITHDRAW APPLICATION", "VIEW CREW",
                                        "JOIN CREW", "VIEW CREW", "APPLY", "< PREVIOUS", "NEXT >"}));
    press("APPLY");
    // APPLY and JOIN CREW differ in wording, but applying also sends "join".
    EXPECT_EQ(Json::get_string(crews->sent.back().body, "operation"), "join");
    EXPECT_EQ(Json::get_string(crews->sent.back().body, "crew_id"), "y");
    // Frees the client for the next press; the first VIEW CREW then belongs to crew "x".
    answer(200, directory_reply());
    press("VIEW CREW");
    EXPECT_EQ(crews->tab, CrewScreen::BOARD_TAB);
    EXPECT_EQ(crews->public_board_id, "x");
    EXPECT_NE(crews->sent.back().address.find("&crew=x"), std::string::npos);
}

TEST_F(CrewScreenTest, EachRoleManagesWhomItMay) {
    const struct {
        std::string role;
        int manage;
        bool applications;
        bool recruitment;
    } cases[] = {
        {"leader", 3, true, true},    // everyone but themselves
        {"officer", 2, true, false},  // the plain members only
        {"member", 0, false, false},
    };
    for (const auto& c : cases) {
        // Signing out between roles keeps the tab and data of one role from carrying over to the
        // next.
        sign_out();
        // Two plain members and one other ranked pilot stand beside the player, hence 3 to manage
        // for a leader and 2 for an officer.
        shown(crew_reply(c.role, 2));
        EXPECT_EQ(crews->tab, CrewScreen::MY_CREW_TAB) << c.role;
        EXPECT_EQ(count("MANAGE MEMBER"), c.manage) << c.role;
        EXPECT_EQ(count("APPLICATIONS / 1"), c.applications ? 1 : 0) << c.role;
        EXPECT_EQ(count("RECRUITMENT / APPROVAL"), c.recruitment ? 1 : 0) << c.role;
        EXPECT_EQ(count("LEAVE CREW"), 1) << c.role;
        EXPECT_EQ(count("Me") + count("Second"), 2) << c.role << ": the published pilots are name links";
    }
    sign_out();
    shown(crew_reply("leader", 2));
    press("APPLICATIONS / 1");
    EXPECT_TRUE(crews->applicants);
    EXPECT_EQ(count("REVIEW APPLICATION"), 1);
    // In the applications view, MEMBERS is offered as the way back to the roster.
    EXPECT_EQ(count("MEMBERS"), 1);
}

TEST_F(CrewScreenTest, TheLeadersRecruitmentToggleSendsTheOppositeSetting) {
    shown(crew_reply("leader", 0));
    // The label names the present setting, so pressing "APPROVAL" asks for "open".
    press("RECRUITMENT / APPROVAL");
    EXPECT_EQ(Json::get_string(crews->sent.back().body, "operation"), "recruitment");
    EXPECT_EQ(Json::get_string(crews->sent.back().body, "recruitment"), "open");
}

TEST_F(CrewScreenTest, MemberPagesStopAtTheLastAndFollowAShorterRoster) {
    shown(crew_reply("member", 5));  // seven pilots
    ASSERT_EQ(count("NEXT >"), 1);
    const std::size_t sent = crews->sent.size();
    press("NEXT >");
    // Seven pilots fill two pages, 0 and 1, so the second press must stay on page 1.
    press("NEXT >");
    EXPECT_EQ(crews->member_page, 1);
    EXPECT_EQ(crews->sent.size(), sent) << "member pages are local";
    crews->send("refresh");
    // Six pilots fit on one page. The client was on page 1, which no longer exists, so it has to
    // fall back to page 0.
    answer(200, crew_reply("member", 4));
    EXPECT_EQ(crews->member_page, 0);
    EXPECT_EQ(count("NEXT >"), 0);
}

TEST_F(CrewScreenTest, NextOnAnEmptyDirectoryStaysOnTheFirstPageAndStillRefreshes) {
    shown(directory_reply());
    const std::size_t sent = crews->sent.size();
    // Both crews fit on the first page, so the page number stays at 0. Unlike the local member
    // pages, directory paging still sends a request.
    press("NEXT >");
    EXPECT_EQ(crews->page, 0);
    EXPECT_EQ(crews->sent.size(), sent + 1);
}

TEST_F(CrewScreenTest, TheStatusTellsOfARequestInFlightAndOfAFailure) {
    shown(crew_reply("member", 0));
    crews->send("refresh");
    EXPECT_EQ(CrewScreen::status_line(*crews), std::string("WORKING / ") + PublicCrews::CONNECTING_STATUS);
    // The service's own error text is shown in place of a general message, and the data already
    // loaded is kept.
    answer(500, R"({"error":"Crew service is resting."})");
    EXPECT_EQ(CrewScreen::status_line(*crews), "Crew service is resting.");
    EXPECT_EQ(count("LEAVE CREW"), 1) << "the previous reply stays on screen";
}

TEST_F(CrewScreenTest, SigningOutOnAViewedCrewMovesToTheDirectory) {
    shown(directory_reply());
    press("VIEW CREW");
    ASSERT_EQ(crews->tab, CrewScreen::BOARD_TAB);
    // A crew's board was open when the token went, so both the tab and the viewed crew's id have
    // to be reset.
    sign_out();
    EXPECT_EQ(crews->tab, CrewScreen::DIRECTORY_TAB);
    EXPECT_TRUE(crews->public_board_id.empty());
}

TEST_F(CrewScreenTest, APublishedNameOpensItsProfileAndBackReturnsToTheCrew) {
    shown(crew_reply("member", 1));
    EXPECT_EQ(count("Pilot0"), 0) << "an unpublished pilot is no link";
    // "Second" has a published profile and so is a control that can be pressed; "Pilot0" has none.
    press("Second");
    ASSERT_EQ(game().state, Screen::leaderboard);
    // This flag is what sends back() to the crew screen.
    EXPECT_TRUE(game().leaderboard->return_to_crew);
    game().leaderboard->back();
    EXPECT_EQ(game().state, Screen::crew);
}

TEST_F(CrewScreenTest, AnIndexPastTheEndDoesNothingAndKeepsTheFocus) {
    shown(crew_reply("member", 0));
    // Set to something other than 0, so that an unwanted reset of the focus would be seen.
    game().prefs->focus.nav_index = 3;
    const int tab = crews->tab;
    // The size is the first index past the end, as the last control has size minus one.
    game().screens->crew_screen().activate(static_cast<int>(labels().size()));
    EXPECT_EQ(game().prefs->focus.nav_index, 3);
    EXPECT_EQ(crews->tab, tab);
    press("REFRESH");
    EXPECT_EQ(game().prefs->focus.nav_index, 0) << "after a control ran the focus is back on top";
}

TEST_F(CrewScreenTest, TheBumpersCycleTheThreeTabsBothWays) {
    shown(crew_reply("member", 0));
    crews->tab = CrewScreen::BOARD_TAB;
    // Each row continues from the tab before it. Forward from a viewed crew leads to 1, then 4,
    // then wraps to 0; backward from 0 wraps to 4, then goes to 1.
    const int expected[][2] = {{1, 1}, {4, 1}, {0, 1}, {4, -1}, {1, -1}};
    for (const auto& [tab, direction] : expected) {
        // Makes sure a request is in flight for answer() to complete, whether or not the previous
        // turn sent one, so each turn starts from an idle client.
        if (!crews->busy) crews->send("refresh");
        answer(200, crew_reply("member", 0));
        // The returned focus is an index into the controls and must land on the button of the tab
        // just chosen.
        const int focus = game().screens->crew_screen().turn_tab(direction);
        EXPECT_EQ(crews->tab, tab);
        EXPECT_EQ(labels()[static_cast<std::size_t>(focus)], tab == 0   ? "DIRECTORY"
                                                             : tab == 1 ? "MY CREW"
                                                                        : "CREW BANK");
    }
}

TEST_F(CrewScreenTest, TheOverviewCountsPublishedPilotsOnly) {
    // The score is cut down, not rounded: 41.9 shows as 41. With no published level to average,
    // the mean must come out as 0.0 and not as a division by zero.
    const auto none = CrewScreen::overview_cards(Value::Dictionary{{"score", Value(41.9)}},
                                                 Value::Array{Value::Dictionary{{"name", Value("A")}}});
    EXPECT_EQ(none[0].second, "1");
    EXPECT_EQ(none[1].second, "41");
    EXPECT_EQ(none[3].second, "0.0") << "nobody published a profile";
    shown(crew_reply("member", 1));
    const Value* members = crews->data.get("members");
    const auto cards = CrewScreen::overview_cards(crews->crew(), *members->as_array());
    // The honor of both published pilots, 2000 + 1000.
    EXPECT_EQ(cards[2].second, "3000");
    // The mean level is (20 + 10) / 2. Counting the unpublished Pilot0 as level 0 would give 10.0.
    EXPECT_EQ(cards[3].second, "15.0");
}

TEST_F(CrewScreenTest, BankTimesAreShownInUtc) {
    EXPECT_EQ(CrewBankTab::utc_time(0), "1970-01-01 00:00:00");
    // 3661 seconds are one hour, one minute and one second past the midnight that begins 2027.
    EXPECT_EQ(CrewBankTab::utc_time(1798761600 + 3661), "2027-01-01 01:01:01");
    // A time beyond the year 9999 is held at its last second, which keeps the text at a fixed
    // width.
    EXPECT_EQ(CrewBankTab::utc_time(1'000'000'000'000'000), "9999-12-31 23:59:59");
}

// Every control lies apart from the others inside the canvas, and is reached by D-pad moves
// alone, starting from the first tab.
void expect_every_control_reached(Main& g) {
    Preferences& prefs = *g.prefs;
    const std::vector<Rect2> targets = g.screens->crew_screen().targets();
    const std::size_t total = targets.size();
    for (std::size_t i = 0; i < total; ++i) {
        EXPECT_TRUE((Rect2{0, 0, Main::W, Main::H}).encloses(targets[i])) << i;
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (std::size_t j = i + 1; j < total; ++j)
            EXPECT_FALSE(targets[i].intersects(targets[j])) << i << "/" << j;
    }
    // A search over the controls: `reached` holds those found so far, and `waiting` those whose
    // four moves are still to be tried.
    std::set<int> reached{0};
    std::vector<int> waiting{0};
    while (!waiting.empty()) {
        const int from = waiting.back();
        waiting.pop_back();
        for (const Vec2 direction : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
            // The focus is put back before each direction, because navigate() moves it and the
            // next move would otherwise start elsewhere.
            g.reset_focus(from);
            prefs.focus.navigate(prefs, direction);
            // Only a control found for the first time is queued, so the search ends even though
            // moves lead back and forth.
            if (reached.insert(prefs.focus.nav_index).second) waiting.push_back(prefs.focus.nav_index);
        }
    }
    EXPECT_EQ(reached.size(), total);
}

TEST_F(CrewScreenTest, APadReachesEveryControlOnEveryTab) {
    // Seven pilots need two pages, so the paging controls are on screen with the leader's own.
    shown(crew_reply("leader", 5, R"(,"bank":{"balance":5,"tax_rate":1,"today":0,"members":[],"log":[]})"));
    expect_every_control_reached(game());
    crews->tab = CrewScreen::BANK_TAB;
    // Makes sure the bank's own controls are present, since the search below would also pass on a
    // tab that lacked them.
    ASSERT_EQ(count("SET 8-HOUR TAX") + count("MAKE A PAYOUT"), 2);
    expect_every_control_reached(game());
    // Leaves the crew before the directory is tried, so the last check covers a player with no
    // crew.
    sign_out();
    shown(directory_reply());
    expect_every_control_reached(game());
}
}  // namespace
