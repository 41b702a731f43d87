#pragma once
// The missions, pilot career and experience-by-mode scenarios, and the rewards capture.
// Each works on the game's stores with a memory-only profile and reports a checklist.

#include <cstdint>
#include <functional>
#include <string>

#include "core/screen.hpp"
#include "platform/value.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"

class Cosmetics;
class HomeHub;
class Leaderboard;
class Preferences;
struct Run;
struct Ship;
struct StepContext;
struct Verification;
struct World;
enum class RunMode : int;

class CareerChecks {
public:
    // The game's stores and the links it sets them up with (made afresh: they read the
    // stores as they are), the leaderboard and options nodes (null when the game made none),
    // the home hub, the run's records with the context of the world's step, the screen
    // shown, and the game's run start and room settlement.
    struct Links {
        Cosmetics& profile;
        Hangar& hangar;
        PilotCareer& career;
        std::function<Hangar::Links()> hangar_links;
        std::function<PilotCareer::Links()> career_links;
        std::function<PilotSkills::Account()> skill_account;
        Leaderboard* board = nullptr;
        Preferences* options = nullptr;
        HomeHub& home_hub;
        World& world;
        Ship& ship;
        Run& run;
        std::function<StepContext&()> step_context;
        Screen& screen;
        Verification& verification;  // the capture holds its scene still
        std::function<void(std::int64_t seed, RunMode mode, const std::string& difficulty)> start_run;
        std::function<void()> settle_level;
    };

    // Rooms of every kind settled, bounty, boss and drone kills, gates, banks, claims, the
    // mission page's filters and team credit.
    static Value missions(const Links& links);
    // The experience curve, rank points and ranks, kill rewards in a fixed-seed run, the
    // career's events and its file; the leaderboard parts are reported missing by name.
    static Value pilots(const Links& links);
    // Career experience in each run mode: Endless and Six Sectors on both difficulties, and
    // that a duel round earns none.
    static Value xp_modes(const Links& links);
    // The skills screen with a researched point invested, standing still for its frame.
    static void rewards(const Links& links);
};
