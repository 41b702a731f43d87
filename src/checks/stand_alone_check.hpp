#pragma once
// Checks that run as the process's main loop in place of the game's own start: the check makes
// the game scene itself (the switch on the command line keeps its profile in memory), holds the
// world's fixed step, the options node and the online clients still, runs its scenario between
// frames and prints "<KEY>=" with the report; then it frees the game and returns the exit code.

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/value.hpp"

class Node;

// The game scene a check runs on, with what the check does to it once it is in the tree.
struct StandAloneScene {
    std::unique_ptr<Node> game;
    // Nothing but the check moves the game; false, holding nothing, when its profile is not
    // in memory.
    std::function<bool()> hold_still;
    std::function<Value()> scenario;
};

struct StandAloneCheck {
    std::string_view switch_name;  // "--style-filter-test"
    std::string_view report_key;   // "STYLE_FILTER_REPORT="
    std::function<StandAloneScene()> make_scene;
    double time_limit = 0;          // seconds; 0 for none
    std::string_view timeout_line;  // printed instead of the report when the limit passes
};

// The one of `checks` named on the command line, if any.
const StandAloneCheck* stand_alone_check_requested(std::span<const StandAloneCheck> checks);
int run_stand_alone_check(const StandAloneCheck& check);
