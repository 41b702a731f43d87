#pragma once
// The wing pilots scenario ("--crew-test"): slots and recruitment as the Pilot Level rises, the
// deployment policy in normal, Nightmare and battle-map runs, the wing in combat, checkpoints
// holding wing state, an enemy ace, and the fleet file read back from a folder of its own.

#include <functional>

#include "checks/coop_staging.hpp"
#include "checks/store_staging.hpp"
#include "enemies/crew.hpp"
#include "platform/value.hpp"
#include "world/records.hpp"

class FleetNameDialog;
class Hangar;
class HangarScreen;
class PilotCareer;

class CrewChecks {
public:
    // The solo run the wing flies in and the co-op run a guest takes it from, the wallet, the
    // career that opens the slots, the fleet and the hangar's wing tab, and the game's own
    // room making and enemy spawning.
    struct Links {
        store_staging::Play play;
        coop_staging::Links coop;
        Cosmetics& profile;
        PilotCareer& career;
        Crew& crew;
        Crew::Links crew_links;  // what the game sets its fleet up with
        Hangar& hangar;
        HangarScreen& hangar_screen;
        FleetNameDialog*& fleet_name_dialog;  // the game's, made on first use
        std::function<void()> make_room;
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
        std::function<bool()> coop_guest;
    };

    static Value crew(const Links& links);
};
