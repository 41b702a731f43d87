/*
 * Checks how a launch picks the profile to open. With no pointer file the root profile is used; a
 * good pointer leads to its slot under `profiles`; a damaged one is repaired if it still names an
 * existing slot and otherwise replaced by a fresh slot with a notice. When neither can be done the
 * path comes back empty, and the root profile is not opened in its place. Each test has its own
 * folder, and the text in the root profile shows whether anything wrote to it.
 */
#include "online/profile_slots.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "network/net_protocol.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"

namespace fs = std::filesystem;

namespace {
class ProfileSlotsTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vesk-slots-" + std::to_string(Os::process_id()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        root = (folder / "vesk-profile.json").string();
        // A known text, so that later checks can tell that the root profile was left as it was.
        write(root, "root progress");
    }
    void TearDown() override { fs::remove_all(folder); }

    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Reads the id back from disk rather than from the launch result, so it shows what the next
    // start will find. A missing or unreadable pointer gives an empty string.
    std::string pointer_slot() const {
        const auto document = Json::parse(read(ProfileSlots::pointer(root)));
        return document ? Json::get_string(*document, "slot") : "";
    }
    // A fresh slot: a new id in the pointer, its folder made, nothing else changed.
    void expect_fresh_slot(const std::string& path, const std::string& label) const {
        const std::string slot = pointer_slot();
        EXPECT_TRUE(NetProtocol::hex_key(slot, 32)) << label;
        // The returned path and the pointer must agree, or the next launch would open another slot
        // than this one.
        EXPECT_EQ(path, ProfileSlots::slot_path(root, slot)) << label;
        EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << label;
        // Just the folder is made; the profile file itself does not exist yet.
        EXPECT_FALSE(fs::exists(path)) << label;
        EXPECT_EQ(fs::path(path).parent_path().parent_path(), folder / "profiles") << label;
        // The pointer is written by way of a `.new` file, which must be gone once the pointer is
        // in place.
        EXPECT_FALSE(fs::exists(ProfileSlots::pointer(root) + ".new")) << label;
        EXPECT_EQ(read(root), "root progress") << label;
    }

    fs::path folder;
    std::string root;
};

const std::string SLOT = "0123456789abcdef0123456789abcdef";
const std::string VALID_POINTER = R"({"version":1,"slot":")" + SLOT + R"("})";
}  // namespace

// Using the root profile must not create the slots folder as a side effect.
TEST_F(ProfileSlotsTest, WithoutAPointerTheRootProfileIsUsed) {
    EXPECT_EQ(ProfileSlots::current(root).path, root);
    EXPECT_FALSE(fs::exists(folder / "profiles"));
}

TEST_F(ProfileSlotsTest, AValidPointerOpensItsSlotAndMakesTheFolder) {
    // The largest pointer still read: 255 bytes.
    for (const std::string& text :
         {VALID_POINTER, VALID_POINTER + std::string(255 - VALID_POINTER.size(), ' ')}) {
        // Removed for each text, so the folder checked below was made by this very call.
        fs::remove_all(folder / "profiles");
        write(ProfileSlots::pointer(root), text);
        const std::string path = ProfileSlots::current(root).path;
        EXPECT_EQ(path, (folder / "profiles" / SLOT / "vesk-profile.json").string()) << text.size();
        EXPECT_TRUE(fs::is_directory(folder / "profiles" / SLOT)) << text.size();
        EXPECT_EQ(pointer_slot(), SLOT) << text.size();
    }
}

// No slot folder exists in this test, so even a pointer that contains a readable id leads to a
// fresh slot. The text of 256 bytes is the valid pointer with spaces added, one byte past the
// largest that is read.
TEST_F(ProfileSlotsTest, AnInvalidPointerOpensAFreshSlot) {
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"junk", "not json"},
        {"not an object", "[1]"},
        {"wrong version", R"({"version":2,"slot":")" + SLOT + R"("})"},
        {"version as text", R"({"version":"1","slot":")" + SLOT + R"("})"},
        {"upper-case slot", R"({"version":1,"slot":"0123456789ABCDEF0123456789ABCDEF"})"},
        {"slot leading outside", R"({"version":1,"slot":"../../old-save"})"},
        {"short slot", R"({"version":1,"slot":"0123"})"},
        {"256 bytes", VALID_POINTER + std::string(256 - VALID_POINTER.size(), ' ')},
    };
    for (const auto& c : cases) {
        // Written anew for each case, since the case before has replaced the pointer with a good
        // one.
        write(ProfileSlots::pointer(root), c.text);
        const std::string path = ProfileSlots::current(root).path;
        expect_fresh_slot(path, c.label);
        EXPECT_NE(pointer_slot(), SLOT) << c.label;
    }
}

