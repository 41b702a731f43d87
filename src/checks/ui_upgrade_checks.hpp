#pragma once
// The run's screens as a player meets them, driven on the live game object: the upgrade
// tables and the rig, the pointer, notices and sounds of play, the results and checkpoint
// screens ("--ui-upgrades-test"), and the sector recap, the upgrade screen's layout, the
// keyboard default migration and the HUD's rocket and dash labels ("--recap-combat-test").
// What belongs to screens of a later version fails by name.

#include "platform/value.hpp"

class Main;

class UiUpgradeChecks {
public:
    static Value ui_upgrades(Main& g);
    static Value recap_combat(Main& g);
};
