#pragma once
// The stand-alone page touch check: runs in place of the game's own start, has the game scene
// made for it and drives the touch bridge with assigned samples, as a web page would feed
// it, and then through a scripted page for the page's own calls (reads, acknowledgements,
// state updates, the audio status line of "--web-qa"). Prints "WEB_TOUCH_REPORT=" and
// returns the exit code (0 when no check failed).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/screen.hpp"

class Music;
class Preferences;
class SceneTree;
class WebTouch;
struct Run;
struct Ship;
struct Verification;
struct World;

class WebTouchCheck {
public:
    // The tree the game runs in, the touch bridge, the options and music nodes (no music
    // node when the game made none), the mute, the run's records, the screen and the home's
    // difficulty, and the game's run start, fixed-rate step and upgrade storing.
    struct Links {
        SceneTree& tree;
        WebTouch& bridge;
        Preferences& options;
        Music* music = nullptr;
        bool& muted;
        World& world;
        Run& run;
        Ship& ship;
        Screen& screen;
        const std::string& selected_difficulty;
        Verification& verification;  // the world stands still but for the steps taken by hand
        std::function<void(std::int64_t seed)> start_run;
        std::function<void(double dt)> fixed_step;
        std::function<void()> store_upgrades;
    };
    // Makes the game the root of `tree`; nothing when it did not start with its options node.
    using MakeGame = std::function<std::optional<Links>(SceneTree& tree)>;

    static int run(const MakeGame& make_game);
};
