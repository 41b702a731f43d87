#pragma once
// The arithmetic of a pilot's standing that the game and the leaderboard service must agree
// on: the experience curve and Pilot Level, the rank points formula and the fleet shares by
// which a ranking position becomes a rank badge.

#include <array>
#include <cstdint>

class PilotStanding {
public:
    static constexpr int TOP_RANK = 19;  // held by first place alone
    // Fleet percentages below first place, taken cumulatively; entry i closes rank 18 - i.
    static constexpr std::array<double, 19> SHARES = {0.01, 0.1, 0.5, 1.0, 1.5, 2.0, 2.5,  3.0,   3.5, 4.0,
                                                      4.5,  5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 12.39, 20.0};
    // Competitive badges start at this Pilot Level.
    static constexpr std::int64_t RANKED_LEVEL = 2;
    static constexpr double POINTS_PER_DAY = 6;

    struct Career {
        double xp = 0, honor = 0, npc_points = 0, pvp_points = 0, deaths = 0;
        double missions = 0;
        int ship_rating = 1;
    };

    // The experience at which a Pilot Level begins: 20n² + 80n with n = level - 1.
    static std::int64_t xp_at_level(std::int64_t level);
    static std::int64_t level_for_xp(std::int64_t xp);
    // Rank points without the days of service, and not yet held at 0: the service adds the
    // days of its own clock before ranking.
    static double base_points(const Career& career);
    static double points(const Career& career, std::int64_t days);  // never below 0
    // The rank index of a fleet position (1 = first); 0 for an ineligible pilot or a position
    // outside the fleet.
    static int rank_for(std::int64_t position, std::int64_t fleet_size, bool eligible = true);
};
