/*
 * Exercises RunSave as one file that holds an active run and a library of banked runs. A write is
 * staged in a ".tmp" file and the previous file is kept as ".bak", which a read falls back on when
 * the main file is unusable. Many tests save through one store and then load through a fresh
 * RunSave on the same path, so that what is checked came from disk and not from memory. The
 * failure tests put a directory or a plain file in the way and then require that the old bytes,
 * memory_data and the library are unchanged, or that clear_pending records the unfinished work.
 */
#include <filesystem>
#include <string>
#include <utility>

#include "checkpoint_fixture.hpp"
#include "fixtures/full_checkpoint.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_checkpoint.hpp"
#include "world/upgrades.hpp"

namespace {
namespace fs = std::filesystem;
using CheckpointStore = CheckpointFixture;

// A record whose encoded form takes exactly `bytes`: tag, count, key length, "k", tag, length.
Value value_of_size(std::size_t bytes) {
    // The sum is 15, so a request for 100 bytes gives a string of 85. A request below 15 would
    // wrap the unsigned subtraction in the next line.
    constexpr std::size_t overhead = 1 + 4 + 4 + 1 + 1 + 4;
    return Value(Value::Dictionary{{"k", Value(std::string(bytes - overhead, 'x'))}});
}

}  // namespace

TEST_F(CheckpointStore, RunWrittenToDiskComesBackFromAFreshRead) {
    Main& g = run_in_room(12);
    // Leaves the boss spawned below as the single enemy, which the count of one after the restore
    // depends on.
    g.world.enemies.clear();
    g.run.run_weapon = "rail";
    g.run.run_ability = "mines";
    g.ship.hull = 67.0;
    g.ship.player = {290, 410};
    g.run.elapsed = 400.0;
    g.run.level_seconds = 24.0;
    g.apply_upgrade(Upgrades::SHIELD_MATRIX);
    g.apply_upgrade(Upgrades::LAYERED_ARMOR);
    // Expected after the restore as level 3 with 60 xp left and 2 pending upgrades: 240 of the 300
    // went into level-ups.
    g.grant_xp(300);
    g.spawn_enemy(EnemyKind::boss, {900, 380}).hp = 1900.0;
    g.world.deployables.push_back(Deployable{});
    g.world.deployables.back().life = 4.0;
    g.run.rig_mods.set("crit", Value(0.3));
    g.run.offers = {Upgrades::CRITICAL_CORE, Upgrades::POWER_AMPLIFIER, Upgrades::DEPLOY_EXTENDER};
    // Read after the upgrades were applied, so a restore that lost them or applied them a second
    // time would miss these values.
    const std::int64_t wallet = g.cosmetics->wallet;
    const double max_shield = g.ship.max_shield, armor = g.ship.armor;
    ASSERT_TRUE(g.save_run(on_disk(solo())));

    // Stands for a relaunch: the game is fetched anew through game(), and only the file carries
    // the run across.
    start({"--unit-test"});
    RunSave reader;
    on_disk(reader);
    const Value data = reader.load_data();
    Main& fresh = game();
    // A stray bullet in the new game must be gone after the restore, which replaces the world
    // instead of adding to it.
    fresh.world.bullets.push_back(Bullet{});
    ASSERT_TRUE(fresh.restore_checkpoint(data));
    EXPECT_EQ(fresh.run.room, 12);
    EXPECT_DOUBLE_EQ(fresh.ship.hull, 67.0);
    EXPECT_EQ(fresh.ship.player, (Vec2{290, 410}));
    EXPECT_DOUBLE_EQ(fresh.run.elapsed, 400.0);
    EXPECT_DOUBLE_EQ(fresh.run.level_seconds, 24.0);
    EXPECT_EQ(fresh.run.run_weapon, "rail");
    EXPECT_EQ(fresh.run.run_ability, "mines");
    ASSERT_EQ(fresh.world.enemies.size(), 1u);
    EXPECT_DOUBLE_EQ(fresh.world.enemies.front().hp, 1900.0);
    EXPECT_EQ(fresh.world.deployables.size(), 1u);
    EXPECT_DOUBLE_EQ(fresh.ship.max_shield, max_shield);
    EXPECT_DOUBLE_EQ(fresh.ship.armor, armor);
    EXPECT_EQ(fresh.run.player_level, 3);
    EXPECT_EQ(fresh.run.xp, 60);
    EXPECT_EQ(fresh.run.pending_upgrades, 2);
    // Spelled as plain numbers, so renumbering the Upgrades constants used above would fail here.
    EXPECT_EQ(fresh.run.offers, (std::vector<int>{12, 20, 22}));
    EXPECT_DOUBLE_EQ(fresh.run.rig_mods.get("crit")->as_float(), 0.3);
    EXPECT_EQ(fresh.cosmetics->wallet, wallet);
    EXPECT_TRUE(fresh.world.bullets.empty());
    EXPECT_GE(fresh.ship.invulnerable, 1.0);
}

