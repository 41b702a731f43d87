#pragma once
// The duel's self-checks: the duel unit check ("--duel-self-test"), the Home check
// ("--duel-home-test"), and the duel lines that other checks run (arenas, menu focus, round
// history, rockets, class pairs, tints and the Bloodrunner). Each drives the duel node of the
// game object directly, with its own fixed tick held (`test_manual`).

#include <functional>

#include "platform/value.hpp"

class Checklist;
class Main;

class DuelChecks {
public:
    // {checks, passed, failures}.
    static Value duel_unit(Main& g);
    // Runs over a few frames, then hands {checks, passed, failures} to `finish`.
    static void duel_home(Main& g, std::function<void(Value)> finish);

    // The lines other checks take. `arena` returns the maps of one rotated cycle.
    static Value arena(Main& g, Checklist& list);
    static void menu_focus(Main& g, Checklist& list);
    static void round_history(Main& g, Checklist& list);
    static void rocket(Main& g, Checklist& list);
    static void class_pairs(Main& g, Checklist& list);
    static void tints_and_bloodrunner(Main& g, Checklist& list);
};
