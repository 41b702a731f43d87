// The run's ability and its deployables: cooldown, effects, mines and the turret.

#include <gtest/gtest.h>

#include "enemies_fixture.hpp"
#include "progression/cosmetics.hpp"

namespace {
// Adding the bool counts a friendly round as 1 and a hostile one as 0, so tests can check the
// player's own fire while hostile rounds share the same list.
std::size_t friendly_rounds(const Main& g) {
    std::size_t count = 0;
    for (const Bullet& b : g.world.bullets) count += b.friendly;
    return count;
}
}  // namespace

class AbilityPulse : public EnemiesFixture {
protected:
    // The ability is written straight into the run, and a zero timer makes it ready at once. The
    // ship stands at a fixed spot facing right, so an offset such as {160, 0} is both straight
    // ahead and exactly 160 units away.
    Main& with_ability(const std::string& ability, double cooldown = 5.0) {
        Main& g = game();
        g.run.run_ability = ability;
        g.ship.pulse_cooldown = cooldown;
        g.ship.pulse_timer = 0.0;
        g.ship.player = {640, 380};
        g.ship.facing = {1, 0};
        return g;
    }
};

// The second call comes with 3.6 s still on the timer, so it must be refused and leave the single
// mine alone.
TEST_F(AbilityPulse, MinesTwiceInARowDropOneMineAndWaitTheCooldown) {
    Main& g = with_ability("mines", 3.6);
    g.activate_pulse();
    g.activate_pulse();
    ASSERT_EQ(g.world.deployables.size(), 1u);
    EXPECT_EQ(g.world.deployables[0].kind, DeployableKind::mine);
    EXPECT_DOUBLE_EQ(g.ship.pulse_timer, 3.6);
}

// Each refusal is isolated: the first call has a zero timer, so just the pause can stop it, and
// the second is back in play with 0.5 s left, so just the cooldown can.
TEST_F(AbilityPulse, NothingOutsidePlayOrWhileCoolingDown) {
    Main& g = with_ability("mines");
    g.state = Screen::paused;
    g.activate_pulse();
    g.state = Screen::playing;
    g.ship.pulse_timer = 0.5;
    g.activate_pulse();
    EXPECT_TRUE(g.world.deployables.empty());
}

// Mines land at x = 200, 300, 400 and 500 with room for three. The one at 200 has to go, which
// leaves 300 at the front (oldest) and 500 at the back.
TEST_F(AbilityPulse, AFourthMineReplacesTheOldest) {
    Main& g = with_ability("mines");
    for (int i = 0; i < 4; ++i) {
        g.ship.player = {200.0 + 100 * i, 380};
        // Without this reset the cooldown would refuse the later mines and the limit would not be
        // reached.
        g.ship.pulse_timer = 0.0;
        g.activate_pulse();
    }
    ASSERT_EQ(g.world.deployables.size(), 3u);
    EXPECT_EQ(g.world.deployables.front().pos, (Vec2{300, 380}));
    EXPECT_EQ(g.world.deployables.back().pos, (Vec2{500, 380}));
}

TEST_F(AbilityPulse, MineArmsThenBlowsUpAChaser) {
    Main& g = with_ability("mines");
    g.activate_pulse();
    // The enemy is followed by its id, because the blast removes its record and a reference to it
    // would no longer be valid.
    const RecordId id = place(EnemyKind::chaser, g.ship.player + Vec2{40, 0});
    const std::int64_t wallet = g.cosmetics->wallet;
    g.update_deployables(0.1);
    EXPECT_NE(g.world.find_enemy(id), nullptr) << "a mine still arming cannot go off";
    ASSERT_EQ(g.world.deployables.size(), 1u);
    // The mine has now aged 0.6 s in total, which is past its arming time, so it goes off, is used
    // up and the kill pays 3 into the wallet.
    g.update_deployables(0.5);
    EXPECT_EQ(g.world.find_enemy(id), nullptr);
    EXPECT_TRUE(g.world.deployables.empty());
    EXPECT_EQ(g.cosmetics->wallet, wallet + 3);
}

