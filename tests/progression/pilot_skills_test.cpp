/*
 * Tests the skill rules in two layers. The first tests hand plain rank records to bonus, factor,
 * valid_ranks and cost and need no saved state. The SkillResearch tests then drive research,
 * invest, buy_logs and reset through a Main whose hangar supplies earned logs, whose cosmetics
 * hold the shards and whose pilot holds the skill record. An action is given a fresh skill_account
 * for each call, and its effect is read back from that shared record and wallet.
 */
#include "progression/pilot_skills.hpp"

#include <gtest/gtest.h>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "fixtures/unsavable_career.hpp"
#include "online/leaderboard.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"

namespace {
Value ranks(std::initializer_list<Value::Dictionary::Entry> entries) {
    return Value(Value::Dictionary(entries));
}
}  // namespace

TEST(PilotSkillRules, BonusReadsTheValueAtTheRank) {
    const Value skills =
        ranks({{"payload_tuning", Value(5)}, {"blast_lensing", Value(2)}, {"hull_weave", Value(9)}});
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "payload_tuning"), 50);
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "blast_lensing"), 8);
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "hull_weave"), 25) << "above max reads the top value";
    // A skill missing from the record counts as rank 0, and a key that names no skill gives 0 as
    // well instead of failing.
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "neural_link"), 0);
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "no_such_skill"), 0);
}

TEST(PilotSkillRules, FactorUsesTheRanksFrozenIntoTheRun) {
    Main g{GameServices{}};
    // A run whose loadout holds no ranks gets a factor of 1.0, so callers can multiply by it
    // unconditionally.
    EXPECT_DOUBLE_EQ(PilotSkills::factor(g.run, "vector_thrusters"), 1.0);
    // The factor comes from the run's own loadout and not from the pilot's record, which this test
    // leaves alone. Rank 3 gives 1.06, a gain of 6 percent.
    g.run.run_loadout.set("pilot_skills", ranks({{"kavo_dynamics", Value(3)}}));
    EXPECT_DOUBLE_EQ(PilotSkills::factor(g.run, "kavo_dynamics"), 1.06);
    EXPECT_EQ(PilotSkills::run_ranks(g.run), ranks({{"kavo_dynamics", Value(3)}}));
}

TEST(PilotSkillRules, RanksCheckRefusesLockedOverfullAndUnknownSkills) {
    // Rank 2 in hull_weave is what opens field_mending, which may then go up to 5.
    EXPECT_TRUE(PilotSkills::valid_ranks(ranks({{"hull_weave", Value(2)}, {"field_mending", Value(5)}})));
    EXPECT_TRUE(PilotSkills::valid_ranks(ranks({{"hull_weave", Value(2)},
                                                {"field_mending", Value(2)},
                                                {"phase_capacitors", Value(2)},
                                                {"slipstream", Value(2)},
                                                {"reinforced_hull", Value(3)}})));
    const std::pair<const char*, Value> cases[] = {
        {"locked second skill", ranks({{"field_mending", Value(1)}})},
        {"reinforced hull without hull weave", ranks({{"hull_weave", Value(1)},
                                                      {"field_mending", Value(2)},
                                                      {"phase_capacitors", Value(2)},
                                                      {"slipstream", Value(2)},
                                                      {"reinforced_hull", Value(1)}})},
        {"above max", ranks({{"hull_weave", Value(6)}})},
        {"unknown skill", ranks({{"luck", Value(1)}})},
        {"fractional rank", ranks({{"hull_weave", Value(1.5)}})},
        {"not a record", Value(3)},
    };
    for (const auto& [label, value] : cases) EXPECT_FALSE(PilotSkills::valid_ranks(value)) << label;
}

