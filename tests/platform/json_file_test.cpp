/*
 * Saves values as JSON through a FileStore, loads them back under a byte cap and a caller's check,
 * and looks at what happens when a file is damaged, refused or has no folder. One fixture keeps
 * the store in memory, so a bare file name will do; the other works in a temporary folder, for the
 * cases that need real directories or a file overwritten apart from its backup. A loaded result
 * carries the record and whether the backup supplied it.
 */
#include "platform/json_file.hpp"

#include <gtest/gtest.h>

#include "fixtures/temp_folder.hpp"
#include "platform/json.hpp"

namespace fs = std::filesystem;

namespace {
bool any_value(const Value&) { return true; }

// The check handed to load and parse: it takes a dictionary whose version is the whole number 1.
// The pointer is tested before use because a missing key gives none.
bool versioned(const Value& value) {
    const Value* version = value.get("version");
    return value.is_dictionary() && version && version->is_int() && version->as_int() == 1;
}

// One equality check over this value covers several kinds and two nested containers. The volume is
// 2.0 and not 2, so a writer that dropped the fraction would bring it back as a whole number.
const Value SAMPLE = Value::Dictionary{{"version", 1},
                                       {"wallet", 250},
                                       {"volume", 2.0},
                                       {"name", "Vesk"},
                                       {"owned", Value::Array{"phoenix", "leonov"}},
                                       {"ledger", Value::Dictionary{{"run/kill/1", 1}}}};

class JsonFileMemory : public ::testing::Test {
protected:
    void SetUp() override { store.set_memory_only(true); }

    FileStore store;
    std::string error;
};

class JsonFileDisk : public ::testing::Test {
protected:
    TempFolder temp{"json-file"};
    // Refers into temp, so temp has to stay declared above it: members are initialized in the
    // order of declaration.
    const fs::path& folder = temp.path();
    FileStore store;
    std::string error;
};
}  // namespace

TEST_F(JsonFileMemory, SavedValueLoadsTheSameWithWholeNumbersAndRealsApart) {
    ASSERT_TRUE(JsonFile::save(store, "hangar.json", SAMPLE, error)) << error;
    const auto loaded = JsonFile::load(store, "hangar.json", 4096, versioned);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->record, SAMPLE);
    EXPECT_TRUE(loaded->record.get("volume")->is_float());
    EXPECT_FALSE(loaded->from_backup);
}

TEST_F(JsonFileMemory, LoadFallsBackToTheBackupWhenTheFileFailsItsCheck) {
    ASSERT_TRUE(JsonFile::save(store, "crew.json", SAMPLE, error)) << error;
    // This second save pushes SAMPLE into the backup. The new file is good JSON, so it is the
    // check alone, asking for version 1, that turns it down.
    ASSERT_TRUE(JsonFile::save(store, "crew.json", Value::Dictionary{{"version", 2}}, error)) << error;
    const auto loaded = JsonFile::load(store, "crew.json", 4096, versioned);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->record, SAMPLE);
    EXPECT_TRUE(loaded->from_backup);
}

TEST(JsonFile, ParseRefusesBadFilesWhole) {
    const std::string deep = std::string(Json::MAX_DEPTH + 1, '[') + std::string(Json::MAX_DEPTH + 1, ']');
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not JSON", "{\"version\": 1"},
        {"text after the value", "{\"version\": 1} {}"},
        {"check refuses", "{\"version\": 2}"},
        {"not an object", "[1]"},
        {"whole number beyond int64", "{\"version\": 1, \"wallet\": 18446744073709551615}"},
        {"nested too deep", "{\"version\": 1, \"deep\": " + deep + "}"},
    };
    for (const auto& [label, text] : cases)
        EXPECT_FALSE(JsonFile::parse(byte_view(text), versioned)) << label;
    EXPECT_EQ(JsonFile::parse(byte_view(R"({"version":1,"name":"Vesk"})"), versioned),
              (Value::Dictionary{{"version", 1}, {"name", "Vesk"}}));
}

TEST_F(JsonFileMemory, ValuesWithoutAJsonFormWriteNothing) {
    const Value cases[] = {Value::Dictionary{{"pos", Vec2{1, 2}}}, Value::Dictionary{{"hp", std::nan("")}},
                           Value(Value::Bytes{1, 2})};
    for (const Value& value : cases) {
        // The fixture shares one error text between rounds; clearing it keeps a message from the
        // last round from passing for this one.
        error.clear();
        EXPECT_FALSE(JsonFile::save(store, "supplies.json", value, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(store.read_capped("supplies.json", 4096).ok);
    }
}

// The order counts: write must be tried while the folder is still absent, because save creates it.
TEST_F(JsonFileDisk, WriteNeedsTheFolderAndSaveMakesIt) {
    const fs::path path = folder / "profile" / "pilot-career.json";
    EXPECT_FALSE(JsonFile::write(store, path, SAMPLE, error));
    EXPECT_FALSE(fs::exists(path.parent_path()));
    ASSERT_TRUE(JsonFile::save(store, path, SAMPLE, error)) << error;
    const auto loaded = JsonFile::load(store, path, 4096, any_value);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->record, SAMPLE);
}

// A file nested 64k levels deep fits under the hangar's cap; it is refused while it is parsed,
// before a recursive walk could exhaust the stack, and its backup serves.
TEST_F(JsonFileDisk, DeeplyNestedFileIsRefusedAndItsBackupServes) {
    const auto nested_objects = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += "{\"\":";
        return text + "1" + std::string(depth, '}');
    };
    // The arrays come to 65536 + 65536 = 131072 bytes, exactly the cap given to load, so it is
    // their depth and not their size that gets them refused.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"arrays", std::string(65536, '[') + std::string(65536, ']')},
        {"objects", nested_objects(26000)},
    };
    const fs::path path = folder / "hangar.json";
    for (const auto& c : cases) {
        // Saved twice so that the backup holds SAMPLE too; one save would leave only the file,
        // which the next step overwrites without touching the backup.
        for (int save = 0; save < 2; ++save) ASSERT_TRUE(JsonFile::save(store, path, SAMPLE, error)) << error;
        ASSERT_TRUE(store.write_in_place(path, byte_view(c.text), error)) << error;
        const auto loaded = JsonFile::load(store, path, 131072, versioned);
        ASSERT_TRUE(loaded.has_value()) << c.label;
        EXPECT_EQ(loaded->record, SAMPLE) << c.label;
        EXPECT_TRUE(loaded->from_backup) << c.label;
        // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
        EXPECT_TRUE(store.read_capped(path, 131072).text() == c.text) << c.label << ": the file was changed";
    }
}
