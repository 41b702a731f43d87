// A progress file and its .bak: the first that passes is taken, a refused copy is kept aside
// under a dated name before anything can replace it, and a save replaces the file whole.

#include "progression/store.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace fs = std::filesystem;

namespace {
// Handing load a fixed time makes the names of refused copies predictable; kept() below spells out
// the same moment as 20261231-121530.
constexpr std::time_t LAST_DAY_OF_2026 = 1798719330;  // 2026-12-31 12:15:30 UTC

// The stream is a temporary and closes with the statement, so the file is complete when the store
// opens it.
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
    // The type is tested before as_bool is called, so a text or number under "ok" is refused and
    // not read as a boolean.
    const Value* ok = record.get("ok");
    if (ok && ok->is_bool() && ok->as_bool()) return true;
    reason = "ok: missing";
    return false;
}

// Builds the options the tests share. The same 64-byte cap goes to the store and to the parser,
// and the parser hands a well-formed value on to ok_record. Only the rule for moving refused
// copies aside varies: by default each refused copy is moved, even when the other one serves.
Store::Options options(Store::KeepAside keep_aside = Store::KeepAside::each_refused) {
    const auto parse = [](ByteView bytes, std::string& reason) {
        return Store::parse_json(bytes, 64, ok_record, reason);
    };
    return {.file_name = "store.json", .max_bytes = 64, .parse = parse, .keep_aside = keep_aside};
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test processes running at once from deleting each other's
        // folder, and the test name separates tests within one process.
        folder = fs::temp_directory_path() /
                 ("vk-store-file-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file() const { return folder / "store.json"; }
    fs::path backup() const { return folder / "store.json.bak"; }
    Store::Loaded load() { return store.load(file(), LAST_DAY_OF_2026); }
    // Gives the path a copy refused at the fixed time moves to: "store.json.bak" becomes
    // "store.json.bak.refused-20261231-121530" in the same folder.
    fs::path kept(std::string_view name) const {
        return folder / (std::string(name) + ".refused-20261231-121530");
    }

    fs::path folder;
    // Uses the default rule, each_refused. A test of the other rule builds its own Store over the
    // same folder.
    Store store{options()};
};
}  // namespace

TEST(StoreNotice, NamesEveryKeptCopy) {
    EXPECT_EQ(Store::kept_notice("hangar.json", {}), "");
    // A kept copy is named by its file name alone, so "/any/folder/a" appears as "a" and the
    // notice stays short.
    EXPECT_EQ(Store::kept_notice("hangar.json", {"/any/folder/a", "b"}),
              "hangar.json could not be read / kept as a and b");
}

TEST_F(StoreTest, TheFileServesFirstThenItsBackup) {
    write_text(file(), R"({"ok": true, "from": "file"})");
    write_text(backup(), R"({"ok": true, "from": "bak"})");
    Store::Loaded loaded = load();
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(*loaded.record->get("from"), Value("file"));
    EXPECT_FALSE(loaded.from_backup);

    // With the file gone, load has to go on to the backup. Absence is no refusal, so kept stays
    // empty although from_backup becomes true.
    fs::remove(file());
    loaded = load();
    ASSERT_TRUE(loaded.record) << "a missing file is not refused: the .bak serves";
    EXPECT_EQ(*loaded.record->get("from"), Value("bak"));
    EXPECT_TRUE(loaded.from_backup);
    EXPECT_TRUE(loaded.kept.empty());
}

TEST_F(StoreTest, ARefusedCopyIsKeptAsItWasAndTheNextCopyTried) {
    // Each text fails at another point: the parser, the record check, the size cap. The padded one
    // is 87 bytes long and would pass if its size were not looked at.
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
        const Store::Loaded loaded = load();
        ASSERT_TRUE(loaded.record) << label;
        EXPECT_EQ(*loaded.record->get("from"), Value("bak")) << label;
        // kept holds full paths, not bare names; kept_notice is what shortens them for display.
        EXPECT_EQ(loaded.kept, std::vector<fs::path>{kept}) << label;
        EXPECT_EQ(read_text(kept), text) << label;
        EXPECT_FALSE(fs::exists(file())) << label << ": the refused file is moved, not copied";
        // The time never changes between rounds, so the dated name must be free again or the next
        // refused copy would land under another name.
        fs::remove(kept);
    }
}

TEST_F(StoreTest, BothCopiesRefusedAreBothKept) {
    write_text(file(), "{");
    write_text(backup(), "[]");
    const Store::Loaded loaded = load();
    EXPECT_FALSE(loaded.record);
    // The order is part of the result: the file is tried first, so its copy comes before that of
    // the backup.
    EXPECT_EQ(loaded.kept, (std::vector<fs::path>{kept("store.json"), kept("store.json.bak")}));
    EXPECT_EQ(read_text(kept("store.json.bak")), "[]");
}

