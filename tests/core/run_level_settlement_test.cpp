/*
 * Checks that clearing a room pays its bonus once and that a failed save cannot turn into a later
 * payment. An ordinary room counts as cleared when the last wave is out and no enemy lives;
 * settle_level then works out the bonus, marks the run as level_paid, secures its shards and banks
 * a pick unless the run ends there. Repeated settles, banking and restored checkpoints meet that
 * mark and pay nothing more. UnsavedProfile makes profile saves fail for the tests that need it.
 */
#include <filesystem>
#include <fstream>

#include "input/preferences.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "run_fixture.hpp"
#include "world/run_checkpoint.hpp"

namespace {
using Settlement = RunFixture;
}

TEST_F(Settlement, TheClearBonusReadsHullTimeAndBossRoom) {
    struct Case {
        const char* label;
        int room;
        double hull;
        double seconds;
        std::int64_t health, speed, clear, total;
    };
    // Hull gives 40 x hull / 100, so 50 gives 20. Speed fits 60 less 0.8 per second: 30 s leave
    // 36, and 100 s would give -20 but count as 0. The clear itself gives 10, or 50 in boss room
    // 6.
    const Case cases[] = {
        {"half hull after 30 s", 1, 50, 30, 20, 36, 10, 66},
        {"a boss room at full hull in no time", 6, 100, 0, 40, 60, 50, 150},
        {"a quarter hull after 100 s", 1, 25, 100, 10, 0, 10, 20},
    };
    for (const Case& c : cases) {
        Main& g = stage_room(c.room);
        hold_waves();
        // hold_waves empties the field, boss included, but leaves the wave count alone; without
        // this line an ordinary room would not count as cleared and nothing would be paid.
        g.run.wave = g.run.waves_total;
        g.ship.hull = c.hull;
        g.run.level_seconds = c.seconds;
        const std::int64_t wallet = g.cosmetics->wallet;
        g.settle_level();
        EXPECT_EQ(g.run.last_bonus.get("health")->as_int(), c.health) << c.label;
        EXPECT_EQ(g.run.last_bonus.get("speed")->as_int(), c.speed) << c.label;
        EXPECT_EQ(g.run.last_bonus.get("clear")->as_int(), c.clear) << c.label;
        EXPECT_EQ(g.run.last_bonus.get("total")->as_int(), c.total) << c.label;
        EXPECT_EQ(g.run.last_bonus.get("paid")->as_int(), c.total) << c.label;
        EXPECT_EQ(g.cosmetics->wallet - wallet, c.total) << c.label;
        EXPECT_DOUBLE_EQ(g.ship.hull, c.hull) << "settling does not heal: " << c.label;
    }
}

TEST_F(Settlement, ARoomIsPaidOnceHoweverOftenItIsAsked) {
    Main& g = stage_room(1);
    hold_waves();
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    g.defeat_enemy(0);
    g.run.wave = g.run.waves_total;
    g.settle_level();
    const std::int64_t wallet = g.cosmetics->wallet;
    const int pending = g.run.pending_upgrades;
    // One kill brings 20 experience of the 100 needed, so this pick comes from the clear and not
    // from a new level.
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(g.run.run_secured, g.run.run_shards);
    EXPECT_EQ(g.cosmetics->run_at_risk, 0) << "the kill's shards are safe now";
    for (int i = 0; i < 3; ++i) {
        g.settle_level();
        g.open_upgrades();
        g.store_upgrades();
    }
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.run.pending_upgrades, pending);
}

TEST_F(Settlement, NothingIsPaidBeforeTheRoomIsCleared) {
    Main& g = stage_room(1);
    hold_waves();
    g.settle_level();
    EXPECT_FALSE(g.run.level_paid) << "waves remain";
    g.run.wave = g.run.waves_total;
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    g.settle_level();
    EXPECT_FALSE(g.run.level_paid) << "an enemy lives";
}

TEST_F(Settlement, TheLastSixSectorsRoomBanksNoChoice) {
    Main& g = stage_room(6, "normal", RunMode::classic, 74192, 10);
    g.world.enemies.clear();
    g.settle_level();
    EXPECT_TRUE(g.run.level_paid);
    EXPECT_EQ(g.run.pending_upgrades, 0);
}

