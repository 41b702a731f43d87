/*
 * Steps a staged run by fixed time slices and checks what one world step does to movement,
 * dashing, aiming, firing, room clearing, the shield, the clocks and the cosmetic trail. Each test
 * sets the ship, run or world fields directly, then advances time through steps or step_world and
 * reads the same fields back. The arguments after the slice length are the movement input, then
 * fire and dash; step_world also takes the aim point. Only the playing state lets time act, so the
 * state set before a step decides whether anything may change.
 */
#include "world/upgrades.hpp"
#include "fixtures/full_arena.hpp"
#include "progression/cosmetics.hpp"
#include "run_fixture.hpp"

namespace {
class WorldStep : public RunFixture {
protected:
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called here before the room is
        // staged.
        RunFixture::SetUp();
        stage_room(1);
        open_arena();
    }
};
}  // namespace

TEST_F(WorldStep, DiagonalInputIsNoFasterThanStraight) {
    Main& g = game();
    g.ship.player = {400, 380};
    steps(1, TICK, {1, 1});
    // At 245 units a second one tick of 1/60 s covers about 4.08 units. Adding the two axes
    // without normalising would give about 5.77.
    EXPECT_NEAR(g.ship.player.distance_to({400, 380}), 245.0 / 60.0, 1e-9);
    EXPECT_NEAR(g.ship.visual_move.length(), 245.0, 1e-6);
}

TEST_F(WorldStep, HoldingLeftNeverLeavesTheArena) {
    Main& g = game();
    g.ship.player = {200, 380};
    // The limit is 90 units away, about 22 ticks at full speed, so most of these 60 ticks push
    // against it. Checking inside the loop catches an overshoot that a later tick would correct.
    for (int i = 0; i < 60; ++i) {
        steps(1, TICK, {-1, 0});
        ASSERT_GE(g.ship.player.x, 110.0);
    }
    EXPECT_DOUBLE_EQ(g.ship.player.x, 110.0);
}

TEST_F(WorldStep, ADashRunsItsTimersAndStopsShortOfCover) {
    Main& g = game();
    g.ship.player = {250, 380};
    // The cover's left edge is at x = 300 and the ship keeps 40 units of clearance, so 260 is the
    // furthest it may get. Starting at 250 leaves only 10 units for the dash.
    g.world.walls = {{300, 300, 40, 160}};
    // Cleared so that a positive value after the step can only come from the dash.
    g.ship.invulnerable = 0.0;
    steps(1, TICK, {1, 0}, false, true);
    EXPECT_GT(g.ship.dash_left, 0.0);
    EXPECT_GT(g.ship.invulnerable, 0.0);
    EXPECT_GT(g.ship.dash_timer, 0.0);
    EXPECT_EQ(g.ship.dash_direction, (Vec2{1, 0}));
    for (int i = 0; i < 20; ++i) {
        steps(1, TICK, {1, 0});
        ASSERT_LE(g.ship.player.x, 260.0);
        ASSERT_FALSE(g.inside_wall(g.ship.player, 40.0));
    }
}

TEST_F(WorldStep, ADashWithoutMovementGoesAlongTheAim) {
    Main& g = game();
    g.ship.player = {600, 380};
    // With no movement input the dash takes its direction from the aim, 300 units straight up,
    // which normalises to {0, -1}.
    g.step_world(TICK, {}, g.ship.player + Vec2{0, -300}, false, true);
    EXPECT_EQ(g.ship.facing, (Vec2{0, -1}));
    EXPECT_EQ(g.ship.dash_direction, (Vec2{0, -1}));
    EXPECT_LT(g.ship.player.y, 380.0);
}

