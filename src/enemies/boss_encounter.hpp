#pragma once
// Three-bar bosses: every kind-3 enemy without an archetype that is not an enemy pilot. The
// boss state lives in the enemy record's extra keys `boss_bars`, `boss_phase`,
// `boss_transition` and `boss_fragment`.

#include "core/records.hpp"

class BossEncounter {
public:
    static constexpr int PHASES = 3;
    static constexpr double BREAK_TIME = 0.9;  // seconds of a phase break
    static constexpr int SPLIT_VARIANT = 12;   // the Fission Empress, whose cores are fragments 1 and 2
    static constexpr int AEGIS_VARIANT = 8;    // starts with a full shield of at least 120
    static constexpr double AEGIS_SHIELD = 120.0;

    static bool active(const Enemy& enemy);
    // The boss state of a new boss; with `scale_hull` its hull becomes three bars' worth.
    static void configure(Enemy& enemy, bool scale_hull = true);
    // Whether a saved record's boss state is sound.
    static bool valid(const Enemy& enemy);
};
