#pragma once
// The co-op input check ("--coop-input-test"): one process drives the duel node as a local
// session, as the host and as the guest, through the input slots, the host's step, the
// snapshot and its receipt, prediction and replay.

#include <functional>

#include "checks/coop_staging.hpp"
#include "platform/value.hpp"
#include "world/records.hpp"
#include "world/ship.hpp"

class Cosmetics;
class Hangar;
struct StepContext;

class CoopInputChecks {
public:
    // The co-op run, the host's ship, the counters and wallet a snapshot credits, the context
    // of the world's step a kill is rewarded in, and the game's own spawning of an enemy.
    struct Links {
        coop_staging::Links coop;
        Ship& ship;
        Hangar& hangar;
        Cosmetics& profile;
        std::function<StepContext&()> context;  // the game brings it up to date at each use
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
    };

    // {checks, passed, failures, steady_profile_writes, average_snapshot_us}.
    static Value run(const Links& links);
};
