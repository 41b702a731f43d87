// The account client of a headless game: replies fed to its handler, the session file read at
// start-up, and what a disabled client and an unsafe screen refuse.

#include "online/account_client.hpp"

#include <filesystem>
#include <fstream>

#include "core/game_fixture.hpp"
#include "core/online_links.hpp"
#include "input/cloud_panel.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "multiplayer/duel.hpp"
#include "online/account_form.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_save.hpp"
#include "platform/json.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/line_edit.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
// A token and a recovery code in the form the client accepts: 64 lower-case digits, the code after
// a VK- prefix. The tests below spoil one property at a time, such as length or case. The two use
// different letters, so a mix-up of token and code would show in the comparisons.
const std::string TOKEN(64, 'a');
const std::string CODE = "VK-" + std::string(64, 'b');

// The transport result is COMPLETE here, so the status and the body alone decide what the client
// makes of the reply.
HttpResult reply(long status, const std::string& body) {
    HttpResult made;
    made.result = HttpResult::COMPLETE;
    made.status = status;
    made.body = body;
    return made;
}

// The values are joined in without escaping, so neither may hold a quote or a backslash. The user
// name is fixed, and the status and session file checks further down rely on it.
std::string signed_in_body(const std::string& token, const std::string& code) {
    return R"({"username":"TestPilot","session_token":")" + token + R"(","cloud_code":")" + code + R"("})";
}

class AccountClientTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The process id and the test name together keep test processes that run side by side out
        // of each other's files.
        folder = fs::temp_directory_path() / ("vesk-account-" + std::to_string(Os::process_id()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, and a session file in
        // it would spoil the checks that none exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The client looks for its session file beside the profile, so this path moves both into
        // the test's folder. It has to be set before a test signs in or calls launched_with.
        game().cosmetics->path = (folder / "vesk-profile.json").string();
        game().cloud->test_mode = true;
        form = &account().build_ui(page);
    }
    void TearDown() override { fs::remove_all(folder); }

    AccountClient& account() { return *game().account; }
    // Puts the client in the state of a request in flight, then hands the reply straight to its
    // handler, with no network involved. The operation must be set first because the same reply
    // means different things to different ones: a 401 to "login" keeps the session, a 401 to
    // "session" ends it.
    void feed(const std::string& operation, const HttpResult& result) {
        account().action = operation;
        account().busy = true;
        account().completed(result);
    }
    // A client set up on the session file `text`, as a launch with a disk profile reads it.
    std::unique_ptr<AccountClient> launched_with(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before setup reads it. Binary mode keeps the byte count exact, which the size
        // limit cases need.
        std::ofstream(folder / AccountClient::SESSION_NAME, std::ios::binary) << text;
        // A memory-only profile leaves the client disabled, so the flag is lifted just while setup
        // runs and put back for the rest of the test. The client returned is separate from the one
        // the game holds.
        game().cosmetics->memory_only = false;
        auto client = std::make_unique<AccountClient>();
        client->setup(OnlineLinks::account(game()));
        game().cosmetics->memory_only = true;
        return client;
    }

    fs::path folder;
    VBoxContainer page{"Page"};
    AccountForm* form = nullptr;
};
}  // namespace

TEST_F(AccountClientTest, RepliesThatCannotBeVerifiedChangeNothingButTheStatus) {
    const struct {
        const char* label;
        std::string body;
        const char* status;
    } cases[] = {
        {"a code of 66 digits", signed_in_body(TOKEN, "VK-" + std::string(66, 'b')),
         AccountClient::UNVERIFIED},
        {"a code in capitals", signed_in_body(TOKEN, "VK-" + std::string(64, 'B')),
         AccountClient::UNVERIFIED},
        {"a token of 63 digits", signed_in_body(std::string(63, 'a'), CODE),
         AccountClient::SESSION_UNVERIFIED},
        {"a token in capitals", signed_in_body(std::string(64, 'A'), CODE),
         AccountClient::SESSION_UNVERIFIED},
        {"no object", "[1]", AccountClient::UNAVAILABLE},
    };
    // The replies all carry status 200, so it is the body that gets refused. In the first two
    // cases the token itself is good, yet it is not kept either: token and code are both checked
    // before one of them is stored. As no case leaves anything behind, they can share one client.
    for (const auto& c : cases) {
        feed("login", reply(200, c.body));
        EXPECT_EQ(account().status, c.status) << c.label;
        EXPECT_TRUE(account().token.empty()) << c.label;
        EXPECT_TRUE(game().cloud->code.empty()) << c.label;
        EXPECT_FALSE(account().busy) << c.label;
        EXPECT_FALSE(fs::exists(account().session_path())) << c.label;
    }
}