// Here the slot's folder and profile exist, which is what sets these cases apart from the same
// upper-case pointer in the test above. The id is found in the damaged text whatever surrounds it,
// and in either letter case. Cutting two characters removes the closing quote and brace but leaves
// all 32 digits of the id.
TEST_F(ProfileSlotsTest, ADamagedPointerKeepsTheSlotItNamesAndIsRepaired) {
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"cut short", VALID_POINTER.substr(0, VALID_POINTER.size() - 2)},
        {"upper-case slot", R"({"version":1,"slot":"0123456789ABCDEF0123456789ABCDEF"})"},
        {"not JSON around the id", "slot=" + SLOT},
    };
    for (const auto& c : cases) {
        fs::create_directories(folder / "profiles" / SLOT);
        write(folder / "profiles" / SLOT / "vesk-profile.json", "slot progress");
        write(ProfileSlots::pointer(root), c.text);
        const ProfileSlots::Launch launch = ProfileSlots::current(root);
        EXPECT_EQ(launch.path, ProfileSlots::slot_path(root, SLOT)) << c.label;
        EXPECT_EQ(launch.notice, ProfileSlots::REPAIRED_NOTICE) << c.label;
        // The repair writes the pointer in its standard form, the same bytes for all three kinds
        // of damage.
        EXPECT_EQ(read(ProfileSlots::pointer(root)), VALID_POINTER) << c.label;
        EXPECT_EQ(read(launch.path), "slot progress") << c.label;
        // A second launch gives no notice, so the first one mended the file and did not just work
        // around it.
        EXPECT_EQ(ProfileSlots::current(root).notice, "") << c.label << ": repaired for good";
    }
}

// A fresh slot is opened in these cases too, but the player is told that the old one was not
// found. None of the ids has a folder here, and the text with two ids does not say which one was
// meant.
TEST_F(ProfileSlotsTest, ADamagedPointerThatNamesNoExistingSlotSaysSo) {
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"cut short, its slot missing", VALID_POINTER.substr(0, VALID_POINTER.size() - 2)},
        {"two ids", SLOT + " " + std::string(32, 'e')},
        {"junk", "not json"},
    };
    for (const auto& c : cases) {
        write(ProfileSlots::pointer(root), c.text);
        const ProfileSlots::Launch launch = ProfileSlots::current(root);
        expect_fresh_slot(launch.path, c.label);
        EXPECT_EQ(launch.notice, ProfileSlots::LOST_NOTICE) << c.label;
    }
    // The name has to be free, as `create_symlink` fails on an existing file.
    fs::remove(ProfileSlots::pointer(root));
    // `fs::exists` follows links and reports a dangling one as missing. Taking that for no pointer
    // at all would open the root profile.
    fs::create_symlink(folder / "nowhere.json", ProfileSlots::pointer(root));
    const ProfileSlots::Launch dangling = ProfileSlots::current(root);
    EXPECT_NE(dangling.path, root) << "a dangling link never opens the root profile";
    EXPECT_EQ(dangling.notice, ProfileSlots::LOST_NOTICE);
}

TEST_F(ProfileSlotsTest, APointerThatCannotBeReplacedLeavesNoEmptySlotFolder) {
    // A folder that stands under the pointer's name can be neither read nor replaced by a file.
    fs::create_directories(ProfileSlots::pointer(root));
    // Repeated, because a slot folder left behind by each failed start would pile up.
    for (int start = 0; start < 3; ++start) EXPECT_EQ(ProfileSlots::current(root).path, "");
    EXPECT_TRUE(!fs::exists(folder / "profiles") || fs::is_empty(folder / "profiles"));
}

// `fresh` makes a new slot even though the pointer is good, and moves the pointer to it; the first
// slot is no longer the one that opens.
TEST_F(ProfileSlotsTest, TwoFreshSlotsDifferAndCurrentFollowsTheLast) {
    const std::string first = ProfileSlots::fresh(root);
    const std::string second = ProfileSlots::fresh(root);
    expect_fresh_slot(second, "second");
    EXPECT_NE(first, second);
    EXPECT_EQ(ProfileSlots::current(root).path, second);
}

// Each case blocks one step of opening a slot. A file named `profiles` stops the slot folders from
// being made, and a folder under the `.new` name stops the new pointer from being written.
TEST_F(ProfileSlotsTest, NoProfileWhenTheSlotCannotBeOpened) {
    const struct {
        const char* label;
        std::string pointer;
        const char* blocker;  // a file or folder standing where the slot needs to write
        bool blocker_is_folder;
    } cases[] = {
        {"slot folder cannot be made", VALID_POINTER, "profiles", false},
        {"fresh slot folder cannot be made", "junk", "profiles", false},
        {"fresh pointer cannot be written", "junk", "active-runner.json.new", true},
    };
    for (const auto& c : cases) {
        write(ProfileSlots::pointer(root), c.pointer);
        if (c.blocker_is_folder)
            fs::create_directories(folder / c.blocker);
        else
            write(folder / c.blocker, "in the way");
        EXPECT_EQ(ProfileSlots::current(root).path, "") << c.label;
        // After a failure the pointer keeps its old text, so a later launch can still find the
        // slot it names once the blocker is gone.
        EXPECT_EQ(read(ProfileSlots::pointer(root)), c.pointer) << c.label;
        EXPECT_EQ(read(root), "root progress") << c.label;
        // Cleared so that the next case meets its own blocker and no other.
        fs::remove_all(folder / c.blocker);
    }
}
