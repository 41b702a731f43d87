// == Sections ==
// Folder        a disposable profile folder, the game's paths pointed into it and back
// Form          which fields show in each mode, and which hide their characters
// Replies       sign-up, revocation, a new recovery code, clearing the device
// Attach        a cloud-linked device: signup mode, the field rules, the attach reply
// Slots         the fresh Runner of a logout and a pointer that climbs out of its folder

#include "checks/account_checks.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "checks/checklist.hpp"
#include "online/account_client.hpp"
#include "online/account_form.hpp"
#include "online/cloud_save.hpp"
#include "online/profile_slots.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
// `profile_unchanged` compares the file with this text, so any other content written to the root
// profile shows up.
constexpr const char* PROFILE_TEXT = "account check profile";
// Each value is made of a different letter, so one that lands in another's field cannot compare
// equal.
const std::string TOKEN(64, 'a');
const std::string CLOUD_CODE = "VK-" + std::string(64, 'b');
const std::string RECOVERY_CODE = "VKR-" + std::string(64, 'c');

// A file that is missing or cannot be opened reads as empty text, not as an error.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stands in for the network: puts the client in the state of a request in flight, then hands it a
// finished result, so the client's own handling of an answer is what gets checked. A body that
// cannot be written as JSON goes in as empty text.
void reply(AccountClient& account, const std::string& operation, long status, const Value& body) {
    std::string error;
    account.action = operation;
    account.busy = true;
    account.completed(HttpResult{HttpResult::COMPLETE, status, Json::write(body, error).value_or(""), {}});
}

// The part that the sign-up, login and attach answers share; the callers add `recovery_code` or
// `cloud_attached` where the answer needs it.
Value signed_in_body(const std::string& code) {
    return Value(
        Value::Dictionary{{"username", "TestPilot"}, {"session_token", TOKEN}, {"cloud_code", code}});
}

// Both the field and its label must be visible, so `!shows` holds as soon as either is hidden.
bool shows(const AccountForm::Field& field) { return field.edit->visible() && field.label->visible(); }

// == Folder ==