TEST(PilotSkillRules, PointPricesGrowByATenth) {
    // Each price is 30 times a power of 1.1, rounded only at the end. The last entry shows it: 30
    // * 1.1^9 is 70.74 and gives 71, while a tenth added to the rounded 64 would give 70.4 and so
    // 70.
    const std::int64_t first_ten[] = {30, 33, 36, 40, 44, 48, 53, 58, 64, 71};
    for (std::int64_t n = 0; n < 10; ++n) EXPECT_EQ(PilotSkills::cost(n), first_ten[n]) << n;
    // The sum of the first two prices, 30 + 33.
    EXPECT_EQ(PilotSkills::total_cost(2), 63);
}

namespace {
// A memory-only profile, hangar and career: every save succeeds without the disk.
class SkillResearch : public ::testing::Test {
protected:
    // memory_only is switched on first, so it is already in force while the hangar and the career
    // are set up.
    void SetUp() override {
        g.cosmetics->memory_only = true;
        g.hangar->setup(ComponentLinks::hangar(g));
        g.pilot->setup(ComponentLinks::career(g));
    }
    // Returns a reference to the live record, so a test sees each change without fetching it
    // again. A test that needs the earlier state must take its own Value.
    const Value& record() const { return g.pilot->skills; }
    std::int64_t count(std::string_view key) const { return record().get(key)->as_int(); }

    Main g{GameServices{}};
};
}  // namespace

TEST_F(SkillResearch, ResearchSpendsEarnedLogsAtTheRisingPrice) {
    EXPECT_FALSE(PilotSkills::research(ComponentLinks::skill_account(g))) << "no logs yet";
    // 750 kills are worth 30 logs, exactly the price of the first point, so the purchase leaves 0.
    g.hangar->counters["kills"] = 750;
    EXPECT_EQ(PilotSkills::available_logs(ComponentLinks::skill_logs(g)), 30);
    EXPECT_TRUE(PilotSkills::research(ComponentLinks::skill_account(g)));
    EXPECT_EQ(count("points"), 1);
    EXPECT_EQ(count("spent_logs"), 30);
    EXPECT_EQ(PilotSkills::available_logs(ComponentLinks::skill_logs(g)), 0);
    g.hangar->claimed["hunter"] = 16;  // two logs per claimed batch
    EXPECT_FALSE(PilotSkills::research(ComponentLinks::skill_account(g)))
        << "32 logs, and the second point costs 33";
    // 17 batches give 34 logs; the second point takes 33 and leaves 1.
    g.hangar->claimed["hunter"] = 17;
    EXPECT_TRUE(PilotSkills::research(ComponentLinks::skill_account(g)));
    EXPECT_EQ(PilotSkills::available_logs(ComponentLinks::skill_logs(g)), 1);
    EXPECT_TRUE(PilotSkills::valid_data(record()));
}

TEST_F(SkillResearch, ResearchStopsAtFiftyPoints) {
    g.pilot->skills.set("points", Value(PilotSkills::LIMIT));
    // spent_logs is kept in step with the points, here and in the tests below, so that the record
    // looks like one that research produced.
    g.pilot->skills.set("spent_logs", Value(PilotSkills::total_cost(PilotSkills::LIMIT)));
    // Far more logs than the next point costs, so the refusal can only come from the cap on
    // points.
    g.pilot->skills.set("bought_logs", Value(1'000'000));
    EXPECT_FALSE(PilotSkills::research(ComponentLinks::skill_account(g)));
    EXPECT_EQ(count("points"), PilotSkills::LIMIT);
}

