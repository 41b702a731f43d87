#pragma once
// The rocket scenario ("--rocket-equipment-test"): every launcher and CPU pair, homing
// volleys, steering and retargeting, cover, a checkpoint, the real round update and a paused
// run, on the live game object; and the staging of the modules capture.

#include "platform/value.hpp"

class Main;

class RocketEquipmentChecks {
public:
    static Value rocket_equipment(Main& g);
    // "--capture-modules": a run with the Iris wing, the collector pet, a homing volley in
    // flight toward three enemies and the stocked triple ammunition chosen, the world held still.
    static void arrange_capture_modules(Main& g);
};
