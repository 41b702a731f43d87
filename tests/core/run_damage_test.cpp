/*
 * Checks how damage, healing, experience and shards move between the ship, its enemies and the run
 * totals. The fixture stages room 1, empties the arena and ends the ship's grace time, so a
 * changed number comes from the call under test. Tests then place a target just ahead, call the
 * game's methods directly and compare hull, wallet or list sizes with values worked out by hand.
 * Rig values have to be set after staging, since a new run puts the defaults back.
 */
#include <cmath>

#include "input/preferences.hpp"
#include "progression/cosmetics.hpp"
#include "run_fixture.hpp"

namespace {
class Damage : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        stage_room(1);
        open_arena();
        Main& g = game();
        // With grace time left, take_damage would be ignored and the hull checks below would see
        // no change.
        g.ship.invulnerable = 0.0;
        g.ship.player = {300, 380};
    }

    // A plain target with the given hull, no shield and no armour, just ahead of the ship.
    Enemy& target(double hull, Vec2 offset = {30, 0}) {
        Main& g = game();
        Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, g.ship.player + offset);
        enemy.hp = enemy.max_hp = hull;
        enemy.shield = enemy.max_shield = enemy.armor = 0.0;
        return enemy;
    }

    void set_rig(const char* key, double value) { game().run.rig_mods.set(key, Value(value)); }
};
}  // namespace

TEST_F(Damage, ShieldAbsorbsFirstThenArmourAndRailHalvesIt) {
    struct Case {
        const char* label;
        double shield;
        double armor;
        bool rail;
        double amount;
        double hp_left;
        double shield_left;
    };
    // With a shield of 10, a hit of 18 loses 10 to the shield and takes 8 from the hull, leaving
    // 92. Armour of 0.5 lets 10 of 20 through; a rail hit counts only half of that armour, 0.25,
    // so 15 gets through and 85 is left.
    const Case cases[] = {
        {"plain", 0, 0, false, 18, 82, 0},
        {"shield first", 10, 0, false, 18, 92, 0},
        {"shield holds", 30, 0, false, 18, 100, 12},
        {"armor", 0, 0.5, false, 20, 90, 0},
        {"rail halves armor", 0, 0.5, true, 20, 85, 0},
        {"nothing below zero", 0, 0, false, 0, 100, 0},
    };
    for (const Case& c : cases) {
        Enemy& enemy = target(100);
        enemy.shield = c.shield;
        enemy.armor = c.armor;
        game().damage_enemy(enemy, c.amount, c.rail);
        EXPECT_NEAR(enemy.hp, c.hp_left, 1e-9) << c.label;
        EXPECT_NEAR(enemy.shield, c.shield_left, 1e-9) << c.label;
        game().world.enemies.clear();
    }
}

TEST_F(Damage, BloodrunnerPaysForEachPullAndHealsOnHitsAndKills) {
    Main& g = game();
    g.run.run_class = "bloodrunner";
    g.ship.max_hull = 100.0;
    g.ship.hull = 70.0;
    Enemy& enemy = target(100);
    const RecordId id = enemy.id;
    g.shoot_player();
    EXPECT_DOUBLE_EQ(g.ship.hull, 68.0);
    g.update_bullets(TICK);
    ASSERT_NE(g.world.find_enemy(id), nullptr);
    EXPECT_DOUBLE_EQ(g.world.find_enemy(id)->hp, 82.0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 69.0);

    g.world.enemies.clear();
    g.world.bullets.clear();
    g.ship.hull = 60.0;
    target(10);
    g.shoot_player();
    g.update_bullets(TICK);
    EXPECT_DOUBLE_EQ(g.ship.hull, 65.0) << "-2 to shoot, +1 for the hit, +6 for the kill";
    g.defeat_enemy(0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 65.0) << "a defeat on an empty list heals nothing";

    g.ship.hull = 2.0;
    g.world.bullets.clear();
    g.shoot_player();
    EXPECT_TRUE(g.world.bullets.empty());
    EXPECT_DOUBLE_EQ(g.ship.hull, 2.0);
    EXPECT_EQ(g.banner, "BLOODRUNNER / SHOOTING NEEDS MORE THAN 2 HP");
}

TEST_F(Damage, LifestealIsCappedByTheHullAndByAQuarterOfHealing) {
    Main& g = game();
    g.run.run_class = "bloodrunner";
    Enemy& enemy = target(100);
    g.ship.hull = g.ship.max_hull;
    g.damage_enemy(enemy, 5);
    EXPECT_DOUBLE_EQ(g.ship.hull, g.ship.max_hull);
    g.ship.hull = 50.0;
    g.damage_enemy(enemy, 0);
    enemy.hp = 0.0;
    g.damage_enemy(enemy, 5);
    EXPECT_DOUBLE_EQ(g.ship.hull, 50.0) << "no damage, no lifesteal";
    enemy.hp = 100.0;
    // Healing of 2.0 turns the 1 point per hit into 1.25, not 2. The limit is on the multiplier:
    // the next test sets 1.25 and gets all of it, 0.5 x 1.25 = 0.625 for a kill.
    set_rig("healing", 2.0);
    g.damage_enemy(enemy, 5);
    EXPECT_DOUBLE_EQ(g.ship.hull, 51.25);
}

