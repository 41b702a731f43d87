#pragma once
// "--nightmare-selection-test": the home hub's Normal and Nightmare choice driven the ways a
// player makes it (click, H, the pad focus, the touch toggle), the Play card's labels with and
// without a held run of each difficulty, what Play and Enter start, and the co-op mode the
// choice gives.

#include <cstdint>
#include <functional>
#include <string>

#include "checks/duel_checks.hpp"
#include "checks/player_input.hpp"
#include "core/screen.hpp"
#include "platform/value.hpp"
#include "world/run.hpp"

class Checklist;
class RunSave;
class WebTouch;

class HomeDifficultyChecks {
public:
    // The home's choice and the game's operations on it, the player's input and the touch
    // bridge, the run and store a held run lives in, and co-op opened from home.
    struct Links {
        PlayerInput::Links input;
        DuelChecks::Links duel;
        Screen& screen;
        const std::string& difficulty;  // the home's selection
        WebTouch& touch;
        Run& run;
        RunSave* const& store;  // the store in use
        Value& resume_data;
        std::function<void(const std::string&)> select_difficulty;
        std::function<std::string()> run_title;  // the Play card's two lines
        std::function<std::string()> run_detail;
        std::function<bool()> new_endless_offered;
        std::function<void(std::int64_t seed, RunMode mode, const std::string& difficulty)> start_run;
        std::function<void()> make_room;
        std::function<bool()> save_checkpoint;
        std::function<void(Checklist&)> coop_difficulty;  // the co-op line on the whole game
    };

    static Value nightmare_selection(const Links& links);
};
