// Refused hangar and supplies files are kept aside under a dated name before anything can
// replace them.

#include "progression/store_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace fs = std::filesystem;

namespace {
// Passed to load as the moment of refusal, which fixes the stamp in the expected names: this value
// gives 20261231-121530 on every run.
constexpr std::time_t LAST_DAY_OF_2026 = 1798719330;  // 2026-12-31 12:15:30 UTC

// The temporary stream closes at the end of the statement, so the text is flushed before a
// following load opens the file. Binary mode keeps the bytes as given, which the later comparisons
// rely on.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A record passes when it holds "ok": true.
bool ok_record(const Value& record, std::string& reason) {
    const Value* ok = record.get("ok");
    if (ok && ok->is_bool() && ok->as_bool()) return true;
    // An absent "ok", one that is not a boolean and one that is false all end here with the same
    // reason.
    reason = "ok: missing";
    return false;
}

class StoreFileTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, and leftovers of an earlier run are cleared
    // first: a stray refused copy would already hold the dated name a test expects.
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("vk-store-file-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file() const { return folder / "store.json"; }
    fs::path backup() const { return folder / "store.json.bak"; }
    // The cap of 64 bytes is low enough for a short literal to exceed it, while the 27-byte backup
    // text used below still fits.
    StoreFile::Loaded load() { return StoreFile::load(store, file(), 64, ok_record, LAST_DAY_OF_2026); }

    fs::path folder;
    FileStore store;
};
}  // namespace

TEST(StoreFileNotice, NamesEveryKeptCopy) {
    EXPECT_EQ(StoreFile::kept_notice("hangar.json", {}), "");
    EXPECT_EQ(StoreFile::kept_notice("hangar.json", {"a", "b"}),
              "hangar.json could not be read / kept as a and b");
}

TEST_F(StoreFileTest, ARefusedCopyIsKeptAsItWasAndTheNextCopyTried) {
    // One text for each stage that can refuse a copy. The last is well-formed and holds "ok":
    // true, so only its size, 21 + 64 + 2 = 87 bytes against a cap of 64, can refuse it.
    const std::pair<const char*, std::string> refused[] = {
        {"not JSON", "{"},
        {"refused by the check", R"({"ok": false})"},
        {"over the cap", R"({"ok": true, "pad": ")" + std::string(64, ' ') + "\"}"},
    };
    // Named by the UTC time of the refusal.
    const fs::path kept = folder / "store.json.refused-20261231-121530";
    for (const auto& [label, text] : refused) {
        write_text(file(), text);
        write_text(backup(), R"({"ok": true, "from": "bak"})");
        const StoreFile::Loaded loaded = load();
        ASSERT_TRUE(loaded.record) << label;
        // The "from" member tells the copies apart: "bak" shows that the record came from the
        // backup and not from the refused file.
        EXPECT_EQ(*loaded.record->get("from"), Value("bak")) << label;
        EXPECT_EQ(loaded.kept, std::vector<std::string>{kept.filename().string()}) << label;
        EXPECT_EQ(read_text(kept), text) << label;
        EXPECT_FALSE(fs::exists(file())) << label << ": the refused file is moved, not copied";
        // Each round refuses at the same fixed time, so a copy left here would occupy the name
        // that the next round expects.
        fs::remove(kept);
    }
}

TEST_F(StoreFileTest, BothCopiesRefusedAreBothKept) {
    write_text(file(), "{");
    // An empty array is valid JSON but no record with "ok", so the two copies are refused for
    // different reasons.
    write_text(backup(), "[]");
    const StoreFile::Loaded loaded = load();
    EXPECT_FALSE(loaded.record);
    EXPECT_EQ(loaded.kept.size(), 2u);
    EXPECT_EQ(read_text(folder / "store.json.bak.refused-20261231-121530"), "[]");
}

TEST_F(StoreFileTest, AGoodOrMissingFileKeepsNothingAside) {
    EXPECT_TRUE(load().kept.empty());
    write_text(file(), R"({"ok": true})");
    // The backup is damaged on purpose: had load read it, a refused copy would show up in kept.
    write_text(backup(), "{");
    const StoreFile::Loaded loaded = load();
    EXPECT_TRUE(loaded.record);
    EXPECT_TRUE(loaded.kept.empty()) << "the backup is not read when the file serves";
}

TEST_F(StoreFileTest, RefusedStoreFilesSurviveTheNextSaveAndTheNoticeNamesThem) {
    Main g{GameServices{}};
    // The stores look for their files in the folder of this path, so it has to be set before
    // either setup runs.
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    const std::pair<const char*, std::function<bool()>> stores[] = {
        {"hangar.json",
         [&] {
             g.hangar->setup(g);
             return g.hangar->save();
         }},
        {"supplies.json",
         [&] {
             g.supplies->setup(g);
             return g.supplies->save();
         }},
    };
    for (const auto& [name, setup_and_save] : stores) {
        // This parses as JSON, but "owned" is text where a list belongs, so the refusal comes from
        // the store's own check.
        const std::string damaged = R"({"version": 1, "owned": "all of them"})";
        write_text(folder / name, damaged);
        ASSERT_TRUE(setup_and_save()) << name;
        bool kept = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file_name = entry.path().filename().string();
            // The stamp comes from the time of the run here, so only the start of the name can be
            // matched. rfind with position 0 tests the prefix alone.
            if (file_name.rfind(std::string(name) + ".refused-", 0) != 0) continue;
            kept = read_text(entry.path()) == damaged;
            EXPECT_EQ(g.cosmetics->notice(), std::string(name) + " could not be read / kept as " + file_name);
        }
        // Without a matching file the loop above checks nothing, and this flag is what then fails
        // the test.
        EXPECT_TRUE(kept) << name;
        EXPECT_NE(read_text(folder / name), damaged) << name << ": the save wrote a good file";
    }
}