TEST_F(CheckpointStore, RunAtEveryBudgetSavesAndReadsBackWhole) {
    Main& g = game();
    scenes::full_checkpoint(g);
    g.run.upgrade_advances = false;
    ASSERT_TRUE(g.save_run(on_disk(solo())));
    RunSave reader;
    on_disk(reader);
    const Value data = reader.load_data();
    // Equality alone would also hold for a small run; the three counts below show that these lists
    // really were saved at their limits.
    EXPECT_EQ(data, g.checkpoint());
    EXPECT_EQ(data.get("enemies")->size(), RunCheckpoint::MAX_ENEMIES);
    EXPECT_EQ(data.get("hazards")->size(), RunCheckpoint::MAX_HAZARDS);
    EXPECT_EQ(data.get("wave_spawn_queue")->size(), RunCheckpoint::MAX_QUEUED_SPAWNS);
}

TEST_F(CheckpointStore, DamagedOrOddSizedFileIsPassedOverForItsBackup) {
    Main& g = run_in_room(3);
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.save_run(store));
    g.run.room = 4;
    ASSERT_TRUE(g.save_run(store));  // the room-3 file is now the ".bak"
    const fs::path file = store.path;
    const Bytes good = file_bytes(file);
    Bytes oversized = good;
    // One byte past the limit, with the good content intact at the front, so size is the sole
    // reason for refusal.
    oversized.resize(RunSave::MAX_FILE_BYTES + 1, 0);
    Bytes trailing = good;
    trailing.push_back(7);
    Bytes other_header = good;
    // Changes a single header byte and leaves the rest as it was, so a reader that skipped the
    // header check would return room 4.
    other_header[5] = '9';

    const std::pair<const char*, Bytes> damaged[] = {
        {"text", Bytes(byte_view("broken checkpoint").begin(), byte_view("broken checkpoint").end())},
        {"11 bytes", Bytes(good.begin(), good.begin() + 11)},
        {"cut short", Bytes(good.begin(), good.end() - 5)},
        {"2,097,153 bytes", oversized},
        {"another header", other_header},
    };
    for (const auto& [label, bytes] : damaged) {
        // Only the main file is overwritten. Each pass needs the room-3 backup again, so a
        // recovering read must leave the ".bak" usable.
        write_bytes(file, bytes);
        RunSave reader;
        on_disk(reader);
        const Value data = reader.load_data();
        ASSERT_TRUE(data.get("room")) << label;
        EXPECT_EQ(data.get("room")->as_int(), 3) << label;
        EXPECT_EQ(reader.notice, RunSave::RECOVERED) << label;
    }

    // The counterpart to the damaged cases: a surplus byte within the size limit is accepted, so
    // the room-4 file itself is read and no recovery notice appears.
    write_bytes(file, trailing);
    RunSave reader;
    on_disk(reader);
    EXPECT_EQ(reader.load_data().get("room")->as_int(), 4) << "bytes after the value are not read";
    EXPECT_TRUE(reader.notice.empty());
}