TEST_F(AccountClientTest, ARefusedSignInKeepsTheSessionHeldAndShowsTheServicesText) {
    feed("login", reply(200, signed_in_body(TOKEN, CODE)));
    ASSERT_EQ(account().token, TOKEN);
    feed("login", reply(401, R"({"error":"Username or password is incorrect."})"));
    EXPECT_EQ(account().status, "Username or password is incorrect.");
    EXPECT_EQ(account().token, TOKEN);
    feed("recovery_key", reply(401, R"({"error":"no"})"));
    EXPECT_EQ(account().token, TOKEN) << "only a 401 to the session check signs out";
    // An outage says nothing about the session, so the token stays. The body is not JSON and
    // offers no error text, hence the general status.
    feed("session", reply(503, "not json"));
    EXPECT_EQ(account().status, AccountClient::UNAVAILABLE);
    EXPECT_EQ(account().token, TOKEN);
}

TEST_F(AccountClientTest, TheSessionFileIsWrittenWholeForItsOwnerAlone) {
    feed("signup", reply(200, signed_in_body(TOKEN, CODE)));
    const fs::path file = account().session_path();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));
    // The mask keeps the group and other bits. Mode 0600 leaves 0 and passes, while 0644 would
    // leave 044 and fail.
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // An exact comparison: it also fixes the order of the keys and shows that the recovery code is
    // not written to the file.
    EXPECT_EQ(text, R"({"username":"TestPilot","token":")" + TOKEN + R"("})");
    EXPECT_EQ(account().status,
              "Signed in as TestPilot. Progress syncs at home and after banking. Your recovery "
              "code was emailed to your signup address.");
}

TEST_F(AccountClientTest, OnlyAGoodSessionFileSignsTheDeviceInAtLaunch) {
    // This text is 99 bytes long. The cases below pad it with 1948 spaces to reach 2047 bytes, and
    // with 1949 to reach 2048. Trailing spaces are valid JSON, so the second is refused for its
    // size alone.
    const std::string good = R"({"username":"TestPilot","token":")" + TOKEN + R"("})";
    const struct {
        const char* label;
        std::string text;
        std::string token;
        std::string username;
    } cases[] = {
        {"a good file", good, TOKEN, "TestPilot"},
        {"the largest file read", good + std::string(2047 - good.size(), ' '), TOKEN, "TestPilot"},
        {"a file of 2048 bytes", good + std::string(2048 - good.size(), ' '), "", ""},
        {"a token in capitals", R"({"username":"TestPilot","token":")" + std::string(64, 'A') + R"("})", "",
         ""},
        {"a token of 63 digits", R"({"token":")" + std::string(63, 'a') + R"("})", "", ""},
        {"no user name", R"({"token":")" + TOKEN + R"("})", TOKEN, ""},
        {"not an object", "[]", "", ""},
    };
    for (const auto& c : cases) {
        const auto client = launched_with(c.text);
        EXPECT_EQ(client->token, c.token) << c.label;
        EXPECT_EQ(client->username, c.username) << c.label;
        // With no user name the session is still taken up, and the expected status then has two
        // spaces in a row after "as".
        if (!c.token.empty())
            EXPECT_EQ(client->status, "Signed in as " + c.username + " / checking session...") << c.label;
    }
}

TEST_F(AccountClientTest, ADisabledClientSendsNothingAndItsButtonsAreOff) {
    ASSERT_FALSE(account().enabled) << "a memory-only profile";
    // The client must turn back before it records the operation or marks itself busy, or it would
    // wait for a reply that never comes.
    account().send("session", Value(Value::Dictionary{}));
    EXPECT_FALSE(account().busy);
    EXPECT_TRUE(account().action.empty());
    form->refresh();
    for (const Button* button : form->buttons) EXPECT_TRUE(button->disabled()) << button->text();
}

TEST_F(AccountClientTest, ChangingAccountsOffASafeScreenIsRefused) {
    // The client is also disabled in this fixture and no field has been filled in, yet the status
    // names the screen.
    game().state = Screen::playing;
    account().submit("login");
    EXPECT_EQ(account().status, AccountClient::NOT_SETTLED);
    EXPECT_TRUE(account().action.empty());
}

