/*
 * Tests where progress files lie, which recovery codes are valid, how a half-finished restore is
 * rolled back and how the device link is read. The roll-back tests lay out a folder by hand: new
 * files in place, old ones as .pre-cloud copies, and usually a journal whose "existed" list names
 * the targets that were there before. recover_install then brings that earlier state back, changes
 * nothing when there is no journal, or returns false. Where nothing else may change, snapshots of
 * the whole folder are compared, so that a stray file shows up too.
 */
#include "online/cloud_save.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/os.hpp"

namespace fs = std::filesystem;

namespace {
using Files = std::map<std::string, std::string>;  // file name -> content

class CloudRestoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("vesk-cloud-" + std::to_string(Os::process_id()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut off never reached TearDown, and a later process may get the same id,
        // so leftovers are cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        profile = (folder / "vesk-profile.json").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // Takes in each entry of the folder, not just the targets, and reads in binary mode so that
    // the comparison is byte for byte.
    Files files() const {
        Files result;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            result[entry.path().filename().string()] = text.str();
        }
        return result;
    }
    // The state of a restore that stopped half way: the old profile, hangar and its backup
    // have copies; a new co-op checkpoint was swapped in where none was before.
    void interrupted_restore() const {
        write("vesk-profile.json", "new profile");
        write("vesk-profile.json.pre-cloud", "old profile");
        write("hangar.json", "new hangar");
        write("hangar.json.pre-cloud", "old hangar");
        write("hangar.json.bak", "new hangar backup");
        write("hangar.json.bak.pre-cloud", "old hangar backup");
        // The two co-op files get no .pre-cloud copy, so a roll-back can only take them away. A
        // journal that claims "coop" existed therefore names a copy that is not there, which one
        // of the refusal cases uses.
        write("coop-run.save", "new coop run");
        write("coop-run.save.bak", "new coop backup");
        write("unrelated.txt", "kept");
    }

    fs::path folder;
    std::string profile;
};

// The tests write the journal by hand, so this has to match the file name journal_path gives for
// the fixture's profile.
const std::string JOURNAL_NAME = "cloud-link.json.restore-journal";
}  // namespace

TEST(CloudSave, SlotFilesLieBesideTheProfile) {
    const auto files = CloudSave::paths("/data/vesk-profile.json");
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(files[0].name, "profile");
    EXPECT_EQ(files[0].path, "/data/vesk-profile.json");
    EXPECT_EQ(files[6].name, "vault");
    EXPECT_EQ(files[6].path, "/data/vault-run.save");
    EXPECT_EQ(CloudSave::link_path("/data/vesk-profile.json"), "/data/cloud-link.json");
    // A prefix other than "vesk-" carries over: qa-profile.json leads to qa-cloud-link.json, while
    // vesk-profile.json leads to plain cloud-link.json.
    EXPECT_EQ(CloudSave::journal_path("/data/qa-profile.json"), "/data/qa-cloud-link.json.restore-journal");

    const auto targets = CloudSave::targets("/data/vesk-profile.json");
    // Nine files and a backup for each make 18 targets, with the backup right after its file:
    // profile_bak is at 1 and link_bak at 17.
    ASSERT_EQ(targets.size(), 18u);
    EXPECT_EQ(targets[1].name, "profile_bak");
    EXPECT_EQ(targets[1].path, "/data/vesk-profile.json.bak");
    EXPECT_EQ(targets[17].name, "link_bak");
}

TEST(CloudSave, RecoveryCodeIsVkAndSixtyFourLowerHexDigits) {
    const std::string digits(64, 'a');
    // Case counts here, in the prefix as in the digits, so pasted text has to go through
    // normalize_code before it is judged.
    const std::pair<std::string, bool> cases[] = {
        {"VK-" + digits, true},
        {"vk-" + digits, false},
        {"VK-" + std::string(63, 'a'), false},
        {"VK-" + std::string(64, 'A'), false},
        {"VK-123", false},
        {digits, false},
    };
    for (const auto& [code, valid] : cases) EXPECT_EQ(CloudSave::valid_code(code), valid) << code;
}

