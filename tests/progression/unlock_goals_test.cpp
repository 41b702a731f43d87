// Unlock goals: every run report is counted once per run, whether it is repeated, resumed,
// replayed after a reload or smaller than before, and the goals unlock what their tables say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/temp_folder.hpp"
#include "progression/cosmetics.hpp"

namespace {
Cosmetics memory_profile() {
    Cosmetics profile;
    profile.memory_only = true;
    return profile;
}

// Pads the number on the left to 16 characters, so run 7 gives fifteen a's and a 7. An int prints
// as at most 11 characters, so the unsigned subtraction cannot wrap.
std::string key(int run) {
    const std::string digits = std::to_string(run);
    return std::string(16 - digits.size(), 'a') + digits;
}

// The amounts are the run's totals so far, not steps since the last report, which is why a repeat
// must add nothing.
struct Report {
    int run;
    std::int64_t kills, sectors, bosses;
    bool banked;
};
}  // namespace

TEST(UnlockGoals, EachRunCountsOnceHoweverOftenItReports) {
    struct Case {
        const char* label;
        std::vector<Report> reports;
        AchievementCounters counted;
    };
    // The expected counters read kills, sectors, bosses, banks. A run that reports 10 and then 25
    // kills gives 25, because the second report adds only 15. In the cap case the plain sums would
    // be 1800, 60 and 30, and they stop at 500, 20 and 10.
    const Case cases[] = {
        {"a repeated report", {{1, 10, 2, 1, false}, {1, 10, 2, 1, false}}, {10, 2, 1, 0}},
        {"a later report adds only its growth", {{1, 10, 2, 0, false}, {1, 25, 3, 1, false}}, {25, 3, 1, 0}},
        {"a smaller report after a resume changes nothing",
         {{1, 40, 4, 1, true}, {1, 20, 2, 0, false}},
         {40, 4, 1, 1}},
        {"a run banked twice banks once", {{1, 5, 1, 0, true}, {1, 5, 1, 0, true}}, {5, 1, 0, 1}},
        {"two runs add up", {{1, 5, 1, 0, true}, {2, 7, 2, 1, true}}, {12, 3, 1, 2}},
        {"the counters stop at their caps",
         {{1, 900, 30, 15, true}, {2, 900, 30, 15, true}},
         {500, 20, 10, 2}},
    };
    for (const Case& c : cases) {
        // The cases reuse run 1, so with a shared profile a later case's report would count as a
        // repeat.
        Cosmetics profile = memory_profile();
        for (const Report& r : c.reports)
            EXPECT_TRUE(profile.record_run_progress(key(r.run), r.kills, r.sectors, r.bosses, r.banked))
                << c.label;
        EXPECT_EQ(profile.achievements, c.counted) << c.label;
    }
}

TEST(UnlockGoals, AReloadedLedgerStillCountsEachRunOnce) {
    TempFolder folder("unlock-goals");
    Cosmetics profile;
    profile.path = (folder.path() / "vesk-profile.json").string();
    ASSERT_TRUE(profile.record_run_progress(key(1), 60, 3, 1, false));
    Cosmetics reloaded;
    reloaded.path = profile.path;
    reloaded.load_profile();
    // Counting this repeat again would make 120 kills. The next report then adds 20 kills, one
    // sector and the bank.
    ASSERT_TRUE(reloaded.record_run_progress(key(1), 60, 3, 1, false));
    ASSERT_TRUE(reloaded.record_run_progress(key(1), 80, 4, 1, true));
    EXPECT_EQ(reloaded.achievements, (AchievementCounters{80, 4, 1, 1}));
}

