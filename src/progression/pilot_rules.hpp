#pragma once
// Rules of the pilot career without state: the five statistics and their limit, the
// experience curve and Pilot Level, and the career reward of a defeated enemy.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/value.hpp"

class Main;
struct Enemy;

class PilotRules {
public:
    static constexpr std::array<std::string_view, 5> STATS = {"xp", "honor", "npc_points", "pvp_points",
                                                              "deaths"};
    // The largest career statistic, ledger value or leaderboard number.
    static constexpr std::int64_t LIMIT = 1'000'000'000'000;
    // Base honour of the enemy roster's archetypes 0..19.
    static constexpr std::array<int, 20> ALIEN_HONOR = {5,  6, 9,  9,  14, 12, 16, 12, 15, 18,
                                                        10, 8, 14, 20, 14, 22, 24, 16, 14, 25};

    static bool is_stat(std::string_view key);
    // A whole number 0..LIMIT, as an integer or a real without fraction.
    static bool number(const Value& value);
    // Exactly the five statistics, each a `number`.
    static bool valid_stats(const Value& value);

    // The experience at which a Pilot Level begins: 20n² + 80n with n = level - 1.
    static std::int64_t xp_at_level(std::int64_t level);
    static std::int64_t level_for_xp(std::int64_t xp);

    // The career reward of defeating the enemy in the running run: `xp`, `honor` and
    // `npc_points` (or `pvp_points` 1 for a rival pilot).
    static Value enemy_rewards(const Main& g, const Enemy& enemy);
};
