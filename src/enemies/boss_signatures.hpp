#pragma once
// The sixteen bosses' signature attacks and the "pressure_fan" of every boss's last bar. Each
// works from the boss's locked aim and position and from the phase index (a core fights as
// the last bar), and lays its shots and hazards within the world's budgets.

#include <string_view>

#include "world/records.hpp"

struct EnemyTurn;

class BossSignatures {
public:
    static constexpr int SWARM_LIMIT = 6;  // "brood_swarm" escorts over the boss's life
    static constexpr double SWARM_RADIUS = 17.0;

    // Performs the named signature; false when the name is none of them.
    static bool perform(const EnemyTurn& turn, Enemy& boss, std::string_view attack, int phase);
};
