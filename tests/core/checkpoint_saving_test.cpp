/*
 * Drives the game object's own saving calls (save_checkpoint, clear_checkpoint, bank_run,
 * enter_vault) and compares their return value, the resume data held in memory and the bytes on
 * disk. A test starts a run with run_in_room, binds a store to a file with on_disk, acts, and may
 * then read the file through a second RunSave that stands for the next launch. Failed writes are
 * provoked by putting a directory where the store's ".tmp" file belongs. A true result from
 * save_checkpoint does not prove a write: with nothing to save it also returns true and leaves the
 * disk alone.
 */
#include <filesystem>
#include <string>

#include "checkpoint_fixture.hpp"
#include "core/autosave.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_checkpoint.hpp"

namespace {
namespace fs = std::filesystem;
using CheckpointSaving = CheckpointFixture;

// A co-op run in this role (host or client) on the shared run the game object holds.
void join_coop(Main& g, DuelMode role) {
    g.begin_duel();
    g.duel->mode = role;
    g.duel->coop.active = true;
    g.state = Screen::playing;
}
}  // namespace

TEST_F(CheckpointSaving, CheckpointOfARunInPlayBecomesTheSavedRun) {
    Main& g = run_in_room(3);
    // The fixture's store keeps to memory until on_disk binds it, so without this call there would
    // be no file to compare.
    on_disk(solo());
    g.ship.hull = 42.0;
    ASSERT_TRUE(g.save_checkpoint());
    EXPECT_DOUBLE_EQ(g.resume_data.get("hull")->as_float(), 42.0);
    EXPECT_EQ(g.resume_data, solo().memory_data);

    const Bytes on_file = file_bytes(solo().path);
    for (const char* screen : {"menu", "dead", "shop"}) {
        g.state = *screen_named(screen);
        EXPECT_TRUE(g.save_checkpoint()) << screen;
    }
    g.state = Screen::playing;
    g.ship.hull = 0.0;
    EXPECT_TRUE(g.save_checkpoint()) << "a destroyed ship writes nothing";
    // One comparison after all four calls covers the three screens and the destroyed ship.
    EXPECT_EQ(file_bytes(solo().path), on_file);
}

TEST_F(CheckpointSaving, SuspendedAutosaveWritesNoCheckpoint) {
    Main& g = run_in_room(3);
    on_disk(solo());
    g.autosave->suspended = true;
    EXPECT_TRUE(g.save_checkpoint());
    EXPECT_FALSE(fs::exists(solo().path));
}

TEST_F(CheckpointSaving, FinishedRunThatCouldNotBeClearedIsClearedByTheNextSave) {
    Main& g = run_in_room(3);
    clear_room();
    g.settle_level();
    on_disk(solo());
    ASSERT_TRUE(g.bank_run(solo()));  // a library, so clearing rewrites the file
    // A second run becomes the active one, leaving the first only in the library, where it must
    // outlive the clear.
    run_in_room(2);
    ASSERT_TRUE(g.save_checkpoint());

    fs::create_directory(solo().path + ".tmp");
    g.state = Screen::dead;
    EXPECT_FALSE(g.clear_checkpoint());
    EXPECT_EQ(g.prefs->notice(), RunSave::CLEAR_FAILED);
    // The held run is dropped at once although the file could not be rewritten, so only the disk
    // lags behind.
    EXPECT_EQ(g.resume_data.size(), 0u);
    // A dead screen alone makes save_checkpoint return true; here it returns false because the
    // clear it retries fails again.
    EXPECT_FALSE(g.save_checkpoint()) << "still refused: the save says so";

    fs::remove(solo().path + ".tmp");
    EXPECT_TRUE(g.save_checkpoint()) << "on the results screen the pending clear is retried";
    RunSave next_launch;
    on_disk(next_launch);
    EXPECT_EQ(next_launch.load_data().size(), 0u);
    EXPECT_EQ(next_launch.banked.size(), 1u);
}

