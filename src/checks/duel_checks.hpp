#pragma once
// The duel's self-checks: the duel unit check ("--duel-self-test"), the Home check
// ("--duel-home-test"), and the duel lines that other checks run (arenas, menu focus, round
// history, rockets, class pairs, tints and the Bloodrunner). Each drives the game's duel node
// directly, with its own fixed tick held (`test_manual`).

#include <functional>

#include "core/screen.hpp"
#include "platform/value.hpp"

class Checklist;
class Duel;
class Main;
class Node;
class Preferences;
struct InputEvent;

class DuelChecks {
public:
    // The game's duel node and the game operations that open and close it. The Home check
    // clicks through the game's input and waits on the game's timers.
    struct Links {
        Node& game;
        Duel* const& duel;  // null while no duel or co-op is open
        Screen& screen;
        Preferences* const& options;  // the focus walk's targets
        std::function<void()> begin_duel;
        std::function<void()> begin_coop;
        std::function<void()> end_duel;
        std::function<void(InputEvent&)> unhandled_input;
    };

    // {checks, passed, failures}.
    static Value duel_unit(const Links& links);
    // Runs over a few frames, then hands {checks, passed, failures} to `finish`.
    static void duel_home(const Links& links, std::function<void(Value)> finish);

    // The lines other checks take. `arena` returns the maps of one rotated cycle.
    static Value arena(const Links& links, Checklist& list);
    static void menu_focus(const Links& links, Checklist& list);
    static void round_history(const Links& links, Checklist& list);
    static void rocket(const Links& links, Checklist& list);
    static void class_pairs(const Links& links, Checklist& list);
    static void tints_and_bloodrunner(const Links& links, Checklist& list);
};
