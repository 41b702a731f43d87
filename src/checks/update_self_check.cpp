/*
 * Feeds the update checker made-up manifests, finished downloads and server replies, and checks
 * what it accepts, when the home screen offers an update and which features an outdated build may
 * still use. For the run, a recording checker takes the place of the game's own one, so no
 * installer or download page opens. The checks share its state and run in order: the newer build
 * announced in one step is what makes the build count as outdated in the gate checks after it. At
 * the end the game's own checker is put back before the recording one is removed.
 */
#include "checks/update_self_check.hpp"

#include <filesystem>
#include <fstream>

#include "checks/checklist.hpp"
#include "input/preferences.hpp"
#include "online/leaderboard.hpp"
#include "online/update_checker.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "platform/ui/accept_dialog.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "presentation/home_hub.hpp"

namespace fs = std::filesystem;

namespace {
// Installs and opened download flows are only counted: the run must not leave the machine.
class RecordingUpdateChecker final : public UpdateChecker {
public:
    void install_windows() override { ++installs; }
    void open_download() override { ++opens; }
    int installs = 0;
    int opens = 0;
};

using Home = HomeHub::Id;

// Every field is filled in plausibly, so a test that spoils one field shows that this field causes
// the refusal. Both codes equal the running build, which makes it neither outdated nor barred. The
// hashes are 64 hex digits long, the length of a SHA-256 in text form.
Value complete_manifest() {
    const std::string site = BuildInfo::SITE();
    return Value::Dictionary{
        {"code", Value(BuildInfo::CODE)},
        {"minimum_multiplayer_code", Value(BuildInfo::CODE)},
        {"version", Value(BuildInfo::VERSION)},
        {"android_download_url", Value(site + "/update/latest.apk")},
        {"android_sha256", Value(std::string(64, 'a'))},
        {"android_size", Value(64'000'000)},
        {"windows_download_url", Value(site + "/update/download/new.zip")},
        {"windows_sha256", Value(std::string(64, 'b'))},
        {"windows_size", Value(53'000'000)},
        {"windows_exe_sha256", Value(std::string(64, 'c'))},
    };
}

// Takes the record by value and returns the changed one, so a caller can derive several cases from
// one complete manifest.
Value with(Value record, const char* key, Value value) {
    record.set(key, std::move(value));
    return record;
}

// Needs both the flag and the button's rectangle among the home targets: an offer that cannot be
// reached by focus does not count.
bool offers_update(const UpdateSelfCheck::Links& links) {
    const std::vector<Rect2> targets = links.home_targets();
    return links.home_update_available() &&
           std::find(targets.begin(), targets.end(), HomeHub::rect(Home::update)) != targets.end();
}

void check_manifest_rules(Checklist& list) {
    const std::string site = BuildInfo::SITE();
    const Value complete = complete_manifest();
    list.check(
        UpdateChecker::package_info(complete, "Android") && UpdateChecker::package_info(complete, "Windows"),
        "a complete manifest describes both packages");
    // Each address breaks a different rule. The second and third begin with the expected site and
    // folder, so a test of the beginning alone would let them through.
    const std::pair<const char*, std::string> addresses[] = {
        {"an Android address on another host is refused", "https://evil.example/update/latest.apk"},
        {"an Android address climbing out with .. is refused", site + "/update/../private/latest.apk"},
        {"an Android address with a query is refused", site + "/update/latest.apk?redirect=evil"},
    };
    for (const auto& [label, url] : addresses)
        list.check(
            !UpdateChecker::package_info(with(complete, "android_download_url", Value(url)), "Android"),
            label);
    // This text has the wrong length and contains characters that are no hex digits.
    list.check(!UpdateChecker::package_info(with(complete, "android_sha256", Value("no hash")), "Android"),
               "an Android hash that is no hash is refused");
    // The complete manifest passes with 53,000,000 bytes, so the limit must lie somewhere between
    // that and this size.
    list.check(!UpdateChecker::package_info(with(complete, "windows_size", Value(999'999'999)), "Windows"),
               "a Windows size of 999,999,999 is refused");
}

// A finished download of the fixture file with the expected hash `sha256`.
void complete_fixture_download(RecordingUpdateChecker& checker, const fs::path& file,
                               const std::string& sha256) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the completion handler looks at the file.
    std::ofstream(file, std::ios::binary)
        << std::string(UpdateSelfCheck::FIXTURE_BYTES, UpdateSelfCheck::FIXTURE_BYTE);
    checker.package_path = file;
    checker.package_meta = UpdateManifest::Package{"", sha256, UpdateSelfCheck::FIXTURE_BYTES, ""};
    // No request was made, so the state of a running download is set by hand before its completion
    // is reported.
    checker.downloading = true;
    HttpResult done;
    // The transfer itself is reported as a success, so that only the file's size and hash decide
    // the outcome.
    done.result = HttpResult::COMPLETE;
    done.status = 200;
    checker.download_completed(done);
}