TEST_F(CheckpointSaving, CoopHostReplacesItsCheckpointOnlyOnceTheNewOneIsWritten) {
    Main& g = run_in_room(3);
    on_disk(solo());
    ASSERT_TRUE(g.save_checkpoint());
    const Bytes solo_file = file_bytes(solo().path);
    RunSave& coop = on_disk(*g.coop_run_save, "coop-run.save");
    join_coop(g, DuelMode::host);
    ASSERT_TRUE(g.save_checkpoint());
    ASSERT_EQ(g.coop_resume_data.get("room")->as_int(), 3);
    const Bytes room_three = file_bytes(coop.path);

    g.run.room = 4;  // the next sector, whose write fails
    g.make_room();
    // From here the game is in room 4 while the file and the held resume data must both stay at
    // room 3.
    fs::create_directory(coop.path + ".tmp");
    EXPECT_FALSE(g.save_checkpoint());
    EXPECT_EQ(file_bytes(coop.path), room_three);
    EXPECT_EQ(g.coop_resume_data.get("room")->as_int(), 3)
        << "the held run stays until its successor is on disk";

    fs::remove(coop.path + ".tmp");
    EXPECT_TRUE(g.save_checkpoint());
    EXPECT_EQ(g.coop_resume_data.get("room")->as_int(), 4);
    RunSave next_launch;
    on_disk(next_launch, "coop-run.save");
    EXPECT_EQ(next_launch.load_data().get("room")->as_int(), 4);
    EXPECT_EQ(file_bytes(solo().path), solo_file) << "a co-op run never touches the solo file";
}

TEST_F(CheckpointSaving, CoopGuestWritesNothing) {
    Main& g = run_in_room(3);
    RunSave& coop = on_disk(*g.coop_run_save, "coop-run.save");
    join_coop(g, DuelMode::client);
    EXPECT_TRUE(g.save_checkpoint());
    EXPECT_FALSE(fs::exists(coop.path));
}

TEST_F(CheckpointSaving, EnterVaultResumesTheSavedRunOrStartsANewOne) {
    Main& g = game();
    g.enter_vault();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.room, 1) << "no saved run: a new Endless run";
    EXPECT_EQ(g.run.run_mode, RunMode::endless);

    run_in_room(5);
    g.ship.hull = 33.0;
    ASSERT_TRUE(g.save_checkpoint());
    const std::string key = g.run.run_achievement_id;
    g.state = Screen::menu;  // left to home
    // Hull and room are overwritten so that 33.0 and 5 can only come from the saved run, not from
    // leftovers in the game object.
    g.ship.hull = 100.0;
    g.run.room = 1;
    g.enter_vault();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.room, 5);
    EXPECT_DOUBLE_EQ(g.ship.hull, 33.0);
    EXPECT_EQ(g.run.run_achievement_id, key);
}

TEST_F(CheckpointSaving, BankingAndResumingFiveTimesPaysNothingTwice) {
    Main& g = run_in_room(4);
    on_disk(solo());
    clear_room();
    g.settle_level();
    // The amounts are read after settle_level has paid the room once, so any later difference is a
    // second payment.
    const std::int64_t wallet = g.cosmetics->wallet;
    const int shards = g.run.run_shards, pending = g.run.pending_upgrades;
    const double hull = g.ship.hull;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(g.bank_run(solo())) << i;
        g.resume_data = solo().memory_data;
        g.state = Screen::menu;
        g.enter_vault();
        ASSERT_EQ(g.state, Screen::playing) << i;
        // Settling again is the point of the loop: the restored run must still count as paid, or
        // the wallet and shards would grow on each pass.
        g.settle_level();
        EXPECT_EQ(g.run.room, 4);
        EXPECT_TRUE(g.room_cleared());
        EXPECT_EQ(g.cosmetics->wallet, wallet) << i;
        EXPECT_EQ(g.run.run_shards, shards) << i;
        EXPECT_EQ(g.run.pending_upgrades, pending) << i;
        EXPECT_DOUBLE_EQ(g.ship.hull, hull) << i;
        EXPECT_FALSE(solo().banked.get(g.run.run_achievement_id)) << "a resumed run leaves the library";
    }
}

TEST_F(CheckpointSaving, FailedBankedResumeSaysSoAndStartsNothing) {
    Main& g = run_in_room(4);
    on_disk(solo());
    clear_room();
    g.settle_level();
    ASSERT_TRUE(g.bank_run(solo()));
    g.resume_data = solo().memory_data;
    g.state = Screen::menu;
    // Resuming takes the run out of the library and must write that change, so blocking the
    // staging file makes enter_vault stop before it leaves the menu.
    fs::create_directory(solo().path + ".tmp");
    g.enter_vault();
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.prefs->notice(), "Could not resume the banked run. Check storage and retry.");
    EXPECT_TRUE(solo().banked.get(g.resume_data.get("run_achievement_id")->as_string()));
}
