/*
 * Fires rockets and drone shots as the run's loadout dictates, and steers homing missiles. `tick`
 * lowers the timers first, then repairs, auto-launches and fires the drones. Automatic rockets go
 * through `launch` like manual ones, so both obey the same `rocket_timer`. A homing rocket holds
 * its target's number rather than a pointer; the enemy carries the same number as text, and
 * `steer_missile` matches the two on later steps.
 */
#include "progression/rocket_bay.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/crypto.hpp"
#include "progression/hangar.hpp"
#include "world/aim_assist.hpp"
#include "world/damage_rewards.hpp"
#include "world/player_fire.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

namespace {
constexpr std::string_view MISSILE_KEY = "missile_id";
constexpr std::size_t MISSILE_BYTES = 8;

bool live(const Enemy& enemy) { return enemy.hp > 0; }
}  // namespace

// == Loadout ==

std::string RocketBay::loadout_text(const Run& run, std::string_view key, std::string_view fallback) {
    const Value* stored = run.run_loadout.get(key);
    return stored && stored->is_string() ? stored->as_string() : std::string(fallback);
}

const LauncherStats& RocketBay::launcher(const Run& run) {
    const std::string id = loadout_text(run, "launcher", "launcher_stock");
    // An unknown id falls back to the first launcher, so callers always get one; `drones` returns
    // null instead.
    for (const LauncherStats& stats : LAUNCHERS)
        if (stats.id == id) return stats;
    return LAUNCHERS.front();
}

const DroneStats* RocketBay::drones(const Run& run) {
    const std::string id = loadout_text(run, "drones", "drone_none");
    for (const DroneStats& stats : DRONES)
        if (stats.id == id) return &stats;
    return nullptr;
}

double RocketBay::rocket_cooldown(const Run& run) {
    const LauncherStats& stats = launcher(run);
    const std::string cpu = loadout_text(run, "cpu", "cpu_none");
    double cooldown = stats.cooldown;
    if (cpu == "cpu_turbo") cooldown *= TURBO_WAIT;
    // The loadout holds a single cpu id, so at most one of the two factors applies, and this one
    // leaves homing launchers at their own cooldown.
    if (cpu == "cpu_rocket" && stats.id != "launcher_homing") cooldown *= CHIP_WAIT;
    return cooldown;
}

// == Targets ==

std::vector<Enemy*> RocketBay::rocket_targets(World& world, Vec2 origin, std::size_t limit) {
    // The result points into `world.enemies`, so it is for use at once and not for keeping across
    // steps.
    std::vector<Enemy*> targets;
    for (Enemy& enemy : world.enemies)
        if (live(enemy) && enemy.pos.distance_to(origin) <= ROCKET_REACH &&
            !AimAssist::blocked(origin, enemy.pos, world.walls))
            targets.push_back(&enemy);
    // Squared distances sort the same way without a square root. Sorting has to come before the
    // cut below, which then drops the farthest.
    std::sort(targets.begin(), targets.end(), [&](const Enemy* a, const Enemy* b) {
        return (a->pos - origin).length_squared() < (b->pos - origin).length_squared();
    });
    if (targets.size() > limit) targets.resize(limit);
    return targets;
}

std::string RocketBay::missile_id(Enemy& enemy) {
    // A readable stored id is reused, so several missiles can follow the same enemy and earlier
    // ones keep their target.
    if (const Value* stored = enemy.extra.get(MISSILE_KEY); stored && missile_number(stored->as_string()))
        return stored->as_string();
    const std::optional<Bytes> bytes = Crypto::random_bytes(MISSILE_BYTES);
    // Without random bytes the id is empty. `missile_number` turns that into no number, and the
    // missile looks for the nearest enemy when it is steered.
    if (!bytes) return {};
    const std::string id = Crypto::hex(*bytes);
    enemy.extra.set(std::string(MISSILE_KEY), Value(id));
    return id;
}

std::optional<std::int64_t> RocketBay::missile_number(std::string_view id) {
    std::uint64_t number = 0;
    if (id.size() != 2 * MISSILE_BYTES) return std::nullopt;
    // Parsing stops at the first character that is not a hex digit, so `end` must be checked too:
    // sixteen characters starting "12zz" would otherwise read as 0x12.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number, 16);
    if (error != std::errc{} || end != id.data() + id.size()) return std::nullopt;
    // Keeps all 64 bits, so sixteen f's become -1 and `missile_text` turns -1 back into sixteen
    // f's.
    return std::bit_cast<std::int64_t>(number);
}

