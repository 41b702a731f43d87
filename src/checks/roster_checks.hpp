#pragma once
// "--roster-test": every archetype spawned, telegraphing and attacking within the budgets,
// checkpointed and defeated; the sixteen boss rooms and the cycle after them; hazard timing;
// the Fission Slime's split; archetypes in waves.

#include "platform/value.hpp"

class Main;

class RosterChecks {
public:
    // The report adds `enemy_names` and `boss_names`.
    static Value roster(Main& g);
};
