#pragma once
// Settling a cleared room, and its clear bonus. A bonus that a failed profile save kept from
// the wallet is owed in `Run::bonus_due` and paid once, at the next save of local progress.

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
    // Pays into the wallet; gives what reached it. A failed save leaves the amount owed.
    static std::int64_t pay_bonus(Run& run, Cosmetics& profile, std::int64_t amount);
    // Pays what a failed save left owed, once; the run's shards count it as secured.
    static void pay_due_bonus(Run& run, Cosmetics& profile);
    // The run's kills, sectors and bosses into the profile's record of its model.
    static void record_model_progress(const Run& run, Cosmetics& profile, bool banked = false);
};
