/*
 * Settles a cleared room in one pass that run.level_paid guards: supplies, hangar and profile each
 * take the clear, then the shards actually awarded, not the computed total, go into the run's
 * count and are secured.
 */
#include "world/level_settlement.hpp"

#include <algorithm>

#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"

void LevelSettlement::settle(Run& run, const Ship& ship, Cosmetics& profile, Supplies& supplies,
                             Hangar& hangar, bool boss_room) {
    if (run.level_paid) return;
    run.level_paid = true;  // the room clock stops here, and no later call pays again
    supplies.save();
    hangar.record_clear();  // sees hull and time before the clear's heal
    if (!run.final_room()) run.pending_upgrades = Run::counted(run.pending_upgrades, 1);
    // Must come after level_paid is set, since that flag makes the room just cleared count: room 5
    // gives 4 + 1 = 5 sectors, and would give 4 if this ran earlier.
    record_model_progress(run, profile);
    run.last_bonus = Cosmetics::bonus(ship.hull, ship.max_hull, run.level_seconds, boss_room);
    profile.record_clear(run.room);
    const std::int64_t paid = profile.award(run.last_bonus.get("total")->as_int());
    run.last_bonus.set("paid", Value(paid));
    run.run_shards = Run::counted(run.run_shards, paid);
    run.run_secured = run.run_shards;
    profile.secure_run();
}

void LevelSettlement::record_model_progress(const Run& run, Cosmetics& profile, bool banked) {
    const int sectors = std::max(0, run.room - 1) + (run.level_paid ? 1 : 0);
    profile.record_run_progress(run.run_achievement_id, run.kills, sectors, run.run_bosses, banked);
}
