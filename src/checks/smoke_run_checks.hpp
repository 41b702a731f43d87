#pragma once
// Scripted checks of a run that the self-check switches drive on the live game object: the
// run part of the gameplay smoke check, the timed reinforcement waves, the Nightmare rules
// and the run's payouts. Each stages its own run and leaves the game in whatever state its
// last check needed.

#include "platform/value.hpp"

class Checklist;
class Main;

class SmokeRunChecks {
public:
    // Movement, bounds, dash, firing, damage, waves and upgrades ("--self-test").
    static void append_run_checks(Main& g, Checklist& list);
    // Countdowns, overlap, capacity, the final wave, boss rooms ("--stalker-wave-test").
    static Value stalker_waves(Main& g);
    // Nightmare's enemy numbers, timers, round speed, damage taken, wave cap and checkpoint
    // ("--nightmare-test").
    static Value nightmare(Main& g);
    // Kill and clear payouts, the boss schedule, purchases and unlock levels, the weapons and
    // deployables, profile reload and backup ("--progression-test").
    static Value progression(Main& g);
};
