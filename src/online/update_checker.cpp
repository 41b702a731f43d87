/*
 * Drives a manifest check and a package download as two polled requests whose outcomes land in a
 * status string, a downloading flag and two dialogs. A check moves the status to "checking", and
 * its reply settles it as "verified" or "failed"; the gate for online play and the newer-build
 * test both read that status. A download starts from the package entry of the last accepted
 * manifest, goes to a file in its own job folder, and is measured and hashed before the save and
 * the platform step. Failures on that path meet in one routine that clears the flags, deletes the
 * package and tells the player.
 */
#include "online/update_checker.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/file_digest.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
// Fills the first "%s" with `a` and the next with `b`. A pattern with one slot ends the loop at
// the second pass, so the empty default for `b` is never placed: "Install build %s" with "1.4"
// gives "Install build 1.4".
std::string format(const char* pattern, const std::string& a, const std::string& b = {}) {
    std::string text = pattern;
    for (const std::string* value : {&a, &b}) {
        const auto at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *value);
    }
    return text;
}

HttpClientSettings manifest_settings() {
    return HttpClientSettings{
        UpdateChecker::MANIFEST_TIMEOUT, UpdateChecker::MANIFEST_REPLY_LIMIT, !Os::is_web(), false, {}};
}

// Packages take neither compression nor redirects: the bytes must be the host's own file.
HttpClientSettings download_settings() {
    return HttpClientSettings{UpdateChecker::DOWNLOAD_TIMEOUT,
                              static_cast<std::size_t>(UpdateManifest::MAX_PACKAGE_BYTES),
                              false,
                              false,
                              {}};
}
}  // namespace

// `latest` and `required` start at this build's own code, so before a manifest is accepted neither
// a newer build nor a higher minimum is on record.
UpdateChecker::UpdateChecker()
    : Node("UpdateChecker"),
      latest(BuildInfo::CODE),
      latest_version(BuildInfo::VERSION),
      required(BuildInfo::CODE),
      manifest_client(std::make_unique<HttpClient>(manifest_settings())),
      download_client(std::make_unique<HttpClient>(download_settings())) {
    set_layer(LAYER);
    update_popup = &add<ConfirmationDialog>(UPDATE_TITLE, "", "UpdateDialog");
    update_popup->ok_button().set_text("UPDATE NOW");
    update_popup->cancel_button().set_text("LATER");
    update_popup->on_confirmed = [this] { open_download(); };
    download_popup = &add<AcceptDialog>(DOWNLOAD_TITLE, "", "DownloadDialog");
    download_popup->ok_button().set_text("CLOSE");
    // Confirming and dismissing the download dialog both cancel. With no download running, that
    // merely sets the button back to CLOSE, so the same dialog can also show plain messages.
    download_popup->on_confirmed = [this] { cancel_download(); };
    download_popup->on_canceled = [this] { cancel_download(); };
}

UpdateChecker::~UpdateChecker() = default;

// ---- Set-up and the frame ----

void UpdateChecker::setup(Links game) { links = std::make_unique<const Links>(std::move(game)); }

void UpdateChecker::enter_tree() {
    UiTheme::apply_to(*update_popup);
    UiTheme::apply_to(*download_popup);
    // A run without user arguments is a normal game. With arguments, the checker stays on just for
    // the two switches named here.
    enabled = Os::user_arguments().empty() || Os::has_argument("--web-qa") ||
              Os::has_argument("--update-http-test");
    if (!enabled) {
        // Self-checks must not depend on the network: this build counts as the newest one.
        status = "verified";
        return;
    }
    clean_old_packages();
    // The first check is deferred through the tree, not run while the node is still entering it.
    if (tree()) tree()->call_deferred([this] { check(); });
}

void UpdateChecker::process(double) {
    manifest_client->poll();
    download_client->poll();
    if (downloading) show_progress();
    // Without links the screen is unknown and counts as not home, so no timed check starts before
    // `setup`.
    const bool at_home = links && links->screen == Screen::menu;
    // `last_check_ms` starts at minus one interval, so the test passes even at clock 0: 0 -
    // (-60000) >= 60000. An open dialog holds the check back, which keeps a new announcement from
    // replacing the text being read.
    if (enabled && !downloading && at_home && !active() && clock_ms() - last_check_ms >= CHECK_INTERVAL_MS)
        check();
}