TEST_F(AccountClientTest, TheFormsFieldRulesTakeTheFirstBrokenOne) {
    const struct {
        const char* operation;
        std::string username, password, email, reset;
        // How the message must begin, with an empty string for a form that is accepted. Each
        // operation checks its own fields: request_recovery passes without a name or password. The
        // address cases sit on the limit, as "@example.com" has 12 characters: 243 + 12 = 255 is
        // refused and 242 + 12 = 254 passes.
        const char* begins;
    } cases[] = {
        {"login", "ab", "12345", "", "", "Username:"},
        {"login", "two words", "12345", "", "", "Username:"},
        {"login", "hyphen-ated", "12345", "", "", "Username:"},
        {"login", "Pilot_1", "1234", "", "", "Password:"},
        {"login", "Pilot_1", "12345", "", "", ""},
        {"request_recovery", "", "", "pilot@example.com", "", ""},
        {"request_recovery", "", "", "pilot@example", "", "Recovery email:"},
        {"recovery_key", "", "12345", "", "", ""},
        {"signup", "Pilot_1", "12345", std::string(243, 'p') + "@example.com", "", "Recovery email:"},
        {"signup", "Pilot_1", "12345", std::string(242, 'p') + "@example.com", "", ""},
        {"recover_email", "Pilot_1", "12345", "pilot@example.com", "1234", "Reset code:"},
        {"recover_email", "Pilot_1", "12345", "pilot@example.com", " VKE-1234 ", ""},
    };
    for (const auto& c : cases) {
        form->username_edit.edit->set_text(c.username);
        form->password_edit.edit->set_text(c.password);
        form->email_edit.edit->set_text(c.email);
        form->recovery_edit.edit->set_text(c.reset);
        const std::string problem = form->validate_form(c.operation);
        // Every string starts with the empty string, so the second half is needed: without it, a
        // form wrongly refused with "Password: ..." would pass where no problem is expected.
        EXPECT_TRUE(problem.starts_with(c.begins) && (problem.empty() == std::string(c.begins).empty()))
            << c.operation << " " << c.username << " / " << c.email << ": " << problem;
        EXPECT_EQ(form->password_edit.edit->text(), c.password) << "a refused form keeps what was typed";
    }
    form->username_edit.edit->set_text(std::string(21, 'n'));
    EXPECT_EQ(form->username_edit.edit->text(), std::string(20, 'n')) << "the name field holds 20 characters";
}

TEST_F(AccountClientTest, TheFormSitsAboveTheCloudPanelAndItsButtonsTakeThePadFocus) {
    // This is the page of the game's own menu, and the local name hides the fixture's page of the
    // same name.
    const Node* page = game().prefs->menu->cloud_panel->parent();
    ASSERT_NE(page, nullptr);
    int form_at = -1, panel_at = -1, at = 0;
    for (const auto& child : page->children()) {
        if (dynamic_cast<const AccountForm*>(child.get())) form_at = at;
        // The cast turns the panel pointer into a Node pointer, the type held by the child list.
        // The form is found by its type instead, since the one on this page is not the fixture's.
        if (child.get() == static_cast<Node*>(game().prefs->menu->cloud_panel)) panel_at = at;
        ++at;
    }
    // Without this check a missing form would leave form_at at -1, and the comparison below would
    // still pass.
    EXPECT_GE(form_at, 0) << "the Account page holds the account form";
    EXPECT_LT(form_at, panel_at);
    for (const Button* button : form->buttons)
        EXPECT_EQ(button->focus_mode(), FocusMode::All) << button->text();
    for (const AccountForm::Field* field :
         {&form->username_edit, &form->password_edit, &form->email_edit, &form->recovery_edit})
        EXPECT_EQ(field->edit->focus_mode(), FocusMode::All);
}

TEST_F(AccountClientTest, CloudSyncHoldsItsAutomaticUploadWhileAnAccountRequestRuns) {
    CloudSave& cloud = *game().cloud;
    cloud.enabled = true;
    cloud.code = CODE;
    cloud.checked = true;
    // In step with the live progress, so the check that runs uploads nothing.
    cloud.fingerprint = CloudBundle::digest(CloudBundle::collect(OnlineLinks::bundle(game())));
    // The check is now due. The process calls below pass 0.0 seconds, so no time is added and a
    // change in the timer can come from the check alone.
    cloud.timer = CloudSave::UPLOAD_CHECK_SECONDS;
    account().busy = true;
    cloud.process(0.0);
    EXPECT_GE(cloud.timer, CloudSave::UPLOAD_CHECK_SECONDS) << "no check while the account client is busy";
    account().busy = false;
    account().logging_out = true;
    cloud.process(0.0);
    EXPECT_GE(cloud.timer, CloudSave::UPLOAD_CHECK_SECONDS) << "nor while it logs out";
    account().logging_out = false;
    cloud.process(0.0);
    EXPECT_EQ(cloud.timer, 0.0) << "then the overdue check runs at once";
    EXPECT_FALSE(cloud.busy);
}

TEST_F(AccountClientTest, ARevokedSessionEndsAnOnlineMatchAndKeepsALocalOne) {
    // Every round signs in again, because the 401 of the round before has emptied the token.
    for (const DuelMode mode : {DuelMode::host, DuelMode::client, DuelMode::local}) {
        feed("login", reply(200, signed_in_body(TOKEN, CODE)));
        game().begin_duel();
        ASSERT_NE(game().duel, nullptr);
        // The mode is overwritten on a match that has already begun, so the online cases need no
        // second player.
        game().duel->mode = mode;
        feed("session", reply(401, R"({"error":"ended"})"));
        const bool online = mode != DuelMode::local;
        EXPECT_EQ(game().duel == nullptr, online) << duel_mode_name(mode);
        EXPECT_EQ(account().status, AccountClient::REVOKED) << duel_mode_name(mode);
        EXPECT_TRUE(account().token.empty());
        // The local match outlives the revoked session and has to be ended here.
        game().end_duel();
    }
}