std::string RocketBay::missile_text(std::int64_t number) {
    char text[2 * MISSILE_BYTES + 1];
    // `steer_missile` compares whole strings, so the leading zeros matter: 255 becomes
    // 00000000000000ff.
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(number)));
    return text;
}

// == Rockets ==

bool RocketBay::launch(const Bay& bay, Vec2 direction, bool manual) {
    Ship& ship = bay.ship;
    if (!bay.playing || ship.rocket_timer > 0) return false;
    const LauncherStats& stats = launcher(bay.run);
    const bool homing = stats.id == "launcher_homing";
    std::vector<Enemy*> targets;
    // Targets are sought before the cooldown starts and the supply is taken, so a homing launch
    // with nobody to hit costs nothing.
    if (homing) {
        targets = rocket_targets(bay.world, ship.player, static_cast<std::size_t>(stats.rockets));
        if (targets.empty()) {
            if (manual) no_target_feedback(bay, ship.player);
            return false;
        }
    }
    // A launch ends any hint still showing, and the next failed manual launch can show it at once.
    bay.hangar.rocket_feedback_until = -1;
    ship.rocket_timer = rocket_cooldown(bay.run);
    // One unit of the stock pays for the whole volley.
    const std::string kind = bay.context.take_supply("rocket");
    const double kind_factor = kind == "plt2026" ? HEAVY_FACTOR : kind == "pld8" ? DISRUPTOR_FACTOR : 1.0;
    const Vec2 aim = direction.length_squared() < SHORTEST_AIM ? ship.facing : direction.normalized();
    // Homing fires one rocket per target found: a launcher of four with two enemies in reach fires
    // two.
    const int count = homing ? static_cast<int>(targets.size()) : stats.rockets;
    for (int i = 0; i < count; ++i) {
        // Only a two-rocket launcher spreads: its rockets get sides -1 and 1, and other counts use
        // 0. For homing rockets the side shifts the start point but not the heading.
        const double side = stats.rockets == 2 ? (i == 0 ? -1.0 : 1.0) : 0.0;
        Vec2 heading = homing ? (targets[static_cast<std::size_t>(i)]->pos - ship.player).normalized()
                              : aim.rotated(side * TWIN_SPREAD);
        // An enemy right on top of the ship gives no usable direction.
        if (heading.length_squared() < SHORTEST_AIM) heading = aim;
        const Vec2 perpendicular{heading.y, -heading.x};
        const Vec2 start = ship.player + heading * MUZZLE + perpendicular * (side * TWIN_OFFSET);
        Bullet& rocket = PlayerFire::add_bullet(bay.world, ship, bay.run, bay.context, start, heading, true,
                                                stats.damage, stats.speed);
        rocket.launch_origin = ship.player;
        rocket.rocket = true;
        rocket.splash = stats.splash;
        rocket.radius = ROCKET_RADIUS;
        rocket.life = stats.life;
        if (homing) {
            rocket.homing = true;
            rocket.homing_target = missile_number(missile_id(*targets[static_cast<std::size_t>(i)]));
        }
        // Multiplies the damage `add_bullet` left on the round, so this must follow that call.
        rocket.damage *= bay.context.skill_factor("rocket_weave") * kind_factor;
        rocket.disruptor = kind == "pld8";
    }
    bay.context.sound("dash");
    return true;
}

bool RocketBay::auto_launch(const Bay& bay) {
    if (loadout_text(bay.run, "cpu", "cpu_none") != "cpu_rocket" || !bay.playing || bay.ship.rocket_timer > 0)
        return false;
    const std::vector<Enemy*> nearest = rocket_targets(bay.world, bay.ship.player, 1);
    // Homing launchers choose their own targets in `launch`; for them this direction is only the
    // fallback heading.
    return !nearest.empty() && launch(bay, nearest.front()->pos - bay.ship.player, false);
}