// The career's way: while the .bak serves, the refused file stays where it is.
TEST_F(StoreTest, WhenNonePassedOnlyMovesCopiesAsideWhenNeitherServes) {
    // Under this rule a refused file is moved only once the backup has failed as well. As long as
    // one copy passes, both stay where they are and kept is empty.
    Store career(options(Store::KeepAside::when_none_passed));
    write_text(file(), "{");
    write_text(backup(), R"({"ok": true})");
    Store::Loaded loaded = career.load(file(), LAST_DAY_OF_2026);
    EXPECT_TRUE(loaded.record);
    EXPECT_TRUE(loaded.kept.empty());
    EXPECT_EQ(read_text(file()), "{");

    // The first load left the damaged file in place, so spoiling the backup is enough to make both
    // copies fail. The second load then moves the two aside together.
    write_text(backup(), "[]");
    loaded = career.load(file(), LAST_DAY_OF_2026);
    EXPECT_FALSE(loaded.record);
    EXPECT_EQ(loaded.kept, (std::vector<fs::path>{kept("store.json"), kept("store.json.bak")}));
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(StoreTest, ACopyThatCannotBeMovedIsNamed) {
    write_text(file(), "{");
    // Every dated name is taken, so the refused file has nowhere to go.
    write_text(kept("store.json"), "older");
    // The plain dated name counts as the first attempt, so the numbered ones begin at "-2". The
    // loop includes REFUSED_NAME_ATTEMPTS itself; stopping one short would leave a free name, and
    // the move would succeed.
    for (int attempt = 2; attempt <= FileStore::REFUSED_NAME_ATTEMPTS; ++attempt)
        write_text(kept("store.json").string() + "-" + std::to_string(attempt), "older");
    const Store::Loaded loaded = load();
    EXPECT_FALSE(loaded.record);
    EXPECT_TRUE(loaded.kept.empty());
    // A refused copy that could not be moved is listed here under its own path instead of in kept,
    // and the file keeps its contents. A caller can thus tell that the damaged text still stands
    // under the live name.
    EXPECT_EQ(loaded.not_kept, std::vector<fs::path>{file()});
    EXPECT_EQ(read_text(file()), "{");
}

TEST_F(StoreTest, ASaveReplacesTheFileAndKeepsTheOldOneAsItsBackup) {
    const Value first(Value::Dictionary{{"ok", Value(true)}, {"n", Value(1)}});
    const Value second(Value::Dictionary{{"ok", Value(true)}, {"n", Value(2)}});
    // The folder "new" does not exist yet, so the first save has to create it before it can write.
    const fs::path nested = folder / "new" / "store.json";
    ASSERT_TRUE(store.save(nested, first)) << "the folder is made";
    ASSERT_TRUE(store.save(nested, second));
    Store::Loaded loaded = store.load(nested, LAST_DAY_OF_2026);
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(*loaded.record, second);
    // Removing the newer file forces load on to the .bak. The record with n = 1 found there shows
    // that the second save put the previous file aside whole.
    fs::remove(nested);
    loaded = store.load(nested, LAST_DAY_OF_2026);
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(*loaded.record, first);
}

TEST_F(StoreTest, AFailedSaveSaysSoAndLeavesTheFileAsItWas) {
    write_text(file(), R"({"ok": true})");
    // An ordinary file cannot hold entries, so a path that runs through it can be neither created
    // nor written. This fails both save and save_bytes before store.json itself is involved.
    write_text(folder / "blocker", "x");
    EXPECT_FALSE(
        store.save(folder / "blocker" / "store.json", Value(Value::Dictionary{{"ok", Value(true)}})));
    EXPECT_FALSE(store.save_bytes(folder / "blocker" / "store.json", byte_view(std::string("{}"))));
    // A folder standing where the file's staging copy goes fails the write itself.
    fs::create_directories(folder / "store.json.tmp" / "inside");
    // The record differs from what the file holds, so the comparison after it would show even a
    // save that wrote the file and then reported failure.
    EXPECT_FALSE(store.save(file(), Value(Value::Dictionary{{"ok", Value(false)}})));
    EXPECT_EQ(read_text(file()), R"({"ok": true})");
}

TEST_F(StoreTest, AGoodOrMissingFileKeepsNothingAside) {
    EXPECT_TRUE(load().kept.empty());
    write_text(file(), R"({"ok": true})");
    // A damaged backup acts as a tripwire: reading it would move it aside and fill kept.
    write_text(backup(), "{");
    const Store::Loaded loaded = load();
    EXPECT_TRUE(loaded.record);
    EXPECT_TRUE(loaded.kept.empty()) << "the backup is not read when the file serves";
}

TEST_F(StoreTest, RefusedStoreFilesSurviveTheNextSaveAndTheNoticeNamesThem) {
    Main g{GameServices{}};
    // Both stores keep their files beside this path. Setting it before setup makes them read the
    // damaged files written below.
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    const std::pair<const char*, std::function<bool()>> stores[] = {
        {"hangar.json",
         [&] {
             g.hangar->setup(ComponentLinks::hangar(g));
             return g.hangar->save();
         }},
        {"supplies.json",
         [&] {
             g.supplies->setup(ComponentLinks::supplies(g));
             return g.supplies->save();
         }},
    };
    // Setup meets the damaged file and moves it aside, and the save then writes a new one under
    // the live name. The damaged text must therefore be found under the dated name and no longer
    // under the original one.
    for (const auto& [name, setup_and_save] : stores) {
        g.cosmetics->advance_notice(Cosmetics::NOTICE_SECONDS);  // the previous store's notice ends
        const std::string damaged = R"({"version": 1, "owned": "all of them"})";
        write_text(folder / name, damaged);
        ASSERT_TRUE(setup_and_save()) << name;
        bool kept = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file_name = entry.path().filename().string();
            if (file_name.rfind(std::string(name) + ".refused-", 0) != 0) continue;
            // The bytes are compared, not just the name, so a kept copy that was rewritten or cut
            // short would fail.
            kept = read_text(entry.path()) == damaged;
            EXPECT_EQ(g.cosmetics->notice(), std::string(name) + " could not be read / kept as " + file_name);
        }
        EXPECT_TRUE(kept) << name;
        EXPECT_NE(read_text(folder / name), damaged) << name << ": the save wrote a good file";
    }
}

