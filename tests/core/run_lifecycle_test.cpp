/*
 * Follows a run through its life: start, room changes, clear, banking, death, retry and the way
 * back home. The tests set up a state, call the game's transitions and then read the screen, the
 * run's key and the saved data. The key in run_achievement_id tells a resumed run from a new one:
 * it stays the same across a resume and changes on a fresh start. resume_data holds the run that
 * can be continued, while run_save->banked holds filed runs by key. Death and a win clear
 * resume_data; banking keeps the run in it.
 */
#include <set>
#include <string>
#include <vector>

#include "enemies/enemy_roster.hpp"
#include "input/preferences.hpp"
#include "progression/cosmetics.hpp"
#include "run_fixture.hpp"
#include "world/upgrades.hpp"

namespace {
using RunLifecycle = RunFixture;
constexpr int RANDOM_COVER_MAP = 24;  // "4-1" keeps the room's own random cover

// Builds just a few keys of a saved run. An empty difficulty leaves its key out, which is how the
// case of a save without one is made.
Value saved_run(const std::string& difficulty, std::int64_t room, const std::string& mode) {
    Value run = Value(Value::Dictionary{});
    if (!difficulty.empty()) run.set("run_difficulty", Value(difficulty));
    run.set("room", Value(room));
    run.set("run_mode", Value(mode));
    return run;
}
}  // namespace

TEST_F(RunLifecycle, NewRunStartsPlayingInRoomOneWithEveryFieldReset) {
    Main& g = game();
    g.start_run(333);
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.room, 1);
    EXPECT_DOUBLE_EQ(g.ship.hull, 100.0);
    EXPECT_EQ(g.run.run_seed, 333);
    EXPECT_EQ(g.run.player_level, 1);
    EXPECT_TRUE(g.run.upgrade_advances);
    EXPECT_EQ(g.run.rig_mods, Upgrades::RIG_DEFAULTS);
    EXPECT_TRUE(Cosmetics::valid_run_key(g.run.run_achievement_id));
}

TEST_F(RunLifecycle, RestartAfterDeathResetsTheRunAndKeepsTheShards) {
    Main& g = stage_room(1);
    hold_waves();
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    g.defeat_enemy(0);
    g.apply_upgrade(Upgrades::HEAVY_ROUNDS);
    // Read after the kill paid its shards and before death, so equality at the end shows that
    // neither death nor the restart takes them back.
    const std::int64_t wallet = g.cosmetics->wallet;
    const std::string old_key = g.run.run_achievement_id;
    g.ship.invulnerable = 0.0;
    g.take_damage(1000.0);
    ASSERT_EQ(g.state, Screen::dead);
    EXPECT_EQ(g.cosmetics->run_at_risk, 0) << "death secures what was earned";
    g.retry_run();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.kills, 0);
    EXPECT_TRUE(g.run.upgrades.empty());
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_NE(g.run.run_achievement_id, old_key);
}

TEST_F(RunLifecycle, TheSameSeedBuildsTheSameCover) {
    // Layouts are flattened to plain numbers because vectors of double have the ordering std::set
    // needs. Two different entries among the six seeds are enough; single seeds may agree.
    std::set<std::vector<double>> layouts;
    for (const std::int64_t seed : {333, 334, 335, 336, 337, 338}) {
        // A copy is taken: the second stage_room rebuilds the same world, and a reference would
        // compare that world with itself.
        const std::vector<Rect2> first =
            stage_room(1, "normal", RunMode::endless, seed, RANDOM_COVER_MAP).world.walls;
        game().state = Screen::menu;
        const std::vector<Rect2> second =
            stage_room(1, "normal", RunMode::endless, seed, RANDOM_COVER_MAP).world.walls;
        EXPECT_EQ(first, second) << "seed " << seed;
        std::vector<double> flat;
        for (const Rect2& wall : first) flat.insert(flat.end(), {wall.x, wall.y, wall.w, wall.h});
        layouts.insert(flat);
    }
    EXPECT_GT(layouts.size(), 1u) << "different seeds draw different layouts";
}