std::int64_t UpdateChecker::clock_ms() const { return static_cast<std::int64_t>(Os::ticks_msec()); }

// ---- The manifest ----

void UpdateChecker::check() {
    if (status == "checking") return;
    // The status leaves "verified" while the request runs, so `outdated()` is false until the
    // reply has been accepted.
    status = "checking";
    // Stamped at the start, whatever the outcome: after a check at 5000 ms the frame loop starts
    // the next one no earlier than 65000 ms, even if this one fails. `multiplayer_allowed` and
    // `open_download` may check sooner.
    last_check_ms = clock_ms();
    const std::string url = BuildInfo::MANIFEST() + "?build=" + std::to_string(BuildInfo::CODE);
    if (!manifest_client->get(url, [this](const HttpResult& result) { manifest_completed(result); }))
        status = "failed";
}

// The reply is judged as a whole before any field is written, so a rejected one cannot leave a mix
// of old and new values. The raw record is kept because `open_download` later picks the platform's
// package out of it.
bool UpdateChecker::apply_manifest(const Value& reply) {
    const std::optional<UpdateManifest::Accepted> accepted = UpdateManifest::accept(reply);
    if (!accepted) return false;
    manifest = reply;
    latest = accepted->code;
    required = accepted->minimum;
    latest_version = accepted->version;
    status = "verified";
    return true;
}

void UpdateChecker::manifest_completed(const HttpResult& result) {
    const auto reply = result.result == HttpResult::COMPLETE && result.status == 200
                           ? Json::parse(result.body)
                           : std::nullopt;
    if (!reply || !apply_manifest(*reply)) {
        // Earlier values stay, but "failed" neither opens online play nor advertises them.
        status = "failed";
        print_debug_line(result);
        return;
    }
    print_debug_line(result);
    // `last_notice_code` limits the announcement to once per newer build in a run; otherwise the
    // check every minute would reopen the dialog. With build 41 running, 42 is announced once, and
    // a later 43 is announced again.
    if (latest > BuildInfo::CODE && latest > last_notice_code && !Os::is_web()) announce_newer_build();
}

void UpdateChecker::announce_newer_build() {
    last_notice_code = latest;
    const char* closing = Os::is_android() ? "Download inside the game, then confirm Android’s installation "
                                             "prompt. Your local saves stay in place."
                                           : "Download inside the game, then restart to update this "
                                             "installation. Your saves stay in place.";
    update_popup->set_text(
        format("Version %s is available. You have %s.", latest_version, BuildInfo::VERSION) +
        "\nYou can keep playing solo.\nUpdate required for online Co-op, Duel and "
        "Leaderboard.\n" +
        closing);
    update_popup->popup_centered();
}

void UpdateChecker::print_debug_line(const HttpResult& result) const {
    // Prints one machine-readable line per finished check, under the web test switch alone. If the
    // record cannot be written as JSON, the part after the equals sign is empty.
    if (!Os::has_argument("--web-qa")) return;
    const Value line = Value::Dictionary{{"result", result.result},
                                         {"http", result.status},
                                         {"status", status},
                                         {"latest", latest},
                                         {"required", required}};
    std::string error;
    std::cout << "VESK_UPDATE_QA=" << Json::write(line, error).value_or("") << std::endl;
}

bool UpdateChecker::multiplayer_allowed() {
    if (!enabled) return true;
    // Compared with the minimum, not the newest: build 41 may play online when `required` is 40
    // and `latest` is 43.
    if (status == "verified" && BuildInfo::CODE >= required) return true;
    // Read before `check()`, which overwrites "failed" with "checking"; without this copy the
    // player would not hear that the previous attempt had failed.
    const bool was_failed = status == "failed";
    if (status == "unchecked" || status == "failed") check();
    // The case of a verified, new enough build returned above, so a status that was already
    // "verified" means this build is below `required`.
    if (status == "verified") {
        tell_player(format("Install build %s for online Co-op, Duel and Leaderboard", latest_version));
        update_popup->set_text(
            format("Online Co-op, Duel and Leaderboard require version %s.", latest_version) +
            "\nSolo play remains available. Choose UPDATE NOW to download and install "
            "here. Your saves stay in place.");
        update_popup->popup_centered();
    } else {
        tell_player(was_failed ? FAILED_MESSAGE : CHECKING_MESSAGE);
    }
    return false;
}

