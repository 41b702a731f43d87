#pragma once
// Checks that run as the process's main loop in place of the game's own start: the check makes
// the game scene itself (the switch on the command line keeps its profile in memory), holds the
// world's fixed step, the options node and the online clients still, runs its scenario between
// frames and prints "<KEY>=" with the report; then it frees the game and returns the exit code.

#include <functional>
#include <string_view>

#include "platform/value.hpp"

class Main;

struct StandAloneCheck {
    std::string_view report_key;  // "STYLE_FILTER_REPORT="
    std::function<Value(Main&)> scenario;
    double time_limit = 0;          // seconds; 0 for none
    std::string_view timeout_line;  // printed instead of the report when the limit passes
};

// The stand-alone check named on the command line, if any.
const StandAloneCheck* stand_alone_check_requested();
int run_stand_alone_check(const StandAloneCheck& check);
