// Settling a cleared room: it is paid exactly once, however often a later action asks, and
// every shard the run has earned so far becomes safe.

#include <algorithm>
#include <cmath>

#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr double BOSS_TARGET_SECONDS = 150.0;
constexpr double ROOM_TARGET_SECONDS = 75.0;

// The clear bonus for the hull and room time at the moment of the clear.
Value clear_bonus(double hull, double max_hull, double seconds, bool boss_room) {
    const double hull_share = std::clamp(hull / std::max(1.0, max_hull), 0.0, 1.0);
    const double target = boss_room ? BOSS_TARGET_SECONDS : ROOM_TARGET_SECONDS;
    const auto health = static_cast<std::int64_t>(std::round(40.0 * hull_share));
    const auto speed =
        static_cast<std::int64_t>(std::round(60.0 * std::clamp(1.0 - seconds / target, 0.0, 1.0)));
    const std::int64_t clear = boss_room ? 50 : 10;
    Value bonus = Value(Value::Dictionary{});
    bonus.set("health", Value(health));
    bonus.set("speed", Value(speed));
    bonus.set("clear", Value(clear));
    bonus.set("total", Value(health + speed + clear));
    bonus.set("seconds", Value(seconds));
    bonus.set("health_percent", Value(static_cast<std::int64_t>(std::round(100.0 * hull_share))));
    return bonus;
}
}  // namespace

bool Main::final_room_of_run() const { return run.run_mode == "classic" && run.room == 6; }

void Main::settle_level() {
    if (run.level_paid || !room_cleared()) return;
    run.level_paid = true;  // the room clock stops here, and no later call pays again
    supplies->save();
    hangar->record_clear();  // sees hull and time before the clear's heal
    if (!final_room_of_run()) run.pending_upgrades = Run::counted(run.pending_upgrades, 1);
    record_model_progress();
    run.last_bonus = clear_bonus(ship.hull, ship.max_hull, run.level_seconds, boss_level());
    cosmetics->record_clear(run.room);
    const std::int64_t paid = cosmetics->award(run.last_bonus.get("total")->as_int());
    run.last_bonus.set("paid", Value(paid));
    run.run_shards = Run::counted(run.run_shards, paid);
    run.run_secured = run.run_shards;
    cosmetics->secure_run();
}

void Main::record_model_progress(bool banked) {
    const int sectors = std::max(0, run.room - 1) + (run.level_paid ? 1 : 0);
    cosmetics->record_run_progress(run.run_achievement_id, run.kills, sectors, run.run_bosses, banked);
}