TEST_F(WorldStep, TheAimTurnsTheShipOnlyBeyondTheDeadZone) {
    Main& g = game();
    g.ship.player = {600, 380};
    // This offset is about 1.7 units long and leaves the facing at its starting {1, 0}, while 50
    // units turns the ship. The dead zone ends somewhere between the two.
    g.step_world(TICK, {}, g.ship.player + Vec2{1.2, 1.2}, false, false);
    EXPECT_EQ(g.ship.facing, (Vec2{1, 0}));
    g.step_world(TICK, {}, g.ship.player + Vec2{0, 50}, false, false);
    EXPECT_EQ(g.ship.facing, (Vec2{0, 1}));
}

TEST_F(WorldStep, EveryStateButPlayingFreezesTheRun) {
    for (const char* frozen : {"paused", "upgrade", "dead", "menu"}) {
        Main& g = stage_room(4);
        hold_waves();
        g.spawn_wave();
        g.state = *screen_named(frozen);
        const Vec2 at = g.ship.player;
        const double elapsed = g.run.elapsed, room_clock = g.run.level_seconds,
                     countdown = g.run.stalker_wave_timer;
        const std::size_t rounds = g.world.bullets.size();
        // Movement, fire and dash are all held, so a state that let any input through would show
        // as a new position or an extra round.
        steps(30, TICK, {1, 0}, true, true);
        EXPECT_EQ(g.ship.player, at) << frozen;
        EXPECT_EQ(g.world.bullets.size(), rounds) << frozen;
        EXPECT_EQ(g.run.elapsed, elapsed) << frozen;
        EXPECT_EQ(g.run.level_seconds, room_clock) << frozen;
        EXPECT_EQ(g.run.stalker_wave_timer, countdown) << frozen;
    }
}

TEST_F(WorldStep, HeldFireShootsOncePerCooldownInWholeTicks) {
    Main& g = game();
    const RecordId before = g.world.next_record_id;
    // A wait of 0.22 s is 13.2 ticks, rounded up to 14, so shots fall on ticks 1, 15 and 29 and
    // the next would be on 43. Record ids are counted instead of rounds because an id stays used
    // after its round is gone.
    steps(35, TICK, {}, true);
    EXPECT_EQ(g.world.next_record_id - before, 3u) << "0.22 s between shots is every 14 ticks";
}

TEST_F(WorldStep, AnEmptyLastWaveIsClearedAndAnnouncedInOneStep) {
    Main& g = game();
    // Setting the last wave with no enemies present makes the room finished without a fight.
    g.run.wave = g.run.waves_total;
    g.ship.hull = 50.0;
    steps(1, 0.01);
    EXPECT_TRUE(g.run.clear_announced);
    EXPECT_TRUE(g.run.level_paid);
    EXPECT_DOUBLE_EQ(g.ship.hull, 58.0) << "the clear heals 8 after the bonus read the hull";
    EXPECT_EQ(g.banner_time, 999.0);
    EXPECT_TRUE(g.room_cleared());
}

TEST_F(WorldStep, AStepThatEndsTheShieldWaitRegeneratesForItsWholeLength) {
    Main& g = game();
    g.apply_upgrade(Upgrades::SHIELD_MATRIX);
    g.apply_upgrade(Upgrades::RAPID_RECHARGE);
    g.apply_upgrade(Upgrades::SHIELD_RECOVERY);
    g.ship.invulnerable = 0.0;
    g.take_damage(30.0);
    EXPECT_DOUBLE_EQ(g.ship.shield, 0.0);
    EXPECT_DOUBLE_EQ(g.ship.shield_delay, 4.5);
    // The whole 4.5 s wait ends inside this single step. If only the time left after the wait
    // counted, that would be 0 s and the shield would stay empty.
    steps(1, 4.5);
    EXPECT_DOUBLE_EQ(g.ship.shield, 30.0);
}