TEST_F(AbilityPulse, TurretFiresAtTheNearestEnemyAndExpires) {
    Main& g = with_ability("turret");
    g.activate_pulse();
    place(EnemyKind::gunner, g.ship.player + Vec2{150, 0});
    g.update_deployables(0.01);
    EXPECT_EQ(friendly_rounds(g), 1u);
    // This step outlasts the turret: the rig test's 12.5 s is a life of 10 s scaled by 1.25.
    g.update_deployables(11.0);
    EXPECT_TRUE(g.world.deployables.empty());
}

// One mine is far below the limit of three, so it is the turret that removes it and not the mine
// limit. The turret starts out aimed where the ship faces.
TEST_F(AbilityPulse, TurretReplacesEveryEarlierDeployable) {
    Main& g = with_ability("mines");
    g.activate_pulse();
    g.run.run_ability = "turret";
    g.ship.pulse_timer = 0.0;
    g.activate_pulse();
    ASSERT_EQ(g.world.deployables.size(), 1u);
    EXPECT_EQ(g.world.deployables[0].kind, DeployableKind::turret);
    EXPECT_EQ(g.world.deployables[0].aim, g.ship.facing);
}

TEST_F(AbilityPulse, TurretRoundCarriesTheGuestsTintAndOwner) {
    Main& g = with_ability("turret");
    g.activate_pulse();
    // Tint and owner are changed on the deployable after it was placed, so the round can get them
    // from the turret alone and not from the ship.
    g.world.deployables[0].tint = "ff4949";
    g.world.deployables[0].coop_owner = 1;
    place(EnemyKind::gunner, g.ship.player + Vec2{150, 0});
    g.update_deployables(0.01);
    ASSERT_EQ(g.world.bullets.size(), 1u);
    EXPECT_EQ(g.world.bullets[0].tint, "ff4949");
    EXPECT_EQ(g.world.bullets[0].coop_owner, 1);
}

TEST_F(AbilityPulse, NewRoomRemovesDeployables) {
    Main& g = with_ability("turret");
    g.activate_pulse();
    g.make_room();
    EXPECT_TRUE(g.world.deployables.empty());
}

// The two chargers bracket the scaled reach: 160 units is inside it and 180 is outside. Expected
// damage is 38 * 1.25 = 47.5 less the target's armor share, and the push moves the charger from
// 160 to 210.
TEST_F(AbilityPulse, RigScalesPulseReachDamageAndTurretLife) {
    Main& g = with_ability("pulse");
    g.run.rig_mods.set("power", Value(1.25));
    g.run.rig_mods.set("range", Value(1.2));
    g.run.rig_mods.set("deploy", Value(1.25));
    const RecordId charger = place(EnemyKind::charger, g.ship.player + Vec2{160, 0});
    const RecordId beyond = place(EnemyKind::charger, g.ship.player + Vec2{0, 180});
    const double hull = enemy(charger).hp;
    g.activate_pulse();
    EXPECT_NEAR(hull - enemy(charger).hp, 47.5 * (1.0 - enemy(charger).armor), 1e-9);
    EXPECT_NEAR(enemy(charger).pos.distance_to(g.ship.player), 210.0, 1e-6) << "pushed 50 units away";
    EXPECT_EQ(enemy(beyond).hp, enemy(beyond).max_hp);

    // The chargers are cleared so the gunner at 400 units is the turret's one target. The rig then
    // gives a life of 10 * 1.25 = 12.5 and round damage of 16 * 1.25 = 20.
    g.world.enemies.clear();
    g.run.run_ability = "turret";
    g.ship.pulse_timer = 0.0;
    g.activate_pulse();
    EXPECT_DOUBLE_EQ(g.world.deployables[0].life, 12.5);
    place(EnemyKind::gunner, g.ship.player + Vec2{400, 0});
    g.update_deployables(0.01);
    ASSERT_EQ(friendly_rounds(g), 1u);
    EXPECT_DOUBLE_EQ(g.world.bullets[0].damage, 20.0);
}

