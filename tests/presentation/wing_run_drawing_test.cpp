// A fleet of two deployed pilots flies in a run: both are drawn beside the ship in the wing
// colour with their name plates and hull bars. The frame is saved for a look.

#include "checks/self_check_registry.hpp"
#include "checks/store_staging.hpp"
#include "enemies/crew.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "screens_fixture.hpp"

namespace {
using WingRunDrawing = ScreensFixture;
constexpr std::int64_t SEED = 51733;
constexpr int NEAR = 30;  // colour distance still counted as the wing colour

// The wing colour somewhere in the square of `half` around p.
bool wing_colour_near(const art_canvas::Picture& shown, Vec2 p, int half) {
    const std::uint32_t wing = Color::hex(Crew::WING_TINT).to_rgba32();
    for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y)
        for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x)
            if (art_canvas::Picture::distance(shown.at(x, y), wing) < NEAR) return true;
    return false;
}
}  // namespace

TEST_F(WingRunDrawing, TwoDeployedPilotsAreDrawnWhereTheirRecordsStand) {
    Main& g = game();
    g.pilot->stats["xp"] = PilotRules::xp_at_level(Crew::SECOND_SLOT_LEVEL);
    Crew& crew = *g.crew;
    crew.crew_name = "Test Crew";
    crew.owned = {"vex", "bastion"};
    crew.deployed = {"vex", "bastion"};
    crew.all_pve = true;
    store_staging::quiet_run(store_play(g), SEED);
    const Value::Array units = crew.units();
    ASSERT_EQ(units.size(), 2u);
    const art_canvas::Picture shown = frame();
    EXPECT_EQ(save_last_frame("wing_in_run"), 0);
    for (const Value& unit : units)
        EXPECT_TRUE(wing_colour_near(shown, unit.get("pos")->as_vec2(), 12)) << unit.get("id")->as_string();
    EXPECT_FALSE(wing_colour_near(shown, {900, 200}, 12)) << "nothing of the wing far from its records";
}