TEST_F(WorldStep, TheRoomClockStopsOnceTheRoomIsPaid) {
    Main& g = game();
    steps(4, QUARTER);
    EXPECT_DOUBLE_EQ(g.run.level_seconds, 1.0);
    g.run.wave = g.run.waves_total;
    steps(1, QUARTER);
    const double paid_at = g.run.level_seconds;
    steps(4, QUARTER);
    EXPECT_EQ(g.run.level_seconds, paid_at);
    // The room clock stopped, but the run clock counts all nine quarter-second steps: 9 x 0.25 =
    // 2.25.
    EXPECT_DOUBLE_EQ(g.run.elapsed, 2.25);
}

// The step used to look for a finished run only once, after the pickups, so a repair could
// land on a ship already destroyed by a round in the same step.
TEST_F(WorldStep, NothingActsOnTheRunAfterTheShipDies) {
    Main& g = game();
    g.ship.player = {400, 380};
    g.ship.hull = 5.0;
    g.ship.invulnerable = 0.0;
    // Less than one tick, so a wave would be due in this very step if the ship lived.
    g.run.wave_wait = 0.001;
    // The repair lies on the ship itself, so distance cannot be the reason it stays uncollected.
    g.world.pickups = {Pickup{g.ship.player, 14.0}};
    g.add_bullet({430, 380}, {-1, 0}, false, 10.0, 600);
    steps(1, TICK);
    EXPECT_EQ(g.state, Screen::dead);
    EXPECT_EQ(g.ship.hull, 0.0);
    EXPECT_EQ(g.world.pickups.size(), 1u) << "the repair was not collected by a wreck";
    EXPECT_EQ(g.run.wave, 0) << "no wave started after the death";
}

TEST_F(WorldStep, StepsAtEveryBudgetKeepTheWorldWithinItsBudgets) {
    Main& g = game();
    scenes::full_arena(g);
    // These confirm that the scene really fills each budget. Without them the upper bounds below
    // could pass on a half-empty world.
    ASSERT_EQ(g.world.enemies.size(), World::ENEMY_LIMIT);
    ASSERT_EQ(g.world.bullets.size(), World::HOSTILE_ROUND_LIMIT);
    ASSERT_EQ(g.world.particles.size(), Particles::LIMIT);
    ASSERT_EQ(g.world.shard_drops.size(), DamageRewards::SHARD_DROP_LIMIT);
    ASSERT_EQ(g.world.hazards.size(), World::HAZARD_LIMIT);
    for (int i = 0; i < 60; ++i) {
        g.step_world(TICK, {0.3, 0.2}, {900, 380}, true, false);
        // Any other state would freeze the world, and the remaining ticks would then prove nothing
        // about the budgets.
        ASSERT_EQ(g.state, Screen::playing);
        ASSERT_LE(g.world.particles.size(), Particles::LIMIT);
    }
    EXPECT_EQ(g.world.enemies.size(), World::ENEMY_LIMIT);
    EXPECT_LE(g.world.hazards.size(), World::HAZARD_LIMIT);
}

// The equipped trail follows the ship while the world steps, and freezes with it.
TEST_F(WorldStep, TheEquippedTrailFollowsTheShipOnlyWhileItPlays) {
    Main& g = game();
    g.cosmetics->equipped["trail"] = "comet";
    g.ship.player = {300, 380};
    steps(20, TICK, {1, 0});
    ASSERT_GE(g.world.cosmetic_trail.size(), 2u);
    // The ship moves right, so an older point has the smaller x.
    EXPECT_LT(g.world.cosmetic_trail.front().pos.x, g.world.cosmetic_trail.back().pos.x) << "oldest first";
    const std::size_t played = g.world.cosmetic_trail.size();
    g.state = Screen::paused;
    steps(20, TICK, {1, 0});
    EXPECT_EQ(g.world.cosmetic_trail.size(), played);
    g.state = Screen::playing;
    g.cosmetics->equipped["trail"] = "none";
    // One played step with no trail equipped is enough to drop the points already laid. The state
    // has to be playing again first, because a frozen step leaves them alone.
    steps(1, TICK, {1, 0});
    EXPECT_TRUE(g.world.cosmetic_trail.empty());
}
