#pragma once
// Offline saving as a phone does it: the profile, the options and the run checkpoint side by
// side in one data folder, written by the game's own full save and read back as a fresh start
// would, with the backup copies standing in for a damaged file. The check moves every store
// into a folder of its own, so no file of the player's is touched.

#include <functional>

#include "checks/store_staging.hpp"
#include "platform/value.hpp"

class Autosave;
class Crew;
class GalaxyGates;
class Hangar;
class PilotCareer;
class Preferences;
class RunSave;
class Supplies;

class MobileSaveChecks {
public:
    // Every store the game saves, the run it checkpoints, and the game's own save and pause.
    struct Links {
        store_staging::Play play;
        Cosmetics& profile;
        Preferences* options = nullptr;  // null before the game adds its options node
        RunSave& solo_store;
        RunSave& coop_store;
        Hangar& hangar;
        PilotCareer& career;
        Supplies& supplies;
        Crew& crew;
        GalaxyGates& gates;
        const Autosave& autosave;
        // The progress stores set up as the game sets them up, finding their files beside the
        // profile.
        std::function<void()> set_up_progress;
        std::function<bool()> save_local_progress;
        std::function<void()> pause_app;  // what a phone sending the game to the background does
    };

    static Value mobile_local_save(const Links& links);
};
