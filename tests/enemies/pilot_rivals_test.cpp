/*
 * Follows the rival pilots of the battle maps from their saved keys to their behaviour in a fight.
 * The first tests cover which records are valid, what configure writes and how migrate turns an
 * older battle field into rivals. The rest drive a configured rival through the crew's hostile
 * motion, which runs down its clocks, starts dashes, specials and shots, and returns the velocity.
 * These tests push the clocks far away and then bring one of them close, so that a single action
 * is seen at a time; the last one runs the whole enemy tick.
 */
#include "enemies/pilot_rivals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/enemies_fixture.hpp"
#include "core/run_fixture.hpp"
#include "enemies/crew.hpp"

namespace {

// The smallest record that counts as a rival: both flags and the four timers. The guard of 10 is
// still accepted, whereas the cases below reject a dash of 11 and a guard of -0.1.
Enemy rival() {
    Enemy enemy;
    enemy.extra = Value::Dictionary{{"enemy_pilot", true}, {"rival", true},     {"rival_ability", 2.5},
                                    {"rival_dash", 0},     {"rival_guard", 10}, {"rival_dash_left", 0.2}};
    return enemy;
}

Enemy with(Enemy enemy, const char* key, Value value) {
    enemy.extra.set(key, std::move(value));
    return enemy;
}

TEST(PilotRivals, ValidRivalKeys) {
    Enemy pilot;
    pilot.extra.set("enemy_pilot", true);
    Enemy no_pilot = rival();
    no_pilot.extra.erase("enemy_pilot");
    Enemy missing_timer = rival();
    missing_timer.extra.erase("rival_guard");
    // The timers matter only once the rival flag is true, so a plain enemy or a false flag passes
    // without them. A true flag also needs the enemy pilot flag, and the number 1 does not stand
    // in for a boolean.
    const std::pair<const char*, std::pair<Enemy, bool>> cases[] = {
        {"plain enemy", {Enemy{}, true}},
        {"enemy pilot without rival", {pilot, true}},
        {"rival false", {with(Enemy{}, "rival", false), true}},
        {"rival", {rival(), true}},
        {"rival not a boolean", {with(Enemy{}, "rival", 1), false}},
        {"dash 11", {with(rival(), "rival_dash", 11), false}},
        {"negative guard", {with(rival(), "rival_guard", -0.1), false}},
        {"missing timer", {missing_timer, false}},
        {"not an enemy pilot", {no_pilot, false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(PilotRivals::valid(c.first), c.second) << label;
}

class PilotRivalsInRun : public RunFixture {
protected:
    static constexpr int BATTLE_MAP = 24;  // "4-1"

    Main& battle_room(int room, const char* difficulty = "normal") {
        Main& g = stage_room(room, difficulty, RunMode::endless, 74192, BATTLE_MAP);
        hold_waves();
        g.world.walls.clear();
        return g;
    }

    // The key is absent on ordinary enemies, so its presence is tested before its value is read.
    static bool is_rival(const Enemy& e) { return e.extra.get("rival") && e.extra.get("rival")->as_bool(); }
};

TEST_F(PilotRivalsInRun, ConfigureSetsTheRivalNumbers) {
    // Hull and shield grow by one shared factor, while armor and radius stay fixed. In Nightmare
    // room 26 variant 2 gets 2700 * 3.6 = 9720 hull and 792 shield; in normal room 200 variant 0
    // gets 4200 and 300.
    const struct {
        int room;
        const char* difficulty;
        int variant;
        double hull, shield, radius;
        const char* name;
    } cases[] = {
        {1, "normal", 0, 1400, 100, 33, "RIFT RACER / AI PILOT"},
        {1, "normal", 1, 2050, 160, 31, "EMBER DUELIST / AI PILOT"},
        {26, "nightmare", 2, 2700 * 3.6, 220 * 3.6, 37, "IRON CROWN / AI PILOT"},
        {200, "normal", 0, 1400 * 3.0, 100 * 3.0, 33, "RIFT RACER / AI PILOT"},
    };
    for (const auto& c : cases) {
        Main& g = battle_room(c.room, c.difficulty);
        Enemy& enemy = g.crew->spawn_hostile({600, 380}, c.variant);
        // Runs after the spawn because it overwrites the numbers that the new pilot came with.
        PilotRivals::configure(g.run, enemy);
        const std::string label =
            std::to_string(c.room) + " " + c.difficulty + " " + std::to_string(c.variant);
        EXPECT_NEAR(enemy.hp, c.hull, 1e-6) << label;
        EXPECT_EQ(enemy.max_hp, enemy.hp) << label;
        EXPECT_NEAR(enemy.shield, c.shield, 1e-6) << label;
        EXPECT_DOUBLE_EQ(enemy.armor, 0.12) << label;
        EXPECT_DOUBLE_EQ(enemy.radius, c.radius) << label;
        EXPECT_EQ(enemy.extra.get("pilot_name")->as_string(), c.name) << label;
        EXPECT_DOUBLE_EQ(enemy.timer, 1.0) << label;
        EXPECT_TRUE(PilotRivals::valid(enemy)) << label;
    }
}

TEST_F(PilotRivalsInRun, MigrateReplacesAnOlderBattleField) {
    // Builds a field as an older save could hold it: ordinary enemies, a wave past the limit and a
    // spawn still queued. Migration has to replace the whole lot and not merely add a rival.
    Main& g = battle_room(3);
    g.spawn_enemy(EnemyKind::chaser, {900, 300});
    g.spawn_enemy(EnemyKind::gunner, {400, 300});
    g.run.wave = 7;
    g.run.waves_total = 1;
    g.run.stalker_wave_timer = 10.0;
    g.world.wave_spawn_queue.push_back(WaveSpawn{});
    PilotRivals::migrate(g.world, g.run, g.rng, *g.crew);
    EXPECT_EQ(g.run.waves_total, 3);
    EXPECT_EQ(g.run.stalker_wave_timer, -1.0);
    EXPECT_TRUE(g.world.wave_spawn_queue.empty());
    EXPECT_EQ(g.run.wave, 3) << "the wave is clamped into 1 to 3";
    ASSERT_EQ(g.world.enemies.size(), 1u);
    const Enemy& rival = g.world.enemies.front();
    EXPECT_TRUE(is_rival(rival));
    EXPECT_EQ(rival.pos, (Vec2{900, 300})) << "the rival takes the first enemy's place";
    // 6 % 3 = 0, the variant that the table above names RIFT RACER.
    EXPECT_EQ(rival.extra.get("pilot_variant")->as_int(), (3 + 3 + 0) % 3);
}

TEST_F(PilotRivalsInRun, MigrateKeepsAFieldOfRivalsAndLeavesOtherMapsAlone) {
    Main& g = battle_room(2, "nightmare");
    for (int i = 0; i < 2; ++i)
        PilotRivals::configure(g.run, g.crew->spawn_hostile({700, 300.0 + 100 * i}, i));
    // The positions are copied before the migration, because references into the enemy list might
    // not outlast it.
    const std::vector<Vec2> before = {g.world.enemies[0].pos, g.world.enemies[1].pos};
    PilotRivals::migrate(g.world, g.run, g.rng, *g.crew);
    ASSERT_EQ(g.world.enemies.size(), 2u) << "two rivals stay in Nightmare";
    EXPECT_EQ(g.world.enemies[0].pos, before[0]);

    Main& plain = stage_room(2);
    hold_waves();
    plain.spawn_enemy(EnemyKind::chaser, {900, 300});
    // Gives the ordinary map the same wave total as a battle field, so that only the map can be
    // what spares the chaser.
    plain.run.waves_total = 3;
    PilotRivals::migrate(plain.world, plain.run, plain.rng, *plain.crew);
    ASSERT_EQ(plain.world.enemies.size(), 1u);
    EXPECT_FALSE(is_rival(plain.world.enemies.front())) << "not a battle map";
}

TEST_F(PilotRivalsInRun, AQueueAloneBringsRivalsAtTheDefaultAnchorClearOfCover) {
    Main& g = battle_room(1, "nightmare");
    // The wall spans x 980 to 1020 and y 360 to 400. It covers the first rival's place, so that
    // one has to be moved, while the second stands 60 further along y and keeps its exact spot.
    g.world.walls = {{980, 360, 40, 40}};  // on the default anchor
    g.world.wave_spawn_queue.push_back(WaveSpawn{});
    PilotRivals::migrate(g.world, g.run, g.rng, *g.crew);
    ASSERT_EQ(g.world.enemies.size(), 2u);
    EXPECT_TRUE(std::all_of(g.world.enemies.begin(), g.world.enemies.end(), is_rival));
    for (const Enemy& enemy : g.world.enemies)
        EXPECT_FALSE(g.inside_wall(enemy.pos, PilotRivals::WALL_CLEARANCE));
    EXPECT_EQ(g.world.enemies[1].pos, (PilotRivals::DEFAULT_ANCHOR + Vec2{0, 60}));
}

// ---- The rival's turn, driven through the wing's hostile brain ----

class RivalBrain : public EnemiesFixture {
protected:
    // A rival 400 units right of the ship, its first special and dash far off, so that each
    // test starts the one clock it looks at.
    Enemy& rival(int variant, const char* difficulty = "normal") {
        // Opens a new run on each call, so the cases in a loop do not inherit one another's state.
        Main& g = open_run(difficulty);
        g.ship.player = {400, 380};
        // Later tests count bullets and hazards, so the lists must hold nothing but what the rival
        // adds.
        g.world.bullets.clear();
        g.world.hazards.clear();
        Enemy& enemy = g.crew->spawn_hostile({800, 380}, variant);
        // Has to come before the clocks are set, since it writes its own, such as a shot timer of
        // 1.0.
        PilotRivals::configure(g.run, enemy);
        enemy.extra.set("rival_ability", 10.0);
        enemy.extra.set("rival_dash", 10.0);
        enemy.timer = 10.0;
        return enemy;
    }
    // Works out direction and distance afresh from the ship's present place and hands back the
    // motion without applying it, so the tests can compare positions against a rival that this
    // helper does not move.
    Vec2 step(Enemy& enemy, double dt) {
        const Vec2 offset = game().ship.player - enemy.pos;
        return game().crew->hostile_motion(enemy, dt, offset.normalized(), offset.length());
    }
    static double clock(const Enemy& enemy, const char* key) { return enemy.extra.get(key)->as_float(); }
    // The sine of the weave is 0 at this frame clock, 1 at a quarter turn later.
    static double weave_clock(int variant, double phase = 0.0) { return (phase - variant) / 1.7; }
};

TEST_F(RivalBrain, ADueDashIsAGuardedSidestepAlternatingWithTheSpecials) {
    // The sidestep mixes the direction to the ship with its side in equal parts, and the side
    // flips with the parity of pattern_step. That counter advances when a special strikes, so two
    // dashes between specials would go the same way.
    const struct {
        const char* difficulty;
        int pattern_step;
        Vec2 sidestep;  // the ship is straight to the left
        double next_dash;
    } cases[] = {
        {"normal", 0, {-1, 1}, 5.0},
        {"normal", 1, {-1, -1}, 5.0},
        {"nightmare", 2, {-1, 1}, 3.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " step " + std::to_string(c.pattern_step));
        Enemy& enemy = rival(0, c.difficulty);
        enemy.pattern_step = c.pattern_step;
        // The step of 0.016 carries this clock past zero. The dash, guard and cooldown are then
        // set to their full values, with the overshoot of 0.006 not taken off.
        enemy.extra.set("rival_dash", 0.01);
        const Vec2 motion = step(enemy, 0.016);
        const Vec2 aim = c.sidestep.normalized();
        EXPECT_NEAR(enemy.locked_aim.distance_to(aim), 0.0, 1e-12);
        EXPECT_NEAR(motion.distance_to(aim * 580.0), 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(clock(enemy, "rival_dash_left"), 0.24);
        EXPECT_DOUBLE_EQ(clock(enemy, "rival_guard"), 0.18);
        EXPECT_DOUBLE_EQ(clock(enemy, "rival_dash"), c.next_dash);
    }
}

TEST_F(RivalBrain, TheGuardEndsBeforeTheDash) {
    Main& g = game();
    Enemy& enemy = rival(1);
    enemy.extra.set("rival_dash", 0.0);
    step(enemy, 0.01);
    const double hull = enemy.hp, shield = enemy.shield;
    // Far more than the shield of 160 could absorb, so an unguarded hit would be plain to see.
    g.damage_enemy(enemy, 500.0);
    EXPECT_EQ(enemy.hp, hull) << "guarded: nothing but the flash";
    EXPECT_EQ(enemy.shield, shield);
    EXPECT_GT(enemy.flash, 0.0);

    // These steps take 0.19 from both clocks: the guard of 0.18 stops at 0, while the dash of 0.24
    // has 0.05 left. That gap is where the rival still races along but can be hurt.
    for (int i = 0; i < 19; ++i) step(enemy, 0.01);  // 0.2 s into the dash
    EXPECT_EQ(clock(enemy, "rival_guard"), 0.0);
    EXPECT_GT(clock(enemy, "rival_dash_left"), 0.0) << "still dashing";
    EXPECT_NEAR(step(enemy, 0.01).length(), 580.0, 1e-9);
    g.damage_enemy(enemy, 500.0);
    // The sum is compared, so it does not matter how the damage splits between shield and hull.
    EXPECT_LT(enemy.shield + enemy.hp, hull + shield) << "the guard is over";

    // After the step above 0.04 of the dash is left, and five steps use it up with some room for
    // rounding.
    for (int i = 0; i < 5; ++i) step(enemy, 0.01);
    EXPECT_EQ(clock(enemy, "rival_dash_left"), 0.0);
    EXPECT_LT(step(enemy, 0.01).length(), 580.0) << "the dash is over";
}

TEST_F(RivalBrain, TheSpecialChargesOnItsCooldownThenStrikes) {
    const struct {
        const char* difficulty;
        double every, charge;
    } cases[] = {{"normal", 7.5, 0.9}, {"nightmare", 5.0, 0.65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Main& g = game();
        Enemy& enemy = rival(1, c.difficulty);
        // Brings the special due within the next step. The cooldown restarts when the charge
        // begins and not when it strikes, so the charging time counts towards it.
        enemy.extra.set("rival_ability", 0.05);
        step(enemy, 0.1);
        EXPECT_EQ(enemy.attack_name, "MINES");
        EXPECT_DOUBLE_EQ(enemy.cast, c.charge);
        EXPECT_DOUBLE_EQ(clock(enemy, "rival_ability"), c.every);
        EXPECT_EQ(enemy.locked_pos, g.ship.player);

        enemy.timer = 0.0;           // a shot due while charging waits
        g.ship.player = {400, 200};  // the mines stay where the ship was
        Vec2 motion;
        double charged = 0.0;
        // 0.9 takes about 18 steps and 0.65 about 13. Rounding may cost one more, hence the
        // tolerance of a full step below. The hazards have to stay empty until the step in which
        // the cast runs out.
        while (enemy.cast > 0.0) {
            motion = step(enemy, 0.05);
            charged += 0.05;
            if (enemy.cast > 0.0) {
                EXPECT_TRUE(g.world.hazards.empty());
            }
        }
        EXPECT_NEAR(charged, c.charge, 0.05 + 1e-9);
        EXPECT_NEAR(motion.length(), 60.0, 1e-9) << "it creeps while charging";
        EXPECT_TRUE(g.world.bullets.empty());
        EXPECT_EQ(enemy.pattern_step, 1);
        ASSERT_EQ(g.world.hazards.size(), 3u);
        // One mine lies 65 to either side of the locked point {400, 380} and one 65 along y from
        // it. Following the moved ship would centre them on y 200.
        const Vec2 mines[] = {{335, 380}, {465, 380}, {400, 445}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(g.world.hazards[i].pos, mines[i]) << i;
            EXPECT_EQ(g.world.hazards[i].radius, 43.0);
            EXPECT_EQ(g.world.hazards[i].delay, 0.8);
            EXPECT_EQ(g.world.hazards[i].damage, 20.0);
        }
        step(enemy, 0.01);
        EXPECT_EQ(g.world.bullets.size(), 2u) << "the waiting shot goes once the special is spent";
    }
}

TEST_F(RivalBrain, ThePulseRingsTheRival) {
    Main& g = game();
    Enemy& enemy = rival(0);
    // Skips the charge: a cast of 0.01 runs out in the next step and releases the special that
    // belongs to the variant.
    enemy.cast = 0.01;
    step(enemy, 0.02);
    ASSERT_EQ(g.world.bullets.size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        const Bullet& round = g.world.bullets[i];
        EXPECT_EQ(round.pos, enemy.pos);
        // The fourteen rounds share the full circle evenly, about 25.7 degrees apart, beginning
        // along the x axis.
        EXPECT_NEAR(round.vel.distance_to(Vec2::from_angle(i * 2 * std::numbers::pi / 14) * 290.0), 0.0,
                    1e-9);
        EXPECT_EQ(round.damage, 12.0);
        EXPECT_FALSE(round.friendly);
    }
    ASSERT_EQ(g.world.hazards.size(), 1u);
    EXPECT_EQ(g.world.hazards[0].pos, enemy.pos);
    EXPECT_EQ(g.world.hazards[0].radius, 110.0);
    EXPECT_EQ(g.world.hazards[0].delay, 0.45);
    EXPECT_EQ(g.world.hazards[0].damage, 18.0);
}

TEST_F(RivalBrain, RepairStopsAtTheMaxima) {
    const struct {
        const char* label;
        double hull_share, shield;
        double expected_hull_share, expected_shield;
    } cases[] = {
        {"full hull", 1.0, 10.0, 1.0, 60.0},
        {"worn down", 0.5, 0.0, 0.56, 50.0},
        {"shield near full", 0.97, 150.0, 1.0, 160.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Enemy& enemy = rival(2);
        ASSERT_EQ(enemy.max_shield, 220.0);
        // Lowered because with 220 a shield of 150 would only rise to 200 and the limit would go
        // untested.
        enemy.max_shield = 160.0;
        enemy.hp = enemy.max_hp * c.hull_share;
        enemy.shield = c.shield;
        enemy.cast = 0.01;
        step(enemy, 0.02);
        EXPECT_NEAR(enemy.hp, enemy.max_hp * c.expected_hull_share, 1e-9);
        EXPECT_DOUBLE_EQ(enemy.shield, c.expected_shield);
    }
}

TEST_F(RivalBrain, DisksPastTheHazardBudgetAreSkipped) {
    Main& g = game();
    Enemy& enemy = rival(1);
    // Leaves one free place for a special that lays three mines.
    g.world.hazards.assign(World::HAZARD_LIMIT - 1, Hazard{});
    enemy.cast = 0.01;
    step(enemy, 0.02);
    EXPECT_EQ(g.world.hazards.size(), World::HAZARD_LIMIT) << "the first mine fits, the other two do not";
    // The special counts as spent even though part of it was dropped.
    EXPECT_EQ(enemy.pattern_step, 1);
}

TEST_F(RivalBrain, AimedFireByVariant) {
    const struct {
        int variant;
        const char* difficulty;
        std::size_t rounds;
        double damage, reload;
    } cases[] = {
        {0, "normal", 1, 11, 0.8},    {1, "normal", 2, 13, 1.1},      {2, "normal", 2, 15, 1.1},
        {0, "nightmare", 1, 11, 0.6}, {2, "nightmare", 2, 15, 0.825},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " " + std::to_string(c.variant));
        Main& g = game();
        Enemy& enemy = rival(c.variant, c.difficulty);
        enemy.timer = 0.0;
        step(enemy, 0.01);
        ASSERT_EQ(g.world.bullets.size(), c.rounds);
        EXPECT_NEAR(enemy.timer, c.reload, 1e-12);
        const double speed = 390.0 * (g.nightmare() ? 1.15 : 1.0);
        for (std::size_t i = 0; i < c.rounds; ++i) {
            const Bullet& round = g.world.bullets[i];
            // A single round flies straight at the ship; a pair spreads 0.08 radians, about 4.6
            // degrees, to either side.
            const double turn = c.rounds == 1 ? 0.0 : (i == 0 ? -0.08 : 0.08);
            EXPECT_EQ(round.pos, (Vec2{772, 380})) << "28 units out towards the ship";
            EXPECT_NEAR(round.vel.distance_to(Vec2{-1, 0}.rotated(turn) * speed), 0.0, 1e-9);
            EXPECT_EQ(round.damage, c.damage);
        }
    }
}

TEST_F(RivalBrain, StrafesAtItsRange) {
    const struct {
        int variant;
        const char* difficulty;
        double distance, weave_phase;
        Vec2 expected;  // the ship is to the left: (-1, 0), its side (0, 1)
    } cases[] = {
        {0, "normal", 400, 0, {-205, 0}},
        {1, "normal", 400, 0, {-165, 0}},
        {1, "nightmare", 400, 0, {-198, 0}},
        {2, "normal", 100, 0, {82.5, 0}},
        {0, "normal", 200, 0, {-0.15 * 205, 0}},
        {0, "normal", 400, std::numbers::pi / 2, Vec2{-1, 0.8}.normalized() * 205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " " + std::to_string(c.variant) + " at " +
                     std::to_string(c.distance));
        Main& g = game();
        Enemy& enemy = rival(c.variant, c.difficulty);
        g.clock_time = weave_clock(c.variant, c.weave_phase);
        // The distance is passed in directly, so the range can vary without moving the rival or
        // the ship.
        const Vec2 motion = g.crew->hostile_motion(enemy, 0.01, {-1, 0}, c.distance);
        EXPECT_NEAR(motion.distance_to(c.expected), 0.0, 1e-6);
    }
}

// In the enemy tick: neither the neighbour 20 units away nor the pursuit rule bends the
// sidestep, and once it is over the rival heads for the ship again.
TEST_F(RivalBrain, AMidDashRivalKeepsItsLineThenTurnsToTheShip) {
    for (const char* difficulty : {"normal", "nightmare"})
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(std::string(difficulty) + " " + std::to_string(variant));
            Main& g = game();
            // Only the id is kept, because placing another enemy can grow the list and invalidate
            // references into it.
            const RecordId id = rival(variant, difficulty).id;
            place(EnemyKind::chaser, {800, 400});
            const Vec2 sidestep = Vec2{-1, 1}.normalized();
            // Starts the sidestep in mid-course by writing its clock and direction, without
            // waiting for a dash to fall due.
            enemy(id).extra.set("rival_dash_left", 0.2);
            enemy(id).locked_aim = sidestep;
            g.update_enemies(0.016);
            // A cross product of 0 means that the velocity lies on the sidestep's line; the
            // positive dot product then rules out the opposite direction.
            EXPECT_NEAR(enemy(id).velocity.normalized().cross(sidestep), 0.0, 1e-12);
            EXPECT_GT(enemy(id).velocity.dot(sidestep), 0.0);
            // 20 * 0.016 = 0.32 seconds, enough to use up the dash of 0.2 and leave time to turn.
            for (int i = 0; i < 20; ++i) g.update_enemies(0.016);
            EXPECT_EQ(clock(enemy(id), "rival_dash_left"), 0.0);
            const Vec2 to_ship = (g.ship.player - enemy(id).pos).normalized();
            // The heading must be within 22.5 degrees of the ship, which leaves some room for the
            // weave.
            EXPECT_GT(enemy(id).velocity.normalized().dot(to_ship), std::cos(std::numbers::pi / 8));
        }
}

}  // namespace
