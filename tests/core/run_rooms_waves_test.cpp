/*
 * Checks how a run fills its rooms with enemies: the numbers an enemy spawns with, how many a wave
 * sends, what brings on the next wave, where spawns may land and what carries over into the next
 * room. Most tests stage a room, call hold_waves() and then send a wave themselves with
 * spawn_wave(), which also moves run.wave on by one. Enemies that do not fit on the field wait in
 * wave_spawn_queue, and later steps let them in. Two things can start the next wave, an emptied
 * field or the stalker countdown in run.stalker_wave_timer, where -1.0 means that no countdown
 * runs.
 */
#include <string>
#include <vector>

#include "enemies/enemy_roster.hpp"
#include "run_fixture.hpp"

namespace {
using RoomsAndWaves = RunFixture;

// Counts the queue as well as the field, since spawn_wave() can leave part of a wave waiting when
// the field is full.
int wave_size(Main& g) { return static_cast<int>(g.world.enemies.size() + g.world.wave_spawn_queue.size()); }
}  // namespace

TEST_F(RoomsAndWaves, SpawnedEnemiesTakeTheirRoomAndDifficultyNumbers) {
    struct Case {
        const char* label;
        const char* difficulty;
        int room;
        EnemyKind kind;
        int archetype;
        double hp;
        double shield;
        double armor;
    };
    // Chaser, gunner and charger hull fits base * (1 + 0.09 * (room - 1)), with the factor held at
    // 8. A room 20 chaser gets 58 * 2.71 = 157.18, and at room 100 the raw 9.91 becomes 8, so 464.
    // Nightmare multiplies these by 1.65 but the boss by 1.5, and adds 0.08 armor in the rows
    // here. An archetype of -1 spawns the plain kind.
    const Case cases[] = {
        {"room 1 chaser", "normal", 1, EnemyKind::chaser, -1, 58.0, 0.0, 0.0},
        {"nightmare chaser", "nightmare", 1, EnemyKind::chaser, -1, 95.7, 0.0, 0.08},
        {"nightmare gunner", "nightmare", 1, EnemyKind::gunner, -1, 115.5, 20.0, 0.08},
        {"room 5 gunner", "normal", 5, EnemyKind::gunner, -1, 95.2, 20.0, 0.0},
        {"room 10 charger", "normal", 10, EnemyKind::charger, -1, 235.3, 0.0, 0.25},
        {"room 20 chaser", "normal", 20, EnemyKind::chaser, -1, 157.18, 0.0, 0.1},
        {"the room factor stops at 8", "normal", 100, EnemyKind::chaser, -1, 464.0, 0.0, 0.1},
        {"room 6 boss, three bars", "normal", 6, EnemyKind::boss, -1, 12000.0, 0.0, 0.0},
        {"nightmare room 6 boss", "nightmare", 6, EnemyKind::boss, -1, 18000.0, 0.0, 0.08},
        {"room 12 boss", "normal", 12, EnemyKind::boss, -1, 15600.0, 120.0, 0.15},
        {"an archetype spawns as its role", "normal", 3, EnemyKind::chaser, 2, 122.72, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Main& g = stage_room(c.room, c.difficulty);
        hold_waves();
        const Enemy enemy = g.spawn_enemy(c.kind, {700, 380}, c.archetype);
        EXPECT_NEAR(enemy.max_hp, c.hp, 1e-6) << c.label;
        EXPECT_DOUBLE_EQ(enemy.hp, enemy.max_hp) << c.label;
        EXPECT_NEAR(enemy.shield, c.shield, 1e-9) << c.label;
        EXPECT_NEAR(enemy.armor, c.armor, 1e-9) << c.label;
        // The first timer varies between spawns, so only its range can be checked.
        EXPECT_GE(enemy.timer, 0.8) << c.label;
        EXPECT_LE(enemy.timer, 1.6) << c.label;
    }
}

TEST_F(RoomsAndWaves, WaveSizesGrowWithTheRoomAndStopAt22) {
    struct Case {
        int room;
        int normal;
        int nightmare;
    };
    // The first wave of room r fits min(22, 4 + r), and nightmare adds 2 before the cap. Room 16
    // gives 20 and 22; room 18 gives 22 and a raw 24, which is cut to 22.
    const Case cases[] = {{1, 5, 7},    {2, 6, 8},    {4, 8, 10},   {10, 14, 16},
                          {16, 20, 22}, {18, 22, 22}, {999, 22, 22}};
    for (const Case& c : cases) {
        for (const bool hard : {false, true}) {
            Main& g = stage_room(c.room, hard ? "nightmare" : "normal");
            hold_waves();
            g.spawn_wave();
            EXPECT_EQ(wave_size(g), hard ? c.nightmare : c.normal)
                << "room " << c.room << (hard ? " nightmare" : "");
        }
    }
}

TEST_F(RoomsAndWaves, TheFirstFiveRoomsSend115Enemies) {
    // Each room sends three more than the one before: 14 + 3 * room over its three waves.
    const int expected[] = {17, 20, 23, 26, 29};
    int all = 0;
    for (int room = 1; room <= 5; ++room) {
        Main& g = stage_room(room);
        int sent = 0;
        for (int w = 0; w < 3; ++w) {
            // Runs before each wave and not once per room, because wave_size() counts whatever is
            // present and leftovers would be added to the sum twice.
            hold_waves();
            g.spawn_wave();
            sent += wave_size(g);
        }
        EXPECT_EQ(sent, expected[room - 1]) << "room " << room;
        all += sent;
    }
    EXPECT_EQ(all, 115);
}

TEST_F(RoomsAndWaves, AStalkerWaveForcesTheNextWaveWithTheSurvivorsStillThere) {
    struct Case {
        const char* difficulty;
        double seconds;
        std::size_t field;
    };
    // The field numbers are two full waves together: room 4 opens with 8 enemies on normal and 10
    // on nightmare, so 16 and 20 show that the survivors stayed. Both totals are below the cap of
    // 22, which is why the queue must end up empty.
    for (const Case& c : {Case{"normal", 18.0, 16}, Case{"nightmare", 14.0, 20}}) {
        Main& g = stage_room(4, c.difficulty);
        hold_waves();
        // The enemies stay on the field for the whole countdown, so the ship has to outlast them.
        keep_ship_alive();
        g.spawn_wave();
        EXPECT_EQ(g.run.stalker_wave_timer, c.seconds) << c.difficulty;
        EXPECT_TRUE(g.banner.starts_with("STALKER PRESSURE / NEXT WAVE IN ")) << c.difficulty;
        // Stops one second short of the deadline to show that the wave does not come early; the
        // four steps after it use up that last second.
        steps(static_cast<int>((c.seconds - 1.0) / QUARTER), QUARTER);
        EXPECT_EQ(g.run.wave, 1) << c.difficulty;
        EXPECT_DOUBLE_EQ(g.run.stalker_wave_timer, 1.0) << c.difficulty;
        steps(4, QUARTER);
        EXPECT_EQ(g.run.wave, 2) << c.difficulty;
        EXPECT_EQ(g.world.enemies.size(), c.field) << c.difficulty;
        EXPECT_TRUE(g.world.wave_spawn_queue.empty()) << c.difficulty;
    }
}

TEST_F(RoomsAndWaves, WithoutAStalkerTheNextWaveWaitsForAnEmptyField) {
    Main& g = stage_room(1);
    hold_waves();
    keep_ship_alive();
    g.spawn_wave();
    EXPECT_LT(g.run.stalker_wave_timer, 0.0);
    EXPECT_EQ(g.banner, "WAVE 1 / 3");
    // However long the field stays occupied, time alone must not bring wave 2.
    steps(400, QUARTER);
    EXPECT_EQ(g.run.wave, 1);
    g.world.enemies.clear();
    // An emptied field is followed by a short pause: five steps are not enough, the sixth starts
    // the wave.
    steps(5, QUARTER);
    EXPECT_EQ(g.run.wave, 1);
    steps(1, QUARTER);
    EXPECT_EQ(g.run.wave, 2);
}

TEST_F(RoomsAndWaves, ClearingAStalkerWaveEarlyTurnsItsCountdownOff) {
    Main& g = stage_room(4);
    hold_waves();
    g.spawn_wave();
    g.world.enemies.clear();
    // One step on the empty field is enough to drop the countdown. Together with the five below it
    // makes the same six-step pause as in the test above, far sooner than the 18 seconds would
    // have run out.
    steps(1, QUARTER);
    EXPECT_EQ(g.run.stalker_wave_timer, -1.0);
    steps(5, QUARTER);
    EXPECT_EQ(g.run.wave, 2);
}

TEST_F(RoomsAndWaves, TheLastWaveNeverArmsTheCountdown) {
    Main& g = stage_room(4);
    hold_waves();
    // spawn_wave() raises the counter itself, so 2 here makes the next wave the third and last.
    g.run.wave = 2;
    g.spawn_wave();
    // Without a stalker in the wave the timer would be off anyway, and the check on it would prove
    // nothing.
    bool stalker = false;
    for (const Enemy& enemy : g.world.enemies) stalker = stalker || enemy.archetype == EnemyRoster::STALKER;
    EXPECT_TRUE(stalker) << "room 4's third wave holds a stalker";
    EXPECT_EQ(g.run.stalker_wave_timer, -1.0);
}

TEST_F(RoomsAndWaves, AFullFieldKeepsTheWaveQueuedAndLetsOneInPerFreeSlot) {
    Main& g = stage_room(10);
    hold_waves();
    // Fills the field to its cap of 22 in two rows of eleven, x from 400 to 700 at y 250 and 450.
    // Room 10's wave of 14 then has to queue whole.
    for (int i = 0; i < 22; ++i)
        g.spawn_enemy(EnemyKind::chaser, {400.0 + 30.0 * (i % 11), 250.0 + 200.0 * (i / 11)});
    g.spawn_wave();
    EXPECT_EQ(g.world.enemies.size(), 22u);
    EXPECT_EQ(g.world.wave_spawn_queue.size(), 14u);
    EXPECT_FALSE(g.room_cleared());
    // Frees a single slot. The next step fills it from the queue, so the field is back at 22 and
    // the queue falls from 14 to 13.
    g.defeat_enemy(0);
    steps(1);
    EXPECT_EQ(g.world.enemies.size(), 22u);
    EXPECT_EQ(g.world.wave_spawn_queue.size(), 13u);
}

TEST_F(RoomsAndWaves, APausedRunKeepsItsCountdownAndRoomClock) {
    Main& g = stage_room(4);
    hold_waves();
    g.spawn_wave();
    g.state = Screen::paused;
    const double clock = g.run.level_seconds;
    // A single long step, so a countdown or clock that still ran would be off by a wide margin.
    steps(1, 10.0);
    EXPECT_EQ(g.run.stalker_wave_timer, 18.0);
    EXPECT_EQ(g.run.level_seconds, clock);
}

TEST_F(RoomsAndWaves, SpawnPointsKeepAwayFromTheShipAndCover) {
    Main& g = stage_room(1);
    hold_waves();
    // In a room without walls the cover check below would pass for any position.
    ASSERT_FALSE(g.world.walls.empty());
    g.spawn_wave();
    for (const Enemy& enemy : g.world.enemies) {
        EXPECT_GT(enemy.pos.distance_to(g.ship.player), 230.0);
        EXPECT_FALSE(g.inside_wall(enemy.pos, 26.0));
    }
}

TEST_F(RoomsAndWaves, EveryQueuedEntryDrawsItsFortySpawnPoints) {
    // An entry with its own position still draws, so where it goes never shifts the sequence.
    std::uint64_t after[2] = {};
    // Both passes stage the same room, so their random states can be compared. The bool serves as
    // the index into after: slot 0 for the drawn position, slot 1 for the given one.
    for (const bool fixed : {false, true}) {
        Main& g = stage_room(1);
        hold_waves();
        WaveSpawn entry;
        if (fixed) entry.spawn_position = Vec2{900, 300};
        g.world.wave_spawn_queue.push_back(entry);
        g.pump_wave_spawns();
        ASSERT_EQ(g.world.enemies.size(), 1u);
        if (fixed) {
            EXPECT_EQ(g.world.enemies[0].pos, (Vec2{900, 300}));
        }
        after[fixed] = g.rng.state();
    }
    EXPECT_EQ(after[0], after[1]);
}

TEST_F(RoomsAndWaves, AHexanestMapOpensWithTheMothershipAndNoCover) {
    // No hold_waves() here, because the opening wave is the subject: the staged room already
    // stands at wave 1 of 1 with its enemy on the field.
    Main& g = stage_room(1, "normal", RunMode::endless, 74192, 5);
    EXPECT_EQ(g.run.waves_total, 1);
    EXPECT_EQ(g.run.wave, 1);
    ASSERT_EQ(g.world.enemies.size(), 1u);
    EXPECT_EQ(g.world.enemies[0].archetype, EnemyRoster::HEXANEST);
    EXPECT_EQ(g.world.enemies[0].pos, (Vec2{900, 380}));
    EXPECT_EQ(g.banner, "HEXANEST / ATTACK TO DRAW SHARDLINGS");
    EXPECT_TRUE(g.world.walls.empty());
}

TEST_F(RoomsAndWaves, ContinuingBuildsAFreshRoomAndKeepsThePicks) {
    Main& g = stage_room(1);
    hold_waves();
    // The last wave with nobody left on the field counts as a cleared room, which the steps below
    // turn into a paid one.
    g.run.wave = g.run.waves_total;
    g.run.pending_upgrades = 2;
    g.world.deployables.push_back(Deployable{});
    // Moving right takes the ship off its start point and lets the room clock run, so the position
    // and clock checks after the move can tell a fresh room from the old one.
    steps(60, TICK, {1, 0});
    ASSERT_TRUE(g.run.level_paid);
    ASSERT_TRUE(g.continue_sector());
    EXPECT_EQ(g.run.room, 2);
    EXPECT_EQ(g.run.level_seconds, 0.0);
    EXPECT_FALSE(g.run.level_paid);
    EXPECT_EQ(g.run.pending_upgrades, 3) << "the two held picks and the cleared room's";
    EXPECT_EQ(g.ship.player, (Vec2{170, 380}));
    EXPECT_TRUE(g.world.deployables.empty());
}

TEST_F(RoomsAndWaves, InteractOpensWaitingPicksBeforeMovingOn) {
    Main& g = stage_room(1);
    hold_waves();
    g.run.wave = g.run.waves_total;
    // No pick is set by hand and no step has run, so the waiting one comes from the clear itself.
    // The first call opens the choice; only the second, with the pick spent, changes the room.
    g.interact_run();
    EXPECT_EQ(g.state, Screen::upgrade) << "the cleared room's pick waits first";
    g.choose_upgrade(0);
    g.interact_run();
    EXPECT_EQ(g.run.room, 2);
}
