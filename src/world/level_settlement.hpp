#pragma once
// Settling a cleared room, and its clear bonus. The bonus is paid at the clear or never: a
// failed profile save pays nothing, and no later save, checkpoint or banked copy pays it.

#include <cstdint>

class Cosmetics;
class Hangar;
class Supplies;
struct Run;
struct Ship;

class LevelSettlement {
public:
    // Pays a cleared room exactly once, however often a later action asks: the supplies and
    // the mission board take the clear, the run its upgrade and bonus, and every shard the
    // run has earned so far becomes safe. The caller knows the room is cleared.
    static void settle(Run& run, const Ship& ship, Cosmetics& profile, Supplies& supplies, Hangar& hangar,
                       bool boss_room);
    // The run's kills, sectors and bosses into the profile's record of its model.
    static void record_model_progress(const Run& run, Cosmetics& profile, bool banked = false);
};
