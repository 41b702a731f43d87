/*
 * Checks how self-check results are named, verified and printed, and how a command-line switch is
 * looked up. A report is a record of checks, passed and failures; verified_report replaces a
 * malformed one with a single named failure, and report_passed judges the result. report_line
 * joins the key derived from the switch name to the report as compact JSON. The switch table ties
 * a name to its runner kind, block and label.
 */
#include "core/self_checks.hpp"

#include <set>

#include <gtest/gtest.h>

namespace {
// The fields are set in the order the JSON line is expected to print them. The passed count stays
// 0 even in the report that must pass, so the verdict cannot rest on that field.
Value report_with(Value checks, Value failures) {
    Value report = Value(Value::Dictionary{});
    report.set("checks", std::move(checks));
    report.set("passed", Value(0));
    report.set("failures", std::move(failures));
    return report;
}

// Returns a marker text unless there is exactly one failure, so a missing or longer list shows up
// as a mismatch instead of a bad access.
std::string only_failure(const Value& report) {
    const Value* failures = report.get("failures");
    if (!failures || failures->size() != 1) return "<not one failure>";
    return (*failures->as_array())[0].as_string();
}
}  // namespace

TEST(ReportKey, FollowsTheRuleAndItsExceptions) {
    // The rule drops the leading dashes and the "-test" ending, turns dashes into underscores and
    // adds "_REPORT=". Names such as "--audio-test" have keys of their own, and the last case
    // shows that this exception does not spread to a longer name with the same ending.
    const std::pair<const char*, const char*> cases[] = {
        {"--key-binding-test", "KEY_BINDING_REPORT="},
        {"--autosave-test", "AUTOSAVE_REPORT="},
        {"--world-navigation-test", "WORLD_NAVIGATION_REPORT="},
        {"--xp-modes-test", "XP_MODES_REPORT="},
        {"--self-test", "VESK_KORVEX_TEST_REPORT="},
        {"--duel-self-test", "DUEL_UNIT_REPORT="},
        {"--audio-test", "MUSIC_TEST_REPORT="},
        {"--memory-leak-test", "MEMORY_CLEANUP_REPORT="},
        {"--coop-input-test", "COOP_INPUT_TEST_REPORT="},
        {"--supplies-test", "SUPPLIES_MAPS_REPORT="},
        {"--crew-test", "CREW_TEST_REPORT="},
        {"--tracklist-audio-test", "TRACKLIST_AUDIO_REPORT="},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(SelfChecks::report_key(name), key) << name;
}

TEST(VerifiedReport, ReplacesMalformedReportsWithOneNamedFailure) {
    const std::string unfinished = "Key binding test did not finish; inspect the SCRIPT ERROR log.";
    const std::string invalid = "Key binding returned an invalid failure report.";
    // The check count must be a positive integer, so 0, -3 and the real number 2.0 all read as an
    // unfinished run, as does a failures field that is not a list. A list holding something other
    // than text gets the other message.
    const std::pair<Value, std::string> cases[] = {
        {Value("not a record"), unfinished},
        {report_with(Value(0), Value(Value::Array{})), unfinished},
        {report_with(Value(-3), Value(Value::Array{})), unfinished},
        {report_with(Value(2.0), Value(Value::Array{})), unfinished},
        {report_with(Value(2), Value("no list")), unfinished},
        {report_with(Value(2), Value(Value::Array{Value(7)})), invalid},
    };
    for (const auto& [report, failure] : cases) {
        const Value verified = SelfChecks::verified_report(report, "Key binding");
        // The replacement counts as one check with none passed, whatever the bad report claimed.
        EXPECT_EQ(verified.get("checks")->as_int(), 1);
        EXPECT_EQ(verified.get("passed")->as_int(), 0);
        EXPECT_EQ(only_failure(verified), failure);
        EXPECT_FALSE(SelfChecks::report_passed(verified));
    }
}

TEST(VerifiedReport, KeepsAWellFormedReport) {
    const Value report = report_with(Value(3), Value(Value::Array{Value("one check failed")}));
    // The whole record is compared, so verification may not correct the passed count or reorder
    // anything in it.
    EXPECT_EQ(SelfChecks::verified_report(report, "Roster"), report);
    EXPECT_TRUE(SelfChecks::report_passed(report_with(Value(3), Value(Value::Array{}))));
}

TEST(ReportLine, IsTheKeyAndCompactJson) {
    const Value report = report_with(Value(2), Value(Value::Array{Value("a")}));
    EXPECT_EQ(SelfChecks::report_line("--key-binding-test", report),
              R"(KEY_BINDING_REPORT={"checks":2,"passed":0,"failures":["a"]})");
}

TEST(MissingScenario, FailsAndSaysSo) {
    const Value report = SelfChecks::missing_scenario_report("The key_binding scenario");
    // A scenario that did not run must count as a failure, otherwise its absence would read as a
    // pass.
    EXPECT_FALSE(SelfChecks::report_passed(report));
    EXPECT_EQ(only_failure(report), "The key_binding scenario is not built in this version");
}

TEST(SwitchTable, HasEverySwitchOnceWithItsRunnerKind) {
    std::set<std::string_view> names;
    // Inserting into the set reports false for a name already present, which exposes a duplicate
    // switch.
    for (const SelfCheckSwitch& entry : SelfChecks::switches()) EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_EQ(SelfChecks::find_switch("--key-binding-test")->kind, RunnerKind::AtOnce);
    EXPECT_EQ(SelfChecks::find_switch("--crosshair-test")->kind, RunnerKind::Direct);
    EXPECT_EQ(SelfChecks::find_switch("--audio-test")->kind, RunnerKind::DeferredSoundOn);
    EXPECT_EQ(SelfChecks::find_switch("--crew-test")->block, SwitchBlock::Second);
    EXPECT_EQ(SelfChecks::find_switch("--self-test")->label, "Gameplay smoke");
    // An unknown name gives a null pointer, so a caller has to test the result before using it.
    EXPECT_EQ(SelfChecks::find_switch("--unknown-test"), nullptr);
}
