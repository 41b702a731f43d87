#pragma once
// Cloud sync: keeps this device linked to one cloud save (the device link file), uploads
// sealed bundles to the host's cloud-save service and verifies what it downloads, and rolls
// back a cloud restore that stopped half way before any progress file is read. One request
// at a time, answered through the HTTP client's completion on the game's thread; no failure
// of the service changes a local file. A self-check's probe replaces the three steps that
// reach outside (sending, installing, reloading) to watch the start-up rule alone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen.hpp"
#include "online/cloud_bundle.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class AccountClient;
class Autosave;
class ConfirmationDialog;
class Duel;

class CloudSave : public Node {
public:
    static constexpr const char* LINK_NAME = "cloud-link.json";
    static constexpr const char* JOURNAL_SUFFIX = ".restore-journal";
    static constexpr const char* PRE_CLOUD_SUFFIX = ".pre-cloud";
    static constexpr std::size_t LINK_MAX_BYTES = 2048;
    // A journal names at most the 18 targets; a file this large is not one.
    static constexpr std::size_t JOURNAL_MAX_BYTES = 4096;
    // Above every progress file the game writes (the largest bundle slot is 2 MiB), so a
    // real backup copy is never refused.
    static constexpr std::uintmax_t RESTORE_COPY_MAX_BYTES = 8u << 20;
    static constexpr std::int64_t MAX_REVISION = 2'147'483'647;
    static constexpr std::size_t CODE_DIGITS = 64;

    static constexpr const char* OFF_STATUS = "Cloud save is off. Create one or enter a recovery code.";
    static constexpr const char* DISABLED_STATUS = "Cloud access is disabled in this verification session.";
    static constexpr const char* UNAVAILABLE_STATUS = "Cloud unavailable. Local progress is safe.";
    static constexpr const char* SAVING_STATUS = "Saving encrypted progress...";
    static constexpr const char* CHECKING_STATUS = "Checking your cloud save...";
    static constexpr const char* UNSAFE_UPLOAD = "Bank your run and return home before saving to the cloud.";
    static constexpr const char* UNCHECKED_UPLOAD =
        "Load the newer cloud save first. Local progress is kept.";
    static constexpr const char* INVALID_BUNDLE =
        "Cannot create a cloud backup yet. Bank any active run first.";
    static constexpr const char* TOO_LARGE = "Cloud backup is too large. Your local save is safe.";
    static constexpr const char* UNSAFE_LOAD = "Return home or bank your run before loading progress.";
    static constexpr const char* OTHER_ACCOUNT_CODE =
        "Sign out before linking a legacy code from another account.";
    static constexpr const char* BAD_CODE = "Enter your full private recovery code, starting with VK-.";
    static constexpr const char* UPDATE_REQUIRED = "Update Vesk Korvex to sync cloud progress.";
    static constexpr const char* NEWER_SAVE =
        "A newer cloud save exists. Load cloud progress before saving from this device.";
    static constexpr const char* SIGN_IN =
        "Sign in to your player account to sync this cloud save. Local progress is safe.";
    static constexpr const char* NOT_FOUND = "No cloud save found for this recovery code.";
    static constexpr const char* BUSY_SERVICE = "Cloud is busy. Please retry in a minute.";
    static constexpr const char* OFFLINE =
        "Cloud unavailable. Your local progress is safe. Retry when online.";
    static constexpr const char* UNVERIFIED_REPLY = "Cloud response could not be verified.";
    static constexpr const char* LINK_NOT_SAVED =
        "Cloud saved, but this device could not save the link. Keep your recovery code.";
    static constexpr const char* SAVED_SIGNED_IN =
        "Cloud saved / revision %d. Sign in to your account on another device.";
    static constexpr const char* SAVED =
        "Cloud saved / revision %d. Use your recovery code on another device.";
    static constexpr const char* FAILED_VERIFICATION =
        "Cloud backup failed verification. Local progress is unchanged.";
    static constexpr const char* CONFIRM_RESTORE = "Cloud save verified. Confirm to replace local progress.";
    static constexpr const char* UNSAFE_RESTORE = "Return home before restoring progress.";
    static constexpr const char* RESTORE_FAILED =
        "Could not finish the restore. Restart to recover the local backup before retrying.";
    static constexpr const char* UP_TO_DATE = "Cloud up to date / newest saves load automatically at launch.";
    static constexpr const char* NOT_APPLIED =
        "Cloud revision could not be applied safely. Local progress kept.";
    static constexpr const char* LOADING_NEWEST = "Loading your newest cloud progress...";
    static constexpr const char* STARTUP_INSTALL_FAILED =
        "Could not load cloud progress. Local backup preserved; retry next launch.";
    static constexpr const char* LOADED_NEWEST = "Newest cloud save loaded automatically / revision %d";
    static constexpr const char* PLAYING_OFFLINE =
        "Playing local progress / cloud sync will retry next launch.";
    static constexpr const char* LOAD_CANCELLED = "Cloud load cancelled. Local progress kept.";
    static constexpr const char* SIGN_OUT_FIRST = "Use SIGN OUT above to unlink an account safely.";
    static constexpr const char* UNLINK_FAILED = "Could not unlink this device.";
    static constexpr const char* UNLINKED =
        "Device unlinked. Local progress kept; cloud save remains available.";
    static constexpr double UPLOAD_CHECK_SECONDS = 20.0;
    static constexpr const char* LOAD_TITLE = "Load cloud progress?";
    static constexpr const char* STARTUP_TITLE = "Syncing cloud progress";
    static constexpr const char* STARTUP_TEXT =
        "Checking for your newest cloud save before opening the game.\nYour local progress is kept if you "
        "are offline.";
    static constexpr std::size_t MAX_REPLY_BYTES = 1'600'000;
    static constexpr std::chrono::seconds REQUEST_TIMEOUT{20};

