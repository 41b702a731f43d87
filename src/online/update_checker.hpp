#pragma once
// The update checker decides whether online play (duel, co-op, the shared leaderboard) is
// open to this build, from the host's manifest of the newest and the oldest allowed build,
// tells the player of a newer build and downloads its package, which must match the
// manifest's size and SHA-256 before anything is handed on. Both requests are polled from
// the frame loop. Under self-check switches the checker is off and counts this build as
// verified. A desktop build downloads and verifies the Windows package; installing it is
// for the Windows build, so this one then says it cannot install in the game.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/screen.hpp"
#include "online/update_manifest.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class AcceptDialog;
class ConfirmationDialog;
class Cosmetics;
class Duel;
class Preferences;

class UpdateChecker : public Node {
public:
    static constexpr int LAYER = 40;  // above every other layer: its dialogs cover the screen
    static constexpr std::int64_t CHECK_INTERVAL_MS = 60000;
    static constexpr std::chrono::milliseconds MANIFEST_TIMEOUT{10000};
    static constexpr std::size_t MANIFEST_REPLY_LIMIT = 16384;
    static constexpr std::chrono::milliseconds DOWNLOAD_TIMEOUT{300000};
    static constexpr double BYTES_PER_MB = 1048576.0;
    static constexpr std::size_t JOB_RANDOM_BYTES = 6;
    static constexpr const char* UPDATES_FOLDER = "updates";

    static constexpr const char* RETURN_HOME_NOTICE = "Return Home before installing an update.";
    static constexpr const char* UNSUPPORTED_NOTICE = "This platform does not support in-app installation.";
    static constexpr const char* CHECKING_MESSAGE = "Checking latest build / try online again in a moment";
    static constexpr const char* FAILED_MESSAGE =
        "Could not verify the latest build / check your connection and retry";
    static constexpr const char* UNCHANGED_LINE =
        "Your installed game and saves have not been changed. Try again from Home.";
    static constexpr const char* INCOMPLETE =
        "Update details are incomplete. Check your connection and retry.";
    static constexpr const char* NO_STORAGE = "Could not create update storage. Check free space.";
    static constexpr const char* NOT_STARTED = "Could not start the update download.";
    static constexpr const char* DOWNLOAD_FAILED = "Download failed. Check your connection and free storage.";
    static constexpr const char* UNREADABLE = "The downloaded update could not be read.";
    static constexpr const char* VERIFICATION_FAILED = "Update verification failed. No files were installed.";
    static constexpr const char* NOT_SAVED = "Your progress could not be saved. Update canceled.";
    static constexpr const char* NO_ANDROID_BRIDGE = "Android installer is unavailable on this device.";
    static constexpr const char* UPDATE_TITLE = "Vesk Korvex update";
    static constexpr const char* DOWNLOAD_TITLE = "Update Vesk Korvex";

    // What the checker works with: the screen shown (checks and downloads start at home), the
    // profile, a duel and the options node that each show what it tells the player, and the
    // game's save before an update replaces the build.
    struct Links {
        const Screen& screen;
        Cosmetics& profile;
        Duel* const& duel;
        Preferences* const& options;
        std::function<bool()> save_local_progress;
    };

    UpdateChecker();
    ~UpdateChecker() override;

    // Until it is set up the checker tells nobody and saves nothing before an update.
    void setup(Links game);

    // Starts one manifest request unless one is in flight.
    void check();
    // True and stored when the parsed reply is an acceptable manifest; else nothing changes.
    bool apply_manifest(const Value& reply);
    // The manifest client's completion.
    void manifest_completed(const HttpResult& result);
    // True when online play is open to this build; otherwise false after telling the player why.
    bool multiplayer_allowed();
    // A verified manifest names a newer build.
    bool outdated() const;
    // Its update or download dialog is shown.
    bool active() const;

    static bool valid_hash(const Value& value) { return UpdateManifest::valid_hash(value); }
    static std::optional<UpdateManifest::Package> package_info(const Value& manifest,
                                                               std::string_view platform);
    static std::string download_target(std::string_view platform);
    static std::string download_label(std::string_view platform) {
        return UpdateManifest::download_label(platform);
    }
    static std::string DOWNLOAD_PAGE();
    static std::string ANDROID_APK();
    // "Android", "Windows", or "Linux" for this desktop, where no installer takes a package.
    static std::string platform_name();

    // The update button and UPDATE NOW: refused away from home and where the platform cannot
    // install, else checks or downloads.
    virtual void open_download();
    // Downloads `package_meta` into a fresh job folder.
    void start_download();
    void cancel_download();
    void download_completed(const HttpResult& result);
    void update_message(const std::string& text);
    void fail_update(const std::string& message);
    virtual void install_windows();
    void install_android();
    // Start-up: removes "build-N.apk"/"build-N.zip" files of this build or older from the
    // updates folder (not from job folders).
    void clean_old_packages();

    ConfirmationDialog& update_dialog() { return *update_popup; }
    AcceptDialog& download_dialog() { return *download_popup; }
    std::filesystem::path updates_folder() const;

    bool enabled = false;
    std::string status = "unchecked";  // "unchecked", "checking", "verified" or "failed"
    std::int64_t latest;               // build code of the newest build; starts at this build's
    std::string latest_version;
    std::int64_t required;  // lowest build code allowed online; starts at this build's
    Value manifest;         // the last manifest that passed, deep-copied
    std::int64_t last_check_ms = -CHECK_INTERVAL_MS;
    std::int64_t last_notice_code = 0;

    bool downloading = false;
    std::filesystem::path package_path;
    std::optional<UpdateManifest::Package> package_meta;
    bool android_ready = false;

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    void tell_player(const std::string& message);
    void show_notice(const std::string& message);
    void announce_newer_build();
    void show_progress();
    void remove_package();
    void print_debug_line(const HttpResult& result) const;
    std::int64_t clock_ms() const;

    std::unique_ptr<const Links> links;  // set by `setup`
    std::unique_ptr<HttpClient> manifest_client;
    std::unique_ptr<HttpClient> download_client;
    ConfirmationDialog* update_popup = nullptr;
    AcceptDialog* download_popup = nullptr;
};
