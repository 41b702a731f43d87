/*
 * Runs the scenarios of CheckpointChecks on the fixture's game and judges the reports they return.
 * Three tests pass their report to one helper, which compares the failures by name and the totals
 * by number. The last scenario returns no report but arranges a saved run, so its test reads the
 * game object and its resume data directly.
 */
#include "checks/checkpoint_checks.hpp"

#include <string>
#include <vector>

#include "core/report_labels.hpp"
#include "game_fixture.hpp"
#include "progression/cosmetics.hpp"

namespace {
using CheckpointChecksScenario = GameFixture;

// Every check held except the parts this build does not have, which fail by name.
void expect_only_unbuilt_failures(const Value& report, const std::vector<std::string>& unbuilt) {
    // The lists have to match exactly, so a new failure breaks the test, and so does a listed part
    // that starts to pass.
    EXPECT_EQ(failures_of(report), unbuilt);
    // Guards against a scenario that ends early with nothing failed: with an empty list the report
    // still needs at least 4 checks.
    EXPECT_GT(report.get("checks")->as_int(), static_cast<std::int64_t>(unbuilt.size()) + 3);
    EXPECT_EQ(report.get("passed")->as_int() + static_cast<std::int64_t>(unbuilt.size()),
              report.get("checks")->as_int());
}
}  // namespace

TEST_F(CheckpointChecksScenario, AutosaveScenarioPasses) {
    const Value report = CheckpointChecks::autosave(game());
    expect_only_unbuilt_failures(report, {});
    EXPECT_TRUE(game().cosmetics->memory_only) << "the profile is memory-only again afterwards";
}

TEST_F(CheckpointChecksScenario, BankShopScenarioPasses) {
    expect_only_unbuilt_failures(CheckpointChecks::bank_shop(game()), {});
}

TEST_F(CheckpointChecksScenario, SavesChatDefenseScenarioPasses) {
    expect_only_unbuilt_failures(CheckpointChecks::saves_chat_defense(game()), {});
}

TEST_F(CheckpointChecksScenario, ResumeCaptureLeavesARunToResumeAtHome) {
    Main& g = game();
    CheckpointChecks::arrange_capture_resume(g);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_TRUE(g.home_resume_selected());
    EXPECT_EQ(g.home_run_title(), "RESUME / SECTOR 8");
    EXPECT_EQ(g.resume_data.get("room")->as_int(), 8);
    EXPECT_DOUBLE_EQ(g.resume_data.get("hull")->as_float(), 71.0);
    EXPECT_DOUBLE_EQ(g.resume_data.get("elapsed")->as_float(), 285.0);
    EXPECT_EQ(g.resume_data.get("upgrades")->size(), 2u);
    EXPECT_GT(g.resume_data.get("wave")->as_int(), 0) << "a wave was spawned";
}