    struct NamedPath {
        std::string name;
        std::string path;
    };

    // The device link record of `cloud-link.json`.
    struct DeviceLink {
        std::string code;
        std::int64_t revision = 0;  // cloud revision last synced; 0 before the first sync
        std::string fingerprint;    // digest of the bundle last synced, or ""
    };

    // The progress files of the bundle slots and the device link, in slot order, all beside
    // the profile; a profile named "qa-..." gives every other file the same prefix.
    static std::vector<NamedPath> paths(const std::string& profile_path);
    // Each slot file and its ".bak" ("profile", "profile_bak", ...): the 18 files a restore swaps.
    static std::vector<NamedPath> targets(const std::string& profile_path);
    // The device link file, `cloud-link.json` beside the profile.
    static std::string link_path(const std::string& profile_path);
    static std::string journal_path(const std::string& profile_path);
    // True when no restore journal exists or the roll-back completed; false when a step fails.
    // A journal is trusted only whole: version 1 and a list of targets, each once
    // and each with its ".pre-cloud" copy. Any other journal is moved to a dated name beside
    // it and nothing else is touched. The roll-back moves every file it would remove or
    // overwrite to a dated name first, so it takes away nothing it cannot put back.
    static bool recover_install(const std::string& profile_path);
    // "VK-" followed by 64 lower-case hex digits.
    static bool valid_code(std::string_view code);
    // The first good one of `cloud-link.json` and its ".bak": at most LINK_MAX_BYTES, a JSON
    // object with a valid `code`, a `revision` number of at least 0 and a text `fingerprint`.
    static std::optional<DeviceLink> read_link(const std::string& profile_path);

    // What the cloud client works with: the profile it links, the account it signs in with,
    // the autosave it holds during a restore, what says whether progress may move now (the
    // screen, a duel, a gate run) and the progress a bundle is made of.
    struct Links {
        const Cosmetics& profile;
        AccountClient* const& account;
        Autosave& autosave;
        const Screen& screen;
        Duel* const& duel;
        const GalaxyGates& gates;
        CloudBundle::Sources bundle;
    };

