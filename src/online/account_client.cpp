/*
 * Turns form presses, a timer and service replies into changes of the signed-in session. Requests
 * leave through `send`, which records the operation in `action` and holds `busy`; `completed`
 * reads `action` back to decide what the reply means, so one request runs at a time. `submit`
 * handles the form's operations, `resume` the session check, and `sign_out` a logout that may wait
 * several frames for a cloud upload. `setup` has to run first, because it creates the links and
 * the HTTP client. Outcomes are written to `status`, which the form shows on its next `refresh`.
 */
#include "online/account_client.hpp"

#include <filesystem>
#include <utility>

#include "core/autosave.hpp"
#include "multiplayer/duel.hpp"
#include "network/net_protocol.hpp"
#include "online/account_form.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_save.hpp"
#include "online/profile_slots.hpp"
#include "platform/build_info.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

namespace {
constexpr const char* SIGNED_IN = ". Progress syncs at home and after banking.";
constexpr const char* SIGNUP_MAILED = " Your recovery code was emailed to your signup address.";
constexpr const char* ATTACHED =
    "Login added to your existing cloud save. Your progress is unchanged. Recovery email sent.";
constexpr const char* LOGOUT_BUSY = "Finish cloud syncing before logging out.";
constexpr const char* LOGOUT_UNSAFE = "Bank your run and return home before switching accounts.";
constexpr const char* LOGOUT_UNSAVED =
    "Could not save local progress. Logout was cancelled; your current account stays open.";
constexpr const char* LOGOUT_UNSYNCED =
    "Sync your latest cloud progress before logging out. Local progress is kept.";
constexpr const char* LOGOUT_UNVERIFIED =
    "Could not verify progress before logging out. Your account stays open.";
constexpr const char* LOGOUT_UPLOADING = "Saving your latest cloud progress before logging out...";
constexpr const char* LOGOUT_UNFINISHED =
    "Cloud sync did not finish safely. Retry logout from home after syncing.";
constexpr const char* LOGGING_OUT = "Logging out and opening a fresh Runner...";
constexpr const char* NO_FRESH_SLOT =
    "Logged out on the server, but local storage could not open a fresh Runner. Previous progress is kept. "
    "Please retry.";

// Takes the resolved operation name, not the form's mode; "login" has no branch of its own and
// falls through to the last line.
const char* sending_status(const std::string& operation) {
    if (operation == "attach") return "Adding login details to your existing cloud save...";
    if (operation == "signup") return "Creating login and sending your recovery email...";
    if (operation == "recover_email") return "Recovering account...";
    if (operation == "recovery_key") return "Replacing your private recovery code...";
    if (operation == "request_recovery")
        return "Sending your username and reset code to your recovery email...";
    return "Signing in...";
}

// A missing key and a value of the wrong type both read as "", so callers need just one check on
// the text they get back.
std::string text_field(const Value& body, const char* key) {
    const Value* value = body.get(key);
    return value && value->is_string() ? value->as_string() : "";
}
}  // namespace

bool AccountClient::fresh_runner_after_logout = false;

AccountClient::AccountClient() : Node("AccountClient"), endpoint(BuildInfo::SITE() + "/api/account") {}

// Forms hold a copy of this shared flag, so a form destroyed later can tell that its reference to
// the client is no longer usable.
AccountClient::~AccountClient() { *alive = false; }

// The links must be stored before the session file is read, since `session_path` takes the folder
// from them. The HTTP client is created even when accounts are disabled, but `send` then refuses
// every request.
void AccountClient::setup(Links game) {
    links = std::make_unique<const Links>(std::move(game));
    enabled = !links->profile.memory_only && !Os::has_argument("--web-qa");
    // With redirects off, a redirect reply arrives as a status other than 200, and `refused`
    // treats it as a failure.
    http = std::make_unique<HttpClient>(HttpClientSettings{.timeout = REQUEST_TIMEOUT,
                                                           .max_reply_bytes = MAX_REPLY_BYTES,
                                                           .accept_compressed = !Os::is_web(),
                                                           .follow_redirects = false,
                                                           .ca_file = {}});
    if (!enabled) return;
    take_session_file();
    if (!token.empty() && tree()) tree()->call_deferred([this] { resume(); });
    // The flag is cleared before the notice is queued, so one logout is announced once and not
    // again at a later scene load.
    if (fresh_runner_after_logout) {
        fresh_runner_after_logout = false;
        if (tree()) tree()->call_deferred([this] { announce_logout(); });
    }
}

