#pragma once
// The records that live in the world of a room and change every tick. Their fields carry
// the record keys' names. Keys another component adds for itself and that this file does
// not name are kept in `extra`, so that a save and restore round trip loses nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

// Records matched by identity (hit lists, trackers, route caches) use these ids.
using RecordId = std::uint64_t;

// An enemy's base kind: it decides the hull base, the radius and the brain. Checkpoints and
// peers carry it as its whole number (0 to 3), so the enumerators keep these values.
enum class EnemyKind : int { chaser = 0, gunner = 1, charger = 2, boss = 3 };
constexpr std::size_t ENEMY_KIND_COUNT = 4;
// The row of a table by base kind (hull, radius, rewards).
constexpr std::size_t kind_index(EnemyKind kind) { return static_cast<std::size_t>(kind); }

struct Enemy {
    RecordId id = 0;
    EnemyKind kind = EnemyKind::chaser;
    Vec2 pos{};
    double hp = 0.0, max_hp = 0.0;
    double timer = 0.0;
    double flash = 0.0;
    double radius = 17.0;
    double windup = 0.0;
    Vec2 charge{};
    double shield = 0.0, max_shield = 0.0;
    double armor = 0.0;
    // Added by the roster when it configures a new enemy.
    Vec2 velocity{};
    double bob_phase = 0.0;
    int archetype = -1;
    int boss_variant = 0;
    double cast = 0.0;
    Vec2 locked_aim{1, 0};
    Vec2 locked_pos{};
    int pattern_step = 0;
    std::string attack_name;
    int summons = 0;
    Value extra = Value(Value::Dictionary{});
};

struct Bullet {
    RecordId id = 0;
    Vec2 pos{};
    Vec2 old{};
    Vec2 vel{};
    bool friendly = false;
    double damage = 0.0;
    bool critical = false;
    double life = 2.8;
    double radius = 4.0;
    int pierce = 0;
    int bounce = 0;
    std::vector<RecordId> hit_targets;
    std::string tint;
    std::optional<Vec2> launch_origin;  // swept from here on the first tick only
    bool rail = false;                  // armour counts half against this shot
    bool shield_leech = false;          // drains enemy shields instead of dealing damage
    bool rocket = false;
    double splash = 0.0;  // blast radius of a rocket, units
    bool homing = false;
    std::optional<std::int64_t> homing_target;  // the target's missile id
    bool disruptor = false;                     // a hit delays the enemy's next attack
    bool drone = false;
    bool crew = false;              // fired by a wing unit
    bool returning = false;         // a hostile round that reverses once
    std::optional<int> coop_owner;  // 0 host, 1 guest
    Value extra = Value(Value::Dictionary{});
};

struct Particle {
    Vec2 pos{};
    Vec2 vel{};
    double life = 0.0;
    double max_life = 0.55;
    Color color{};
    double size = 2.0;
};

struct Pickup {
    Vec2 pos{};
    double life = 14.0;
};

struct ShardDrop {
    Vec2 pos{};
    Vec2 vel{};
    double age = 0.0;
    int amount = 0;
};

// Files and reports carry each kind as its name, in the order of the enum.
enum class HazardKind : int { disk, line };
enum class DeployableKind : int { mine, turret };
enum class MoverKind : int { slider, gate };
inline constexpr std::array<std::string_view, 2> HAZARD_KIND_NAMES = {"disk", "line"};
inline constexpr std::array<std::string_view, 2> DEPLOYABLE_KIND_NAMES = {"mine", "turret"};
inline constexpr std::array<std::string_view, 2> MOVER_KIND_NAMES = {"slider", "gate"};

struct Hazard {
    HazardKind kind = HazardKind::disk;
    Vec2 pos{};
    Vec2 end{};
    double radius = 0.0;
    double delay = 0.0;
    double life = 0.0;
    double damage = 0.0;
};

struct Deployable {
    DeployableKind kind = DeployableKind::mine;
    Vec2 pos{};
    double life = 0.0;
    double arm = 0.0;
    double fire = 0.0;
    Vec2 aim{1, 0};
    std::optional<std::string> tint;
    std::optional<int> coop_owner;
};

struct WaveSpawn {
    EnemyKind kind = EnemyKind::chaser;
    int archetype = -1;
    std::optional<Vec2> spawn_position;
    std::optional<int> pilot;
    std::optional<bool> rival;
    Value extra = Value(Value::Dictionary{});  // delta gate keys
};

struct ArenaMover {
    MoverKind kind = MoverKind::slider;
    Rect2 base{};
    Vec2 travel{};
    Vec2 pos{};
    Vec2 end{};
    double period = 4.0;
    double phase = 0.0;
};

struct TrailPoint {
    Vec2 pos{};
    double age = 0.0;
};