TEST_F(StoreTest, EachStoresNoticeWaitsForTheOnesBeforeIt) {
    Main g{GameServices{}};
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    write_text(folder / "hangar.json", "damaged");
    write_text(folder / "supplies.json", "damaged");
    // Both setups queue a notice on the same cosmetics object. The order of the calls decides the
    // order shown, so hangar.json comes first and supplies.json waits.
    g.hangar->setup(ComponentLinks::hangar(g));
    g.supplies->setup(ComponentLinks::supplies(g));
    EXPECT_TRUE(g.cosmetics->notice().starts_with("hangar.json could not be read")) << g.cosmetics->notice();
    // Advancing by the full display time ends one notice and brings up the next. After the second
    // advance the queue is empty and the notice is an empty text.
    g.cosmetics->advance_notice(Cosmetics::NOTICE_SECONDS);
    EXPECT_TRUE(g.cosmetics->notice().starts_with("supplies.json could not be read")) << g.cosmetics->notice();
    g.cosmetics->advance_notice(Cosmetics::NOTICE_SECONDS);
    EXPECT_EQ(g.cosmetics->notice(), "");
}

TEST_F(StoreTest, MembersOfALaterBuildSurviveTheNextSave) {
    Main g{GameServices{}};
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    const std::pair<const char*, std::function<bool()>> stores[] = {
        {"hangar.json", [&] { g.hangar->setup(ComponentLinks::hangar(g)); return g.hangar->save(); }},
        {"supplies.json", [&] { g.supplies->setup(ComponentLinks::supplies(g)); return g.supplies->save(); }},
        {"crew.json", [&] { g.crew->setup(ComponentLinks::crew(g)); return g.crew->save(); }},
    };
    for (const auto& [name, setup_and_save] : stores) {
        // The first pass has no file to read, so its save writes the defaults. That gives a valid
        // file to extend without spelling out its format here.
        ASSERT_TRUE(setup_and_save()) << name;  // a sound file of this build
        // This local hides the fixture's file() for the rest of the loop body.
        std::optional<Value> file = Json::parse(read_text(folder / name));
        ASSERT_TRUE(file) << name;
        // The added member is one the stores do not know. An array of a number and a text also
        // shows that nested values of mixed type come back unchanged.
        file->set("later_member", Value(Value::Array{Value(1), Value("two")}));
        std::string error;
        write_text(folder / name, *Json::write(*file, error));
        // Setup has to run again before the save: it reads the extended file, and the save can
        // only write back what that read carried over.
        ASSERT_TRUE(setup_and_save()) << name;
        const std::optional<Value> saved = Json::parse(read_text(folder / name));
        ASSERT_TRUE(saved && saved->get("later_member")) << name;
        EXPECT_EQ(*saved->get("later_member"), *file->get("later_member")) << name;
    }
}
