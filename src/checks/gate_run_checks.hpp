#pragma once
// The galaxy gate parts of the dedeviz, expansion and combat supplies scenarios: gate rooms
// with their ring waves and finales, the delta waves and escort shields, lives, parking and
// resuming, seals and completion rewards. Each part enters gates on the live game and leaves
// it on the home hub with no gate run active.

#include <functional>

#include "checks/fight_staging.hpp"

class Checklist;
class Cosmetics;
class GalaxyGates;
class RunSave;
class Supplies;

class GateRunChecks {
public:
    // The fight staged in a gate's rooms, the gates and the wallet and stock they pay into,
    // the store in use and the copy of the active run a gate run sets aside, and the game's
    // own wave, level clear, retry and cover.
    struct Links {
        fight_staging::Links fight;
        GalaxyGates& gates;
        Cosmetics& profile;
        Supplies& supplies;
        RunSave*& store_in_use;
        const Value& resume_data;
        std::function<void()> spawn_wave;
        std::function<void()> announce_level_clear;
        std::function<void()> retry_run;
        std::function<bool(Vec2 point, double radius)> inside_wall;
    };

    // Waves on the ring around the centred ship, the three-boss finales, the delta rooms,
    // escort shields, seals and rewards.
    static void waves_and_finales(const Links& links, Checklist& list);
    // A finished portal opens a run with five lives; a death costs one and keeps the room; the
    // run parks and resumes; five deaths end it; the seals follow the wins.
    static void assembly_lives_and_seals(const Links& links, Checklist& list);
    // Each gate's completion adds its "ucb100" shots once.
    static void completion_prizes(const Links& links, Checklist& list);
};