void RocketBay::steer_missile(World& world, const StepContext& context, Bullet& rocket, double dt) {
    Enemy* target = nullptr;
    // The rocket's number is written as text once, rather than every enemy's id read back.
    const Value wanted = rocket.homing_target ? Value(missile_text(*rocket.homing_target)) : Value();
    for (Enemy& enemy : world.enemies) {
        // A dead enemy's id is ignored, so a missile whose target died picks a new one below.
        const Value* id = live(enemy) ? enemy.extra.get(MISSILE_KEY) : nullptr;
        if (id && rocket.homing_target && *id == wanted) {
            target = &enemy;
            break;
        }
    }
    if (!target) {
        // Searches from the rocket, not the ship. The new number is stored, so the next step finds
        // the same enemy by id.
        const std::vector<Enemy*> nearest = rocket_targets(world, rocket.pos, 1);
        if (nearest.empty()) return;  // flies straight on
        target = nearest.front();
        rocket.homing_target = missile_number(missile_id(*target));
    }
    const Vec2 to_target = target->pos - rocket.pos;
    if (to_target.length() <= HOMING_CLOSE) return;
    // atan2 of two zero terms is 0, so a round standing still turns by nothing.
    const double angle = std::atan2(rocket.vel.cross(to_target), rocket.vel.dot(to_target));
    // The turn is limited per step: with `most` at 0.1, an angle of 0.5 turns by 0.1 and one of
    // -0.05 turns in full. Rotation leaves the speed unchanged.
    const double most = HOMING_TURN * dt * context.skill_factor("seeker_calibration");
    rocket.vel = rocket.vel.rotated(std::clamp(angle, -most, most));
}

void RocketBay::no_target_feedback(const Bay& bay, Vec2 origin) {
    if (launcher(bay.run).id != "launcher_homing" || !rocket_targets(bay.world, origin, 1).empty()) return;
    Hangar& hangar = bay.hangar;
    const double clock_time = bay.context.clock_time;
    // A hint still showing is not extended: one lasting until 10 stays at 10 when asked again at
    // 9.
    if (clock_time >= hangar.rocket_feedback_until) hangar.rocket_feedback_until = clock_time + HINT_SECONDS;
}

// == Each step ==

void RocketBay::tick(const Bay& bay, double dt) {
    Ship& ship = bay.ship;
    // Lowered before anything fires, so a timer that runs out in this step allows a shot in the
    // same step.
    ship.rocket_timer = std::max(0.0, ship.rocket_timer - dt);
    ship.drone_timer = std::max(0.0, ship.drone_timer - dt);
    const std::string cpu = loadout_text(bay.run, "cpu", "cpu_none");
    if (cpu == "cpu_repair" && ship.shield_delay <= 0)
        DamageRewards::heal(ship, bay.run, dt * REPAIR_PER_SECOND);
    if (cpu == "cpu_rocket") auto_launch(bay);
    fire_drones(bay);
}

Vec2 RocketBay::drone_position(const Run& run, double clock_time, Vec2 origin, int index) {
    const DroneStats* kind = drones(run);
    // At least 1, so a run without drones does not divide by zero. Two drones sit half a turn
    // apart.
    const int count = std::max(1, kind ? kind->count : 0);
    const double angle = clock_time * DRONE_TURN + index * 2 * std::numbers::pi / count;
    return origin + Vec2::from_angle(angle) * DRONE_ORBIT;
}

// The drones wait for a target in reach and in sight; with none the timer stays at 0, so they
// look again next step.
void RocketBay::fire_drones(const Bay& bay) {
    const DroneStats* kind = drones(bay.run);
    World& world = bay.world;
    if (!kind || bay.ship.drone_timer > 0 || world.enemies.empty()) return;
    const Vec2 ship = bay.ship.player;
    const Enemy* target = &world.enemies.front();
    // On equal distances the earlier enemy stays the target. Reach and sight are then tested for
    // this one enemy, measured from the ship rather than from each drone.
    for (const Enemy& enemy : world.enemies)
        if (enemy.pos.distance_to(ship) < target->pos.distance_to(ship)) target = &enemy;
    if (target->pos.distance_to(ship) > DRONE_REACH || AimAssist::blocked(ship, target->pos, world.walls))
        return;
    bay.ship.drone_timer = kind->interval;
    const Vec2 aim = target->pos;
    const double damage = DRONE_DAMAGE * bay.context.skill_factor("neural_link");
    for (int index = 0; index < kind->count; ++index) {
        const Vec2 from = drone_position(bay.run, bay.context.clock_time, ship, index);
        // Each drone aims from its own place on the orbit, so the shots converge on the target. A
        // drone exactly on the target has no direction and uses the ship's facing.
        const Vec2 toward = (aim - from).normalized();
        const Vec2 heading = toward == Vec2{} ? bay.ship.facing : toward;
        PlayerFire::add_bullet(world, bay.ship, bay.run, bay.context, from, heading, true, damage,
                               DRONE_SPEED)
            .drone = true;
    }
}
