/*
 * Checks that loading falls back to the backup copy when the main one is missing, too long or does
 * not parse, and that saving keeps the previous file as that backup. Load cases use a fresh
 * memory-only store each; save cases write to a temporary folder and read the files back with a
 * plain stream, independent of the store.
 */
#include "platform/save_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/temp_folder.hpp"

namespace fs = std::filesystem;

namespace {
// A record is the text after "ok:"; anything else does not parse.
std::optional<std::string> parse_record(ByteView bytes) {
    const std::string text = text_of(bytes);
    if (!text.starts_with("ok:")) return std::nullopt;
    return text.substr(3);
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFileDisk : public ::testing::Test {
protected:
    TempFolder temp{"save-file"};
    // Initialised from temp, which therefore has to be declared first.
    const fs::path& folder = temp.path();
    FileStore store;
    std::string error;
};
}  // namespace

TEST(SaveFile, LoadTakesTheFirstCopyThatParses) {
    struct Case {
        const char* label;
        std::optional<std::string> main, backup;
        std::optional<std::string> record;
        bool from_backup;
    };
    // The over-long main is 3 + 64 = 67 bytes against a cap of 32, so it is passed over although
    // its text would parse.
    const Case cases[] = {
        {"both good", "ok:main", "ok:backup", "main", false},
        {"main refused", "bad", "ok:backup", "backup", true},
        {"main missing", std::nullopt, "ok:backup", "backup", true},
        {"main over the cap", "ok:" + std::string(64, 'x'), "ok:backup", "backup", true},
        {"only main", "ok:main", std::nullopt, "main", false},
        {"both refused", "bad", "worse", std::nullopt, false},
        {"none", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        FileStore store;
        store.set_memory_only(true);
        std::string error;
        if (c.main) {
            ASSERT_TRUE(store.write_new("slot.json", byte_view(*c.main), error)) << c.label;
        }
        if (c.backup) {
            ASSERT_TRUE(store.write_new("slot.json.bak", byte_view(*c.backup), error)) << c.label;
        }

        const auto loaded = SaveFile::load(store, "slot.json", 32, parse_record);
        ASSERT_EQ(loaded.has_value(), c.record.has_value()) << c.label;
        // Both optionals agree by now, so past this line c.record holds a value too.
        if (!loaded) continue;
        EXPECT_EQ(loaded->record, *c.record) << c.label;
        EXPECT_EQ(loaded->from_backup, c.from_backup) << c.label;
    }
}

TEST_F(SaveFileDisk, SaveMakesTheFolderAndKeepsThePreviousFileAsBackup) {
    const fs::path path = folder / "profile" / "nested" / "galaxy-gates.save";
    ASSERT_TRUE(SaveFile::save(store, path, byte_view("first"), error)) << error;
    ASSERT_TRUE(SaveFile::save(store, path, byte_view("second"), error)) << error;
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(contents(FileStore::sibling(path, ".bak")), "first");
}

TEST_F(SaveFileDisk, SaveFailsWhenTheFolderCannotBeMade) {
    const fs::path blocker = folder / "profile";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // save meets it.
    std::ofstream(blocker) << "a file where the folder belongs";
    EXPECT_FALSE(SaveFile::save(store, blocker / "crew.json", byte_view("{}"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contents(blocker), "a file where the folder belongs");
}
