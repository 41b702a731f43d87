#pragma once
// The defence half of the saves scenario: how shields and armour share out damage to enemies
// and to the ship, the room bands of damage taken and the experience level bands, and the
// cleaning of pilot names. The damage groups call the world's rules with the game's records
// and step context; each group adds to the checklist.

#include <cstdint>
#include <functional>
#include <string>

class Checklist;
class Cosmetics;
struct Run;
struct Ship;
struct StepContext;
struct World;
enum class RunMode : int;

class DefenseChecks {
public:
    // The game's run, ship and room records, the context it hands each step of the rules
    // (fetched afresh, as the game refreshes it per step) and its run and room starts.
    struct Links {
        World& world;
        Ship& ship;
        Run& run;
        std::function<StepContext&()> step_context;
        std::function<void(std::int64_t seed, RunMode mode, const std::string& difficulty)> start_run;
        std::function<void()> make_room;
    };

    static void shield_and_armor(const Links& links, Checklist& list);
    static void level_bands(const Links& links, Checklist& list);
    static void name_cleaning(Cosmetics& profile, Checklist& list);
};