TEST_F(Damage, SiphonHunterMagnetAndMedGel) {
    Main& g = game();
    g.ship.hull = 60.0;
    g.ship.siphon = true;
    target(100);
    g.shoot_player();
    g.update_bullets(TICK);
    EXPECT_DOUBLE_EQ(g.ship.hull, 60.25);
    g.ship.siphon = false;

    g.world.enemies.clear();
    g.ship.hull = 60.0;
    set_rig("kill_heal", 0.5);
    target(10);
    g.defeat_enemy(0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 60.5);

    g.ship.hull = 50.0;
    set_rig("kill_heal", 0.0);
    set_rig("magnet", 53.0);
    set_rig("healing", 1.25);
    // The pickup lies 45 away and is collected with the magnet value at 53. Its 16 points are
    // raised by healing to 16 x 1.25 = 20, so 50 becomes 70.
    g.world.pickups = {Pickup{g.ship.player + Vec2{45, 0}, 14.0}};
    g.update_pickups(TICK);
    EXPECT_TRUE(g.world.pickups.empty());
    EXPECT_DOUBLE_EQ(g.ship.hull, 70.0);
    set_rig("kill_heal", 0.5);
    target(10);
    g.defeat_enemy(0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 70.625);
}

TEST_F(Damage, APickupInReachOnItsLastTickIsStillCollected) {
    Main& g = game();
    g.ship.hull = 50.0;
    // Both pickups have less life than the step, 0.01 against 0.02, so both are gone afterwards.
    // The gain of exactly 16 shows that the near one was collected before it ran out and the far
    // one was not.
    g.world.pickups = {Pickup{g.ship.player + Vec2{10, 0}, 0.01}, Pickup{g.ship.player + Vec2{200, 0}, 0.01}};
    g.update_pickups(0.02);
    EXPECT_TRUE(g.world.pickups.empty());
    EXPECT_DOUBLE_EQ(g.ship.hull, 66.0);
}

TEST_F(Damage, ExperienceBanksOneChoicePerLevel) {
    Main& g = game();
    target(10);
    g.defeat_enemy(0);
    EXPECT_EQ(g.run.xp, 20);
    // With the 20 from the kill this makes 300. Level 1 costs 100 and level 2 costs 140, which
    // leaves 60 at level 3 and two picks banked without leaving the playing screen.
    g.grant_xp(280);
    EXPECT_EQ(g.run.player_level, 3);
    EXPECT_EQ(g.run.xp, 60);
    EXPECT_EQ(g.run.pending_upgrades, 2);
    EXPECT_EQ(g.state, Screen::playing);
    // The first 1000 levels cost 1000 x 100 + 40 x 499500 = 20080000, so the 300 earned before is
    // left over at level 1001, below the 40100 needed there.
    g.grant_xp(20'080'000);
    EXPECT_GT(g.run.player_level, 1000);
    EXPECT_LT(g.run.xp, g.xp_needed());
    EXPECT_EQ(g.xp_needed(), 100 + 40 * (g.run.player_level - 1));
}

TEST_F(Damage, KillShardsArePaidAtOnceAndTheirDropsOnlyFly) {
    Main& g = game();
    const std::int64_t wallet = g.cosmetics->wallet;
    target(10);
    g.defeat_enemy(0);
    EXPECT_EQ(g.cosmetics->wallet, wallet + 3);
    EXPECT_EQ(g.run.run_shards, 3);
    EXPECT_EQ(g.cosmetics->run_at_risk, 3);
    ASSERT_EQ(g.world.shard_drops.size(), 3u);

    // The ship moves far off so that the drops have a way to fly; 19 steps of 0.016 are about 0.3
    // s, too short for them to arrive.
    g.ship.player = g.world.shard_drops[0].pos + Vec2{800, 0};
    double before = 0.0;
    for (const ShardDrop& drop : g.world.shard_drops) before += drop.pos.distance_to(g.ship.player);
    for (int i = 0; i < 19; ++i) g.update_shard_flow(0.016);
    double after = 0.0;
    for (const ShardDrop& drop : g.world.shard_drops) after += drop.pos.distance_to(g.ship.player);
    EXPECT_EQ(g.world.shard_drops.size(), 3u);
    EXPECT_LT(after, before);

    for (int i = 0; i < 200; ++i) {
        g.ship.player += Vec2{0.5, 0.4};
        g.update_shard_flow(0.016);
    }
    EXPECT_TRUE(g.world.shard_drops.empty());
    EXPECT_EQ(g.cosmetics->wallet, wallet + 3);
    EXPECT_EQ(g.world.shard_collected, 3);
}

