#pragma once
// "--boss-encounter-test": every boss room's three bars, each boss's telegraphs and signature
// in each phase within the budgets, bar breaks, checkpoints during a break and of older
// records, the Fission Empress's split and its cores, a Nightmare boss against a normal one.

#include "platform/value.hpp"

class Main;

class BossChecks {
public:
    // The report adds `bosses`, `health_bars`, `unique_signatures`, `split_boss` and
    // `fragment_limit`.
    static Value boss_encounter(Main& g);
};
