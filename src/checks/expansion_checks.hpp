#pragma once
// The expansion scenario ("--expansion-test"): every ship and the heavier equipment bought
// and equipped, a run firing rockets and drones, a mission claimed, an event repeated, the
// run checkpointed and restored, and the hangar saved and read back in a folder of its own.

#include <functional>

#include "checks/gate_checks.hpp"
#include "checks/gate_run_checks.hpp"
#include "checks/store_staging.hpp"
#include "platform/value.hpp"
#include "progression/hangar.hpp"

class Checklist;

class ExpansionChecks {
public:
    // The run the equipment flies in, the wallet and the hangar, the gate generator's parts,
    // the gate runs, and the duel line, which plays on the whole game.
    struct Links {
        store_staging::Play play;
        Cosmetics& profile;
        Hangar& hangar;
        Hangar::Links hangar_links;  // what the game sets its hangar up with
        GateChecks::Links gates;
        GateRunChecks::Links gate_runs;
        std::function<void(Checklist&)> duel_rocket;
    };

    static Value expansion(const Links& links);
};
