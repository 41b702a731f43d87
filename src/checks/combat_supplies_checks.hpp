#pragma once
// The combat supplies scenario ("--combat-supplies-test"): the Iris wing, boosters bought and
// at work, the ammunition hotkeys, what a shot of each kind does and costs, refusals and a
// very large stock, on the live game object with a memory-only profile.

#include <functional>
#include <string>

#include "checks/gate_checks.hpp"
#include "checks/gate_run_checks.hpp"
#include "checks/store_staging.hpp"
#include "core/screen.hpp"
#include "platform/value.hpp"

class Checklist;
class Hangar;

class CombatSuppliesChecks {
public:
    // The run the supplies fight in, the wallet and stores, the screen a choice is refused
    // on, the gate generator's parts, the gate runs, and the co-op line, which plays on the
    // whole game.
    struct Links {
        store_staging::Play play;
        Cosmetics& profile;
        Hangar& hangar;
        Supplies& supplies;
        Screen& screen;
        std::function<std::string()> run_notice;  // the notice line a refused choice writes
        GateChecks::Links gates;
        GateRunChecks::Links gate_runs;
        std::function<void(Checklist&)> coop_ammunition;
    };

    static Value combat_supplies(const Links& links);
};