TEST_F(CheckpointStore, NoUsableFileMeansNoSavedRunAndKeepsTheStore) {
    RunSave& store = on_disk(solo());
    // Planted to show that a failed load returns an empty record without wiping what the store
    // already holds. Nothing was saved before, so there is no backup to fall back on.
    store.memory_data = Value(Value::Dictionary{{"kept", true}});
    write_bytes(store.path, byte_view("broken checkpoint"));
    EXPECT_EQ(store.load_data().size(), 0u);
    EXPECT_TRUE(store.memory_data.get("kept"));
}

TEST_F(CheckpointStore, UnwritableFolderLeavesTheOldFileByteForByte) {
    Main& g = run_in_room(3);
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.save_run(store));
    const std::string good_path = store.path;
    const Bytes before = file_bytes(good_path);
    const Value held = store.memory_data;

    // A path below a plain file can never be created, so this save fails without relying on folder
    // permissions.
    write_bytes(folder / "blocker", byte_view("a plain file where a folder belongs"));
    store.path = (folder / "blocker" / "vault-run.save").string();
    // Makes the new checkpoint differ from the old one, so that a write that slipped through would
    // change the bytes, and the final successful save visibly does.
    g.ship.hull = 10.0;
    EXPECT_FALSE(g.save_run(store));
    EXPECT_EQ(store.memory_data, held);

    store.path = good_path;
    fs::create_directory(good_path + ".tmp");  // the staging file cannot be opened
    EXPECT_FALSE(g.save_run(store));
    EXPECT_EQ(store.notice, RunSave::SAVE_FAILED);
    EXPECT_EQ(file_bytes(good_path), before);
    EXPECT_EQ(store.memory_data, held);

    fs::remove(good_path + ".tmp");
    EXPECT_TRUE(g.save_run(store));
    EXPECT_NE(file_bytes(good_path), before);
}

TEST_F(CheckpointStore, ValuesPastTheWriteLimitAreRefused) {
    RunSave& store = on_disk(solo());
    // write_data accepts this record although it is no checkpoint; here the size of the encoded
    // value decides.
    ASSERT_TRUE(store.write_data(value_of_size(RunSave::MAX_VALUE_BYTES)));
    EXPECT_EQ(file_bytes(store.path).size(), RunSave::MAX_VALUE_BYTES + RunSave::FRAME_BYTES)
        << "the largest value makes a file the reader still takes";
    const Bytes before = file_bytes(store.path);
    // One byte more is turned down with the file untouched, which puts the limit exactly at
    // MAX_VALUE_BYTES.
    EXPECT_FALSE(store.write_data(value_of_size(RunSave::MAX_VALUE_BYTES + 1)));
    EXPECT_EQ(store.notice, RunSave::STORAGE_FULL);
    EXPECT_EQ(file_bytes(store.path), before);
}

// Unlike save_checkpoint, which reports true when there is nothing to save, save_run returns false
// on the menu and for a destroyed ship.
TEST_F(CheckpointStore, SavesOnlyARunInPlay) {
    Main& g = run_in_room(2);
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.save_run(store));
    const Bytes before = file_bytes(store.path);
    g.state = Screen::menu;
    EXPECT_FALSE(g.save_run(store));
    g.state = Screen::playing;
    g.ship.hull = 0.0;
    EXPECT_FALSE(g.save_run(store));
    EXPECT_EQ(file_bytes(store.path), before);
}

TEST_F(CheckpointStore, ClearWithAnEmptyLibraryDeletesTheFileAndItsBackup) {
    Main& g = run_in_room(2);
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.save_run(store));
    // The second save creates the backup: the first had no earlier file to keep.
    ASSERT_TRUE(g.save_run(store));
    ASSERT_TRUE(fs::exists(store.path + ".bak"));
    EXPECT_TRUE(store.clear());
    EXPECT_FALSE(fs::exists(store.path));
    EXPECT_FALSE(fs::exists(store.path + ".bak"));
    EXPECT_EQ(store.memory_data.size(), 0u);
}

