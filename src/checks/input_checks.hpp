#pragma once
// Self-checks of the player's input: key rebinding with its refusals, which device drives
// which player (last input wins), and auto aim and the pad's aim assist acting on the
// command a player's input produces.

#include "platform/value.hpp"

class Checklist;
class Main;

class InputChecks {
public:
    static Value key_binding(Main& g);   // --key-binding-test
    static Value input_switch(Main& g);  // --input-switch-test
    // The command part of --auto-aim-test: keyboard and pad commands of a real run.
    static void aimed_commands(Main& g, Checklist& list);
};
