#pragma once
// "--dedeviz-test", the Hexanest encounter's half: the three sectors that hold a mothership,
// its passive start and deploy rhythm, restored timers and hull revisions, the escort limit,
// the end of the encounter and the Nightmare hull. The sector rules of the second half belong
// to the sectors' own checks.

#include <functional>

#include "checks/coop_staging.hpp"
#include "checks/fight_staging.hpp"
#include "checks/gate_run_checks.hpp"
#include "platform/value.hpp"

class EnemyRoster;

class HexanestChecks {
public:
    // The fight staged on the mothership's sector and the co-op run a guest takes it from,
    // the roster whose brain deploys, the game's own room clear and guest role, and the gate
    // runs the scenario plays too.
    struct Links {
        fight_staging::Links fight;
        coop_staging::Links coop;
        EnemyRoster& roster;
        std::function<bool()> room_cleared;
        std::function<bool()> coop_guest;
        GateRunChecks::Links gate_runs;
    };

    // The report adds `maps`, `wave_seconds`, `batch_min`, `batch_max`,
    // `maximum_living_escorts`, `base_hp`, `nightmare_base_hp`, `spawn_rate_increase` and
    // `hp_multiplier`.
    static Value dedeviz(const Links& links);
};