TEST_F(CheckpointStore, MemoryOnlyStoreTouchesNoFile) {
    Main& g = run_in_room(2);
    RunSave& store = solo();
    // The path is set directly instead of through on_disk, so the store stays memory-only even
    // though it has somewhere to write.
    store.path = (folder / "vault-run.save").string();
    ASSERT_TRUE(store.memory_only);
    ASSERT_TRUE(g.save_run(store));
    EXPECT_FALSE(fs::exists(store.path));
    EXPECT_EQ(store.load_data().get("room")->as_int(), 2);
    store.memory_data.set("version", Value(9));
    EXPECT_EQ(store.load_data().size(), 0u) << "memory is checked like a file";
}

TEST_F(CheckpointStore, EnvelopeCheckRefusesABadLibraryWhole) {
    Main& g = run_in_room(2);
    clear_room();
    g.settle_level();
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.bank_run(store));
    // The valid starting point for the cases below. Each changes one thing in a copy, so a refusal
    // can be traced to that change.
    const Value good = store.envelope(store.memory_data);
    ASSERT_TRUE(RunSave::valid_envelope(good));
    const std::string key = g.run.run_achievement_id;
    const Value entry = *good.get("banked")->get(key);
    const auto library = [&](Value entries) { return with(good, "banked", std::move(entries)); };
    const auto one_entry = [&](const std::string& name, Value value) {
        return library(Value(Value::Dictionary{{name, std::move(value)}}));
    };
    Value::Dictionary crowded;
    for (int i = 0; i < 33; ++i) {
        char name[17];
        // Sixteen hex digits and the terminator fill the 17 chars; i = 10 gives
        // "000000000000000a".
        std::snprintf(name, sizeof name, "%016x", static_cast<unsigned>(i));
        Value run = *entry.get("run");
        // The run must carry the key it is filed under, otherwise these entries would be refused
        // for the mismatch and not for being 33.
        run.set("run_achievement_id", Value(std::string(name)));
        crowded.set(name, with(entry, "run", run));
    }
    const std::pair<const char*, Value> cases[] = {
        {"map 999", one_entry(key, with(entry, "map", 999))},
        {"map as a real", one_entry(key, with(entry, "map", 3.0))},
        {"key that is no run key", one_entry("not-a-key", entry)},
        {"run under another key", one_entry("00000000000000ff", entry)},
        {"invalid banked run", one_entry(key, with(entry, "run", with(*entry.get("run"), "hull", -1.0)))},
        {"33 banked runs", library(Value(crowded))},
        {"library not a record", library(Value(Value::Array{}))},
        {"bank version 2", with(good, "bank_version", 2)},
        {"invalid active run", with(good, "active", with(*good.get("active"), "room", 0))},
        {"not a record", Value(Value::Array{})},
    };
    for (const auto& [label, data] : cases) EXPECT_FALSE(RunSave::valid_envelope(data)) << label;
    EXPECT_TRUE(RunSave::valid_envelope(*good.get("active"))) << "a plain checkpoint";
    EXPECT_TRUE(RunSave::valid_envelope(with(good, "active", Value(Value::Dictionary{})))) << "no active run";
}

TEST_F(CheckpointStore, BankedRunIsActiveAndInTheLibraryAfterARead) {
    Main& g = run_in_room(4);
    clear_room();
    g.settle_level();
    g.run.clear_announced = true;
    ASSERT_TRUE(g.bank_run(on_disk(solo())));
    RunSave reader;
    on_disk(reader);
    // load_data returns the active run and also fills reader.banked, so it has to run before the
    // library is looked at.
    const Value data = reader.load_data();
    EXPECT_EQ(data.get("room")->as_int(), 4);
    EXPECT_TRUE(data.get("level_paid")->as_bool());
    EXPECT_TRUE(data.get("clear_announced")->as_bool());
    EXPECT_TRUE(reader.banked.get(g.run.run_achievement_id));
}

TEST_F(CheckpointStore, BankingRefusesARoomNotClearedOrNotPaid) {
    Main& g = run_in_room(2);
    RunSave& store = on_disk(solo());
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    EXPECT_FALSE(g.bank_run(store)) << "enemies left";
    clear_room();
    // The room is now empty but settle_level has not run, so this isolates the payment condition
    // from the enemy condition.
    EXPECT_FALSE(g.bank_run(store)) << "not paid";
    EXPECT_EQ(store.banked.size(), 0u);
}

