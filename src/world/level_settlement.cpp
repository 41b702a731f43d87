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
    record_model_progress(run, profile);
    run.last_bonus = Cosmetics::bonus(ship.hull, ship.max_hull, run.level_seconds, boss_room);
    profile.record_clear(run.room);
    const std::int64_t paid = pay_bonus(run, profile, run.last_bonus.get("total")->as_int());
    run.last_bonus.set("paid", Value(paid));
    run.run_shards = Run::counted(run.run_shards, paid);
    run.run_secured = run.run_shards;
    profile.secure_run();
}

std::int64_t LevelSettlement::pay_bonus(Run& run, Cosmetics& profile, std::int64_t amount) {
    const std::int64_t wallet_before = profile.wallet;
    const std::int64_t debt_before = profile.bank_state.debt;
    // A full wallet with no debt takes nothing, and that is no failure.
    const bool takes_any = profile.bank_state.debt > 0 || profile.wallet < Cosmetics::LIMIT;
    const std::int64_t paid = profile.award(amount);
    const bool unchanged = profile.wallet == wallet_before && profile.bank_state.debt == debt_before;
    if (amount > 0 && takes_any && unchanged) run.bonus_due = Run::counted(run.bonus_due, amount);
    return paid;
}

void LevelSettlement::pay_due_bonus(Run& run, Cosmetics& profile) {
    const std::int64_t due = run.bonus_due;
    if (due <= 0) return;
    run.bonus_due = 0;
    const std::int64_t paid = pay_bonus(run, profile, due);
    if (paid <= 0) return;
    if (const Value* shown = run.last_bonus.get("paid"))
        run.last_bonus.set("paid", Value(shown->as_int() + paid));
    run.run_shards = Run::counted(run.run_shards, paid);
    run.run_secured = run.run_shards;
}

void LevelSettlement::record_model_progress(const Run& run, Cosmetics& profile, bool banked) {
    const int sectors = std::max(0, run.room - 1) + (run.level_paid ? 1 : 0);
    profile.record_run_progress(run.run_achievement_id, run.kills, sectors, run.run_bosses, banked);
}