TEST_F(RunLifecycle, SelectingNightmareStoresTheOptionAndRetitlesPlay) {
    Main& g = game();
    ASSERT_NE(g.prefs, nullptr);
    g.select_difficulty("nightmare");
    EXPECT_EQ(g.selected_difficulty, "nightmare");
    EXPECT_DOUBLE_EQ(g.prefs->value("difficulty"), 1.0);
    EXPECT_EQ(g.home_run_title(), "PLAY / NIGHTMARE");
    EXPECT_EQ(g.home_run_detail(), "Start Endless / Nightmare");
    g.select_difficulty("hard");
    EXPECT_EQ(g.selected_difficulty, "nightmare");
    g.state = Screen::playing;
    g.select_difficulty("normal");
    EXPECT_EQ(g.selected_difficulty, "nightmare") << "only the home hub changes the choice";
}

TEST_F(RunLifecycle, HomeTitlesOfferOnlyARunOfTheSelectedDifficulty) {
    struct Case {
        const char* label;
        std::string saved_difficulty;
        std::string selected;
        std::string title;
        std::string detail;
    };
    const Case cases[] = {
        {"saved nightmare, nightmare selected", "nightmare", "nightmare", "RESUME / SECTOR 4",
         "Nightmare / Six Sectors"},
        {"saved nightmare, normal selected", "nightmare", "normal", "PLAY / NORMAL",
         "Start Endless / Normal"},
        {"no difficulty saved reads normal", "", "normal", "RESUME / SECTOR 4", "Normal / Six Sectors"},
    };
    Main& g = game();
    for (const Case& c : cases) {
        g.resume_data = saved_run(c.saved_difficulty, 4, "classic");
        g.selected_difficulty = c.selected;
        EXPECT_EQ(g.home_run_title(), c.title) << c.label;
        EXPECT_EQ(g.home_run_detail(), c.detail) << c.label;
    }
}

TEST_F(RunLifecycle, ARunThatCannotBeFiledAwayIsNeverReplaced) {
    Main& g = game();
    g.start_run(333);
    ASSERT_GT(g.resume_data.size(), 0u);
    g.state = Screen::menu;
    // Copies made before the attempt. A new run first has to file the held one away; with that
    // write refused, start_run gives up and must leave the screen, the saved data and the key
    // alone, or the held run would be lost.
    const Value held = g.resume_data;
    const std::string key = g.run.run_achievement_id;
    refuse_checkpoint_writes();
    g.start_run(-1, RunMode::endless);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.resume_data, held);
    EXPECT_EQ(g.run.run_achievement_id, key);
    EXPECT_NE(g.prefs->notice(), "");
}

TEST_F(RunLifecycle, PlayResumesOnlyARunOfTheSelectedDifficulty) {
    Main& g = game();
    g.start_run(-1, RunMode::endless, "normal");
    const std::string normal_key = g.run.run_achievement_id;
    g.state = Screen::menu;
    g.select_difficulty("nightmare");
    EXPECT_TRUE(g.home_run_title().starts_with("PLAY"));
    // The saved run is normal and the choice nightmare, so this starts a new run and files the old
    // one under its key. The later call finds a nightmare run and resumes it under the same key.
    g.play_selected();
    EXPECT_EQ(g.run.run_difficulty, "nightmare");
    EXPECT_NE(g.run.run_achievement_id, normal_key);
    EXPECT_NE(g.run_save->banked.get(normal_key), nullptr) << "the normal run waits in the library";
    const std::string nightmare_key = g.run.run_achievement_id;
    g.state = Screen::menu;
    EXPECT_TRUE(g.home_run_title().starts_with("RESUME"));
    g.play_selected();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.run_achievement_id, nightmare_key);
}

TEST_F(RunLifecycle, RetryRepeatsTheFinishedRunsModeAndDifficulty) {
    Main& g = game();
    g.start_run(-1, RunMode::classic, "nightmare");
    const std::string first_key = g.run.run_achievement_id;
    g.state = Screen::dead;
    // The choice now differs from the finished run, so the checks below show that retry takes mode
    // and difficulty from the run itself.
    g.selected_difficulty = "normal";
    g.retry_run();
    EXPECT_EQ(g.run.run_mode, RunMode::classic);
    EXPECT_EQ(g.run.run_difficulty, "nightmare");
    EXPECT_NE(g.run.run_achievement_id, first_key);
}

