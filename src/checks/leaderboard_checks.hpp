#pragma once
// The leaderboard's scripted checks: fabricated replies fed straight into its reply handler,
// and a leaderboard whose requests are only recorded, stepped frame by frame.

#include <functional>

#include "core/screen.hpp"
#include "online/leaderboard.hpp"
#include "platform/value.hpp"

class Cosmetics;
class Node;
class PilotCareer;
struct Verification;

class LeaderboardChecks {
public:
    // What the scripted checks drive. Their recording boards are made with the game's board
    // links and join the game; the refresh check puts its board in the game's place for the
    // screen's buttons while it runs.
    struct Links {
        Node& game;
        Leaderboard*& board;  // the game's own, null when it made none
        PilotCareer& career;
        Screen& screen;
        UpdateChecker* updater = nullptr;  // the gates that hold requests, either null when not made
        CloudSave* cloud = nullptr;
        std::function<Leaderboard::Links()> board_links;
    };
    // What the capture arrangements fill in: the game's board (nothing is staged without
    // one), the career and name its own row shows.
    struct Capture {
        Leaderboard* board = nullptr;
        PilotCareer& career;
        const Cosmetics& profile;
        Verification& verification;
    };

    static Value leaderboard_validation(const Links& links);
    static Value rank_refresh(const Links& links);
    // Capture arrangements: a full ranking page with the player's own row, and the formula.
    static void ranking_capture(const Capture& scene);
    static void formula_capture(const Capture& scene);
};
