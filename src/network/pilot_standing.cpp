/*
 * Maps experience to levels, career totals to rank points and a fleet position to a badge, as pure
 * functions without state. The level curve has a closed form that its inverse estimates and then
 * corrects, and the points formula uses that inverse.
 */
#include "network/pilot_standing.hpp"

#include <algorithm>
#include <cmath>

std::int64_t PilotStanding::xp_at_level(std::int64_t level) {
    const std::int64_t n = std::max<std::int64_t>(0, level - 1);
    return 20 * n * n + 80 * n;
}

std::int64_t PilotStanding::level_for_xp(std::int64_t xp) {
    const double x = static_cast<double>(std::max<std::int64_t>(0, xp));
    // Solves 20n² + 80n = xp for n. With xp 100 the root is 120, so n is 1 and the level 2; with
    // 99 it is about 119.7, so n is 0 and the level 1.
    auto n = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(std::floor((std::sqrt(6400 + 80 * x) - 80) / 40)));
    // The square root may round either way; these two steps make the result exact.
    while (xp_at_level(n + 2) <= xp) ++n;
    while (n > 0 && xp_at_level(n + 1) > xp) --n;
    return n + 1;
}

double PilotStanding::base_points(const Career& career) {
    const double level = static_cast<double>(level_for_xp(static_cast<std::int64_t>(career.xp)));
    return career.xp / 100'000 + career.honor / 100 + career.pvp_points * 3 + level * 100 +
           career.ship_rating * 1'000.0 + career.npc_points / 2 + career.missions * 100 - career.deaths * 4;
}

double PilotStanding::points(const Career& career, std::int64_t days) {
    return std::max(
        0.0, base_points(career) + static_cast<double>(std::max<std::int64_t>(0, days)) * POINTS_PER_DAY);
}

int PilotStanding::rank_for(std::int64_t position, std::int64_t fleet_size, bool eligible) {
    if (!eligible || position < 1 || fleet_size < 1 || position > fleet_size) return 0;
    if (position == 1) return TOP_RANK;
    // A small nudge so that a share landing exactly on a place is not lost to rounding.
    static constexpr double SHARE_NUDGE = 0.00000001;
    double cumulative = 0;
    std::int64_t cutoff = 1;
    for (std::size_t i = 0; i < SHARES.size(); ++i) {
        cumulative += SHARES[i];
        const auto by_share = 1 + static_cast<std::int64_t>(std::floor(
                                      static_cast<double>(fleet_size - 1) * cumulative / 100 + SHARE_NUDGE));
        // Each badge closes at least one place lower than the one before, up to the fleet's size.
        // In a fleet of 10 the first share alone gives place 1, so `cutoff + 1` is what makes
        // second place rank 18.
        cutoff = std::min(fleet_size, std::max(cutoff + 1, by_share));
        if (position <= cutoff) return TOP_RANK - 1 - static_cast<int>(i);
    }
    return 0;
}
