// Settling a cleared room: it is paid exactly once, however often a later action asks, and
// every shard the run has earned so far becomes safe.

#include "world/level_settlement.hpp"

#include <algorithm>

#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

bool Main::final_room_of_run() const { return run.run_mode == "classic" && run.room == 6; }

void Main::settle_level() {
    if (run.level_paid || !room_cleared()) return;
    run.level_paid = true;  // the room clock stops here, and no later call pays again
    supplies->save();
    hangar->record_clear();  // sees hull and time before the clear's heal
    if (!final_room_of_run()) run.pending_upgrades = Run::counted(run.pending_upgrades, 1);
    record_model_progress();
    run.last_bonus = Cosmetics::bonus(ship.hull, ship.max_hull, run.level_seconds, boss_level());
    cosmetics->record_clear(run.room);
    const std::int64_t paid = LevelSettlement::pay_bonus(*this, run.last_bonus.get("total")->as_int());
    run.last_bonus.set("paid", Value(paid));
    run.run_shards = Run::counted(run.run_shards, paid);
    run.run_secured = run.run_shards;
    cosmetics->secure_run();
}

std::int64_t LevelSettlement::pay_bonus(Main& g, std::int64_t amount) {
    Cosmetics& profile = *g.cosmetics;
    const std::int64_t wallet_before = profile.wallet;
    const std::int64_t debt_before = profile.bank_state.debt;
    // A full wallet with no debt takes nothing, and that is no failure.
    const bool takes_any = profile.bank_state.debt > 0 || profile.wallet < Cosmetics::LIMIT;
    const std::int64_t paid = profile.award(amount);
    const bool unchanged = profile.wallet == wallet_before && profile.bank_state.debt == debt_before;
    if (amount > 0 && takes_any && unchanged) g.run.bonus_due = Run::counted(g.run.bonus_due, amount);
    return paid;
}

void LevelSettlement::pay_due_bonus(Main& g) {
    const std::int64_t due = g.run.bonus_due;
    if (due <= 0) return;
    g.run.bonus_due = 0;
    const std::int64_t paid = pay_bonus(g, due);
    if (paid <= 0) return;
    if (const Value* shown = g.run.last_bonus.get("paid"))
        g.run.last_bonus.set("paid", Value(shown->as_int() + paid));
    g.run.run_shards = Run::counted(g.run.run_shards, paid);
    g.run.run_secured = g.run.run_shards;
}

void Main::record_model_progress(bool banked) {
    const int sectors = std::max(0, run.room - 1) + (run.level_paid ? 1 : 0);
    cosmetics->record_run_progress(run.run_achievement_id, run.kills, sectors, run.run_bosses, banked);
}
