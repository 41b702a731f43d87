#pragma once
// "--boss-encounter-test": every boss room's three bars, each boss's telegraphs and signature
// in each phase within the budgets, bar breaks, checkpoints during a break and of older
// records, the Fission Empress's split and its cores, a Nightmare boss against a normal one.

#include <functional>

#include "checks/coop_staging.hpp"
#include "checks/fight_staging.hpp"
#include "platform/value.hpp"

class BossChecks {
public:
    // The fight staged in the boss rooms and the co-op run a guest takes a boss from, and the
    // game's own room clear and guest role.
    struct Links {
        fight_staging::Links fight;
        coop_staging::Links coop;
        std::function<bool()> room_cleared;
        std::function<bool()> coop_guest;
    };

    // The report adds `bosses`, `health_bars`, `unique_signatures`, `split_boss` and
    // `fragment_limit`.
    static Value boss_encounter(const Links& links);
};