namespace {
// A profile whose saves fail until `make_writable`: its file would sit under a plain file.
class UnsavedProfile {
public:
    // Works in the temp folder under a name of the test's own and deletes leftovers first. A path
    // below the plain file "blocker" cannot be created, so the profile save fails whatever rights
    // the user has.
    explicit UnsavedProfile(Main& game, const char* name)
        : g(game), folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "blocker") << "x";
        g.cosmetics->memory_only = false;
        g.cosmetics->path = (folder / "blocker" / "vesk-profile.json").string();
        // Every other file a full save writes goes to the test's own folder.
        g.hangar->path = (folder / "hangar.json").string();
        g.pilot->path = (folder / "pilot.json").string();
        g.supplies->path = (folder / "supplies.json").string();
        if (g.prefs) g.prefs->path = (folder / "options.json").string();
    }
    ~UnsavedProfile() {
        // Memory-only mode goes back on before the folder is removed, so a later profile save does
        // not try to write there. The object holds a reference to the game and must be destroyed
        // before it.
        g.cosmetics->memory_only = true;
        std::filesystem::remove_all(folder);
    }
    void make_writable() { g.cosmetics->path = (folder / "vesk-profile.json").string(); }

private:
    Main& g;
    std::filesystem::path folder;
};
}  // namespace

// A failed profile save at the clear pays nothing, and nothing pays the room afterwards:
// neither the next successful save nor a settle of the restored checkpoint.
TEST_F(Settlement, AClearBonusLostToAFailedSaveIsNeverPaidLater) {
    Main& g = stage_room(1);
    hold_waves();
    g.run.wave = g.run.waves_total;
    g.ship.hull = 50;
    g.run.level_seconds = 30;
    const std::int64_t wallet = g.cosmetics->wallet;
    UnsavedProfile profile(g, "vk-settlement-unsaved");
    // The bonus would be 20 + 36 + 10 = 66, yet the failed save makes the paid part 0 and leaves
    // the wallet as it was.
    g.settle_level();
    EXPECT_EQ(g.run.last_bonus.get("paid")->as_int(), 0);
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_TRUE(g.run.level_paid) << "the room stays settled";

    profile.make_writable();
    const Value checkpoint = g.checkpoint();
    ASSERT_TRUE(RunCheckpoint::valid(checkpoint));
    EXPECT_EQ(checkpoint.get("bonus_due"), nullptr);
    ASSERT_TRUE(g.cosmetics->save());
    // The leading :: is needed: inside a test body plain Run would name googletest's own member
    // function Test::Run. The checkpoint has to be taken before this line wipes the run.
    g.run = ::Run{};  // what a new process knows before it resumes
    ASSERT_TRUE(g.restore_checkpoint(checkpoint));
    g.settle_level();
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.run.run_shards, 0);
    EXPECT_EQ(g.run.run_secured, g.run.run_shards);
}

// The player's way in: the room is cleared while the profile cannot be saved, the run is
// banked, saving works again, and the banked run is resumed and banked again five times.
TEST_F(Settlement, ABankedRunAfterAFailedClearSaveNeverPaysTheBonus) {
    Main& g = stage_room(1);
    hold_waves();
    g.run.wave = g.run.waves_total;
    const std::int64_t wallet = g.cosmetics->wallet;
    UnsavedProfile profile(g, "vk-settlement-banked");
    // extract_run settles the room itself, so the bonus is lost here; the bank still succeeds
    // because the run is stored apart from the profile.
    ASSERT_TRUE(g.extract_run());
    EXPECT_EQ(g.cosmetics->wallet, wallet);

    profile.make_writable();
    const std::string key = g.run.run_achievement_id;
    for (int round = 0; round < 5; ++round) {
        g.save_local_progress();
        g.state = Screen::menu;
        g.enter_vault();
        ASSERT_EQ(g.state, Screen::playing) << "round " << round;
        ASSERT_EQ(g.run.run_achievement_id, key);
        g.settle_level();
        ASSERT_TRUE(g.extract_run()) << "round " << round;
        EXPECT_EQ(g.cosmetics->wallet, wallet) << "round " << round;
        EXPECT_EQ(g.run.run_shards, 0) << "round " << round;
    }
}
