// The enemies' turn: the plain brains, pursuit, commitment, separation, easing and contact.

#include <gtest/gtest.h>

#include "world/arena_bodies.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies_fixture.hpp"

namespace {
// Runs the enemies' whole turn through `update_enemies` and checks positions, velocities, timers
// and the ship's hull afterwards. A test fixes the ship, places its enemies and often writes a
// timer or charge by hand to reach the wanted state at once. It then takes one tick for an
// immediate effect, or a span of `enemy_ticks` where motion needs time to build up. Directions are
// compared by a lower bound on the cosine, and a zero vector counts as pointing nowhere, so an
// enemy at rest cannot pass.
bool points_along(Vec2 v, Vec2 direction, double cosine) {
    return v.length_squared() > 0.0 && v.normalized().dot(direction.normalized()) > cosine;
}

std::size_t hostile_rounds(const Main& g) {
    std::size_t count = 0;
    // Adds 0 or 1 for each round, so friendly rounds do not enter the count.
    for (const Bullet& b : g.world.bullets) count += !b.friendly;
    return count;
}
}  // namespace

class EnemyTick : public EnemiesFixture {};

TEST_F(EnemyTick, ChargerWarnsThenChargesAlongTheLockedLineThenPursuesAgain) {
    Main& g = game();
    g.ship.player = {400, 380};
    const RecordId id = place(EnemyKind::charger, {650, 380});
    enemy(id).timer = 0.0;
    g.update_enemies(TICK);
    EXPECT_NEAR(enemy(id).windup, 0.65, 1e-12);
    EXPECT_TRUE(points_along(enemy(id).locked_aim, {-1, 0}, 0.999999));

    g.ship.player = enemy(id).pos + Vec2{0, -200};  // the ship dodges upward during the warning
    // Just outlasts the 0.65 s warning, so the charge has begun and is still running when it is
    // checked.
    enemy_ticks(0.66);
    EXPECT_TRUE(points_along(enemy(id).charge, {-1, 0}, 0.999999))
        << "the target's move does not bend the charge";
    EXPECT_TRUE(points_along(enemy(id).velocity, {-1, 0}, 0.999999));

    enemy_ticks(0.46);
    EXPECT_EQ(enemy(id).charge, Vec2{});
    // The tolerance is there because some ticks may already have run off the wait since the charge
    // ended.
    EXPECT_NEAR(enemy(id).timer, 2.3, 0.05);

    enemy_ticks(0.2);
    // A cosine of 0.5 allows up to 60 degrees. After 0.2 s the velocity is still turning from the
    // charge's line toward the ship.
    EXPECT_TRUE(points_along(enemy(id).velocity, g.ship.player - enemy(id).pos, 0.5));
}

TEST_F(EnemyTick, ChargerTimelineFromItsSpawnTimer) {
    const RecordId id = place(EnemyKind::charger, {700, 380});
    enemy(id).timer = 0.0;
    game().update_enemies(TICK);
    EXPECT_GT(enemy(id).windup, 0.0);
    EXPECT_EQ(enemy(id).charge, Vec2{});
    enemy_ticks(0.7);
    EXPECT_NE(enemy(id).charge, Vec2{});
}

TEST_F(EnemyTick, CommittedMovesIgnoreNeighboursInBothDifficulties) {
    for (const char* difficulty : {"normal", "nightmare"}) {
        SCOPED_TRACE(difficulty);
        Main& g = open_run(difficulty);
        g.ship.player = {300, 200};
        const RecordId charger = place(EnemyKind::charger, {600, 380});
        // The neighbour stands 20 units straight below the charger, so any push between them would
        // show in y, where the charge itself has no part.
        place(EnemyKind::chaser, {600, 400});
        enemy(charger).charge = {1, 0};
        enemy(charger).timer = 0.3;
        // A sidestep in progress: its brain's motion is kept as it is, neither pushed apart
        // by the neighbour 20 units beside it nor turned toward the ship.
        const RecordId dodger = place(EnemyKind::gunner, {600, 500});
        place(EnemyKind::chaser, {620, 500});
        enemy(dodger).extra.set("rival_dash_left", Value(0.2));
        // Far enough from zero that no attack of its own begins during the tick.
        enemy(dodger).timer = 10.0;
        g.update_enemies(TICK);
        EXPECT_EQ(enemy(charger).velocity.y, 0.0);
        EXPECT_GT(enemy(charger).velocity.x, 0.0);
        // Measured from where the dodger was placed, since the tick has already moved it. The
        // cross product is zero for motion along this line in either direction, so what it catches
        // is a sideways push.
        const Vec2 wanted = (g.ship.player - Vec2{600, 500}).normalized();
        EXPECT_NEAR(enemy(dodger).velocity.normalized().cross(wanted), 0.0, 1e-12);
    }
}