TEST_F(SkillResearch, InvestNeedsAPointAnOpenSkillAndRoomBelowMax) {
    // Three points are just enough for the three investments that succeed below: two in skill 0,
    // hull weave, and one in skill 1, field mending.
    g.pilot->skills.set("points", Value(3));
    g.pilot->skills.set("spent_logs", Value(PilotSkills::total_cost(3)));
    EXPECT_FALSE(PilotSkills::invest(ComponentLinks::skill_account(g), 1))
        << "field mending needs rank 2 in hull weave";
    EXPECT_TRUE(PilotSkills::invest(ComponentLinks::skill_account(g), 0));
    EXPECT_TRUE(PilotSkills::invest(ComponentLinks::skill_account(g), 0));
    EXPECT_TRUE(PilotSkills::invest(ComponentLinks::skill_account(g), 1)) << "open at rank 2";
    // Hull weave is open and only at rank 2, so the missing point is what refuses this.
    EXPECT_FALSE(PilotSkills::invest(ComponentLinks::skill_account(g), 0)) << "no unallocated point";
    EXPECT_FALSE(PilotSkills::invest(ComponentLinks::skill_account(g), 18));
    EXPECT_EQ(PilotSkills::unused(*g.pilot), 0);
    EXPECT_EQ(PilotSkills::rank(*record().get("ranks"), "hull_weave"), 2);
}

TEST_F(SkillResearch, LogsAreBoughtForShardsAndResetsDoubleInPrice) {
    // One purchase costs 200 shards and gives 10 logs, so the second finds an empty wallet and
    // must leave the count at 10.
    g.cosmetics->wallet = 200;
    EXPECT_TRUE(PilotSkills::buy_logs(ComponentLinks::skill_account(g)));
    EXPECT_EQ(count("bought_logs"), 10);
    EXPECT_EQ(g.cosmetics->wallet, 0);
    EXPECT_FALSE(PilotSkills::buy_logs(ComponentLinks::skill_account(g)));
    EXPECT_EQ(count("bought_logs"), 10);

    // There are shards enough for a reset, so this shows that a reset with no ranks to clear is
    // refused without charging anything.
    g.cosmetics->wallet = 5000;
    EXPECT_FALSE(PilotSkills::reset(ComponentLinks::skill_account(g))) << "nothing allocated";
    EXPECT_EQ(g.cosmetics->wallet, 5000);
    g.pilot->skills.set("points", Value(1));
    g.pilot->skills.set("spent_logs", Value(30));
    // Skill 6 can take the very first point, with no rank in another skill. The reset below needs
    // something allocated, hence the ASSERT.
    ASSERT_TRUE(PilotSkills::invest(ComponentLinks::skill_account(g), 6));
    EXPECT_TRUE(PilotSkills::reset(ComponentLinks::skill_account(g)));
    EXPECT_EQ(g.cosmetics->wallet, 4000);
    EXPECT_EQ(count("resets"), 1);
    EXPECT_EQ(PilotSkills::unused(*g.pilot), 1) << "points stay; ranks go";
    g.pilot->skills.set("resets", Value(4));
    // The price is 1000 doubled once for each earlier reset: 1000 * 2^4.
    EXPECT_EQ(PilotSkills::reset_cost(*g.pilot), 16000);
    g.pilot->skills.set("resets", Value(40));
    // The doubling stops at 2^16 = 65536, so 40 resets cost no more than 16 and the price cannot
    // overflow.
    EXPECT_EQ(PilotSkills::reset_cost(*g.pilot), 1000 * 65536);
}

TEST_F(SkillResearch, AFailedCareerSaveUndoesTheChangeAndRefundsTheShards) {
    // Held in a named variable so that it lasts for the whole test.
    const UnsavableCareer unsavable(g);
    // 300 covers the price of 200, so the purchase gets as far as the career save and has shards
    // to give back.
    g.cosmetics->wallet = 300;
    Leaderboard board;
    g.leaderboard = &board;
    const Value before = record();
    EXPECT_FALSE(PilotSkills::buy_logs(ComponentLinks::skill_account(g)));
    EXPECT_EQ(record(), before);
    EXPECT_EQ(g.cosmetics->wallet, 300);
    EXPECT_EQ(board.status, PilotSkills::SAVE_FAILED);
    // board dies with this test body while g belongs to the fixture and lives longer, so the
    // pointer must not be left behind.
    g.leaderboard = nullptr;
}
