/*
 * Runs the game's built-in smoke scenarios on the fixture's game and turns their reports into test
 * failures. Each report goes through one helper, which allows a set number of failures for things
 * not yet built; the callers here pass 0, so a single failed check breaks the test.
 */
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/smoke_run_checks.hpp"
#include "core/report_labels.hpp"
#include "run_fixture.hpp"

namespace {
using RunSelfChecks = RunFixture;

// Only the named "not built" entries may fail; every check of what is built must hold.
void expect_only_unbuilt_failures(const Value& report, std::size_t unbuilt) {
    // A report without checks would have no failures either and pass unnoticed.
    ASSERT_GT(report.get("checks")->as_int(), 0);
    const std::vector<std::string> failures = failures_of(report);
    for (const std::string& failure : failures)
        EXPECT_TRUE(failure.ends_with("is not built in this version")) << failure;
    EXPECT_EQ(failures.size(), unbuilt);
}
}  // namespace

TEST_F(RunSelfChecks, TheGameplaySmokeRunChecksHold) {
    Checklist list;
    SmokeRunChecks::append_run_checks(game(), list);
    expect_only_unbuilt_failures(list.report(), 0);
}

TEST_F(RunSelfChecks, TheStalkerWaveScenarioHolds) {
    expect_only_unbuilt_failures(SmokeRunChecks::stalker_waves(game()), 0);
}

TEST_F(RunSelfChecks, TheNightmareScenarioHolds) {
    expect_only_unbuilt_failures(SmokeRunChecks::nightmare(game()), 0);
}

TEST_F(RunSelfChecks, TheProgressionScenarioHolds) {
    expect_only_unbuilt_failures(SmokeRunChecks::progression(game()), 0);
}