bool UpdateChecker::outdated() const { return status == "verified" && latest > BuildInfo::CODE; }

bool UpdateChecker::active() const { return update_popup->visible() || download_popup->visible(); }

std::optional<UpdateManifest::Package> UpdateChecker::package_info(const Value& record,
                                                                   std::string_view platform) {
    return UpdateManifest::package_info(record, platform, BuildInfo::SITE());
}

std::string UpdateChecker::download_target(std::string_view platform) {
    return platform == "Android" ? ANDROID_APK() : DOWNLOAD_PAGE();
}

std::string UpdateChecker::DOWNLOAD_PAGE() { return BuildInfo::SITE() + "/update/"; }

std::string UpdateChecker::ANDROID_APK() { return BuildInfo::SITE() + "/update/latest.apk"; }

std::string UpdateChecker::platform_name() {
    if (Os::is_android()) return "Android";
    return Os::is_windows() ? "Windows" : "Linux";
}

// ---- The download ----

void UpdateChecker::open_download() {
    // Comes before the other guards, so asking again during a download brings its dialog back
    // instead of starting a second one.
    if (downloading) {
        download_popup->popup_centered();
        return;
    }
    if (links && links->screen != Screen::menu) {
        show_notice(RETURN_HOME_NOTICE);
        return;
    }
    if (Os::is_web()) {
        // On the web there is no package: reloading the page scene is the update. It happens only
        // after the save reports success.
        if (links && links->save_local_progress() && tree()) tree()->reload_scene();
        return;
    }
    // Nothing newer is verified, so this just asks the host again. The check does not continue
    // into a download; the player has to choose the update once more.
    if (!outdated()) {
        check();
        return;
    }
    // Refused before anything is downloaded where no installer can take the package.
    if (platform_name() != "Android" && platform_name() != "Windows") return update_message(UNSUPPORTED_NOTICE);
    if (android_ready) return install_android();
    package_meta = package_info(manifest, platform_name());
    if (!package_meta) return fail_update(INCOMPLETE);
    start_download();
}

void UpdateChecker::start_download() {
    // Six random bytes make twelve hex digits, giving a folder such as job-42-1234-a1b2c3d4e5f6.
    // Build, process id and random part together keep two attempts from sharing a file.
    const auto random = Crypto::random_bytes(JOB_RANDOM_BYTES);
    const fs::path job =
        updates_folder() / ("job-" + std::to_string(latest) + "-" + std::to_string(Os::process_id()) + "-" +
                            (random ? Crypto::hex(*random) : std::string()));
    std::error_code ec;
    fs::create_directories(job, ec);
    if (!random || ec) return fail_update(NO_STORAGE);
    package_path =
        job / ("build-" + std::to_string(latest) + (platform_name() == "Android" ? ".apk" : ".zip"));
    // Set before the request starts, because `download_completed` drops a result that arrives
    // while this is false.
    downloading = true;
    update_message(format("Downloading build %s…", latest_version) +
                   "\nYou can cancel without changing your game or saves.");
    download_popup->ok_button().set_text("CANCEL DOWNLOAD");
    if (!download_client->download(package_meta->url, package_path,
                                   [this](const HttpResult& result) { download_completed(result); })) {
        fail_update(NOT_STARTED);
        // This failure passes through neither the completion nor the cancel path, which are the
        // ones that reset the button.
        download_popup->ok_button().set_text("CLOSE");
    }
}

void UpdateChecker::show_progress() {
    const double size = package_meta ? static_cast<double>(package_meta->size) : 0.0;
    const double received = static_cast<double>(download_client->received());
    // An unknown size shows 0% instead of dividing by zero, and the clamp holds the figure at 100
    // if more bytes arrive than announced. For 5242880 of 20971520 bytes the dialog reads 25% and
    // 5.0 / 20.0 MB.
    const int percent = size > 0.0 ? static_cast<int>(std::clamp(100.0 * received / size, 0.0, 100.0)) : 0;
    char megabytes[64];
    std::snprintf(megabytes, sizeof megabytes, "%.1f / %.1f MB", received / BYTES_PER_MB,
                  size / BYTES_PER_MB);
    download_popup->set_text("Downloading " + latest_version + " / " + std::to_string(percent) + "%\n" +
                             megabytes + "\nCancel to keep playing this build.");
}

