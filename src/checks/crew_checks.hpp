#pragma once
// The wing pilots scenario ("--crew-test"): slots and recruitment as the Pilot Level rises, the
// deployment policy in normal, Nightmare and battle-map runs, the wing in combat, checkpoints
// holding wing state, an enemy ace, and the fleet file read back from a folder of its own.

#include "platform/value.hpp"

class Main;

class CrewChecks {
public:
    static Value crew(Main& g);
};