TEST_F(EnemyTick, ChargeStopsAtCover) {
    Main& g = game();
    const Rect2 column{600, 300, 40, 160};
    g.world.walls = {column};
    // The ship is on the far side from the cover, so only the charge can carry the enemy toward
    // it.
    g.ship.player = {200, 200};
    const RecordId id = place(EnemyKind::charger, {450, 380});
    enemy(id).charge = {1, 0};
    // Longer than the 0.6 s that are run, so the charge cannot end by itself before it meets the
    // cover.
    enemy(id).timer = 5.0;
    enemy_ticks(0.6);
    EXPECT_FALSE(
        ArenaBodies::circle_intersects_rect(enemy(id).pos, ArenaBodies::enemy_radius(enemy(id)), column));
    // The overlap check alone would also pass for a charger that had come out on the far side. A
    // centre left of 600 rules that out.
    EXPECT_LT(enemy(id).pos.x, column.x);
    EXPECT_GT(enemy(id).pos.x, 540.0) << "it got all the way to the cover";
}

TEST_F(EnemyTick, ChaserClosesIn) {
    Main& g = game();
    g.ship.player = {400, 380};
    const RecordId id = place(EnemyKind::chaser, {800, 380});
    const double before = enemy(id).pos.distance_to(g.ship.player);
    g.update_enemies(0.1);
    EXPECT_LT(enemy(id).pos.distance_to(g.ship.player), before);
}

TEST_F(EnemyTick, GunnerAttacksSingleThenSpreadThenPair) {
    Main& g = game();
    g.ship.player = {300, 380};
    const RecordId id = place(EnemyKind::gunner, {800, 380});
    // The fourth entry is there to show that the cycle starts over after the pair.
    const std::size_t expected[] = {1, 3, 2, 1};
    for (const std::size_t rounds : expected) {
        // Leaves only the coming attack's rounds to count.
        g.world.bullets.clear();
        enemy(id).timer = 0.0;
        g.update_enemies(TICK);
        EXPECT_EQ(hostile_rounds(g), rounds);
        // In room 1 the wait is 1.7 - 0.08 = 1.62 s. The floor takes over from room 14, where the
        // formula would give 0.58.
        EXPECT_NEAR(enemy(id).timer, std::max(0.65, 1.7 - 0.08 * g.run.room), 1e-12);
    }
    EXPECT_EQ(enemy(id).pattern_step, 4);
}

TEST_F(EnemyTick, GunnerThatWantsToBackOffStillApproachesAtThatSpeed) {
    Main& g = game();
    g.ship.player = {600, 380};
    const RecordId id = place(EnemyKind::gunner, {700, 380});  // 100 units: it would back off at 70
    enemy(id).timer = 10.0;
    // Half a second lets the eased speed settle; right after the start it would still be well
    // short of 70.
    enemy_ticks(0.5);
    EXPECT_TRUE(points_along(enemy(id).velocity, g.ship.player - enemy(id).pos, 0.99));
    EXPECT_NEAR(enemy(id).velocity.length(), 70.0, 1.0);
}

