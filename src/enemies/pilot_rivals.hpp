#pragma once
// The rival pilots of the battle maps: enemy pilots with their own rival keys (`rival`,
// `rival_ability`, `rival_dash`, `rival_guard`, `rival_dash_left`) among the record's extra keys.
// A rival runs three clocks of its own: a guarded sidestep dash, a charged special and its
// aimed fire.

#include <array>
#include <string_view>

#include "world/records.hpp"
#include "platform/geometry.hpp"

class Crew;
class Rng;
struct Run;
struct Ship;
struct StepContext;
struct World;

// The pieces of the game a rival's turn takes: the world it shoots into, the ship it hunts,
// the run's difficulty and room, the step's sinks and the crew that fires its volleys.
struct RivalTurn {
    World& world;
    const Ship& ship;
    Run& run;
    StepContext& context;
    Crew& crew;
};

class PilotRivals {
public:
    static constexpr std::array<std::string_view, 4> TIMERS = {"rival_ability", "rival_dash", "rival_guard",
                                                               "rival_dash_left"};
    static constexpr double MAX_TIMER = 10.0;
    static constexpr std::array<std::string_view, 3> NAMES = {"RIFT RACER", "EMBER DUELIST", "IRON CROWN"};
    static constexpr std::array<std::string_view, 3> SPECIALS = {"PULSE", "MINES", "REPAIR"};
    static constexpr double ARMOR = 0.12;
    static constexpr double RADIUS_BEYOND_HULL = 5.0;
    static constexpr double NIGHTMARE_FACTOR = 1.8;
    static constexpr double MAX_ROOM_FACTOR = 3.0;
    // The sidestep: seconds between dashes, its length, its guard and its speed.
    static constexpr double DASH_EVERY = 5.0;
    static constexpr double NIGHTMARE_DASH_EVERY = 3.2;
    static constexpr double DASH_SECONDS = 0.24;
    static constexpr double GUARD_SECONDS = 0.18;
    static constexpr double DASH_SPEED = 580.0;
    // The special: seconds between specials, its charge, and the creep while it charges.
    static constexpr double SPECIAL_EVERY = 7.5;
    static constexpr double NIGHTMARE_SPECIAL_EVERY = 5.0;
    static constexpr double CHARGE_SECONDS = 0.9;
    static constexpr double NIGHTMARE_CHARGE_SECONDS = 0.65;
    static constexpr double CHARGE_CREEP = 60.0;
    // Restored battle maps: where fresh rivals stand.
    static constexpr Vec2 DEFAULT_ANCHOR{1000, 380};
    static constexpr double ANCHOR_STEP = 60.0;  // between the rivals of a Nightmare pair
    static constexpr double ARENA_INSET = 40.0;
    static constexpr double WALL_CLEARANCE = 35.0;
    static constexpr int PLACE_TRIES = 40;

    // Makes an enemy pilot a rival of its `pilot_variant`: name plate, hull, shield, armour,
    // radius and the rival clocks.
    static void configure(const Run& run, Enemy& enemy);
    // A rival's turn: its clocks, its dash, its special, its shots; returns the wanted motion
    // in units per second.
    static Vec2 motion(const RivalTurn& turn, Enemy& enemy, double dt, Vec2 direction, double distance);
    // A record that is not a rival passes; a rival must be an enemy pilot with sound timers.
    static bool valid(const Enemy& enemy);
    // After a checkpoint restore on a battle map: three waves, no stalker countdown, and a
    // field of the rivals the room fights now (older saves held other enemies there).
    static void migrate(World& world, Run& run, Rng& rng, Crew& crew);
    static bool is_rival(const Enemy& enemy);

private:
    static void run_down_clocks(Enemy& enemy, double dt);
    static void start_dash_when_due(const Run& run, Enemy& enemy, Vec2 direction);
    static Vec2 charge_special(const RivalTurn& turn, Enemy& enemy, double dt, Vec2 direction);
    static void release_special(const RivalTurn& turn, Enemy& enemy);
    static void begin_special_when_due(const RivalTurn& turn, Enemy& enemy);
    static void fire_when_ready(const RivalTurn& turn, Enemy& enemy, Vec2 direction);
    static Vec2 strafe(const RivalTurn& turn, const Enemy& enemy, Vec2 direction, double distance);
    static Vec2 rival_spot(const World& world, Rng& rng, Vec2 anchor, int index);
};
