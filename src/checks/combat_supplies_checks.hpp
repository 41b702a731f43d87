#pragma once
// The combat supplies scenario ("--combat-supplies-test"): the Iris wing, boosters bought and
// at work, the ammunition hotkeys, what a shot of each kind does and costs, refusals and a
// very large stock, on the live game object with a memory-only profile.

#include "platform/value.hpp"

class Main;

class CombatSuppliesChecks {
public:
    static Value combat_supplies(Main& g);
};