    CloudSave();
    ~CloudSave() override;

    // Enabled unless the profile is memory-only or "--web-qa" is given; reads the device link.
    void setup(Links game);
    // True while the start-up check is pending or the dialog is shown.
    bool active() const;
    // Puts a downloaded bundle in place of the local progress and links this device to it at
    // `revision`; true when the complete new set is in place. Refuses, touching nothing, a
    // bundle that fails its validation, an invalid code or a revision below 1. The caller
    // suspends autosave and reloads the scene after a success.
    virtual bool install(const Value& bundle, const std::string& recovery_code, std::int64_t at_revision);

    void process(double dt) override;
    // The screens where uploads, loads, restores and account changes may happen: home and
    // the hub screens, or a run's end, with no duel and no gate run under way.
    bool safe() const;
    // Starts one request: "create", "save", "check" or "load"; false when none was started.
    virtual bool send(const std::string& action, const std::string& with_code,
                      const Value& envelope = Value());
    void completed(const HttpResult& result);
    // Collects, seals and uploads the live progress; creating makes a new code when the
    // device holds none.
    void upload(bool create = false);
    // Loads the save named by a pasted recovery code into `pending` for confirmation.
    void load_cloud(std::string_view typed_code);
    // Installs the pending bundle the player confirmed, then reloads the scene.
    void restore_pending();
    bool persist_link(const std::string& link_code, std::int64_t link_revision,
                      const std::string& link_fingerprint);

    // The blocking check for a newer cloud save at the launch of a linked device.
    void startup();
    void finish_startup();
    // The start-up rule for a verified bundle at cloud revision `cloud_revision`: equal is in
    // step, newer at home installs at once, anything else is kept out.
    void accept_startup(const Value& bundle, std::int64_t cloud_revision);
    virtual void reload_after_startup();
    // "PLAY OFFLINE" during the start-up check, "KEEP LOCAL" at the load confirmation.
    void cancel_dialog();
    // Links the device to the signed-in account's code and loads its save.
    void link_account(const std::string& account_code, bool create_missing = false);
    // Forgets the cloud save on this device: the link file and every companion of it.
    void unlink();

    bool enabled = false;
    // Set while the start-up check waits for the service.
    bool startup_check_pending = false;
    std::string code;
    std::int64_t revision = 0;
    std::string fingerprint;
    std::string status = OFF_STATUS;
    std::string profile_path;  // the active profile's; the slot files lie beside it

    bool checked = false;   // in step with the cloud save; uploads need it
    bool conflict = false;  // the cloud is ahead or this build too old; uploads blocked
    bool busy = false;
    std::string operation;  // of the request in flight
    std::string request_code;
    std::string request_fingerprint;
    Value request_wallet_snapshot = Value(Value::Dictionary{});
    Value pending = Value(Value::Dictionary{});  // a verified bundle waiting for confirmation
    std::int64_t pending_revision = 0;
    std::string pending_text;  // what the load confirmation says of it
    double timer = 0.0;        // since the last reply or upload check
    bool account_create_missing = false;
    std::string endpoint;
    bool test_mode = false;
    Value test_report = Value(Value::Dictionary{});

private:
    // The reply's failure status; false when the reply is a 200 with a JSON object.
    bool handled_failure(const HttpResult& result, const std::optional<Value>& body);
    void saved(std::int64_t at_revision);
    void opened(const Value& envelope, std::int64_t at_revision);
    void ask_to_restore(const Value& bundle, std::int64_t at_revision);
    bool signed_in() const;
    // Uploads changed progress once `timer` reaches UPLOAD_CHECK_SECONDS on a safe screen.
    void upload_check();

    // The start-up dialog and the load confirmation, one dialog.
    void show_dialog(const char* title, const std::string& text, bool can_confirm, const char* cancel_text);
    void hide_dialog();

    std::unique_ptr<const Links> links;  // set by `setup`
    std::unique_ptr<HttpClient> http;
    ConfirmationDialog* dialog = nullptr;
};
