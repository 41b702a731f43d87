#pragma once
// The rival pilots of the battle maps: enemy pilots with their own rival keys (`rival`,
// `rival_ability`, `rival_dash`, `rival_guard`, `rival_dash_left`) among the record's extra keys.
//
// Not in this build: the rivals' own fighting brain (dashes, specials, aimed fire).

#include <array>
#include <string_view>

#include "core/records.hpp"
#include "platform/geometry.hpp"

class Main;

class PilotRivals {
public:
    static constexpr std::array<std::string_view, 4> TIMERS = {"rival_ability", "rival_dash", "rival_guard",
                                                               "rival_dash_left"};
    static constexpr double MAX_TIMER = 10.0;
    static constexpr std::array<std::string_view, 3> NAMES = {"RIFT RACER", "EMBER DUELIST", "IRON CROWN"};
    static constexpr double ARMOR = 0.12;
    static constexpr double RADIUS_BEYOND_HULL = 5.0;
    static constexpr double NIGHTMARE_FACTOR = 1.8;
    static constexpr double MAX_ROOM_FACTOR = 3.0;
    // Restored battle maps: where fresh rivals stand.
    static constexpr Vec2 DEFAULT_ANCHOR{1000, 380};
    static constexpr double ANCHOR_STEP = 60.0;    // between the rivals of a Nightmare pair
    static constexpr double ARENA_INSET = 40.0;
    static constexpr double WALL_CLEARANCE = 35.0;
    static constexpr int PLACE_TRIES = 40;

    // Makes an enemy pilot a rival of its `pilot_variant`: name plate, hull, shield, armour,
    // radius and the rival clocks.
    static void configure(const Main& g, Enemy& enemy);
    // A record that is not a rival passes; a rival must be an enemy pilot with sound timers.
    static bool valid(const Enemy& enemy);
    // After a checkpoint restore on a battle map: three waves, no stalker countdown, and a
    // field of the rivals the room fights now (older saves held other enemies there).
    static void migrate(Main& g);

private:
    static bool is_rival(const Enemy& enemy);
    static Vec2 rival_spot(Main& g, Vec2 anchor, int index);
};
