// Seconds of the full roster fight keep every budget of the world.

#include <gtest/gtest.h>

#include "world/run_checkpoint.hpp"
#include "enemies/roster_arena.hpp"
#include "game_fixture.hpp"

namespace {
// Steps the arena scene 180 times by 1/60 s with a fixed ship input and checks the enemy, round
// and hazard limits after each step, then requires that some enemy has attacked and that the world
// still makes a valid checkpoint.
class RosterArena : public GameFixture {};

TEST_F(RosterArena, ThreeSecondsOfTheFullFightKeepTheBudgets) {
    Main& g = game();
    scenes::roster_arena(g);
    ASSERT_EQ(g.world.enemies.size(), 22u);
    bool attacked = false;
    for (int i = 0; i < 180; ++i) {
        g.step_world(1.0 / 60.0, {0.3, 0.2}, {900, 380}, true, false);
        ASSERT_LE(g.world.enemies.size(), World::ENEMY_LIMIT) << "step " << i;
        ASSERT_LE(g.world.bullets.size(), World::HOSTILE_ROUND_LIMIT + 40) << "friendly rounds come on top";
        ASSERT_LE(g.world.hazards.size(), World::HAZARD_LIMIT) << "step " << i;
        // Kept true once set, so the limits cannot pass merely because no enemy finished a cycle.
        for (const Enemy& enemy : g.world.enemies) attacked = attacked || enemy.pattern_step > 0;
    }
    EXPECT_TRUE(attacked);
    std::string reason;
    EXPECT_TRUE(RunCheckpoint::valid(g.checkpoint(), reason)) << reason;
}
}  // namespace
