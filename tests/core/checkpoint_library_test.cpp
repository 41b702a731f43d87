// A damaged saved-run file loses nothing: a banked run that fails its check is left out alone
// while the rest of the library loads, and every refused copy is kept where no clear or save
// can delete it.

#include <filesystem>
#include <string>
#include <vector>

#include "checkpoint_fixture.hpp"
#include "fixtures/record_edits.hpp"

namespace {
namespace fs = std::filesystem;
using CheckpointLibrary = CheckpointFixture;

// A copy counts as kept aside when its name holds ".refused-", so the live save and its ".bak" are
// not counted.
std::vector<fs::path> kept_aside(const fs::path& folder) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".refused-") != std::string::npos) kept.push_back(entry.path());
    return kept;
}
}  // namespace

// Puts one bad entry beside a good one in an otherwise sound file, then checks that the reader
// drops only that entry and keeps a copy of the whole file.
TEST_F(CheckpointLibrary, ABankedRunThatFailsItsCheckIsLeftOutAloneAndKeptAside) {
    Main& g = run_in_room(2);
    clear_room();
    g.settle_level();
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.bank_run(store));
    const std::string good_key = g.run.run_achievement_id;
    const std::string bad_key = "00000000000000ff";
    Value envelope = store.envelope(store.memory_data);
    Value bad_entry = *envelope.get("banked")->get(good_key);
    // The run inside the entry gets the same key as the entry itself, so the two agree and the map
    // number set next is what makes it fail.
    bad_entry.set("run", with(*bad_entry.get("run"), "run_achievement_id", Value(bad_key)));
    bad_entry.set("map", Value(999));
    envelope.get("banked")->set(bad_key, bad_entry);
    // The edited envelope is framed anew, so the file reads as whole and the refusal comes from
    // the entry inside it.
    const std::optional<Bytes> file = store.framed(envelope);
    ASSERT_TRUE(file);
    write_bytes(store.path, *file);

    // A second store on the same path knows nothing of the writer's memory, so what it holds came
    // from the file.
    RunSave reader;
    on_disk(reader);
    const Value active = reader.load_data();
    EXPECT_EQ(active.get("room")->as_int(), 2) << "the active run loads";
    EXPECT_TRUE(reader.banked.get(good_key)) << "the sound banked run loads";
    EXPECT_FALSE(reader.banked.get(bad_key));
    const std::vector<fs::path> kept = kept_aside(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(file_bytes(kept.front()), *file) << "the file is kept whole, refused run included";
    EXPECT_NE(reader.kept_aside.find(kept.front().filename().string()), std::string::npos) << reader.kept_aside;

    EXPECT_TRUE(reader.clear());
    EXPECT_TRUE(reader.clear(true));
    EXPECT_EQ(file_bytes(kept.front()), *file) << "no clear deletes it";
}

TEST_F(CheckpointLibrary, BothCopiesRefusedAreMovedAsideAndSurviveTheNextClear) {
    Main& g = run_in_room(3);
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.save_run(store));
    // The second save is there so that a ".bak" stands beside the main file; the loop below
    // damages both.
    ASSERT_TRUE(g.save_run(store));
    for (const std::string& name : {store.path, store.path + ".bak"}) {
        Bytes bytes = file_bytes(name);
        bytes.pop_back();  // one byte short, as a full disk leaves it
        write_bytes(name, bytes);
    }
    const Bytes main_bytes = file_bytes(store.path);
    const Bytes backup_bytes = file_bytes(store.path + ".bak");

    RunSave reader;
    on_disk(reader);
    // With neither copy usable the load gives an empty record, so callers can tell by its size
    // that there is no run.
    EXPECT_EQ(reader.load_data().size(), 0u);
    std::vector<Bytes> kept;
    for (const fs::path& path : kept_aside(folder)) {
        kept.push_back(file_bytes(path));
        EXPECT_NE(reader.kept_aside.find(path.filename().string()), std::string::npos) << reader.kept_aside;
    }
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(reader.clear()) << "the run ends";
    // The folder is read again after the clear, and contents are compared, not just names, so a
    // kept file that was emptied or overwritten would show.
    std::vector<Bytes> after;
    for (const fs::path& path : kept_aside(folder)) after.push_back(file_bytes(path));
    EXPECT_EQ(after, kept);
    // Both damaged copies have to be found byte for byte; a count of two would not show what the
    // files hold.
    EXPECT_TRUE(std::find(after.begin(), after.end(), main_bytes) != after.end());
    EXPECT_TRUE(std::find(after.begin(), after.end(), backup_bytes) != after.end());
}