void check_verification(Checklist& list, RecordingUpdateChecker& checker, const fs::path& file) {
    // The hash is well formed but not the file's own. This case runs first because the install
    // count is never reset: it must still be 0 here and exactly 1 after the matching file.
    complete_fixture_download(checker, file, std::string(64, '0'));
    list.check(checker.installs == 0, "a package whose hash differs is never installed");
    list.check(!fs::exists(file), "a package whose hash differs is deleted");
    // Hidden between the two downloads so that the second does not begin with the first one's
    // dialog open.
    checker.download_dialog().hide();
    // Computed from the same repeated byte the fixture is written with, so it follows any change
    // to the fixture's constants.
    const std::string real = Crypto::sha256_hex(
        byte_view(std::string(UpdateSelfCheck::FIXTURE_BYTES, UpdateSelfCheck::FIXTURE_BYTE)));
    complete_fixture_download(checker, file, real);
    list.check(checker.installs == 1, "a package matching its size and hash reaches the installer once");
    // The error code form of remove does not throw, so a fixture that is already gone does not end
    // the check.
    std::error_code ignored;
    fs::remove(file, ignored);
    checker.download_dialog().hide();
}

void check_targets(Checklist& list) {
    const std::string site = BuildInfo::SITE();
    list.check(UpdateChecker::download_target("Android") == site + "/update/latest.apk",
               "Android downloads the newest package");
    list.check(UpdateChecker::download_target("Windows") == site + "/update/",
               "Windows opens the update folder");
    list.check(UpdateChecker::download_label("Android") == "UPDATE NOW",
               "the confirm button reads UPDATE NOW");
    list.check(UpdateChecker::DOWNLOAD_PAGE() == site + "/update/", "the download page is the update folder");
}

void check_newer_build(Checklist& list, const UpdateSelfCheck::Links& links,
                       RecordingUpdateChecker& checker) {
    links.screen = Screen::menu;
    // Taken before any newer manifest arrives, as the baseline for the offer expected further
    // down.
    list.check(!offers_update(links), "the current build offers no update on the home screen");
    checker.enabled = true;
    // Newest and minimum code both lie one above this build: if it were 100, both would be 101.
    // That makes it outdated and also shuts it out of online play, which the gate checks rely on.
    const Value newer = Value::Dictionary{{"code", BuildInfo::CODE + 1},
                                          {"minimum_multiplayer_code", BuildInfo::CODE + 1},
                                          {"version", "0.8.9.7"}};
    HttpResult reply;
    reply.result = HttpResult::COMPLETE;
    reply.status = 200;
    std::string error;
    // Should writing the JSON fail, the body is empty and the failure shows in the dialog check
    // below.
    reply.body = Json::write(newer, error).value_or("");
    // The reply goes straight to the completion handler, so no request is sent.
    checker.manifest_completed(reply);
    const std::string text = checker.update_dialog().text();
    list.check(checker.update_dialog().visible() &&
                   text.find("Co-op, Duel and Leaderboard") != std::string::npos &&
                   text.find("keep playing solo") != std::string::npos,
               "a newer build opens the update dialog naming what it protects");
    // The dialog has to be closed before the same reply is repeated; otherwise its visibility
    // would not tell whether it was announced again.
    checker.update_dialog().hide();
    checker.manifest_completed(reply);
    list.check(!checker.update_dialog().visible(), "the same newer build is announced once");
    list.check(offers_update(links), "the home screen offers the update, reachable by focus");
    const Rect2 button = HomeHub::rect(Home::update);
    // Clicks the middle of the button, its position plus half its size.
    links.click_home(button.position() + button.size() * 0.5);
    list.check(checker.opens == 1 && links.screen == Screen::menu,
               "the update button opens the download once and stays home");
    list.check(!button.intersects(HomeHub::rect(Home::normal)) &&
                   !button.intersects(HomeHub::rect(Home::six_sectors)),
               "the update button overlaps neither difficulty button");
}