TEST_F(Damage, ShardDropsAndParticlesKeepTheirBudgets) {
    Main& g = game();
    for (int i = 0; i < 40; ++i) g.spawn_shard_flow({600, 380}, 100);
    EXPECT_EQ(g.world.shard_drops.size(), 96u);
    g.world.shard_drops.clear();
    g.spawn_shard_flow({600, 380}, 0);
    EXPECT_TRUE(g.world.shard_drops.empty());
    g.world.particles.clear();
    g.emit_particles({600, 380}, Main::CYAN, 500, 100.0);
    EXPECT_EQ(g.world.particles.size(), 450u);
}

TEST_F(Damage, ParticlesScaleWithTheOptionAndDrawFourTimesEach) {
    Main& g = game();
    ASSERT_NE(g.prefs, nullptr);
    g.prefs->set_value("particles", 0.5);
    g.world.particles.clear();
    // The copy has to be taken before the call. Three particles at four draws each are 12 draws,
    // and equal states afterwards show that no further number was used, which would shift later
    // seeded results.
    Rng copy = g.rng;
    g.emit_particles({600, 380}, Main::CYAN, 5, 100.0);
    ASSERT_EQ(g.world.particles.size(), 3u) << "5 x 0.5 rounds half away from zero";
    for (int i = 0; i < 12; ++i) copy.randf();
    EXPECT_EQ(copy.state(), g.rng.state());
    for (const Particle& p : g.world.particles) {
        EXPECT_GE(p.life, 0.2);
        EXPECT_LE(p.life, 0.55);
        EXPECT_LE(p.vel.length(), 100.0 + 1e-9);
    }
    // 0.6 s is longer than the greatest life of 0.55, so one update must remove them all.
    g.update_particles(0.6);
    EXPECT_TRUE(g.world.particles.empty());
}

TEST_F(Damage, HitsOnTheShipPassShieldArmourAndGrace) {
    Main& g = game();
    g.take_damage(12.0);
    g.take_damage(12.0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 88.0) << "the first hit starts the grace time";

    g.ship.invulnerable = 0.0;
    g.ship.shield = g.ship.max_shield = 30.0;
    set_rig("shield_wait", 4.5);
    g.take_damage(30.0);
    EXPECT_DOUBLE_EQ(g.ship.shield, 0.0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 88.0);
    EXPECT_DOUBLE_EQ(g.ship.shield_delay, 4.5);

    // A grace of 0.84 outlasts the step of 0.78 by 0.06 s, so the second hit of 10 is still
    // ignored.
    set_rig("grace", 0.84);
    g.ship.invulnerable = 0.0;
    g.take_damage(10.0);
    const double hull = g.ship.hull;
    steps(1, 0.78);
    g.take_damage(10.0);
    EXPECT_DOUBLE_EQ(g.ship.hull, hull);
}

TEST_F(Damage, TheRoomBandRaisesDamageAndNightmareAddsMore) {
    struct Case {
        const char* difficulty;
        int room;
        double hull_left;
    };
    // A hit of 10 becomes 10.8 in room 6, 13.5 on nightmare and 26 in room 200. Staging anew for
    // each case restores the hull of 100 these results start from.
    const Case cases[] = {
        {"normal", 1, 90.0}, {"normal", 6, 89.2}, {"nightmare", 1, 86.5}, {"normal", 200, 74.0}};
    for (const Case& c : cases) {
        Main& g = stage_room(c.room, c.difficulty);
        open_arena();
        g.ship.invulnerable = 0.0;
        g.ship.shield = 0.0;
        g.ship.armor = 0.0;
        g.take_damage(10.0);
        EXPECT_NEAR(g.ship.hull, c.hull_left, 1e-9) << c.difficulty << " room " << c.room;
    }
}

TEST_F(Damage, ALethalHitEndsTheRunAndNothingRepairsTheWreck) {
    Main& g = game();
    g.take_damage(1000.0);
    EXPECT_EQ(g.ship.hull, 0.0);
    EXPECT_EQ(g.state, Screen::dead);
    EXPECT_TRUE(g.world.bullets.empty());
    g.heal(16.0);
    g.restore_lifesteal(6.0);
    EXPECT_EQ(g.ship.hull, 0.0);
    const double before = g.ship.hull;
    g.take_damage(5.0);
    EXPECT_EQ(g.ship.hull, before) << "a hit after death is ignored";
}

TEST_F(Damage, ADefeatOutsideTheListDoesNothing) {
    Main& g = game();
    target(10);
    const int kills = g.run.kills;
    // One enemy gives index 0 only, so -1 and 1 are the nearest indices outside the list on either
    // side.
    g.defeat_enemy(-1);
    g.defeat_enemy(1);
    EXPECT_EQ(g.run.kills, kills);
    EXPECT_EQ(g.world.enemies.size(), 1u);
}