TEST_F(CheckpointStore, TheThirtyThirdRunIsRefusedAndTheLibraryKeepsThirtyTwo) {
    Main& g = run_in_room(2);
    RunSave& store = on_disk(solo());
    // Taken before the room is settled: stash files an unpaid run, which bank_run would refuse.
    const Value run = g.checkpoint();
    for (int i = 0; i < 32; ++i) {
        char key[17];
        // The keys run from 0x100 to 0x11f; i = 5 gives "0000000000000105", the key reused further
        // down.
        std::snprintf(key, sizeof key, "%016x", static_cast<unsigned>(0x100 + i));
        ASSERT_TRUE(store.stash(with(run, "run_achievement_id", Value(std::string(key))))) << i;
    }
    ASSERT_EQ(store.banked.size(), 32u);

    // Clearing and settling meet bank_run's other conditions, so the full library is what it
    // refuses. The notice differs between bank_run and stash.
    clear_room();
    g.settle_level();
    EXPECT_FALSE(g.bank_run(store));
    EXPECT_EQ(store.notice, RunSave::BANK_FULL);
    EXPECT_FALSE(store.stash(g.checkpoint()));
    EXPECT_EQ(store.notice, RunSave::STASH_FULL);
    EXPECT_EQ(store.banked.size(), 32u);

    g.run.run_achievement_id = "0000000000000105";  // already banked: replaces its entry
    EXPECT_TRUE(g.bank_run(store));
    EXPECT_EQ(store.banked.size(), 32u);
    RunSave reader;
    on_disk(reader);
    reader.load_data();
    EXPECT_EQ(reader.banked.size(), 32u);
}

TEST_F(CheckpointStore, StashFilesARunWithoutAKeyUnderItsLegacyKey) {
    Main& g = run_in_room(2);
    RunSave& store = on_disk(solo());
    Value legacy = g.checkpoint();
    legacy.erase("run_achievement_id");
    ASSERT_TRUE(store.stash(legacy));
    // The key is derived from the run itself, so stashing the same record twice gives the same key
    // and one entry. It is also written into the filed run, as the envelope check requires.
    const std::string key = RunCheckpoint::legacy_key(legacy);
    ASSERT_EQ(store.banked.size(), 1u);
    EXPECT_EQ(store.banked.get(key)->get("run")->get("run_achievement_id")->as_string(), key);
    EXPECT_TRUE(store.stash(legacy)) << "a run already filed is not filed twice";
    EXPECT_EQ(store.banked.size(), 1u);
    EXPECT_FALSE(store.stash(with(legacy, "room", 0)));
}

TEST_F(CheckpointStore, ResumingBankedRunsSwapsThemWithTheActiveRun) {
    Main& g = run_in_room(3, 111, RunMode::endless);
    clear_room();
    g.settle_level();
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.bank_run(store));
    const std::string first = g.run.run_achievement_id;
    g.resume_data = store.memory_data;

    run_in_room(5, 222, RunMode::classic);
    g.run.run_loadout.set("map_origin", Value(9));
    clear_room();
    g.settle_level();
    ASSERT_TRUE(g.bank_run(store));
    const std::string second = g.run.run_achievement_id;
    g.resume_data = store.memory_data;

    start({"--unit-test"});
    Main& fresh = game();
    RunSave& reader = on_disk(*fresh.run_save_store);
    fresh.resume_data = reader.load_data();
    ASSERT_EQ(reader.banked.size(), 2u);
    EXPECT_NE(reader.banked.get(first)->get("map")->as_int(),
              reader.banked.get(second)->get("map")->as_int());
    // The run banked last is the active one after the load, and it is in the library as well.
    EXPECT_EQ(fresh.resume_data.get("run_achievement_id")->as_string(), second);
    const std::int64_t wallet = fresh.cosmetics->wallet;

    // The chosen run leaves the library and becomes active, while the run it displaces must remain
    // filed or it would be lost.
    ASSERT_TRUE(fresh.resume_banked_run(reader, first));
    EXPECT_EQ(fresh.run.room, 3);
    EXPECT_EQ(fresh.run.run_mode, RunMode::endless);
    EXPECT_EQ(fresh.run.run_achievement_id, first);
    EXPECT_EQ(fresh.cosmetics->wallet, wallet);
    EXPECT_FALSE(reader.banked.get(first));
    EXPECT_TRUE(reader.banked.get(second));
    EXPECT_FALSE(fresh.resume_banked_run(reader, first)) << "its key left the library";

    ASSERT_TRUE(fresh.resume_banked_run(reader, second)) << "switching back";
    EXPECT_EQ(fresh.run.room, 5);
    EXPECT_EQ(fresh.run.run_mode, RunMode::classic);
    EXPECT_TRUE(reader.banked.get(first)) << "the run left behind is filed again";

    fresh.state = Screen::dead;
    EXPECT_TRUE(reader.clear());
    EXPECT_FALSE(reader.banked.get(second));
    EXPECT_TRUE(reader.banked.get(first)) << "another run's death leaves this entry";
    RunSave after;
    on_disk(after);
    EXPECT_EQ(after.load_data().size(), 0u);
    EXPECT_EQ(after.banked.size(), 1u);
}