void check_gates(Checklist& list, const UpdateSelfCheck::Links& links, RecordingUpdateChecker& checker) {
    if (links.board) {
        // The board is switched on here so that its refusal comes from the outdated build and not
        // from being disabled. It is switched off again at the end of the run.
        links.board->enabled = true;
        links.board->open();
        list.check(links.screen == Screen::menu && checker.update_dialog().visible(),
                   "opening the leaderboard on an outdated build stays home and offers the update");
        // Hidden after each attempt, so that a visible dialog in the next one was opened by that
        // attempt.
        checker.update_dialog().hide();
    } else {
        list.check(false, "the game has its leaderboard node");
    }
    for (const bool upload : {false, true}) {
        // The missing board has already been reported above, so both passes are skipped instead of
        // failing again.
        if (!links.board) continue;
        upload ? links.board->sync() : links.board->refresh();
        // A board that is not busy has started no request; the visible dialog shows that the
        // player was told why.
        list.check(!links.board->busy && checker.update_dialog().visible(),
                   upload ? "a manual sync on an outdated build sends nothing and offers the update"
                          : "a manual refresh on an outdated build sends nothing and offers the update");
        checker.update_dialog().hide();
    }
    links.start_endless_run();
    list.check(links.screen == Screen::playing, "a solo run still starts on an outdated build");
    // The home offer is judged on the menu, which the solo run has just left.
    links.screen = Screen::menu;
    // Applied directly, without a reply or JSON. The minimum equals this build's code, so the
    // check also fixes that the minimum itself is allowed.
    checker.apply_manifest(Value::Dictionary{{"code", Value(BuildInfo::CODE)},
                                             {"minimum_multiplayer_code", Value(BuildInfo::CODE)},
                                             {"version", Value(BuildInfo::VERSION)}});
    list.check(checker.multiplayer_allowed() && !offers_update(links),
               "this build as newest and minimum opens online play and hides the update");
    // A newer code is known here, so only the running check can be what holds the offer back.
    checker.status = "checking";
    checker.latest = BuildInfo::CODE + 1;
    list.check(!links.home_update_available(), "no update is offered while a check runs");
}
}  // namespace

Value UpdateSelfCheck::run(const Links& links) {
    Checklist list;
    // Kept so that the game gets its own checker back after the run.
    UpdateChecker* own = links.updater;
    // The game owns the new checker, and the local reference is valid only until it is removed
    // below.
    auto& checker = links.game.add<RecordingUpdateChecker>();
    checker.setup(links.checker_links);
    links.updater = &checker;
    // The fixture is written beside the options file, or in the system's temporary folder when the
    // game has no options node.
    const fs::path folder =
        links.options ? fs::path(links.options->path).parent_path() : fs::temp_directory_path();
    check_manifest_rules(list);
    check_verification(list, checker, folder / FIXTURE_NAME);
    check_targets(list);
    check_newer_build(list, links, checker);
    check_gates(list, links, checker);

    if (links.board) links.board->enabled = false;
    checker.enabled = false;
    checker.update_dialog().hide();
    checker.download_dialog().hide();
    // This has to come before the removal; otherwise the game would be left with a pointer to a
    // freed checker.
    links.updater = own;
    links.game.remove_child(checker);  // freed here
    Value report = list.report();
    // The feature list and the solo entry are fixed additions to the report; the outcome of the
    // checks does not change them.
    report.set("protected_features",
               Value(Value::Array{Value("co-op"), Value("duel"), Value("leaderboard")}));
    report.set("solo_remains_available", Value(true));
    return report;
}