TEST_F(CloudRestoreTest, WithoutAJournalNothingChanges) {
    interrupted_restore();
    // The .pre-cloud copies also stay after a finished install, so they must not set off a
    // roll-back by themselves. Only the journal marks a restore as unfinished.
    const Files before = files();
    EXPECT_TRUE(CloudSave::recover_install(profile));
    EXPECT_EQ(files(), before);
}

TEST_F(CloudRestoreTest, AJournalBringsTheOldFilesBack) {
    interrupted_restore();
    // The three listed targets get their copies back. The co-op checkpoint and its backup are not
    // listed, so they are taken away.
    write(JOURNAL_NAME, R"({"version":1,"existed":["profile","hangar","hangar_bak"]})");
    ASSERT_TRUE(CloudSave::recover_install(profile));

    const Files after = files();
    EXPECT_EQ(after.at("vesk-profile.json"), "old profile");
    EXPECT_EQ(after.at("hangar.json"), "old hangar");
    EXPECT_EQ(after.at("hangar.json.bak"), "old hangar backup");
    EXPECT_EQ(after.count("coop-run.save"), 0u);  // did not exist before the restore
    EXPECT_EQ(after.count("coop-run.save.bak"), 0u);
    EXPECT_EQ(after.count(JOURNAL_NAME), 0u);
    EXPECT_EQ(after.at("unrelated.txt"), "kept");                       // not a target
    EXPECT_EQ(after.at("vesk-profile.json.pre-cloud"), "old profile");  // copies stay as the backup
    EXPECT_TRUE(CloudSave::recover_install(profile));                   // nothing left to roll back
}

TEST_F(CloudRestoreTest, AnUntrustworthyJournalIsKeptAsideAndTouchesNothingElse) {
    // Several cases name "profile", which has a usable copy, before or beside the bad part. A
    // roll-back that worked through the list while still checking it would already have changed
    // the profile, so the journal has to be judged whole before the first file is touched.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "not json"},
        {"not an object", R"(["profile"])"},
        {"version 2", R"({"version":2,"existed":["profile"]})"},
        {"version a real", R"({"version":1.0,"existed":["profile"]})"},
        {"existed missing", R"({"version":1})"},
        {"existed not a list", R"({"version":1,"existed":"profile"})"},
        {"entry not a text", R"({"version":1,"existed":[1]})"},
        {"a name twice", R"({"version":1,"existed":["profile","profile"]})"},
        {"another key", R"({"version":1,"existed":["profile"],"also":["coop"]})"},
        {"a key twice", R"({"version":1,"existed":["profile"],"existed":[]})"},
        {"unknown target", R"({"version":1,"existed":["profile","../elsewhere"]})"},
        {"copy missing", R"({"version":1,"existed":["profile","coop"]})"},
        {"too large", R"({"version":1,"existed":["profile"],"pad":")" + std::string(5000, 'x') + R"("})"},
    };
    for (const auto& [label, journal] : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        interrupted_restore();
        // The snapshot comes before the journal is written. Once the set-aside journal is erased
        // from the later one, the two must be equal, which also proves that the journal is gone
        // from its own name.
        Files expected = files();
        write(JOURNAL_NAME, journal);
        EXPECT_FALSE(CloudSave::recover_install(profile)) << label;
        Files after = files();
        // The rest of the name after ".refused-" is not fixed, so the file is found by its prefix.
        const auto kept = std::find_if(after.begin(), after.end(), [](const auto& file) {
            return file.first.starts_with(JOURNAL_NAME + ".refused-");
        });
        ASSERT_NE(kept, after.end()) << label;
        EXPECT_EQ(kept->second, journal) << label;
        after.erase(kept);
        EXPECT_EQ(after, expected) << label << ": only the journal moved";
    }
}

TEST_F(CloudRestoreTest, ARollBackKeepsAsideEveryFileItTakesAway) {
    interrupted_restore();
    write(JOURNAL_NAME, R"({"version":1,"existed":["profile","hangar","hangar_bak"]})");
    ASSERT_TRUE(CloudSave::recover_install(profile));
    // Names of files set aside vary, so their texts are compared; a multiset also notices a file
    // kept twice.
    std::multiset<std::string> kept;
    for (const auto& [name, text] : files())
        if (name.find(".refused-") != std::string::npos) kept.insert(text);
    EXPECT_EQ(kept, (std::multiset<std::string>{"new profile", "new hangar", "new hangar backup",
                                                "new coop run", "new coop backup"}));
}