// The game's paths, pointed into a disposable folder while the check runs.
class CheckFolder {
public:
    // The player's values are copied in the initializer list, before the body changes them.
    // `links` is kept as a reference and used again by the destructor, so it must outlive this
    // object.
    explicit CheckFolder(const AccountChecks::Links& game)
        : links(game),
          kept_profile(game.profile.path),
          kept_root(game.profile_root),
          kept_cloud_profile(game.cloud->profile_path),
          kept_test_mode(game.cloud->test_mode) {
        // Random, so that two runs do not share a folder. Six bytes make 12 hex digits, the length
        // of the fixed name used when no random bytes can be had.
        const auto suffix = Crypto::random_bytes(6);
        folder = fs::path(kept_profile).parent_path() / "verification" /
                 ("account-" + (suffix ? Crypto::hex(*suffix) : std::string("000000000000")));
        fs::create_directories(folder);
        profile = (folder / fs::path(kept_profile).filename()).string();
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before anything reads it.
        std::ofstream(profile, std::ios::binary) << PROFILE_TEXT;
        links.profile.path = profile;
        links.profile_root = profile;
        links.cloud->profile_path = profile;
        links.cloud->test_mode = true;
    }
    // The paths go back before the folder is removed, so none of them is left pointing at a
    // deleted place. A removal that fails leaves the folder behind without ending the run.
    ~CheckFolder() {
        links.profile.path = kept_profile;
        links.profile_root = kept_root;
        links.cloud->profile_path = kept_cloud_profile;
        links.cloud->test_mode = kept_test_mode;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Reads the root profile made by the constructor, whichever slot has become current since.
    bool profile_unchanged() const { return read_text(profile) == PROFILE_TEXT; }

    fs::path folder;
    std::string profile;

private:
    const AccountChecks::Links& links;
    std::string kept_profile, kept_root, kept_cloud_profile;
    bool kept_test_mode;
};

// == Form ==

void check_form(AccountClient& account, AccountForm& form, Checklist& list) {
    list.check(form.password_edit.edit->secret() && form.recovery_edit.edit->secret() &&
                   form.recovery_output.edit->secret(),
               "the password, reset-code and recovery output fields hide their characters");
    form.select_mode("signup");
    list.check(shows(form.email_edit) && !shows(form.recovery_edit),
               "signup mode shows the e-mail field only");
    form.select_mode("recover");
    list.check(shows(form.email_edit) && !shows(form.username_edit) && !shows(form.password_edit) &&
                   !shows(form.recovery_edit),
               "recover mode starts with the e-mail field alone");
    // The mode alone must not reveal the reset fields: they were checked as hidden just above, and
    // the accepted request is the one thing that changes in between.
    reply(account, "request_recovery", 200, Value(Value::Dictionary{}));
    list.check(account.recovery_requested && shows(form.recovery_edit) && shows(form.password_edit) &&
                   shows(form.username_edit) && form.resend->visible() && account.token.empty(),
               "an accepted recovery request reveals the reset fields without signing in");
    form.select_mode("login");
    list.check(!shows(form.email_edit) && !shows(form.recovery_edit),
               "login mode hides the e-mail and reset code");
}

// == Replies ==

void check_replies(const AccountChecks::Links& links, const CheckFolder& folder, Checklist& list) {
    // The steps build on one another: the sign-up installs the session that the 401 ends, the
    // login signs in again with a recovery code, and the clearing takes it all away. Moving one
    // changes what the next starts from.
    AccountClient& account = *links.account;
    AccountForm& form = *account.form;
    form.select_mode("signup");
    reply(account, "signup", 200, signed_in_body(CLOUD_CODE));
    const auto session = Json::parse(read_text(account.session_path()));
    std::vector<std::string> keys;
    if (session && session->is_dictionary())
        for (const auto& [key, value] : *session->as_dictionary()) keys.push_back(key);
    list.check(account.token == TOKEN && account.username == "TestPilot" &&
                   account.authorization() == std::vector<std::string>{"Authorization: Bearer " + TOKEN},
               "a sign-up installs the session and its authorization line");
    list.check(links.cloud->code == CLOUD_CODE && links.cloud->revision == 0,
               "cloud sync holds the account's code at 0");
    list.check(folder.profile_unchanged(), "the sign-up leaves the profile file unchanged");
    // The keys are compared as a list, so an extra, missing or reordered one fails. The comparison
    // also guards the `*session` after it: an unreadable file leaves `keys` empty, and the value
    // is then not touched.
    list.check(
        keys == std::vector<std::string>{"username", "token"} && Json::get_string(*session, "token") == TOKEN,
        "the session file holds exactly the user name and the token");

    // The words looked for in the status are the client's own and not the body's "Session ended.",
    // so passing the server's text through would fail.
    reply(account, "session", 401, Value(Value::Dictionary{{"error", "Session ended."}}));
    list.check(account.token.empty() && !links.cloud->checked &&
                   account.status.find("signed in elsewhere") != std::string::npos,
               "a 401 to the session check signs the device out and says so");

    Value with_recovery = signed_in_body(CLOUD_CODE);
    with_recovery.set("recovery_code", RECOVERY_CODE);
    reply(account, "login", 200, with_recovery);
    list.check(form.recovery_output.edit->text() == RECOVERY_CODE && shows(form.recovery_output) &&
                   account.status.ends_with(AccountClient::NEW_RECOVERY_CODE),
               "a new recovery code is shown and the old one said to no longer work");

    account.clear_device();
    list.check(!fs::exists(account.session_path()) && links.cloud->code.empty() && folder.profile_unchanged(),
               "clearing the device removes the session file and the cloud code and keeps the profile");
    list.check(!shows(form.recovery_output), "clearing the device hides the recovery code");
}

// == Attach ==

void check_attach(const AccountChecks::Links& links, const CheckFolder& folder, Checklist& list) {
    AccountClient& account = *links.account;
    AccountForm& form = *account.form;
    CloudSave& cloud = *links.cloud;
    const std::string fingerprint(64, 'd');
    // Sets up by hand a device that is linked to a cloud save but has no account, since
    // `check_replies` ended by clearing the code. A sign-up leaves the revision at 0, so the 7
    // shows whether the attach reply below was handled like one.
    cloud.code = CLOUD_CODE;
    cloud.checked = true;
    cloud.revision = 7;
    cloud.fingerprint = fingerprint;
    cloud.conflict = false;
    cloud.pending = Value(Value::Dictionary{});
    // Runs one update with no time passed; the form has to follow the linked save from that alone.
    account.process(0.0);
    list.check(form.form_mode == "signup" && form.mode_buttons["signup"]->text() == "ADD CLOUD LOGIN" &&
                   form.submit->text() == "ADD LOGIN TO THIS CLOUD SAVE" && account.attachment_ready(),
               "a cloud-linked device switches to adding login details");

    form.username_edit.edit->set_text("TestPilot");
    form.password_edit.edit->set_text("abcd");
    list.check(
        form.validate_form("attach").starts_with("Password:") && form.password_edit.edit->text() == "abcd",
        "a password of 4 letters is refused and stays in its field");
    // Five letters get past the password rule, as the next refusal names the e-mail. With the
    // refusal of "abcd" above, this fixes the limit between 4 and 5.
    form.password_edit.edit->set_text("abcde");
    form.email_edit.edit->set_text("pilot.example.com");
    list.check(form.validate_form("attach").starts_with("Recovery email:"),
               "an address without @ is refused");
    form.email_edit.edit->set_text("pilot@example.com");
    list.check(form.validate_form("attach").empty(), "a complete form passes");

    // No attach request is sent here, so the code being attached is put in place before its reply
    // is played.
    account.attaching_code = CLOUD_CODE;
    Value attached = signed_in_body(CLOUD_CODE);
    attached.set("cloud_attached", true);
    reply(account, "attach", 200, attached);
    list.check(cloud.code == CLOUD_CODE && cloud.revision == 7 && cloud.fingerprint == fingerprint &&
                   cloud.pending.size() == 0 && folder.profile_unchanged(),
               "the attach reply keeps the cloud save as it was");
    list.check(!form.mode_row->visible() && !form.submit->visible(),
               "the signed-in form hides the mode row and the submit button");
}

// == Slots ==

void check_slots(const AccountChecks::Links& links, const CheckFolder& folder, Checklist& list) {
    AccountClient& account = *links.account;
    const std::string root = folder.profile;
    list.check(ProfileSlots::current(root).path == root, "without a pointer the root profile is used");
    // `check_attach` left the client signed in with a cloud code, so finding both empty below is
    // the work of this call.
    list.check(account.prepare_fresh_runner(), "a fresh Runner is prepared");
    const std::string first = ProfileSlots::current(root).path;
    const fs::path slots = folder.folder / ProfileSlots::SLOTS_FOLDER;
    // A slot's profile lies two levels down, as slots folder, slot, file, so going up twice must
    // give the slots folder. The file itself must not exist yet.
    list.check(first != root && fs::path(first).parent_path().parent_path() == slots && !fs::exists(first),
               "the fresh slot lies under profiles and holds no profile yet");
    list.check(folder.profile_unchanged() && account.token.empty() && links.cloud->code.empty(),
               "the root profile is kept and the session and cloud code are gone");
    // The first slot still holds no profile, yet it must not be handed out again.
    account.prepare_fresh_runner();
    const std::string second = ProfileSlots::current(root).path;
    list.check(second != first && fs::path(second).parent_path().parent_path() == slots,
               "a second fresh slot differs and becomes current");
    // The pointer is well-formed JSON, so its slot name is what has to be refused: joined to the
    // slots folder, "../../old-save" would lead out of the disposable folder. The stream closes
    // with the statement, before `current` reads the file.
    std::ofstream(ProfileSlots::pointer(root), std::ios::binary)
        << R"({"version":1,"slot":"../../old-save"})";
    const std::string climbed = ProfileSlots::current(root).path;
    list.check(climbed != root && fs::path(climbed).parent_path().parent_path() == slots,
               "a pointer that climbs out of its folder gives a fresh slot, never the root");
}
}  // namespace

