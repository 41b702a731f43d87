#include "fixtures/full_arena.hpp"
#include "run_fixture.hpp"

namespace {
class WorldStep : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        stage_room(1);
        open_arena();
    }
};
}  // namespace

TEST_F(WorldStep, DiagonalInputIsNoFasterThanStraight) {
    Main& g = game();
    g.player = {400, 380};
    steps(1, TICK, {1, 1});
    EXPECT_NEAR(g.player.distance_to({400, 380}), 245.0 / 60.0, 1e-9);
    EXPECT_NEAR(g.visual_move.length(), 245.0, 1e-6);
}

TEST_F(WorldStep, HoldingLeftNeverLeavesTheArena) {
    Main& g = game();
    g.player = {200, 380};
    for (int i = 0; i < 60; ++i) {
        steps(1, TICK, {-1, 0});
        ASSERT_GE(g.player.x, 110.0);
    }
    EXPECT_DOUBLE_EQ(g.player.x, 110.0);
}

TEST_F(WorldStep, ADashRunsItsTimersAndStopsShortOfCover) {
    Main& g = game();
    g.player = {250, 380};
    g.walls = {{300, 300, 40, 160}};
    g.invulnerable = 0.0;
    steps(1, TICK, {1, 0}, false, true);
    EXPECT_GT(g.dash_left, 0.0);
    EXPECT_GT(g.invulnerable, 0.0);
    EXPECT_GT(g.dash_timer, 0.0);
    EXPECT_EQ(g.dash_direction, (Vec2{1, 0}));
    for (int i = 0; i < 20; ++i) {
        steps(1, TICK, {1, 0});
        ASSERT_LE(g.player.x, 260.0);
        ASSERT_FALSE(g.inside_wall(g.player, 40.0));
    }
}

TEST_F(WorldStep, ADashWithoutMovementGoesAlongTheAim) {
    Main& g = game();
    g.player = {600, 380};
    g.step_world(TICK, {}, g.player + Vec2{0, -300}, false, true);
    EXPECT_EQ(g.facing, (Vec2{0, -1}));
    EXPECT_EQ(g.dash_direction, (Vec2{0, -1}));
    EXPECT_LT(g.player.y, 380.0);
}

TEST_F(WorldStep, TheAimTurnsTheShipOnlyBeyondTheDeadZone) {
    Main& g = game();
    g.player = {600, 380};
    g.step_world(TICK, {}, g.player + Vec2{1.2, 1.2}, false, false);
    EXPECT_EQ(g.facing, (Vec2{1, 0}));
    g.step_world(TICK, {}, g.player + Vec2{0, 50}, false, false);
    EXPECT_EQ(g.facing, (Vec2{0, 1}));
}

TEST_F(WorldStep, EveryStateButPlayingFreezesTheRun) {
    for (const char* frozen : {"paused", "upgrade", "dead", "menu"}) {
        Main& g = stage_room(4);
        hold_waves();
        g.spawn_wave();
        g.state = frozen;
        const Vec2 at = g.player;
        const double elapsed = g.elapsed, room_clock = g.level_seconds, countdown = g.stalker_wave_timer;
        const std::size_t rounds = g.bullets.size();
        steps(30, TICK, {1, 0}, true, true);
        EXPECT_EQ(g.player, at) << frozen;
        EXPECT_EQ(g.bullets.size(), rounds) << frozen;
        EXPECT_EQ(g.elapsed, elapsed) << frozen;
        EXPECT_EQ(g.level_seconds, room_clock) << frozen;
        EXPECT_EQ(g.stalker_wave_timer, countdown) << frozen;
    }
}

TEST_F(WorldStep, HeldFireShootsOncePerCooldownInWholeTicks) {
    Main& g = game();
    const RecordId before = g.next_record_id;
    steps(35, TICK, {}, true);
    EXPECT_EQ(g.next_record_id - before, 3u) << "0.22 s between shots is every 14 ticks";
}

TEST_F(WorldStep, AnEmptyLastWaveIsClearedAndAnnouncedInOneStep) {
    Main& g = game();
    g.wave = g.waves_total;
    g.hull = 50.0;
    steps(1, 0.01);
    EXPECT_TRUE(g.clear_announced);
    EXPECT_TRUE(g.level_paid);
    EXPECT_DOUBLE_EQ(g.hull, 58.0) << "the clear heals 8 after the bonus read the hull";
    EXPECT_EQ(g.banner_time, 999.0);
    EXPECT_TRUE(g.room_cleared());
}

TEST_F(WorldStep, AStepThatEndsTheShieldWaitRegeneratesForItsWholeLength) {
    Main& g = game();
    g.apply_upgrade(10);
    g.apply_upgrade(15);
    g.apply_upgrade(16);
    g.invulnerable = 0.0;
    g.take_damage(30.0);
    EXPECT_DOUBLE_EQ(g.shield, 0.0);
    EXPECT_DOUBLE_EQ(g.shield_delay, 4.5);
    steps(1, 4.5);
    EXPECT_DOUBLE_EQ(g.shield, 30.0);
}

TEST_F(WorldStep, TheRoomClockStopsOnceTheRoomIsPaid) {
    Main& g = game();
    steps(4, QUARTER);
    EXPECT_DOUBLE_EQ(g.level_seconds, 1.0);
    g.wave = g.waves_total;
    steps(1, QUARTER);
    const double paid_at = g.level_seconds;
    steps(4, QUARTER);
    EXPECT_EQ(g.level_seconds, paid_at);
    EXPECT_DOUBLE_EQ(g.elapsed, 2.25);
}

// The step used to look for a finished run only once, after the pickups, so a repair could
// land on a ship already destroyed by a round in the same step.
TEST_F(WorldStep, NothingActsOnTheRunAfterTheShipDies) {
    Main& g = game();
    g.player = {400, 380};
    g.hull = 5.0;
    g.invulnerable = 0.0;
    g.wave_wait = 0.001;
    g.pickups = {Pickup{g.player, 14.0}};
    g.add_bullet({430, 380}, {-1, 0}, false, 10.0, 600);
    steps(1, TICK);
    EXPECT_EQ(g.state, "dead");
    EXPECT_EQ(g.hull, 0.0);
    EXPECT_EQ(g.pickups.size(), 1u) << "the repair was not collected by a wreck";
    EXPECT_EQ(g.wave, 0) << "no wave started after the death";
}

TEST_F(WorldStep, StepsAtEveryBudgetKeepTheWorldWithinItsBudgets) {
    Main& g = game();
    scenes::full_arena(g);
    ASSERT_EQ(g.enemies.size(), Main::ENEMY_LIMIT);
    ASSERT_EQ(g.bullets.size(), Main::HOSTILE_ROUND_LIMIT);
    ASSERT_EQ(g.particles.size(), Main::PARTICLE_LIMIT);
    ASSERT_EQ(g.shard_drops.size(), Main::SHARD_DROP_LIMIT);
    ASSERT_EQ(g.hazards.size(), Main::HAZARD_LIMIT);
    for (int i = 0; i < 60; ++i) {
        g.step_world(TICK, {0.3, 0.2}, {900, 380}, true, false);
        ASSERT_EQ(g.state, "playing");
        ASSERT_LE(g.particles.size(), Main::PARTICLE_LIMIT);
    }
    EXPECT_EQ(g.enemies.size(), Main::ENEMY_LIMIT);
    EXPECT_LE(g.hazards.size(), Main::HAZARD_LIMIT);
}
