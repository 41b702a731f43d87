#pragma once
// The parallel gate runs of "--auto-cloud-gates-test": three gate runs parked side by side
// with spare portals forged while one is active, their snapshots kept whole through entries,
// the cloud bundle, the gates file and an older single-run record, a completion and five
// deaths touching only their own gate.

#include <functional>

#include "core/screen.hpp"
#include "online/cloud_bundle.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

class Checklist;
class Cosmetics;
class GalaxyGates;
struct StepContext;

class ParallelGateChecks {
public:
    // The gates and wallet, the run a gate plays in and the context its hits are taken in,
    // the screen, the live progress a cloud bundle collects, and the game's own room, wave and
    // retry.
    struct Links {
        GalaxyGates& gates;
        Cosmetics& profile;
        World& world;
        Ship& ship;
        Run& run;
        Screen& screen;
        CloudBundle::Sources progress;
        std::function<StepContext&()> context;  // the game brings it up to date at each use
        std::function<void()> make_room;
        std::function<void()> spawn_wave;
        std::function<void()> retry_run;
    };

    static void parallel_runs(const Links& links, Checklist& list);
};
