#pragma once
// The co-op self-checks that need no link: the mode check ("--coop-mode-select-test") and
// the co-op lines that other checks run. Each drives the game object's duel node directly
// and closes it at the end.

#include "platform/value.hpp"

class Checklist;
class Main;

class CoopChecks {
public:
    // {checks, passed, failures}.
    static Value mode_select(Main& g);

    // The lines other checks take.
    static void chosen_difficulty(Main& g, Checklist& list);
    static void class_link(Main& g, Checklist& list);
    static void bloodrunner(Main& g, Checklist& list);
    static void guest_missiles(Main& g, Checklist& list);
    static void guest_ammunition(Main& g, Checklist& list);
    static void guest_collision(Main& g, Checklist& list);
    static void geometry(Main& g, Checklist& list);
    static void restart_cycle(Main& g, Checklist& list);
};
