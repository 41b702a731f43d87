#pragma once
// The hangar's weapons in a run: the rocket launcher with its cooldown, the homing missiles
// and their steering, the automatic rocket chip, the repair chip and the orbiting drones. They
// read the run loadout only, so the hangar's choices reach the next run, never this one.
// Rockets and drone shots are the world's friendly rounds with their marks set here; the
// round update hits, splashes and credits them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

class Hangar;
struct Bullet;
struct Enemy;
struct Run;
struct Ship;
struct StepContext;
struct World;

struct LauncherStats {
    std::string_view id;
    double cooldown = 0;  // seconds between volleys
    int rockets = 1;      // per volley; the homing launcher's most, one per target
    double damage = 0;    // per rocket
    double splash = 0;    // blast radius, units
    double speed = 0;     // units per second
    double life = 0;      // seconds
};

struct DroneStats {
    std::string_view id;
    int count = 0;
    double interval = 0;  // seconds between shots
};

class RocketBay {
public:
    static constexpr std::array<LauncherStats, 4> LAUNCHERS{{
        {"launcher_stock", 2.4, 1, 65, 65, 500, 2},
        {"launcher_twin", 3.2, 2, 48, 45, 500, 2},
        {"launcher_siege", 3.6, 1, 125, 95, 500, 2},
        {"launcher_homing", 2.0, 4, 38, 32, 420, 3},
    }};
    static constexpr std::array<DroneStats, 3> DRONES{{
        {"drone_flax", 1, 1.6},
        {"drone_iris", 2, 2.0},
        {"drone_iris_quad", 4, 2.0},
    }};
    static constexpr double TURBO_WAIT = 0.8;    // "cpu_turbo"
    static constexpr double CHIP_WAIT = 1.08;    // "cpu_rocket", except on the homing launcher
    static constexpr double ROCKET_REACH = 750;  // units from the origin to a target
    static constexpr double ROCKET_RADIUS = 7;
    static constexpr double MUZZLE = 26;             // a rocket starts this far along its heading
    static constexpr double TWIN_OFFSET = 9;         // the twin rockets' sideways start
    static constexpr double TWIN_SPREAD = 0.055;     // radians each twin rocket turns out
    static constexpr double SHORTEST_AIM = 0.01;     // squared length below which an aim is no aim
    static constexpr double HEAVY_FACTOR = 1.25;     // "plt2026" rockets
    static constexpr double DISRUPTOR_FACTOR = 0.5;  // "pld8" rockets
    static constexpr double HOMING_TURN = 4.5;       // radians per second at most
    static constexpr double HOMING_CLOSE = 0.1;      // nearer than this a missile stops turning
    static constexpr double HINT_SECONDS = 1.5;
    static constexpr double DRONE_REACH = 480;
    static constexpr double DRONE_DAMAGE = 6;
    static constexpr double DRONE_SPEED = 620;
    static constexpr double DRONE_ORBIT = 36;       // units from the ship
    static constexpr double DRONE_TURN = 1.4;       // radians per second of clock time
    static constexpr double REPAIR_PER_SECOND = 1;  // "cpu_repair" once the shield delay is over

    // What the bay works on: the run's world, ship and loadout, the hangar's homing hint and
    // the step's context (the supplies, the pilot skills, the sound and the clock).
    struct Bay {
        World& world;
        Ship& ship;
        Run& run;
        Hangar& hangar;
        StepContext& context;
        bool playing = false;  // rockets leave only in play
    };

    // Each fixed step of a running run: timers, the repair chip, the rocket chip, the drones.
    static void tick(const Bay& bay, double dt);
    // Returns whether a volley left. A manual press with the homing launcher and no target
    // opens the homing hint.
    static bool launch(const Bay& bay, Vec2 direction, bool manual);
    static bool auto_launch(const Bay& bay);
    static double rocket_cooldown(const Run& run);
    // Live enemies in reach with a clear line from the origin, nearest first.
    static std::vector<Enemy*> rocket_targets(World& world, Vec2 origin, std::size_t limit = 4);
    // 16 lower-case hex digits kept on the enemy, made the first time a missile targets it;
    // empty when the random source fails.
    static std::string missile_id(Enemy& enemy);
    // Turns a homing rocket toward its target, or the nearest one when its target is gone.
    static void steer_missile(World& world, const StepContext& context, Bullet& rocket, double dt);
    static void no_target_feedback(const Bay& bay, Vec2 origin);
    // The run loadout's drones, or null without any.
    static const DroneStats* drones(const Run& run);
    // Drone `index` on its orbit around `origin` at that clock time.
    static Vec2 drone_position(const Run& run, double clock_time, Vec2 origin, int index);

private:
    static const LauncherStats& launcher(const Run& run);
    static std::string loadout_text(const Run& run, std::string_view key, std::string_view fallback);
    // The number a rocket carries for its target's missile id.
    static std::optional<std::int64_t> missile_number(std::string_view id);
    static std::string missile_text(std::int64_t number);  // its missile id again
    static void fire_drones(const Bay& bay);
};