TEST_F(EnemyTick, NightmareHastensTimersAndMotion) {
    Main& g = open_run("nightmare");
    g.ship.player = {300, 380};
    const RecordId id = place(EnemyKind::chaser, {800, 380});
    enemy(id).timer = 10.0;
    const Vec2 start = enemy(id).pos;
    g.update_enemies(0.1);
    // 10 - 0.1 * 1.3 = 9.87, so this enemy's timer runs 1.3 times as fast as in a normal run.
    EXPECT_NEAR(enemy(id).timer, 9.87, 1e-12);
    const double moved = enemy(id).pos.distance_to(start);
    EXPECT_GT(moved, 0.0);
    EXPECT_LT(moved, 13.2);
}

TEST_F(EnemyTick, CoincidentEnemiesDoNotPushEachOther) {
    Main& g = game();
    g.ship.player = {640, 380};  // both sit on the ship: no pursuit direction either
    // Both enemies touch the ship throughout, and this keeps the contact from hurting it.
    g.ship.invulnerable = 999.0;
    const RecordId a = place(EnemyKind::chaser, g.ship.player);
    const RecordId b = place(EnemyKind::chaser, g.ship.player);
    g.update_enemies(TICK);
    // Two equal positions give no direction to push or pursue in. Exact equality is asked for,
    // which would also fail on a NaN from normalising a zero vector.
    EXPECT_EQ(enemy(a).pos, g.ship.player);
    EXPECT_EQ(enemy(b).pos, g.ship.player);
}

TEST_F(EnemyTick, NeighboursPushApart) {
    Main& g = game();
    // The ship stands above the middle between the two chasers, so pursuit alone would narrow
    // their gap of 20 units. If it grows, that is the push.
    g.ship.player = {640, 160};
    g.ship.invulnerable = 999.0;
    const RecordId left = place(EnemyKind::chaser, {630, 500});
    const RecordId right = place(EnemyKind::chaser, {650, 500});
    enemy_ticks(0.5);
    EXPECT_GT(enemy(right).pos.x - enemy(left).pos.x, 20.0);
}

TEST_F(EnemyTick, ContactHurtsOnceThenGraceHolds) {
    Main& g = game();
    g.ship.player = {640, 380};
    // Without shield and armour the full damage reaches the hull, so the exact number can be
    // compared.
    g.ship.shield = 0.0;
    g.ship.armor = 0.0;
    const double hull = g.ship.hull;
    place(EnemyKind::chaser, g.ship.player + Vec2{30, 0});
    g.update_enemies(TICK);
    EXPECT_DOUBLE_EQ(g.ship.hull, hull - 12.0);
    g.update_enemies(TICK);
    EXPECT_DOUBLE_EQ(g.ship.hull, hull - 12.0);
    EXPECT_EQ(g.ship.player, (Vec2{640, 380})) << "the borrowed target position is given back";
}

TEST_F(EnemyTick, ContactDamageByKind) {
    const std::pair<EnemyKind, double> cases[] = {
        {EnemyKind::chaser, 12.0}, {EnemyKind::gunner, 12.0}, {EnemyKind::charger, 22.0}};
    for (const auto& [kind, damage] : cases) {
        SCOPED_TRACE(kind_index(kind));
        // A fresh run for each kind, so the grace after one contact does not cover the next.
        Main& g = open_run();
        g.ship.player = {640, 380};
        g.ship.shield = 0.0;
        g.ship.armor = 0.0;
        const double hull = g.ship.hull;
        place(kind, g.ship.player + Vec2{20, 0});
        // Keeps the gunner from firing and the charger from winding up, which leaves contact as
        // the only source of damage.
        enemy(g.world.enemies[0].id).timer = 10.0;
        g.update_enemies(TICK);
        EXPECT_DOUBLE_EQ(g.ship.hull, hull - damage);
    }
}

TEST_F(EnemyTick, HexanestNeverTouches) {
    Main& g = game();
    g.ship.player = {640, 380};
    // The sum of both is compared, so a hit taken by the shield alone would show too.
    const double hull = g.ship.hull + g.ship.shield;
    place(EnemyKind::boss, g.ship.player, EnemyRoster::HEXANEST);
    enemy_ticks(0.5);
    EXPECT_EQ(g.ship.hull + g.ship.shield, hull);
}
