#pragma once
// The rocket scenario ("--rocket-equipment-test"): every launcher and CPU pair, homing
// volleys, steering and retargeting, cover, a checkpoint, the real round update and a paused
// run, on the live game object.

#include "platform/value.hpp"

class Main;

class RocketEquipmentChecks {
public:
    static Value rocket_equipment(Main& g);
};