// Of three rounds, just the hostile one at 100 units is cleared. The hostile one at 200 is out of
// reach and the friendly one at 100 is spared, so two remain, one of them friendly.
TEST_F(AbilityPulse, PulseClearsNearHostileRoundsAndShieldsTheShip) {
    Main& g = with_ability("pulse");
    g.add_bullet(g.ship.player + Vec2{100, 0}, {-1, 0}, false, 10.0);
    g.add_bullet(g.ship.player + Vec2{200, 0}, {-1, 0}, false, 10.0);
    g.add_bullet(g.ship.player + Vec2{100, 0}, {1, 0}, true, 10.0);
    g.activate_pulse();
    EXPECT_EQ(g.world.bullets.size(), 2u);
    EXPECT_EQ(friendly_rounds(g), 1u);
    EXPECT_GE(g.ship.invulnerable, 0.25);
    EXPECT_DOUBLE_EQ(g.ship.pulse_ring, 0.4);
}

// The scrambler clears a round at 250 units, farther than the pulse reaches, and moves the chaser
// from 100 to 180 units without touching its hull.
TEST_F(AbilityPulse, ScramblerPushesWithoutDamage) {
    Main& g = with_ability("scrambler");
    const RecordId near = place(EnemyKind::chaser, g.ship.player + Vec2{100, 0});
    g.add_bullet(g.ship.player + Vec2{250, 0}, {-1, 0}, false, 10.0);
    g.activate_pulse();
    EXPECT_TRUE(g.world.bullets.empty());
    EXPECT_NEAR(enemy(near).pos.distance_to(g.ship.player), 180.0, 1e-6);
    EXPECT_EQ(enemy(near).hp, enemy(near).max_hp);
}

TEST_F(AbilityPulse, ShardFanFiresNineShortLivedRounds) {
    Main& g = with_ability("shardfan");
    g.activate_pulse();
    ASSERT_EQ(friendly_rounds(g), 9u);
    for (const Bullet& round : g.world.bullets) {
        EXPECT_DOUBLE_EQ(round.life, 0.8);
        EXPECT_DOUBLE_EQ(round.damage, 12.0 * g.ability_power());
    }
    // The ship faces along angle 0, so these angles are the fan's own edges: rounds are added from
    // -0.64 to 0.64 radians.
    EXPECT_NEAR(g.world.bullets.front().vel.normalized().angle(), -0.64, 1e-9);
    EXPECT_NEAR(g.world.bullets.back().vel.normalized().angle(), 0.64, 1e-9);
}

// A use at full hull must leave the timer at zero. That is why the second call works without a
// reset, and it starts the full cooldown once there are 50 points to repair.
TEST_F(AbilityPulse, NanitesRepairButSpendNothingAtFullHull) {
    Main& g = with_ability("nanites");
    g.ship.hull = g.ship.max_hull;
    g.activate_pulse();
    EXPECT_DOUBLE_EQ(g.ship.pulse_timer, 0.0);
    g.ship.hull = g.ship.max_hull - 50.0;
    g.activate_pulse();
    EXPECT_GT(g.ship.hull, g.ship.max_hull - 50.0);
    EXPECT_DOUBLE_EQ(g.ship.pulse_timer, g.ship.pulse_cooldown);
}

TEST_F(AbilityPulse, PausedRunFreezesDeployables) {
    Main& g = with_ability("mines");
    g.activate_pulse();
    const double life = g.world.deployables[0].life;
    g.state = Screen::paused;
    g.update_deployables(3.0);
    EXPECT_DOUBLE_EQ(g.world.deployables[0].life, life);
}
