// The self-check scenarios of enemies, cover and aiming run on a live game object: every
// check holds except the ones that name what this build does not have.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/enemy_checks.hpp"
#include "core/report_labels.hpp"
#include "game_fixture.hpp"

class EnemyChecksTest : public GameFixture {};

TEST_F(EnemyChecksTest, ScenariosFailOnlyOnWhatIsNotBuilt) {
    const struct {
        const char* name;
        Value (*run)(Main&);
        std::vector<std::string> unbuilt;
    } scenarios[] = {
        {"enemy_combat", EnemyChecks::enemy_combat, {}},
        {"actor_collision", EnemyChecks::actor_collision, {}},
        {"auto_aim", EnemyChecks::auto_aim, {}},
        {"world_navigation", EnemyChecks::world_navigation, {}},
        {"map_objects", EnemyChecks::map_objects, {}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        start({"--unit-test"});
        const Value report = scenario.run(game());
        ASSERT_TRUE(report.get("checks") && report.get("checks")->as_int() > 0);
        EXPECT_EQ(failures_of(report), scenario.unbuilt);
        EXPECT_EQ(report.get("passed")->as_int() + static_cast<std::int64_t>(scenario.unbuilt.size()),
                  report.get("checks")->as_int());
    }
}