TEST(UnlockGoals, ClassesUnlockByTheirGoalsAndTheNoticeNamesThem) {
    Cosmetics profile = memory_profile();
    ASSERT_TRUE(profile.record_run_progress(key(1), 75, 8, 2, true));
    for (const char* id : {"bloodrunner", "ghostrunner", "artificer"})
        EXPECT_TRUE(profile.class_unlocked(id)) << id;
    EXPECT_FALSE(profile.class_unlocked("bulwark"));
    EXPECT_EQ(profile.notice(), "UNLOCKED / Warden, Bloodrunner class, Ghostrunner class, Artificer class");
    // The repeated report leaves banks at 1. Runs 2 and 3 then raise banks to 3 and sectors to 10,
    // and the notice names just the newly unlocked class.
    ASSERT_TRUE(profile.record_run_progress(key(1), 75, 8, 2, true));
    EXPECT_EQ(profile.achievements.banks, 1);
    ASSERT_TRUE(profile.record_run_progress(key(2), 0, 1, 0, true));
    ASSERT_TRUE(profile.record_run_progress(key(3), 0, 1, 0, true));
    EXPECT_EQ(profile.notice(), "UNLOCKED / Bulwark class");

    for (const UnlockGoal& goal : Cosmetics::CLASS_GOALS) {
        Cosmetics fresh = memory_profile();
        fresh.owned.emplace_back(goal.id);
        // The goal's stat is a member pointer that picks which counter to set. One short of the
        // target, the class stays locked even though its id is in owned.
        fresh.achievements.*goal.stat = goal.target - 1;
        EXPECT_FALSE(fresh.acquire(goal.id)) << goal.id << ": owning it does not unlock it";
        EXPECT_EQ(fresh.selected_class(), "standard") << goal.id;
        fresh.achievements.*goal.stat = goal.target;
        EXPECT_TRUE(fresh.acquire(goal.id)) << goal.id;
        EXPECT_EQ(fresh.wallet, 0) << goal.id;
    }
}

TEST(UnlockGoals, TwentyRunsUnlockEverySixModels) {
    Cosmetics profile = memory_profile();
    // The loop adds up to 200 kills, 20 sectors, 2 bosses (runs 4 and 9) and 7 banks (runs 0, 3,
    // 6, 9, 12, 15 and 18).
    for (int run = 0; run < 20; ++run)
        ASSERT_TRUE(profile.record_run_progress(key(run), 10, 1, run == 4 || run == 9 ? 1 : 0, run % 3 == 0));
    for (const ModelEntry& model : Cosmetics::MODELS)
        EXPECT_TRUE(profile.model_unlocked(model.id)) << model.id;
    EXPECT_NE(profile.model_requirement("lancer").find("Bank 6 runs"), std::string::npos);
    EXPECT_NE(profile.model_requirement("warden").find("2 of 2"), std::string::npos);
}

TEST(UnlockGoals, ThePrimedOlderRunCreditsOnlyItsKills) {
    Cosmetics profile = memory_profile();
    profile.achievements = {0, 6, 1, 0};
    // Priming enters the run with 6 sectors and 1 boss already credited. Without it the report
    // below would count them again and give 12 and 2.
    profile.prime_legacy_run(key(7), 6, 1);
    ASSERT_TRUE(profile.record_run_progress(key(7), 50, 6, 1, false));
    EXPECT_EQ(profile.achievements, (AchievementCounters{50, 6, 1, 0}));
}

TEST(UnlockGoals, The65thRunDropsTheEarliestAndBadReportsChangeNothing) {
    Cosmetics profile = memory_profile();
    for (int run = 0; run < 65; ++run) ASSERT_TRUE(profile.record_run_progress(key(run), 1, 0, 0, false));
    EXPECT_EQ(profile.achievement_runs.size(), Cosmetics::RUN_LEDGER_LIMIT);
    EXPECT_EQ(profile.achievement_runs.front().first, key(1));
    const Value before = profile.profile_data();
    EXPECT_FALSE(profile.record_run_progress(key(1).substr(1), 5, 0, 0, false));
    // One negative amount refuses the whole report, so the growth from 1 to 5 kills is not
    // credited either.
    EXPECT_FALSE(profile.record_run_progress(key(1), 5, -1, 0, false));
    EXPECT_EQ(profile.profile_data(), before);
}
