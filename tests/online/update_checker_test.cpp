/*
 * Exercises the update checker from manifest to finished package without a real download. A
 * manifest goes through apply_manifest, which sets latest, status and manifest together; outdated
 * and multiplayer_allowed then answer from that state, while package_info picks one platform's
 * package out of the same kind of record. The download tests skip the transfer: they set
 * package_path and downloading by hand, then call download_completed or cancel_download directly.
 * Where a test uses ScopedArguments, it is declared before the checker, so it is still in force
 * when the checker is built and destroyed.
 */
#include "online/update_checker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/build_info.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "platform/crypto.hpp"
#include "platform/ui/accept_dialog.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/confirmation_dialog.hpp"

namespace fs = std::filesystem;

namespace {
// Carries just the three fields that apply_manifest needs to accept a reply; package fields may be
// absent. The parameters are Values, not integers, so a case can send a code of the wrong type.
Value newer_manifest(Value code, Value minimum, Value version = Value("0.8.9.7")) {
    return Value::Dictionary{{"code", code}, {"minimum_multiplayer_code", minimum}, {"version", version}};
}

// The URLs are built from SITE because package_info refuses other hosts. The Windows hash is in
// capitals so that lowering it can be observed, and the two sizes differ so that a mix-up between
// platforms would show.
Value complete_manifest() {
    const std::string site = BuildInfo::SITE();
    return Value::Dictionary{
        {"code", Value(BuildInfo::CODE + 1)},
        {"minimum_multiplayer_code", Value(BuildInfo::CODE)},
        {"version", Value("0.8.9.7")},
        {"android_download_url", Value(site + "/update/latest.apk")},
        {"android_sha256", Value(std::string(64, 'a'))},
        {"android_size", Value(64'000'000)},
        {"windows_download_url", Value(site + "/update/download/new.zip")},
        {"windows_sha256", Value(std::string(64, 'B'))},
        {"windows_size", Value(53'000'000)},
        {"windows_exe_sha256", Value(std::string(64, 'c'))},
    };
}

// The transfer result and the HTTP status vary independently: a transfer can be COMPLETE with
// status 404, or TIMED_OUT after a 200.
HttpResult outcome(int result, long status) {
    HttpResult reply;
    reply.result = result;
    reply.status = status;
    return reply;
}

// Callers build many variants from one complete manifest, so that manifest must stay as it was. If
// set reached the caller's record, later cases would carry earlier changes and be refused for the
// wrong reason.
Value with(Value record, const char* key, Value value) {
    record.set(key, std::move(value));
    return record;
}
}  // namespace

TEST(UpdateChecker, OnlyAnAcceptableManifestChangesWhatTheCheckerKnows) {
    const std::int64_t code = BuildInfo::CODE;
    // A real code is cut, not rounded: code + 1.75 must give latest = code + 1, where rounding
    // would give code + 2. The refused rows cover values out of range at either end, a minimum
    // above the code it comes with, an overlong version, a wrong type, a missing field and a reply
    // that is no dictionary.
    const struct {
        const char* label;
        Value reply;
        bool accepted;
        std::int64_t latest;
    } cases[] = {
        {"one build newer, same minimum", newer_manifest(Value(code + 1), Value(code)), true, code + 1},
        {"a code sent as a real", newer_manifest(Value(code + 1.75), Value(code)), true, code + 1},
        {"minimum above the code", newer_manifest(Value(800), Value(900)), false, code},
        {"a version of 33 characters",
         newer_manifest(Value(code + 1), Value(code), Value(std::string(33, 'v'))), false, code},
        {"code zero", newer_manifest(Value(0), Value(1)), false, code},
        {"code 100,000,000", newer_manifest(Value(100'000'000), Value(1)), false, code},
        {"code as text", newer_manifest(Value("80970"), Value(code)), false, code},
        {"no minimum", Value(Value::Dictionary{{"code", Value(code + 1)}, {"version", Value("x")}}), false,
         code},
        {"a list", Value(Value::Array{}), false, code},
    };
    for (const auto& c : cases) {
        // A new checker for each row, because an accepted manifest leaves latest at code + 1 while
        // the refused rows expect the starting state.
        UpdateChecker checker;
        EXPECT_EQ(checker.apply_manifest(c.reply), c.accepted) << c.label;
        EXPECT_EQ(checker.latest, c.latest) << c.label;
        EXPECT_EQ(checker.status, c.accepted ? "verified" : "unchecked") << c.label;
        // An accepted reply is kept as it came, so the real-number row still holds code + 1.75
        // here although latest holds code + 1. A refused one leaves the empty Value.
        EXPECT_EQ(checker.manifest, c.accepted ? c.reply : Value()) << c.label;
    }
}

