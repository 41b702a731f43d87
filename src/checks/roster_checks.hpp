#pragma once
// "--roster-test": every archetype spawned, telegraphing and attacking within the budgets,
// checkpointed and defeated; the sixteen boss rooms and the cycle after them; hazard timing;
// the Fission Slime's split; archetypes in waves.

#include <functional>

#include "checks/fight_staging.hpp"
#include "platform/value.hpp"

class EnemyRoster;

class RosterChecks {
public:
    // The fight staged, the roster whose brains are asked for a move, and the game's own wave.
    struct Links {
        fight_staging::Links fight;
        EnemyRoster& roster;
        std::function<void()> spawn_wave;
    };

    // The report adds `enemy_names` and `boss_names`.
    static Value roster(const Links& links);
};
