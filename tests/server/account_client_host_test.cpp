// The game's account client against a real vesk-host on loopback: the form's sign-up, the
// session check through the Authorization line, revocation when the account signs in
// elsewhere, a sign-in, recovery by the e-mailed reset code, and logout into a fresh slot.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/main.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/account_client.hpp"
#include "online/account_form.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "online/profile_slots.hpp"
#include "platform/json.hpp"
#include "platform/ui/line_edit.hpp"
#include "progression/cosmetics.hpp"
#include "server/game_beside_host.hpp"

using namespace host_test;

namespace {
const std::string ACCOUNT_KEY(64, '9');

// GoogleTest builds a new fixture for each test, so the accounts, mails and profile files of one
// test are not there in the next.
class AccountClientHostTest : public ::testing::Test, protected GameBesideHost {
protected:
    void SetUp() override {
        // The settings file has to be on disk before the host starts, because its path goes into
        // the start flags on the next line.
        std::ofstream(folder.path() / "settings.json") << "{\"account_key\":\"" << ACCOUNT_KEY << "\"}";
        ASSERT_TRUE(start_host_and_game(
            false, {"--password-work", "10", "--settings", (folder.path() / "settings.json").string()}));
        // Both paths start out equal, so the logout test can tell that a new slot was chosen by
        // finding a current path that differs from the root.
        game().cosmetics->path = (folder.path() / "player" / "vesk-profile.json").string();
        game().profile_root_path = game().cosmetics->path;
        fs::create_directories(folder.path() / "player");
        game().cloud->test_mode = true;
        account().enabled = true;
        account().endpoint = host.origin() + "/api/account";
        form = &account().build_ui(page);
    }
    // The flag is static and outlives the fixture. A test that logs out sets it, and without this
    // reset the next test's check for it would pass on the old value.
    void TearDown() override { AccountClient::fresh_runner_after_logout = false; }

    AccountClient& account() { return *game().account; }

    void pump() { pump_while(account().busy); }
    // Leaving out `reset` empties the recovery field, so a code typed by an earlier call can't
    // travel along with a later form.
    void fill(const std::string& username, const std::string& password, const std::string& email,
              const std::string& reset = "") {
        form->username_edit.edit->set_text(username);
        form->password_edit.edit->set_text(password);
        form->email_edit.edit->set_text(email);
        form->recovery_edit.edit->set_text(reset);
    }
    // The busy check comes before pumping, since a form turned down on the spot would start no
    // request; its status text then explains the failure. A failed ASSERT here returns from this
    // helper only, and the test itself goes on.
    void submit(const std::string& operation) {
        account().submit(operation);
        ASSERT_TRUE(account().busy) << account().status;
        pump();
    }
    // Reads the mails the host wrote under its data folder and returns the first code found: a
    // line "Reset code: VKE-0a1f" gives "VKE-0a1f". Directory order is unspecified, so this suits
    // a test that has asked for just one code. With no match the result is empty, which the caller
    // must check.
    std::string reset_code() const {
        std::smatch found;
        for (const auto& entry : fs::directory_iterator(folder.path() / "data" / "log" / "mail")) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string mail = text.str();
            // The match holds iterators into `mail`, so the code is copied into the returned
            // string while `mail` is still alive.
            if (std::regex_search(mail, found, std::regex("Reset code: (VKE-[0-9a-f]+)"))) return found[1];
        }
        return "";
    }

    VBoxContainer page{"Page"};
    AccountForm* form = nullptr;
};
}  // namespace

TEST_F(AccountClientHostTest, ASignedInDeviceIsConfirmedThenSignedOutBySignInsElsewhere) {
    form->select_mode("signup");
    fill("HostPilot", "pilot-pass", "host@example.com");
    submit("signup");
    const std::string first = account().token;
    EXPECT_EQ(first.size(), 64u) << account().status;
    EXPECT_TRUE(account().status.starts_with("Signed in as HostPilot.")) << account().status;
    const std::string code = game().cloud->code;
    EXPECT_TRUE(CloudSave::valid_code(code));
    EXPECT_TRUE(fs::exists(account().session_path()));

    account().resume();
    pump();
    EXPECT_EQ(account().token, first)
        << "the session check passes the Authorization line: " << account().status;

    // This client stands in for a second device. It signs in to the same account past the game,
    // which still holds the first token and learns of the change only at the next resume. The
    // lower-case name also shows that sign-in accepts another spelling of "HostPilot".
    TestClient elsewhere(certificate.certificate);
    const Reply other =
        elsewhere.post(host.origin() + "/api/account",
                       R"({"operation":"login","version":1,"username":"hostpilot","password":"pilot-pass"})");
    // Fatal on purpose: without this second sign-in nothing would have ended the first session,
    // and the checks below would mislead.
    ASSERT_EQ(other.status, 200);
    account().resume();
    pump();
    EXPECT_TRUE(account().token.empty());
    EXPECT_EQ(account().status, AccountClient::REVOKED);
    EXPECT_FALSE(fs::exists(account().session_path()));

    form->select_mode("login");
    fill("HostPilot", "pilot-pass", "");
    submit("login");
    EXPECT_EQ(account().token.size(), 64u) << account().status;
    EXPECT_NE(account().token, first);
    EXPECT_EQ(game().cloud->code, code) << "the account's cloud code comes back with the sign-in";
}

