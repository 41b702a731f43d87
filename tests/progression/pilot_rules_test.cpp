/*
 * Checks the rules that turn a pilot's totals into a level, a rank, a point score and a badge
 * colour. The calls go straight to PilotRules, so no test needs a profile or shares state with
 * another. Levels are tested by playing level_for_xp and xp_at_level against each other, so a
 * change to one must keep the other its inverse at each threshold. Ranks are tested first by a
 * table of fleet positions and then by sweeping whole fleets.
 */
#include "progression/pilot_rules.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {
Value stats_of(double xp, double honor, double npc, double pvp, double deaths) {
    return Value(Value::Dictionary{{"xp", Value(xp)},
                                   {"honor", Value(honor)},
                                   {"npc_points", Value(npc)},
                                   {"pvp_points", Value(pvp)},
                                   {"deaths", Value(deaths)}});
}
}  // namespace

// Thresholds spread over the whole range up to the statistic limit, where the square root
// alone is off by one: each level begins exactly at its threshold.
TEST(PilotLevels, EveryThresholdUpToTheLimitIsExact) {
    const std::int64_t top = PilotRules::level_for_xp(PilotRules::LIMIT);
    EXPECT_LE(PilotRules::xp_at_level(top), PilotRules::LIMIT);
    EXPECT_GT(PilotRules::xp_at_level(top + 1), PilotRules::LIMIT);
    // The stride is 1 below level 64 and grows by one for each further 64 levels, so low levels
    // are all tried and the walk still reaches the top quickly. It begins at 2 because level 1 has
    // no lower level to expect at start - 1.
    for (std::int64_t level = 2; level <= top; level += 1 + level / 64) {
        const std::int64_t start = PilotRules::xp_at_level(level);
        ASSERT_EQ(PilotRules::level_for_xp(start), level) << start;
        ASSERT_EQ(PilotRules::level_for_xp(start - 1), level - 1) << start - 1;
        ASSERT_EQ(PilotRules::level_for_xp(start + 1), level) << start + 1;
    }
    for (std::int64_t level : {1, 2, 3, 5, 20, 500, 10000}) {
        EXPECT_EQ(PilotRules::level_for_xp(PilotRules::xp_at_level(level)), level);
    }
}

TEST(PilotLevels, LevelNeverFallsAsExperienceGrowsAndStartsAtOne) {
    EXPECT_EQ(PilotRules::level_for_xp(-5), 1);
    EXPECT_EQ(PilotRules::level_for_xp(0), 1);
    EXPECT_EQ(PilotRules::level_for_xp(99), 1);
    EXPECT_EQ(PilotRules::level_for_xp(100), 2);
    EXPECT_EQ(PilotRules::xp_at_level(0), 0) << "levels below 1 begin where level 1 does";
    std::int64_t previous = 1;
    // The + 7 gets the walk off 0, which the factor alone would never leave: 0, 7, 17, 32 and so
    // on.
    for (std::int64_t xp = 0; xp <= PilotRules::LIMIT; xp = xp * 3 / 2 + 7) {
        const std::int64_t level = PilotRules::level_for_xp(xp);
        ASSERT_GE(level, previous) << xp;
        // With the next check this brackets the value: the level has begun at xp and the following
        // one has not.
        ASSERT_LE(PilotRules::xp_at_level(level), xp) << xp;
        ASSERT_GT(PilotRules::xp_at_level(level + 1), xp) << xp;
        previous = level;
    }
}

TEST(PilotRanks, FleetPositionsFollowTheShares) {
    struct Case {
        std::int64_t position, fleet;
        bool eligible;
        int rank;
    };
    // Neighbouring positions pin where a rank ends: of 10001 pilots the 12th still has rank 17 and
    // the 13th has 16. An ineligible pilot gets 0 even in first place, and so does a position
    // below 1 or beyond the fleet.
    const Case cases[] = {
        {1, 100, true, 19},    {2, 10001, true, 18},  {3, 10001, true, 17},    {12, 10001, true, 17},
        {13, 10001, true, 16}, {62, 10001, true, 16}, {10001, 10001, true, 0}, {2, 2, true, 18},
        {3, 3, true, 17},      {8, 100, true, 12},    {9, 100, true, 11},      {11, 100, true, 11},
        {68, 100, true, 1},    {80, 100, true, 1},    {81, 100, true, 0},      {1, 100, false, 0},
        {0, 0, true, 0},       {3, 2, true, 0},       {-1, 2, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PilotRules::rank_for(c.position, c.fleet, c.eligible), c.rank)
            << c.position << " of " << c.fleet;
    // Up to 20 pilots the ranks simply count down from 19, so a fleet of 3 gets 19, 18 and 17.
    for (std::int64_t fleet : {1, 2, 3, 5, 10, 20})
        for (std::int64_t p = 1; p <= fleet; ++p) EXPECT_EQ(PilotRules::rank_for(p, fleet), 20 - p);
}

TEST(PilotRanks, LargeFleetsHandOutEveryRankWithoutRising) {
    for (std::int64_t fleet : {21, 50, 100, 1000, 10001}) {
        std::set<int> seen;
        int previous = PilotRules::TOP_RANK;
        for (std::int64_t p = 1; p <= fleet; ++p) {
            const int rank = PilotRules::rank_for(p, fleet);
            ASSERT_LE(rank, previous) << p << " of " << fleet;
            previous = rank;
            seen.insert(rank);
        }
        // Equal sizes mean that no rank is skipped, even with 21 pilots.
        EXPECT_EQ(seen.size(), PilotRules::RANKS.size()) << fleet;
    }
}

TEST(PilotRanks, RankPointsAddUpAndNeverGoNegative) {
    EXPECT_NEAR(PilotRules::points(stats_of(100, 1000, 40, 3, 2), {3, 2, 10}), 2591.001, 1e-9);
    // Deaths alone would pull the sum below zero, so the result stops at 0.
    EXPECT_EQ(PilotRules::points(stats_of(0, 0, 0, 0, 999), {0, 1, 0}), 0.0);
    EXPECT_EQ(PilotRules::points(stats_of(0, 0, 0, 0, 0), {0, PilotRules::ship_rating("phoenix"), 0}),
              1100.0);
    EXPECT_EQ(PilotRules::ship_rating("vengeance"), 7);
    EXPECT_EQ(PilotRules::ship_rating("unknown"), 1);
}

TEST(PilotRanks, BadgeColoursFollowTheRankGroups) {
    const std::pair<int, std::string_view> cases[] = {{0, "b3c4cd"},  {2, "b3c4cd"}, {3, "60eadf"},
                                                      {6, "8fcfff"},  {9, "bddfff"}, {11, "bddfff"},
                                                      {12, "ffd485"}, {19, "ffd485"}};
    for (const auto& [rank, colour] : cases) EXPECT_EQ(PilotRules::badge_color(rank), colour) << rank;
}