TEST_F(RunLifecycle, EverySixthRoomHoldsOneBossAndTheNextRoomNone) {
    for (const int room : {6, 12, 18, 60}) {
        Main& g = stage_room(room);
        ASSERT_TRUE(g.boss_level()) << room;
        ASSERT_EQ(g.world.enemies.size(), 1u) << room;
        EXPECT_EQ(g.world.enemies[0].kind, EnemyKind::boss) << room;
        // Bosses follow in list order and repeat after 16: room 6 gives index 0, room 60 index 9,
        // and room 102 would be back at 0.
        EXPECT_EQ(g.room_name(), EnemyRoster::BOSSES[static_cast<std::size_t>((room / 6 - 1) % 16)].name);
        // Only the number changes here and no room is built, so boss_level must depend on run.room
        // and not on the boss still on the field.
        g.run.room = room + 1;
        EXPECT_FALSE(g.boss_level()) << room + 1;
    }
}

TEST_F(RunLifecycle, RoomNamesCycleAndFarRoomsKeepTheFieldLimit) {
    Main& g = stage_room(10000);
    EXPECT_EQ(g.room_name(), "ARCHIVE");
    hold_waves();
    g.spawn_wave();
    EXPECT_LE(g.world.enemies.size() + g.world.wave_spawn_queue.size(), 22u);
}

TEST_F(RunLifecycle, MapIndexFollowsTheRunsMapKeys) {
    struct Case {
        const char* label;
        RunMode mode;
        bool has_origin;
        bool repeat;
        int room;
        int map;
    };
    // With an origin of 7, room 3 gives 7 + 2 = 9 and room 27 gives 33, which wraps at 32 to 1.
    // Without an origin a fixed route of 11 maps is used, so room 12 is back at the first one, 18.
    const Case cases[] = {
        {"older runs follow the fixed route", RunMode::endless, false, false, 1, 18},
        {"the route by room", RunMode::endless, false, false, 2, 16},
        {"the route wraps after 11 rooms", RunMode::endless, false, false, 12, 18},
        {"endless stays on its map", RunMode::endless, true, true, 9, 7},
        {"six sectors moves one map per room", RunMode::classic, true, false, 3, 9},
        {"six sectors wraps at 32", RunMode::classic, true, false, 27, 1},
    };
    Main& g = game();
    for (const Case& c : cases) {
        g.run.run_mode = c.mode;
        g.run.room = c.room;
        g.run.run_loadout = Value(Value::Dictionary{});
        if (c.has_origin) g.run.run_loadout.set("map_origin", Value(7));
        g.run.run_loadout.set("repeat_map", Value(c.repeat));
        EXPECT_EQ(g.map_index(), c.map) << c.label;
    }
}

TEST_F(RunLifecycle, ClearingTheSixthSixSectorsRoomWinsWithoutABankedPick) {
    Main& g = stage_room(6, "normal", RunMode::classic, 74192, 10);
    ASSERT_TRUE(g.boss_level());
    g.world.enemies.clear();
    const int pending = g.run.pending_upgrades;
    const std::int64_t wallet = g.cosmetics->wallet;
    // One short step is enough: the world step itself notices the cleared room, settles it and, as
    // this is the last room of a classic run, ends the run as won.
    steps(1, 0.01);
    EXPECT_EQ(g.state, Screen::won);
    EXPECT_TRUE(g.run.level_paid);
    EXPECT_GT(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.run.pending_upgrades, pending);
    EXPECT_EQ(g.resume_data.size(), 0u);
    EXPECT_FALSE(g.continue_sector());
}