TEST_F(AccountClientHostTest, AResetCodeFromTheEmailRecoversTheAccountAndLogoutOpensAFreshRunner) {
    form->select_mode("signup");
    fill("Forgetter", "first-pass", "forgetter@example.com");
    submit("signup");
    ASSERT_FALSE(account().token.empty()) << account().status;
    account().clear_device();

    form->select_mode("recover");
    // Recovery takes two submits of the same mode. The first carries only the e-mail address and
    // gets the code mailed; the second, below, carries the code with the name and the new
    // password.
    fill("", "", "forgetter@example.com");
    submit("recover");
    ASSERT_TRUE(account().recovery_requested) << account().status;
    const std::string reset = reset_code();
    ASSERT_FALSE(reset.empty());
    fill("Forgetter", "second-pass", "forgetter@example.com", reset);
    submit("recover");
    EXPECT_EQ(account().token.size(), 64u) << account().status;
    EXPECT_TRUE(form->recovery_output.edit->text().starts_with("VKR-"));
    EXPECT_TRUE(account().status.ends_with(AccountClient::NEW_RECOVERY_CODE)) << account().status;

    game().cloud->code.clear();  // nothing to upload before the logout
    account().sign_out();
    pump();
    EXPECT_TRUE(account().token.empty()) << account().status;
    EXPECT_TRUE(AccountClient::fresh_runner_after_logout);
    const std::string slot = ProfileSlots::current(game().profile_root_path).path;
    EXPECT_NE(slot, game().profile_root_path) << "the next launch opens a fresh slot";
    EXPECT_FALSE(fs::exists(slot));

    // The old password is tried straight at the host, so the 401 shows that the stored password
    // changed and not just the game's own state.
    TestClient check(certificate.certificate);
    const Reply old_password =
        check.post(host.origin() + "/api/account",
                   R"({"operation":"login","version":1,"username":"Forgetter","password":"first-pass"})");
    EXPECT_EQ(old_password.status, 401);
}

TEST_F(AccountClientHostTest, ASignUpCreatesTheFirstCloudSaveAndLogoutUploadsTheLatestProgressFirst) {
    CloudSave& cloud = *game().cloud;
    cloud.enabled = true;
    cloud.endpoint = host.origin() + "/api/cloud-save";
    // A logout here runs an upload and then ends the session, so waiting on `logging_out` as well
    // covers any frame between the two when neither client is busy. The frame limit turns a hang
    // into failed checks.
    const auto settle = [&] {
        for (int frame = 0; frame < FRAME_LIMIT && (cloud.busy || account().busy || account().logging_out);
             ++frame) {
            tree.step_frame(1.0 / 60.0, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    form->select_mode("signup");
    fill("Uploader", "upload-pass", "uploader@example.com");
    submit("signup");
    // `submit` waits for the account request alone; the first cloud upload may still be running
    // after it.
    settle();
    EXPECT_EQ(cloud.revision, 1) << "a new account's first save comes from this device: " << cloud.status;
    EXPECT_TRUE(cloud.checked);

    // Logout clears the code on the device, so a copy is kept to look up the save afterwards.
    const std::string code = cloud.code;
    // The award makes the local progress differ from revision 1, which gives the logout something
    // to upload and leads to revision 2.
    game().cosmetics->award(25);
    account().sign_out();
    // These two checks must come before any frame is stepped, while the upload is still in flight.
    EXPECT_TRUE(account().logging_out) << account().status;
    EXPECT_TRUE(cloud.busy) << "logout waits for the last upload";
    settle();
    EXPECT_TRUE(account().token.empty()) << account().status;
    EXPECT_TRUE(cloud.code.empty()) << "the logged-out device forgets the cloud save";
    EXPECT_TRUE(AccountClient::fresh_runner_after_logout);

    // The save id and auth key are both derived from the code, so the host can be asked directly
    // what it stored.
    const auto id = CloudEnvelope::identity(code);
    ASSERT_TRUE(id);
    TestClient check(certificate.certificate);
    const Reply stored = check.post(host.origin() + "/api/cloud-save",
                                    R"({"operation":"load","version":1,"save_id":")" + id->save_id +
                                        R"(","auth_key":")" + id->auth_key + R"("})");
    const auto document = Json::parse(stored.body);
    // A reply that isn't JSON counts as revision 0 and fails the comparison instead of
    // dereferencing an empty result.
    EXPECT_EQ(document ? Json::get_int(*document, "revision") : 0, 2) << "the changed progress went up first";
}