void UpdateChecker::cancel_download() {
    if (downloading) {
        download_client->cancel();
        downloading = false;
        remove_package();
    }
    download_popup->ok_button().set_text("CLOSE");
}

void UpdateChecker::download_completed(const HttpResult& result) {
    // A result that comes in after a cancel is ignored; the package file has already been removed
    // by then.
    if (!downloading) return;
    downloading = false;
    download_popup->ok_button().set_text("CLOSE");
    if (result.result != HttpResult::COMPLETE || result.status != 200) return fail_update(DOWNLOAD_FAILED);
    std::error_code ec;
    const auto size = fs::file_size(package_path, ec);
    // Hashing is skipped when the size could not be read, so one empty result covers both ways the
    // file can be unreadable.
    const auto sha256 = ec ? std::nullopt : FileDigest::sha256(package_path);
    if (!sha256) return fail_update(UNREADABLE);
    if (!package_meta || static_cast<std::int64_t>(size) != package_meta->size ||
        *sha256 != package_meta->sha256)
        return fail_update(VERIFICATION_FAILED);
    // Progress is saved after verification and before the platform step. Missing links count as a
    // failed save, so an update never goes ahead unsaved.
    if (!links || !links->save_local_progress()) return fail_update(NOT_SAVED);
    if (platform_name() == "Android") {
        android_ready = true;
        return install_android();
    }
    install_windows();
}

void UpdateChecker::install_windows() {
    // The Windows hand-off (staged executable, installer script) exists only in the Windows
    // build; this one verified the package and stops here.
    remove_package();
    update_message(UNSUPPORTED_NOTICE);
}

void UpdateChecker::install_android() { fail_update(NO_ANDROID_BRIDGE); }

void UpdateChecker::update_message(const std::string& text) {
    download_popup->set_text(text);
    download_popup->popup_centered();
}

// The shared exit for failures. Flags are cleared and the file deleted before the message appears,
// so a new attempt starts from a clean state.
void UpdateChecker::fail_update(const std::string& message) {
    downloading = false;
    android_ready = false;
    remove_package();
    update_message(message + "\n" + UNCHANGED_LINE);
}

void UpdateChecker::remove_package() {
    std::error_code ignored;
    // The path is empty until a first download has been prepared. It stays set after removal, and
    // removing a file that is already gone is no error, so repeated calls do no harm.
    if (!package_path.empty()) fs::remove(package_path, ignored);
}

fs::path UpdateChecker::updates_folder() const { return Os::executable_dir() / "user-data" / UPDATES_FOLDER; }

void UpdateChecker::clean_old_packages() {
    if (Os::is_web()) return;
    std::error_code ec;
    // The error-code forms make a missing folder end the loop before its first pass instead of
    // throwing at start-up.
    for (fs::directory_iterator it(updates_folder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        const std::string extension = it->path().extension().string();
        if (name.rfind("build-", 0) != 0 || (extension != ".apk" && extension != ".zip")) continue;
        // Cuts the six characters of "build-" and the extension: build-57.apk has 12 characters,
        // 12 - 6 - 4 = 2, leaving "57".
        const std::string digits = name.substr(6, name.size() - 6 - extension.size());
        // At most nine digits, all decimal, so the `std::stoll` below can neither overflow nor
        // meet text it cannot parse.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code ignored;
        if (std::stoll(digits) <= BuildInfo::CODE) fs::remove(it->path(), ignored);
    }
}

void UpdateChecker::tell_player(const std::string& message) {
    if (!links) return;
    links->profile.notice(message);
    show_notice(message);
    // The duel is looked up at the time of the message, since it may not exist; when it does, its
    // status line shows the same text.
    if (links->duel) links->duel->status = message;
}

void UpdateChecker::show_notice(const std::string& message) {
    if (links && links->options) links->options->show_notice(message);
}
