// The Hexanest on the live game: passive until hurt, then a batch of five Shardlings on a fixed
// rhythm within the escort limit and the enemy budget.

#include <gtest/gtest.h>

#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies_fixture.hpp"

namespace {
// Finer than the fixture's usual tick, so the checks can close in on a deployment to within a few
// hundredths of a second.
constexpr double STEP = 0.01;

class Hexanest : public EnemiesFixture {
protected:
    // The ship stands 700 units to the left of the mothership, which is where the direction {-1,
    // 0} and the distance 700 in a direct movement call come from.
    void SetUp() override {
        EnemiesFixture::SetUp();
        game().ship.player = {200, 380};
        game().ship.invulnerable = 1e9;
        mothership = place(EnemyKind::boss, {900, 380}, EnemyRoster::HEXANEST);
    }
    // Looks the mothership up by id on every call, because records in the enemy list can shift as
    // escorts come and go.
    int escorts() { return DedevizEncounter::live_escorts(game().world, enemy(mothership)); }
    RecordId mothership = 0;
};

TEST_F(Hexanest, StaysPassiveUntilHurt) {
    EXPECT_DOUBLE_EQ(enemy(mothership).max_hp, 7000.0);
    enemy_ticks(10.0);
    EXPECT_FALSE(enemy(mothership).extra.get("engaged")->as_bool());
    EXPECT_EQ(game().world.enemies.size(), 1u);
    EXPECT_TRUE(game().world.bullets.empty());
}

TEST_F(Hexanest, AHitStartsBatchesOfFiveOnTheRhythm) {
    game().damage_enemy(enemy(mothership), 10);
    enemy_ticks(STEP, STEP);
    EXPECT_TRUE(enemy(mothership).extra.get("engaged")->as_bool());
    EXPECT_EQ(escorts(), 0);
    enemy_ticks(DedevizEncounter::DEPLOY_INTERVAL - 0.1, STEP);
    EXPECT_EQ(escorts(), 0);
    EXPECT_GT(enemy(mothership).cast, 0.0) << "the warning shows before the batch";
    enemy_ticks(0.12, STEP);
    EXPECT_EQ(escorts(), 5);
    enemy_ticks(DedevizEncounter::DEPLOY_INTERVAL - 0.2 - 0.12 + 0.1, STEP);
    EXPECT_EQ(escorts(), 5);
    enemy_ticks(0.2, STEP);
    EXPECT_EQ(escorts(), 10);
    EXPECT_DOUBLE_EQ(1.1875 / DedevizEncounter::DEPLOY_INTERVAL, 1.55);
}

TEST_F(Hexanest, AnOldEscortCountNeverBlocksABatch) {
    enemy(mothership).extra.set("engaged", true);
    // A stale summons count of 6 must not matter: with the timer run out, a single movement call
    // still deploys five.
    enemy(mothership).summons = 6;
    enemy(mothership).timer = 0.0;
    game().roster->movement(game().enemy_turn(), enemy(mothership), STEP, {-1, 0}, 700);
    EXPECT_EQ(escorts(), 5);
}

TEST_F(Hexanest, BatchesStopAtTheEscortLimitAndTheEnemyBudget) {
    // Twelve batches of five would be 60 escorts, so the limits have to cut in. The 22 places
    // include the mothership, which leaves at most 21 for escorts.
    for (int i = 0; i < 12; ++i) DedevizEncounter::deploy(game().world, game().step_context(), enemy(mothership));
    EXPECT_GE(escorts(), 18);
    EXPECT_LE(escorts(), DedevizEncounter::ESCORT_LIMIT);
    EXPECT_LE(game().world.enemies.size(), 22u);
    EXPECT_EQ(DedevizEncounter::deploy(game().world, game().step_context(), enemy(mothership)), 0);
    // The escorts are erased straight from the list, without passing through defeat_enemy, so
    // places come free only if the living are counted.
    std::erase_if(game().world.enemies, [](const Enemy& e) { return e.archetype == EnemyRoster::SHARDLING; });
    EXPECT_EQ(DedevizEncounter::deploy(game().world, game().step_context(), enemy(mothership)), 5) << "dead escorts free their places";
    for (const Enemy& e : game().world.enemies) {
        if (e.archetype != EnemyRoster::SHARDLING) continue;
        EXPECT_EQ(e.extra.get("brood_id")->as_int(), enemy(mothership).extra.get("brood_id")->as_int());
    }
}

TEST_F(Hexanest, WithoutItsMothershipNoEscortComesAndTheRoomClears) {
    DedevizEncounter::deploy(game().world, game().step_context(), enemy(mothership));
    game().damage_enemy(enemy(mothership), 1);
    game().defeat_enemy(game().world.enemy_index(mothership));
    const std::size_t left = game().world.enemies.size();
    enemy_ticks(10.0);
    EXPECT_LE(game().world.enemies.size(), left);
    // With the last wave reached, no further wave stands between an empty arena and a cleared
    // room.
    game().run.wave = game().run.waves_total;
    while (!game().world.enemies.empty()) game().defeat_enemy(0);
    EXPECT_TRUE(game().room_cleared());
}

TEST_F(Hexanest, AnEscortGuardsItsCoreUntilTheTargetComesNear) {
    DedevizEncounter::deploy(game().world, game().step_context(), enemy(mothership));
    // Points into the enemy list, so it is taken after the deployment: adding or removing enemies
    // could leave it dangling.
    Enemy* escort = nullptr;
    for (Enemy& e : game().world.enemies)
        if (e.archetype == EnemyRoster::SHARDLING) escort = &e;
    ASSERT_NE(escort, nullptr);
    escort->timer = 0.0;
    // The timer has run out, yet at distance 600 the escort must not start a cast.
    const Vec2 guard = game().roster->movement(game().enemy_turn(), *escort, STEP, {-1, 0}, 600);
    EXPECT_LE(guard.length(), 155.0 + 1e-9);
    EXPECT_EQ(escort->cast, 0.0) << "a guarding escort does not fire";

    enemy(mothership).extra.set("engaged", true);
    game().ship.player = escort->pos + Vec2{-200, 0};
    game().roster->movement(game().enemy_turn(), *escort, STEP, {-1, 0}, 200);
    EXPECT_DOUBLE_EQ(escort->cast, 0.4) << "a near target draws a burst";
}
}  // namespace