TEST(UpdateChecker, PackagesComeOnlyFromTheHostsUpdateFolderWithSoundHashesAndSizes) {
    const std::string site = BuildInfo::SITE();
    const Value complete = complete_manifest();
    const auto android = UpdateChecker::package_info(complete, "Android");
    const auto windows = UpdateChecker::package_info(complete, "Windows");
    // Stops the test here if either package is missing, since the lines below dereference both.
    ASSERT_TRUE(android && windows);
    EXPECT_EQ(android->url, site + "/update/latest.apk");
    EXPECT_EQ(windows->sha256, std::string(64, 'b')) << "hashes are compared in lower case";
    EXPECT_EQ(windows->exe_sha256, std::string(64, 'c'));
    EXPECT_EQ(windows->size, 53'000'000);
    // Each row spoils one field of the complete manifest and asks for the platform that reads it.
    // The URLs with "..", a query or a fragment all begin with the right site and folder, so
    // comparing the prefix alone would let them through. For Windows, 53,000,000 bytes passes and
    // 999,999,999 does not, so the upper limit lies between them.
    const struct {
        const char* label;
        Value manifest;
        const char* platform;
    } refused[] = {
        {"another host", with(complete, "android_download_url", Value("https://evil.example/update/a.apk")),
         "Android"},
        {"climbing out with ..",
         with(complete, "android_download_url", Value(site + "/update/../secret.apk")), "Android"},
        {"a query", with(complete, "android_download_url", Value(site + "/update/latest.apk?redirect=evil")),
         "Android"},
        {"a fragment", with(complete, "android_download_url", Value(site + "/update/latest.apk#x")),
         "Android"},
        {"a hash that is no hash", with(complete, "android_sha256", Value("no hash")), "Android"},
        {"a size below 1,024", with(complete, "android_size", Value(1023)), "Android"},
        {"a Windows size of 999,999,999", with(complete, "windows_size", Value(999'999'999)), "Windows"},
        {"no executable hash", with(complete, "windows_exe_sha256", Value(7)), "Windows"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(UpdateChecker::package_info(c.manifest, c.platform)) << c.label;
    // No manifest is passed here: Android is sent to a fixed package path, while Windows is sent
    // to the same page as DOWNLOAD_PAGE.
    EXPECT_EQ(UpdateChecker::download_target("Android"), site + "/update/latest.apk");
    EXPECT_EQ(UpdateChecker::download_target("Windows"), site + "/update/");
    EXPECT_EQ(UpdateChecker::DOWNLOAD_PAGE(), site + "/update/");
    EXPECT_EQ(UpdateChecker::download_label("Android"), "UPDATE NOW");
}

TEST(UpdateChecker, OnlyWindowsAsksForTheExecutableHash) {
    // The number 7 is not a string, so it cannot be a hash. Windows must refuse the whole package
    // for it, while Linux and Android still get theirs, and the Linux package leaves exe_sha256
    // empty instead of reporting an error.
    const Value without_executable = with(complete_manifest(), "windows_exe_sha256", Value(7));
    EXPECT_FALSE(UpdateChecker::package_info(without_executable, "Windows"));
    const auto linux_package = UpdateChecker::package_info(without_executable, "Linux");
    ASSERT_TRUE(linux_package);
    EXPECT_EQ(linux_package->exe_sha256, "");
    EXPECT_TRUE(UpdateChecker::package_info(without_executable, "Android"));
}

// This desktop build has no installer to hand a package to: UPDATE NOW says so at once,
// downloads nothing and makes no job folder.
TEST(UpdateChecker, ThisDesktopRefusesTheUpdateBeforeAnyDownload) {
    // Ties the test to a Linux build; on another platform the expectations below would not apply.
    EXPECT_EQ(UpdateChecker::platform_name(), "Linux");
    ScopedArguments arguments({});
    UpdateChecker checker;
    // The manifest is complete and newer, so the refusal below can only come from the platform and
    // not from a missing or outdated offer.
    ASSERT_TRUE(checker.apply_manifest(complete_manifest()));
    ASSERT_TRUE(checker.outdated());
    // The folder may be left from earlier use, so its absence is checked at the end only if it was
    // absent here.
    const bool folder_was_there = fs::exists(checker.updates_folder());
    checker.open_download();
    EXPECT_FALSE(checker.downloading);
    EXPECT_FALSE(checker.package_meta);
    EXPECT_EQ(checker.download_dialog().text(), UpdateChecker::UNSUPPORTED_NOTICE);
    if (!folder_was_there) EXPECT_FALSE(fs::exists(checker.updates_folder()));
}

TEST(UpdateChecker, OnlinePlayWaitsForAVerifiedManifestOfThisBuildOrNewer) {
    ScopedArguments arguments({});
    // The check it starts must not leave the machine: nothing listens on this port.
    setenv("VESK_SITE", "https://127.0.0.1:9", 1);
    UpdateChecker checker;
    // Switched on by hand so that the answers below depend on the manifest; the self-check test
    // shows online play open with the checker off.
    checker.enabled = true;
    // This question has a side effect: it moves status from "unchecked" to "checking", so the
    // order of these two lines matters.
    EXPECT_FALSE(checker.multiplayer_allowed()) << "unchecked";
    EXPECT_EQ(checker.status, "checking") << "asking starts a check";
    EXPECT_FALSE(checker.outdated());
    // The reply is handed over directly while that check is still pending; applying it is enough
    // to settle both answers.
    ASSERT_TRUE(checker.apply_manifest(newer_manifest(Value(BuildInfo::CODE + 1), Value(BuildInfo::CODE))));
    EXPECT_TRUE(checker.outdated());
    EXPECT_TRUE(checker.multiplayer_allowed());
    // With build N the minimum is now N + 1, so this build falls below it. The manifest itself is
    // still valid and is accepted; only online play is refused, and asking for it brings up the
    // update dialog.
    ASSERT_TRUE(
        checker.apply_manifest(newer_manifest(Value(BuildInfo::CODE + 1), Value(BuildInfo::CODE + 1))));
    EXPECT_FALSE(checker.multiplayer_allowed()) << "below the minimum";
    EXPECT_TRUE(checker.update_dialog().visible()) << "a refused build is offered the update";
    // latest is still one above this build, so the false answer comes from status alone.
    checker.status = "checking";
    EXPECT_FALSE(checker.outdated()) << "nothing is advertised while a check runs";
    unsetenv("VESK_SITE");
}

TEST(UpdateChecker, UnderASelfCheckSwitchTheCheckerIsOffAndOnlineIsOpen) {
    ScopedArguments arguments({"--self-test"});
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("Root"));
    auto& checker = tree.root()->add<UpdateChecker>();
    EXPECT_FALSE(checker.enabled);
    // No manifest was applied here, so "verified" does not by itself mean that a reply has
    // arrived.
    EXPECT_EQ(checker.status, "verified");
    EXPECT_TRUE(checker.multiplayer_allowed());
    EXPECT_FALSE(checker.active());
    EXPECT_EQ(checker.layer(), UpdateChecker::LAYER);
}

TEST(UpdateChecker, AFinishedDownloadIsKeptOnlyWhenItsSizeAndHashMatch) {
    // The process id in the name keeps two test runs at the same time from writing the same file.
    const fs::path file =
        fs::temp_directory_path() / ("vesk-update-fixture-" + std::to_string(getpid()) + ".zip");
    const std::string bytes(2048, static_cast<char>(42));
    const std::string real_hash = Crypto::sha256_hex(byte_view(bytes));
    // The 302, 404 and timed-out rows have the right size and hash on disk, yet must report a
    // failed download: a matching file does not make up for a bad transfer. The first two rows
    // have a good transfer and one wrong expectation each, so they reach verification and fail
    // there.
    const struct {
        const char* label;
        HttpResult result;
        std::int64_t size;
        std::string sha256;
        const char* message;
    } cases[] = {
        {"a hash of zeros", outcome(HttpResult::COMPLETE, 200), 2048, std::string(64, '0'),
         UpdateChecker::VERIFICATION_FAILED},
        {"a size one byte off", outcome(HttpResult::COMPLETE, 200), 2049, real_hash,
         UpdateChecker::VERIFICATION_FAILED},
        {"status 302, not followed", outcome(HttpResult::COMPLETE, 302), 2048, real_hash,
         UpdateChecker::DOWNLOAD_FAILED},
        {"status 404", outcome(HttpResult::COMPLETE, 404), 2048, real_hash, UpdateChecker::DOWNLOAD_FAILED},
        {"a cut transfer", outcome(HttpResult::TIMED_OUT, 200), 2048, real_hash,
         UpdateChecker::DOWNLOAD_FAILED},
        // Verified, it goes on to save progress, which needs the game object.
        {"matching size and hash", outcome(HttpResult::COMPLETE, 200), 2048, real_hash,
         UpdateChecker::NOT_SAVED},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before they are hashed. The file is written again for each case because the previous
        // completion deleted it.
        std::ofstream(file, std::ios::binary) << bytes;
        UpdateChecker checker;
        checker.package_path = file;
        checker.package_meta = UpdateManifest::Package{"", c.sha256, c.size, ""};
        // Must be true before the call, because a completion that arrives with no download running
        // is ignored, as the cancel test shows.
        checker.downloading = true;
        checker.download_completed(c.result);
        EXPECT_FALSE(checker.downloading) << c.label;
        EXPECT_EQ(checker.download_dialog().text(),
                  std::string(c.message) + "\n" + UpdateChecker::UNCHANGED_LINE)
            << c.label;
        // This also holds for the matching row: a package that passes verification is still
        // deleted when progress cannot be saved.
        EXPECT_FALSE(fs::exists(file)) << c.label << ": the refused package stayed on disk";
        EXPECT_EQ(checker.download_dialog().ok_button().text(), "CLOSE") << c.label;
    }
}

TEST(UpdateChecker, ACancelledDownloadLeavesNoFileAndALateCompletionIsIgnored) {
    const fs::path file =
        fs::temp_directory_path() / ("vesk-update-partial-" + std::to_string(getpid()) + ".zip");
    std::ofstream(file, std::ios::binary) << std::string(100, 'p');
    UpdateChecker checker;
    checker.package_path = file;
    checker.downloading = true;
    // Known texts are set first, so a CLOSE button can only come from cancel_download and a
    // changed message only from the late completion.
    checker.download_dialog().ok_button().set_text("CANCEL DOWNLOAD");
    checker.download_dialog().set_text("Downloading");
    checker.cancel_download();
    EXPECT_FALSE(checker.downloading);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(checker.download_dialog().ok_button().text(), "CLOSE");
    // Even a successful result must be dropped now, because cancel_download has cleared
    // downloading.
    checker.download_completed(outcome(HttpResult::COMPLETE, 200));
    EXPECT_EQ(checker.download_dialog().text(), "Downloading")
        << "a cancelled download's completion changed the dialog";
}

TEST(UpdateChecker, StartUpCleaningRemovesOnlyPackagesOfThisBuildOrOlder) {
    ScopedArguments arguments({});
    UpdateChecker checker;
    const fs::path folder = checker.updates_folder();
    const std::string code = std::to_string(BuildInfo::CODE);
    // The build's own code is included in the removal and code + 1 is the first one kept. The last
    // row has an old enough number but sits in a job folder, which shows that cleaning does not go
    // down into subfolders.
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {"build-" + std::to_string(BuildInfo::CODE - 1) + ".zip", true},
        {"build-" + code + ".apk", true},
        {"build-" + std::to_string(BuildInfo::CODE + 1) + ".zip", false},
        {"notes.txt", false},
        {"build-x.zip", false},
        {"job-1-2-abc/build-1.zip", false},
    };
    for (const auto& f : files) {
        // Makes the updates folder and, for the last row, its job folder; folders that already
        // exist are left alone.
        fs::create_directories((folder / f.name).parent_path());
        std::ofstream(folder / f.name) << "x";
    }
    checker.clean_old_packages();
    for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << f.name;
    std::error_code ignored;
    // Removes what cleaning kept. The error_code form does not throw on a file system error, so
    // clean-up cannot fail the test.
    for (const auto& f : files) fs::remove(folder / f.name, ignored);
    // Comes after the files, because fs::remove deletes a directory only when it is empty.
    fs::remove(folder / "job-1-2-abc", ignored);
}