// Each failed check returns before any member changes, which leaves the client signed out with its
// initial status. A token that passes is still unconfirmed: the status says "checking session"
// until the reply to `resume` arrives.
void AccountClient::take_session_file() {
    const FileStore store;
    const FileStore::ReadResult read = store.read_capped(session_path(), SESSION_MAX_BYTES);
    if (!read.ok) return;
    const auto document = Json::parse(read.text());
    if (!document || !document->is_dictionary()) return;
    const std::string held = text_field(*document, "token");
    if (!NetProtocol::hex_key(held, TOKEN_DIGITS)) return;
    token = held;
    username = text_field(*document, "username");
    status = "Signed in as " + username + " / checking session...";
}

// The file name replaces the last part of the profile's path: "slots/a/profile.json" gives
// "slots/a/player-account.json". Each profile folder thus has its own session.
std::string AccountClient::session_path() const {
    if (!links) return SESSION_NAME;
    return (std::filesystem::path(links->profile.path).parent_path() / SESSION_NAME).string();
}

// True for a device that has a valid cloud code but no login. Gaining a token ends this state even
// though the code stays.
bool AccountClient::legacy_connected() const {
    return token.empty() && links && links->cloud && CloudSave::valid_code(links->cloud->code);
}

// `legacy_connected` has to stay first in the chain: it proves that the cloud pointer is set
// before the later terms use it. The other terms require a checked save without conflict, queued
// work or a running request, and a revision of at least 1.
bool AccountClient::attachment_ready() const {
    const CloudSave* cloud = links ? links->cloud : nullptr;
    return legacy_connected() && cloud->checked && !cloud->conflict && cloud->pending.size() == 0 &&
           !cloud->busy && cloud->revision > 0;
}

std::vector<std::string> AccountClient::authorization() const {
    if (token.empty()) return {};
    return {"Authorization: Bearer " + token};
}

void AccountClient::resume() { send("session", Value(Value::Dictionary{})); }

// Polling comes first, so the steps below already see what a reply handled in this frame has
// changed.
void AccountClient::process(double dt) {
    if (http) http->poll();
    const bool legacy = legacy_connected();
    // Acts on the change, not on the state. Calling `select_mode` every frame would keep wiping
    // the password field and the status while the player types.
    if (legacy != last_legacy) {
        last_legacy = legacy;
        if (form && legacy) form->select_mode("signup");
        if (form && !legacy) form->refresh();
    }
    // Picks up a logout that `sign_out` left waiting for its upload. The session timer stands
    // still while that wait lasts.
    if (logging_out && links->cloud && !links->cloud->busy) continue_logout();
    if (!enabled || token.empty() || logging_out) return;
    session_check_timer += dt;
    // The timer keeps counting during another request. If one is running at 30 seconds and ends at
    // 34, the check goes out then, not at 60.
    if (session_check_timer >= SESSION_CHECK_SECONDS && !busy) {
        session_check_timer = 0.0;
        resume();
    }
}

// Does nothing when disabled or when a request is already running; calls are not queued. `busy`
// and `action` are set before the post because the reply handler depends on both, and the first
// refresh locks the form's buttons.
void AccountClient::send(const std::string& operation, Value fields) {
    if (!enabled || busy || !http) return;
    fields.set("operation", operation);
    fields.set("version", BuildInfo::CODE);
    busy = true;
    action = operation;
    if (form) form->refresh();
    std::string error;
    const auto text = Json::write(fields, error);
    std::vector<std::string> headers{"Content-Type: application/json"};
    for (const std::string& line : authorization()) headers.push_back(line);
    // Covers a body that could not be written as JSON as well as a post that did not start. No
    // reply will come in either case, so `busy` must be released here or the form would stay
    // locked.
    if (!text ||
        !http->post(endpoint, *text, headers, [this](const HttpResult& result) { completed(result); })) {
        busy = false;
        status = OFFLINE;
        if (form) form->refresh();
    }
}

bool AccountClient::safe_to_change() const {
    return links && links->cloud && links->cloud->safe() && !links->cloud->busy;
}

