#pragma once
// "--progress-cloud-test": the live progress given recognisable values, collected into the
// cloud bundle, sealed and opened under recovery codes, installed into a disposable folder
// through the journaled restore and rolled back from a journal; and the capture of the cloud
// panel.

#include <cstdint>
#include <functional>
#include <string>

#include "checks/scratch_store.hpp"
#include "online/cloud_bundle.hpp"
#include "platform/value.hpp"
#include "world/run.hpp"

class Cosmetics;
class Crew;
class GalaxyGates;
class Hangar;
class Node;
class PilotCareer;
class Preferences;
class Supplies;
struct Verification;
struct World;

class CloudChecks {
public:
    // The progress owners given recognisable values, the same progress as a bundle collects
    // it, the game's stores set aside for a scratch one, and the run a banked run is played in.
    struct Links {
        Cosmetics& profile;
        PilotCareer& career;
        Hangar& hangar;
        GalaxyGates& gates;
        Crew& crew;
        Supplies& supplies;
        CloudBundle::Sources bundle;
        ScratchStore::Links stores;
        World& world;
        Run& run;
        std::function<void(std::int64_t seed, RunMode mode, const std::string& difficulty)> start_run;
        std::function<bool()> extract_run;
    };

    static Value progress_cloud(const Links& links);
    // "--capture-cloud-settings": the settings panel open on its last page, the cloud panel's
    // details shown, once the game's start-up made them.
    static void capture_settings(Node& game, Preferences* const& options, Verification& verification);
};
