#pragma once
// The defence half of the saves scenario: how shields and armour share out damage to enemies
// and to the ship, the room bands of damage taken and the experience level bands, and the
// cleaning of pilot names. Each group drives the live game object and adds to the checklist.

class Checklist;
class Main;

class DefenseChecks {
public:
    static void shield_and_armor(Main& g, Checklist& list);
    static void level_bands(Main& g, Checklist& list);
    static void name_cleaning(Main& g, Checklist& list);
};
