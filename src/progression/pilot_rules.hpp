#pragma once
// Rules of the pilot career without state: the twenty ranks and the fleet shares that hand
// them out, the five statistics and their limit, the experience curve and Pilot Level, the
// rank points, the ship ratings and the career reward of a defeated enemy.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "network/pilot_standing.hpp"
#include "platform/value.hpp"

struct Enemy;
struct Run;

class PilotRules {
public:
    static constexpr std::array<std::string_view, 5> STATS = {"xp", "honor", "npc_points", "pvp_points",
                                                              "deaths"};
    // The largest career statistic, ledger value or leaderboard number.
    static constexpr std::int64_t LIMIT = 1'000'000'000'000;
    // Base honour of the enemy roster's archetypes 0..19.
    static constexpr std::array<int, 20> ALIEN_HONOR = {5,  6, 9,  9,  14, 12, 16, 12, 15, 18,
                                                        10, 8, 14, 20, 14, 22, 24, 16, 14, 25};

    // Rank names by rank index, lowest first.
    static constexpr std::array<std::string_view, 20> RANKS = {
        "Basic Space Pilot", "Space Pilot",    "Chief Space Pilot", "Basic Sergeant",
        "Sergeant",          "Chief Sergeant", "Basic Lieutenant",  "Lieutenant",
        "Chief Lieutenant",  "Basic Captain",  "Captain",           "Chief Captain",
        "Basic Major",       "Major",          "Chief Major",       "Basic Colonel",
        "Colonel",           "Chief Colonel",  "Basic General",     "General"};
    static_assert(RANKS.size() == PilotStanding::TOP_RANK + 1);
    static constexpr int TOP_RANK = PilotStanding::TOP_RANK;  // held by first place alone
    // Hangar ship to rating, in the hangar's ship order.
    static constexpr std::array<std::pair<std::string_view, int>, 7> SHIPS = {{
        {"phoenix", 1},
        {"vadovu", 2},
        {"rezuze", 3},
        {"dozaze", 4},
        {"radavu", 5},
        {"goliath", 6},
        {"vengeance", 7},
    }};

    static bool is_stat(std::string_view key);
    // A whole number 0..LIMIT, as an integer or a real without fraction.
    static bool number(const Value& value);
    // Exactly the five statistics, each a `number`.
    static bool valid_stats(const Value& value);

    // The experience at which a Pilot Level begins: 20n² + 80n with n = level - 1.
    static std::int64_t xp_at_level(std::int64_t level);
    static std::int64_t level_for_xp(std::int64_t xp);

    // The statistics a pilot's rank points are made of, besides the five career statistics.
    struct Standing {
        std::int64_t missions = 0;  // claimed mission batches
        int ship_rating = 1;
        std::int64_t days = 0;  // of service
    };
    // Rank points from the statistics record (missing stats read 0); never below 0.
    static double points(const Value& stats, const Standing& standing);
    static int ship_rating(std::string_view ship);  // 1 for a ship not in SHIPS
    // The rank index of a fleet position (1 = first); 0 for an ineligible pilot or a position
    // outside the fleet.
    static int rank_for(std::int64_t position, std::int64_t fleet_size, bool eligible = true);
    static std::string_view badge_color(int rank);

    // The career reward of defeating the enemy in the running run, whose gate (if any) has
    // strength `gate_factor`: `xp`, `honor` and `npc_points` (or `pvp_points` 1 for a rival pilot).
    static Value enemy_rewards(const Run& run, int gate_factor, const Enemy& enemy);
};