// Maps what the form asks for to the operation the service gets. "recover" takes two presses: the
// first sends "request_recovery", and once that is accepted the next sends "recover_email".
// "signup" becomes "attach" when the device already has a cloud save without a login.
void AccountClient::submit(const std::string& requested) {
    if (!safe_to_change()) {
        status = NOT_SETTLED;
        if (form) form->refresh();
        return;
    }
    std::string operation = requested;
    if (operation == "recover") operation = recovery_requested ? "recover_email" : "request_recovery";
    if (operation == "signup" && legacy_connected()) {
        if (!attachment_ready()) {
            status = ATTACH_WAIT;
            if (form) form->refresh();
            return;
        }
        operation = "attach";
    }
    if (!form) return;
    if (const std::string problem = form->validate_form(operation); !problem.empty()) {
        status = problem;
        form->refresh();
        return;
    }
    // Remembered so that `accept` can check that the reply names the very save the login was meant
    // for.
    if (operation == "attach") attaching_code = links->cloud->code;
    status = sending_status(operation);
    send(operation, form_fields(operation));
}

// The reset request carries the email alone. The cloud code is sent when creating or attaching a
// login, and then only if it is valid.
Value AccountClient::form_fields(const std::string& operation) const {
    const AccountForm::Entered entered = form->entered();
    Value fields(Value::Dictionary{});
    if (operation == "request_recovery") {
        fields.set("email", entered.email);
        return fields;
    }
    fields.set("username", entered.username);
    fields.set("password", entered.password);
    if (operation != "login" && operation != "recovery_key") fields.set("email", entered.email);
    if (operation == "recover_email") fields.set("recovery_code", entered.reset_code);
    if ((operation == "signup" || operation == "attach") && CloudSave::valid_code(links->cloud->code))
        fields.set("cloud_code", links->cloud->code);
    return fields;
}

// `busy` is released before anything else, so that each path out of here, including a refusal,
// leaves the client able to send again.
void AccountClient::completed(const HttpResult& result) {
    busy = false;
    const auto body = Json::parse(result.body);
    // Past this point the body is known to be a dictionary, which is why the code below
    // dereferences it without another check.
    if (refused(result, body)) {
        if (form) form->refresh();
        return;
    }
    if (action == "logout") {
        finish_logout();
        return;
    }
    if (action == "request_recovery") {
        recovery_requested = true;
        const Value* message = body->get("message");
        status = message && message->is_string() ? message->as_string() : RECOVERY_SENT;
        if (form) form->refresh();
        return;
    }
    accept(*body);
    if (form) form->refresh();
}

// Has side effects besides its answer: it sets the status, preferring the service's own error
// text, and may sign the device out. Success needs a completed transfer, status 200 and a
// dictionary body together.
bool AccountClient::refused(const HttpResult& result, const std::optional<Value>& body) {
    const bool object = body && body->is_dictionary();
    if (result.result == HttpResult::COMPLETE && result.status == 200 && object) return false;
    const Value* error = object ? body->get("error") : nullptr;
    status = error && error->is_string() ? error->as_string() : UNAVAILABLE;
    // A 401 ends the session only as the answer to a session check. For a login it leaves the
    // stored session alone and just shows the error.
    if (result.result == HttpResult::COMPLETE && result.status == 401 && action == "session")
        session_revoked();
    return true;
}

// The checks run before the session is touched, so a reply that fails one leaves the token,
// username and session file as they were.
void AccountClient::accept(const Value& body) {
    const std::string code = text_field(body, "cloud_code");
    if (!CloudSave::valid_code(code)) {
        status = UNVERIFIED;
        return;
    }
    const Value* attached = body.get("cloud_attached");
    if (action == "attach" &&
        (code != attaching_code || !attached || !attached->is_bool() || !attached->as_bool())) {
        status = LINK_UNVERIFIED;
        return;
    }
    // These two operations run on the token already held, so no new one is looked for. The others
    // must bring a token of 64 hex digits.
    if (action != "session" && action != "recovery_key") {
        const std::string fresh = text_field(body, "session_token");
        if (!NetProtocol::hex_key(fresh, TOKEN_DIGITS)) {
            status = SESSION_UNVERIFIED;
            return;
        }
        token = fresh;
    }
    username = text_field(body, "username");
    if (form) form->clear_secrets();
    const bool remembered = persist();
    status = action == "attach"
                 ? ATTACHED
                 : "Signed in as " + username + SIGNED_IN + (action == "signup" ? SIGNUP_MAILED : "");
    if (!remembered) status += NOT_REMEMBERED;
    if (const Value* recovery = body.get("recovery_code"); recovery && recovery->is_string() && form) {
        form->show_recovery(recovery->as_string());
        status += NEW_RECOVERY_CODE;
    }
    link_cloud(code);
}

// A login, signup or recovery links the account's code even over an existing one. Attach, session
// checks and code replacement link it only if the device has none, so they cannot switch the save
// in use.
void AccountClient::link_cloud(const std::string& code) {
    CloudSave* cloud = links->cloud;
    if (!cloud) return;
    const bool always = action == "login" || action == "signup" || action == "recover_email";
    if (always || cloud->code.empty()) cloud->link_account(code, action == "signup");
}

