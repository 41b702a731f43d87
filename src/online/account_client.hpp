#pragma once
// The account client: a login on the game's service host, so that progress linked to the
// account's cloud save can follow the player to another device. It holds this device's
// session token (in `player-account.json` beside the active profile, owner-only, replaced
// whole), confirms it every 30 seconds, signs the device out when the service revokes it, and
// logs out into a fresh Runner slot. One request at a time on the engine's HTTP client, moved
// along from the frame loop, which never waits. It never reads or writes a progress file:
// progress follows the account through cloud sync, which it links to the account's cloud code.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/cloud_bundle.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class AccountForm;
class Autosave;
class CloudSave;
class Control;
class Duel;

class AccountClient : public Node {
public:
    static constexpr const char* SESSION_NAME = "player-account.json";
    static constexpr std::size_t SESSION_MAX_BYTES = 2047;
    static constexpr std::size_t TOKEN_DIGITS = 64;
    static constexpr double SESSION_CHECK_SECONDS = 30.0;
    static constexpr std::chrono::seconds REQUEST_TIMEOUT{35};
    static constexpr std::size_t MAX_REPLY_BYTES = 8192;

    static constexpr const char* INITIAL_STATUS =
        "Sign in to sync progress between devices. Offline play always saves locally.";
    static constexpr const char* OFFLINE = "Account service is offline. Your local progress is safe.";
    static constexpr const char* UNAVAILABLE = "Account service unavailable. Local progress is safe.";
    static constexpr const char* RECOVERY_SENT =
        "Check your recovery email for your username and a reset code.";
    static constexpr const char* UNVERIFIED = "Account response could not be verified.";
    static constexpr const char* LINK_UNVERIFIED =
        "Cloud link could not be verified. Existing progress is kept.";
    static constexpr const char* SESSION_UNVERIFIED = "Account session could not be verified.";
    static constexpr const char* NOT_SETTLED =
        "Return home and finish cloud syncing before changing accounts.";
    static constexpr const char* ATTACH_WAIT =
        "Wait for cloud syncing to finish before adding login details. Your progress is kept.";
    static constexpr const char* REVOKED =
        "Signed out: this account signed in elsewhere or its session expired. Local progress is kept.";
    static constexpr const char* CLEARED = "Signed out on this device. Local progress is kept.";
    static constexpr const char* FRESH_RUNNER =
        "Logged out. Fresh Runner ready. Sign in to play a different account.";
    static constexpr const char* NEW_RECOVERY_CODE =
        " Save the NEW recovery code below. The old code no longer works.";
    static constexpr const char* NOT_REMEMBERED =
        " This device could not remember your session; sign in again next launch.";

    // What the account works with: the profile (the session file lies beside it), the cloud
    // client it links (added after the account), a duel a revoked session ends, the autosave
    // a logout holds, the profile slots' root, the progress a logout checks as uploaded, and
    // the game's saving, duel ending and notice.
    struct Links {
        const Cosmetics& profile;
        CloudSave* const& cloud;
        Duel* const& duel;
        Autosave& autosave;
        const std::string& profile_root_path;
        CloudBundle::Sources bundle;
        std::function<bool()> save_now;
        std::function<void()> end_duel;
        std::function<void(const std::string&)> show_notice;
    };

    AccountClient();
    ~AccountClient() override;

    // Start-up step (4): reads the session file of the active profile unless disabled.
    void setup(Links game);
    void process(double dt) override;

    std::string session_path() const;
    bool legacy_connected() const;
    bool attachment_ready() const;
    // "Authorization: Bearer <token>" while signed in, else nothing.
    std::vector<std::string> authorization() const;
    // A session check now; cloud sync asks for it when its service answers 401.
    void resume();
    void send(const std::string& operation, Value fields);
    // The form's buttons: "login", "signup", "recover", "request_recovery" or "recovery_key".
    void submit(const std::string& operation);
    void completed(const HttpResult& result);
    bool persist();
    void session_revoked();
    void clear_device();
    // LOG OUT / SWITCH ACCOUNT.
    void sign_out();
    bool prepare_fresh_runner();
    void finish_logout();
    void announce_logout();

    // Builds the account form into the options menu's Account page.
    AccountForm& build_ui(Control& page);
    AccountForm* form = nullptr;
    // True while this client lives: the forms it built outlive it in the game's teardown.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    std::string token;
    std::string username;
    bool enabled = false;
    bool busy = false;
    std::string action;
    std::string status = INITIAL_STATUS;
    bool recovery_requested = false;
    std::string attaching_code;
    bool logging_out = false;
    double session_check_timer = 0.0;
    bool last_legacy = false;
    std::string endpoint;

    // Survives the scene reload of a logout; `setup` removes it and announces the fresh Runner.
    static bool fresh_runner_after_logout;

private:
    void take_session_file();
    bool safe_to_change() const;
    // The request body of a form operation, by the request table.
    Value form_fields(const std::string& operation) const;
    bool refused(const HttpResult& result, const std::optional<Value>& body);
    void accept(const Value& body);
    void link_cloud(const std::string& code);
    // Logout's step 5 once cloud sync's last upload is answered.
    void continue_logout();
    std::string logout_digest;  // of the bundle logout is uploading

    std::unique_ptr<const Links> links;  // set by `setup`
    std::unique_ptr<HttpClient> http;
};
