#pragma once
// Screens arranged for the web build's own page tooling: each stages one state and captures
// nothing unless a capture switch is given too. Progress is memory-only under these switches,
// so nothing staged here reaches a file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/screen.hpp"

class Cosmetics;
class Hangar;
class RunSave;
class StarMap;
class Value;

class QaArrangements {
public:
    // The records the arrangements fill in, and the capture stagings and the missions page
    // they reuse, which work on the whole game.
    struct Links {
        Screen& screen;
        Cosmetics& profile;
        Hangar& hangar;
        StarMap& star_map;
        const std::unique_ptr<RunSave>& solo_store;
        Value& resume_data;
        std::string& difficulty;  // the home's selection
        std::function<void(std::int64_t seed, int map)> bank_run;
        std::function<void(bool upgrades_open)> sector_recap;
        std::function<void(std::int64_t seed)> cleared_end;
        std::function<void()> open_missions;
    };

    // "--bank-chart-ui-qa": four banked runs on the star chart (maps 2, 2, 2 and 16), then home;
    // nothing without the switch.
    static void bank_chart(const Links& game);
    // The arrangements made last at start-up: missions page, sector recap, empty home,
    // Nightmare home and a cleared run ready to bank, each under its own switch.
    static void run_late(const Links& game);

private:
    static void missions_page(const Links& game);
    static void empty_home(const Links& game);
};