TEST_F(CheckpointStore, FailedResumePutsTheLibraryBack) {
    Main& g = run_in_room(3);
    clear_room();
    g.settle_level();
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.bank_run(store));
    const std::string banked_key = g.run.run_achievement_id;
    run_in_room(2);
    // The current run becomes the held one, which a resume would have to file before switching to
    // the banked run.
    g.resume_data = g.checkpoint();
    const Value library = store.banked;

    fs::create_directory(store.path + ".tmp");
    EXPECT_FALSE(g.resume_banked_run(store, banked_key));
    // Comparing the whole library covers both halves of the swap: the banked entry is back and the
    // run in play has not been added.
    EXPECT_EQ(store.banked, library);
    EXPECT_EQ(g.run.room, 2) << "the game is left as it was";
}

TEST_F(CheckpointStore, FailedClearStaysPendingUntilTheNextSaveFinishesIt) {
    Main& g = run_in_room(3);
    clear_room();
    g.settle_level();
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.bank_run(store));  // the library keeps the file alive
    run_in_room(2);
    ASSERT_TRUE(g.save_run(store));
    const std::string dead_key = g.run.run_achievement_id;

    fs::create_directory(store.path + ".tmp");
    g.state = Screen::dead;
    // With a banked run left, clearing means rewriting the file, so the blocked staging path stops
    // it. The store remembers this in clear_pending.
    EXPECT_FALSE(store.clear());
    EXPECT_TRUE(store.clear_pending);
    EXPECT_EQ(store.notice, RunSave::CLEAR_FAILED);
    {
        RunSave next_launch;
        on_disk(next_launch);
        ASSERT_EQ(next_launch.load_data().get("run_achievement_id")->as_string(), dead_key)
            << "the file still holds the dead run";
    }

    // The obstacle is still there, so a retry fails too and the clear stays pending.
    EXPECT_FALSE(store.retry_clear());
    fs::remove(store.path + ".tmp");
    EXPECT_TRUE(store.retry_clear());
    EXPECT_FALSE(store.clear_pending);
    RunSave next_launch;
    on_disk(next_launch);
    EXPECT_EQ(next_launch.load_data().size(), 0u) << "a dead run never comes back";
    EXPECT_EQ(next_launch.banked.size(), 1u);
}

TEST_F(CheckpointStore, FailedDeleteStaysPending) {
    Main& g = run_in_room(2);
    RunSave& store = on_disk(solo());
    ASSERT_TRUE(g.save_run(store));
    // With an empty library clear deletes files instead of rewriting one, so the obstacle sits at
    // the backup path and not at the staging path.
    fs::create_directory(store.path + ".bak");  // unlink refuses a folder
    EXPECT_FALSE(store.clear());
    EXPECT_TRUE(store.clear_pending);
    fs::remove(store.path + ".bak");
    EXPECT_TRUE(store.retry_clear());
    EXPECT_FALSE(fs::exists(store.path));
}
