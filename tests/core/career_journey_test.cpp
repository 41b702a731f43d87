// A new pilot's way through the career: a mission completed in a run and claimed at home
// pays the wallet and counts for the career; a skill bought with the logs acts from the
// next run on.

#include "world/records.hpp"
#include "core/component_links.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"
#include "run_fixture.hpp"

namespace {
using CareerJourney = RunFixture;
constexpr int HUNTER = 0;  // "Destroy 30 aliens"
}  // namespace

TEST_F(CareerJourney, AMissionDoneInARunIsClaimedAtHomeAndASkillActsInTheNextRun) {
    Main& g = stage_room(1);
    hold_waves();
    const std::int64_t xp = g.pilot->stats.at("xp");
    for (int i = 0; i < 30; ++i) {
        g.spawn_enemy(EnemyKind::chaser, {700, 380});
        g.defeat_enemy(static_cast<int>(g.world.enemies.size()) - 1);
    }
    EXPECT_EQ(g.pilot->stats.at("xp"), xp + 30 * 20) << "every kill credited once";
    g.state = Screen::menu;
    const std::int64_t wallet = g.cosmetics->wallet;
    ASSERT_TRUE(g.hangar->claim(HUNTER));
    EXPECT_EQ(g.cosmetics->wallet, wallet + 120);
    EXPECT_EQ(g.pilot->missions(), 1);

    const double hull_before = stage_room(1).ship.max_hull;
    g.state = Screen::menu;
    g.hangar->counters["kills"] = 750;
    ASSERT_TRUE(PilotSkills::research(ComponentLinks::skill_account(g)));
    ASSERT_TRUE(PilotSkills::invest(ComponentLinks::skill_account(g), PilotSkills::index_of("hull_weave")));
    EXPECT_DOUBLE_EQ(stage_room(1).ship.max_hull, hull_before + 5);
}