TEST_F(RunLifecycle, ClearingTheSixthEndlessRoomBanksAPickAndLeadsOn) {
    Main& g = stage_room(6);
    g.world.enemies.clear();
    steps(1, 0.01);
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.pending_upgrades, 1);
    EXPECT_TRUE(g.banner.starts_with("LEVEL CLEAR / +"));
    ASSERT_TRUE(g.continue_sector());
    EXPECT_EQ(g.run.room, 7);
    EXPECT_EQ(g.run.pending_upgrades, 1);
}

TEST_F(RunLifecycle, BankingACleanRoomKeepsTheRunAsTheSavedRun) {
    Main& g = stage_room(1, "normal", RunMode::classic, 74192, 10);
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    EXPECT_FALSE(g.extract_run()) << "not in an uncleared room";
    hold_waves();
    g.run.wave = g.run.waves_total;
    ASSERT_TRUE(g.extract_run());
    EXPECT_EQ(g.state, Screen::extracted);
    EXPECT_TRUE(g.world.bullets.empty());
    EXPECT_EQ(g.resume_data.get("run_achievement_id")->as_string(), g.run.run_achievement_id);
    EXPECT_NE(g.run_save->banked.get(g.run.run_achievement_id), nullptr);
    // After banking, retry picks the stored run up again instead of starting afresh as it does
    // after death: level_paid is still set, which a new run would not have.
    g.retry_run();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.room, 1);
    EXPECT_TRUE(g.run.level_paid) << "the banked room was already paid";
}

TEST_F(RunLifecycle, ABankThatCannotBeWrittenKeepsThePlayerInTheRun) {
    Main& g = stage_room(1);
    hold_waves();
    g.run.wave = g.run.waves_total;
    // The upgrade screen is set so that the check below can tell that a failed bank stays on the
    // screen the player was on and does not fall back to playing.
    g.state = Screen::upgrade;
    refuse_checkpoint_writes();
    EXPECT_FALSE(g.extract_run());
    EXPECT_EQ(g.state, Screen::upgrade);
    EXPECT_EQ(g.cosmetics->notice(), "Could not save the banked run. Please retry.");
    EXPECT_TRUE(g.run.level_paid && g.run.clear_announced) << "the room is settled before the write";
}

TEST_F(RunLifecycle, RepeatedBankRetrySettleAndStepPayNothingTwice) {
    Main& g = stage_room(1);
    hold_waves();
    g.run.wave = g.run.waves_total;
    // This step settles the room, so the figures read next already include the bonus and the pick;
    // five more rounds of banking, resuming, settling and stepping must not move them.
    steps(1, 0.01);
    const std::int64_t wallet = g.cosmetics->wallet;
    const int shards = g.run.run_shards;
    const int pending = g.run.pending_upgrades;
    const double hull = g.ship.hull;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(g.extract_run()) << i;
        g.retry_run();
        ASSERT_EQ(g.state, Screen::playing) << i;
        g.settle_level();
        steps(1, TICK);
    }
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.run.run_shards, shards);
    EXPECT_EQ(g.run.pending_upgrades, pending);
    EXPECT_DOUBLE_EQ(g.ship.hull, hull);
}

TEST_F(RunLifecycle, DeathForgetsTheSavedRun) {
    Main& g = stage_room(1);
    // Staging a room already stores the run, so there is something for death to remove. Both the
    // offered run and the store behind it have to end up empty, or the dead run could be resumed.
    ASSERT_GT(g.resume_data.size(), 0u);
    g.ship.invulnerable = 0.0;
    g.take_damage(1000.0);
    EXPECT_EQ(g.state, Screen::dead);
    EXPECT_EQ(g.resume_data.size(), 0u);
    EXPECT_EQ(g.run_save->memory_data.size(), 0u);
}

TEST_F(RunLifecycle, ResultsLeadHomeOnlyFromAFinishedRun) {
    Main& g = stage_room(1);
    g.return_results_home();
    EXPECT_EQ(g.state, Screen::playing);
    for (const char* finished : {"dead", "won", "extracted"}) {
        g.state = *screen_named(finished);
        g.return_results_home();
        EXPECT_EQ(g.state, Screen::menu) << finished;
    }
}
