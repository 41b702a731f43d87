#pragma once
// The leaderboard's scripted checks: fabricated replies fed straight into its reply handler,
// and a leaderboard whose requests are only recorded, stepped frame by frame.

#include "platform/value.hpp"

class Main;

class LeaderboardChecks {
public:
    static Value leaderboard_validation(Main& g);
    static Value rank_refresh(Main& g);
    // Capture arrangements: a full ranking page with the player's own row, and the formula.
    static void ranking_capture(Main& g);
    static void formula_capture(Main& g);
};