bool AccountClient::persist() {
    std::string error;
    const auto text = Json::write(Value(Value::Dictionary{{"username", username}, {"token", token}}), error);
    FileStore store;
    return text && store.write_new(session_path(), byte_view(*text), error, FileStore::Access::owner_only);
}

// The order matters: `clear_device` sets its own status, so the revoked text is written after it.
// A hosted or joined duel is saved before it is ended.
void AccountClient::session_revoked() {
    clear_device();
    const Duel* duel = links->duel;
    if (duel && (duel->mode == DuelMode::host || duel->mode == DuelMode::client)) {
        links->save_now();
        links->end_duel();
    }
    status = REVOKED;
    links->show_notice(REVOKED);
}

// The token goes first because `hide_recovery` refreshes the form, which reads the token to choose
// its layout. The session file is removed too, or the next `setup` would load the old token again.
void AccountClient::clear_device() {
    token.clear();
    username.clear();
    if (links->cloud) links->cloud->unlink();
    if (form) form->hide_recovery();
    FileStore store;
    std::string error;
    store.remove_file(session_path(), error);
    status = CLEARED;
    if (form) form->refresh();
}

// Each refusal leaves the player signed in. Local progress is saved before the bundle is
// collected, and the bundle's digest is then compared with the cloud's fingerprint: equal means
// nothing to upload, different starts an upload that must settle first.
void AccountClient::sign_out() {
    if (busy || logging_out) return;
    CloudSave* cloud = links->cloud;
    const auto refuse = [this](const char* text) {
        status = text;
        if (form) form->refresh();
    };
    if (!cloud || !cloud->safe()) return refuse(LOGOUT_UNSAFE);
    if (cloud->busy || cloud->pending.size() > 0) return refuse(LOGOUT_BUSY);
    if (!links->save_now()) return refuse(LOGOUT_UNSAVED);
    if (CloudSave::valid_code(cloud->code)) {
        if (!cloud->checked || cloud->conflict) return refuse(LOGOUT_UNSYNCED);
        const Value bundle = CloudBundle::collect(links->bundle);
        if (!CloudBundle::valid_bundle(bundle)) return refuse(LOGOUT_UNVERIFIED);
        logout_digest = CloudBundle::digest(bundle);
        if (logout_digest != cloud->fingerprint) {
            logging_out = true;
            status = LOGOUT_UPLOADING;
            cloud->upload();
            if (form) form->refresh();
            if (cloud->busy) return;  // the frame step goes on once its reply is handled
        }
    }
    continue_logout();
}

// `waited` is read before the flag is cleared, so a logout that waited for an upload is verified
// even if the cloud code is gone by now. The fingerprint must equal the digest taken in
// `sign_out`; progress that differs stops the logout.
void AccountClient::continue_logout() {
    const bool waited = logging_out;
    logging_out = false;
    CloudSave* cloud = links->cloud;
    if (waited || CloudSave::valid_code(cloud->code)) {
        const bool settled =
            cloud->checked && !cloud->conflict && cloud->safe() && cloud->fingerprint == logout_digest;
        if (!settled) {
            status = LOGOUT_UNFINISHED;
            if (form) form->refresh();
            return;
        }
    }
    status = LOGGING_OUT;
    send("logout", Value(Value::Dictionary{}));
}

// The new slot comes first: if none can be opened, the function returns before the device's
// session is cleared.
bool AccountClient::prepare_fresh_runner() {
    if (ProfileSlots::fresh(links->profile_root_path).empty()) return false;
    clear_device();
    return true;
}

// Autosave is held before the reload is queued. The reload is deferred so that the reply handler
// calling this can return before the scene is replaced.
void AccountClient::finish_logout() {
    if (!prepare_fresh_runner()) {
        status = NO_FRESH_SLOT;
        if (form) form->refresh();
        return;
    }
    links->autosave.suspended = true;
    fresh_runner_after_logout = true;
    if (tree()) tree()->call_deferred([this] { tree()->reload_scene(); });
}

void AccountClient::announce_logout() {
    status = FRESH_RUNNER;
    links->show_notice(FRESH_RUNNER);
    if (form) form->refresh();
}

// The page owns the form; this pointer is only borrowed, and the form's destructor resets it.
AccountForm& AccountClient::build_ui(Control& page) {
    form = &page.add<AccountForm>(*this);
    return *form;
}
