#pragma once
// The supplies and maps scenario ("--supplies-test"): every ammunition, rocket, pet and
// booster bought and used in short runs, a checkpoint of the choices, the store saved and read
// back in a folder of its own, and the star map's sector names and layers.

#include "checks/store_staging.hpp"
#include "core/screen.hpp"
#include "platform/value.hpp"
#include "progression/supplies.hpp"

class Cosmetics;
class Hangar;
class HangarScreen;

class SuppliesMapsChecks {
public:
    // The run the supplies are used in, the wallet, the stores and the hangar screen's
    // supplies and pets pages.
    struct Links {
        store_staging::Play play;
        Cosmetics& profile;
        Supplies& supplies;
        Supplies::Links supplies_links;  // what the game sets its supplies up with
        Hangar& hangar;
        HangarScreen& hangar_screen;
        Screen& screen;
    };

    static Value supplies_maps(const Links& links);
};