// Runs the four groups on one client in a set order, each starting from the state the one before
// it left. With the client or cloud sync missing, the report holds just the failed first check.
Value AccountChecks::player_accounts(const Links& links) {
    Checklist list;
    if (list.check(links.account && links.cloud, "the account client and cloud sync exist")) {
        const std::string kept_status = links.account->status;
        AccountForm* kept_form = links.account->form;
        {
            // Made before `holder`, so it is destroyed after it: the check's page goes first, then
            // the player's paths come back.
            CheckFolder folder(links);
            auto holder = std::make_unique<VBoxContainer>("AccountCheckPage");
            links.account->build_ui(*holder);
            check_form(*links.account, *links.account->form, list);
            check_replies(links, folder, list);
            check_attach(links, folder, list);
            check_slots(links, folder, list);
            // Done inside the block, while the paths still point into the disposable folder; after
            // it the destructor has put the player's own back.
            links.account->clear_device();
            // The check's form was built into `holder`, which goes at the end of this block, so
            // the client must have its earlier form back by then.
            links.account->form = kept_form;
        }
        links.account->status = kept_status;
        // `reply` raises this flag with no request behind it, so it is lowered here whatever the
        // checks left.
        links.account->busy = false;
    }
    Value report = list.report();
    report.set("real_player_files_touched", Value(false));
    return report;
}
