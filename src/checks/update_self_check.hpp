#pragma once
// The update checker's self-check (`--online-update-test`): a recording checker stands in for
// the game's own for the run, is walked through the manifest rules, the download's
// verification, the home screen's update button and the online gates, and is removed again.

#include <functional>
#include <vector>

#include "core/screen.hpp"
#include "online/update_checker.hpp"
#include "platform/geometry.hpp"

class Leaderboard;
class Node;
class Preferences;
class Value;

class UpdateSelfCheck {
public:
    // The game's checker slot the recording checker takes for the run, the links it is set up
    // with, the leaderboard and the home screen whose gates and button it walks, and a solo run.
    struct Links {
        Node& game;  // the recording checker joins it
        UpdateChecker*& updater;
        UpdateChecker::Links checker_links;
        Preferences* const& options;  // the fixture lies beside its file; null: the temp folder
        Leaderboard* const& board;
        Screen& screen;
        std::function<bool()> home_update_available;
        std::function<std::vector<Rect2>()> home_targets;
        std::function<void(Vec2)> click_home;
        std::function<void()> start_endless_run;
    };

    static constexpr int FIXTURE_BYTES = 2048;
    static constexpr char FIXTURE_BYTE = 42;
    static constexpr const char* FIXTURE_NAME = "updater-fixture.zip";

    // Runs to its end and returns the report.
    static Value run(const Links& links);
};
