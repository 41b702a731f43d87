#include "progression/pilot_skills.hpp"

#include <gtest/gtest.h>

#include "core/main.hpp"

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
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "neural_link"), 0);
    EXPECT_DOUBLE_EQ(PilotSkills::bonus(skills, "no_such_skill"), 0);
}

TEST(PilotSkillRules, FactorUsesTheRanksFrozenIntoTheRun) {
    Main g{GameServices{}};
    EXPECT_DOUBLE_EQ(PilotSkills::factor(g, "vector_thrusters"), 1.0);
    g.run.run_loadout.set("pilot_skills", ranks({{"kavo_dynamics", Value(3)}}));
    EXPECT_DOUBLE_EQ(PilotSkills::factor(g, "kavo_dynamics"), 1.06);
    EXPECT_EQ(PilotSkills::run_ranks(g), ranks({{"kavo_dynamics", Value(3)}}));
}

TEST(PilotSkillRules, RanksCheckRefusesLockedOverfullAndUnknownSkills) {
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
    const std::int64_t first_ten[] = {30, 33, 36, 40, 44, 48, 53, 58, 64, 71};
    for (std::int64_t n = 0; n < 10; ++n) EXPECT_EQ(PilotSkills::cost(n), first_ten[n]) << n;
    EXPECT_EQ(PilotSkills::total_cost(2), 63);
}