TEST_F(CloudRestoreTest, AJournalListingNothingPutsEveryTargetAside) {
    write("vesk-profile.json", "new profile");
    write("hangar.json.bak", "new hangar backup");
    write("unrelated.txt", "kept");
    // An empty list is a valid journal: it says that no target existed before. No copies are
    // needed then, and targets that are missing from the folder are no error.
    write(JOURNAL_NAME, R"({"version":1,"existed":[]})");
    ASSERT_TRUE(CloudSave::recover_install(profile));
    const Files after = files();
    EXPECT_EQ(after.count("vesk-profile.json"), 0u);
    EXPECT_EQ(after.count("hangar.json.bak"), 0u);
    EXPECT_EQ(after.at("unrelated.txt"), "kept");
    std::multiset<std::string> kept;
    for (const auto& [name, text] : after)
        if (name.find(".refused-") != std::string::npos) kept.insert(text);
    EXPECT_EQ(kept, (std::multiset<std::string>{"new profile", "new hangar backup"}));
}

TEST_F(CloudRestoreTest, AFailedRemovalKeepsTheJournalForTheNextStart) {
    interrupted_restore();
    fs::remove(folder / "coop-run.save");
    // "coop" is not listed below, so the roll-back has to take this path away, and the directory
    // makes that fail. The journal then stays under its own name, unlike a refused one, so that
    // the next start can try again.
    fs::create_directory(folder / "coop-run.save");  // cannot be removed as a file
    write(JOURNAL_NAME, R"({"version":1,"existed":["profile"]})");
    EXPECT_FALSE(CloudSave::recover_install(profile));
    EXPECT_TRUE(fs::exists(folder / JOURNAL_NAME));
}

TEST_F(CloudRestoreTest, DeviceLinkFallsBackToItsBackupAndRefusesBadRecords) {
    const std::string code = "VK-" + std::string(64, 'b');
    const std::string good_backup = R"({"code":")" + code + R"(","revision":3,"fingerprint":"f3"})";
    // The revision tells which file was read, since the backup holds 3 and a good link holds 7. A
    // fraction is cut off, so 7.9 gives 7, whereas -1 and 1e300, which is far beyond a 64-bit
    // integer, make the whole link record invalid.
    const struct {
        const char* label;
        std::string link;
        std::optional<std::int64_t> revision;  // what is read: 7 from the link, 3 from the backup
    } cases[] = {
        {"valid link", R"({"code":")" + code + R"(","revision":7,"fingerprint":"f7"})", 7},
        {"real revision keeps its whole part",
         R"({"code":")" + code + R"(","revision":7.9,"fingerprint":"f7"})", 7},
        {"too large",
         R"({"code":")" + code + R"(","revision":7,"fingerprint":")" + std::string(2100, 'f') + R"("})", 3},
        {"upper-case code", R"({"code":"VK-)" + std::string(64, 'B') + R"(","revision":7,"fingerprint":""})",
         3},
        {"negative revision", R"({"code":")" + code + R"(","revision":-1,"fingerprint":""})", 3},
        {"revision as text", R"({"code":")" + code + R"(","revision":"7","fingerprint":""})", 3},
        {"fingerprint missing", R"({"code":")" + code + R"(","revision":7})", 3},
        {"huge revision", R"({"code":")" + code + R"(","revision":1e300,"fingerprint":""})", 3},
        {"not JSON", "{", 3},
    };
    for (const auto& c : cases) {
        write("cloud-link.json", c.link);
        write("cloud-link.json.bak", good_backup);
        const auto link = CloudSave::read_link(profile);
        ASSERT_TRUE(link) << c.label;
        EXPECT_EQ(link->revision, c.revision) << c.label;
        EXPECT_EQ(link->code, code) << c.label;
    }
    // With the backup gone and the link broken, the result is empty rather than a record with
    // default values.
    fs::remove(folder / "cloud-link.json.bak");
    write("cloud-link.json", "{");
    EXPECT_FALSE(CloudSave::read_link(profile));
}
