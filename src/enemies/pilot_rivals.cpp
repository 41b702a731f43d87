/*
 * Gives an enemy pilot its rival strength and plays its turn. configure has to come first: it
 * marks the record and starts the clocks, which live in the record itself, so nothing is kept here
 * between turns. Each turn counts the clocks down, then dashes, charges a special, or shoots while
 * strafing, and hands back a velocity. The pilot variant, 0 to 2, selects the name, guns and
 * special throughout. Restored fields are refilled with freshly configured rivals where needed.
 */
#include "enemies/pilot_rivals.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/rng.hpp"
#include "world/arena_bodies.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/ship_hulls.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

namespace {
constexpr double BASE_HULL = 1400.0, HULL_PER_VARIANT = 650.0;
constexpr double BASE_SHIELD = 100.0, SHIELD_PER_VARIANT = 60.0;
constexpr double ROOM_STEP = 0.04;
constexpr double FIRST_ABILITY = 3.5, FIRST_DASH = 2.2, FIRST_SHOT = 1.0;

// Aimed fire and strafing by variant.
struct RivalGuns {
    int rounds;     // per volley
    double reload;  // seconds between volleys before the Nightmare haste
    double cruise;  // units per second
};
constexpr std::array<RivalGuns, 3> GUNS = {{{1, 0.8, 205}, {2, 1.1, 165}, {2, 1.1, 165}}};
constexpr double MUZZLE = 28.0;
constexpr double SPREAD = 0.08;  // radians each side of the aim
constexpr double ROUND_DAMAGE = 11.0, ROUND_DAMAGE_PER_VARIANT = 2.0, ROUND_SPEED = 390.0;
constexpr double NIGHTMARE_RELOAD = 0.75;
constexpr double NIGHTMARE_CRUISE = 1.2;  // the game object's own Nightmare haste comes on top
constexpr double CLOSE_FROM = 260.0, BACK_WITHIN = 145.0;
constexpr double WEAVE_RATE = 1.7, WEAVE = 0.8;

// The specials.
constexpr int PULSE_ROUNDS = 14;
constexpr double PULSE_DAMAGE = 12.0, PULSE_SPEED = 290.0;
constexpr double PULSE_DISK_RADIUS = 110.0, PULSE_DISK_DELAY = 0.45, PULSE_DISK_DAMAGE = 18.0;
constexpr std::array<Vec2, 3> MINE_OFFSETS = {{{-65, 0}, {65, 0}, {0, 65}}};
constexpr double MINE_RADIUS = 43.0, MINE_DELAY = 0.8, MINE_DAMAGE = 20.0;
constexpr double REPAIR_SHARE = 0.06, REPAIR_SHIELD = 50.0;

std::string ship_of(const Enemy& enemy) {
    const Value* ship = enemy.extra.get("pilot_ship");
    return ship && ship->is_string() ? ship->as_string() : "";
}

// A missing or non-numeric key reads as 0, which the turn treats as due now.
double rival_clock(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_number() ? value->as_float() : 0.0;
}

void set_clock(Enemy& enemy, std::string_view key, double seconds) {
    enemy.extra.set(std::string(key), seconds);
}
}  // namespace

// Strength grows by 4% per room up to a factor of 3, reached at room 51, and Nightmare multiplies
// on top of that cap. Variant 1 in room 11 outside Nightmare gets 1 + 10 * 0.04 = 1.4, so (1400 +
// 650) * 1.4 = 2870 hull and 160 * 1.4 = 224 shield.
void PilotRivals::configure(const Run& run, Enemy& enemy) {
    const int v = Crew::pilot_variant(enemy);
    const double factor = (run.nightmare() ? NIGHTMARE_FACTOR : 1.0) *
                          std::min(MAX_ROOM_FACTOR, 1.0 + (run.room - 1) * ROOM_STEP);
    enemy.extra.set("rival", true);
    enemy.extra.set("pilot_name", std::string(NAMES[static_cast<std::size_t>(v)]) + " / AI PILOT");
    enemy.hp = enemy.max_hp = (BASE_HULL + HULL_PER_VARIANT * v) * factor;
    enemy.shield = enemy.max_shield = (BASE_SHIELD + SHIELD_PER_VARIANT * v) * factor;
    enemy.armor = ARMOR;
    enemy.radius = ShipHulls::body_radius(ship_of(enemy)) + RADIUS_BEYOND_HULL;
    enemy.extra.set("rival_ability", FIRST_ABILITY);
    enemy.extra.set("rival_dash", FIRST_DASH);
    enemy.extra.set("rival_guard", 0.0);
    enemy.extra.set("rival_dash_left", 0.0);
    enemy.timer = FIRST_SHOT;
}

// ---- The rival's turn ----

// The dash cuts into everything, a charging special holds the rival to a creep, and only
// then does it take up a new special, shoot and strafe.
Vec2 PilotRivals::motion(const RivalTurn& turn, Enemy& enemy, double dt, Vec2 direction, double distance) {
    run_down_clocks(enemy, dt);
    start_dash_when_due(turn.run, enemy, direction);
    // Returning here leaves `cast` untouched, so a dash in mid-charge pauses the charge instead of
    // using it up.
    if (rival_clock(enemy, "rival_dash_left") > 0.0) return enemy.locked_aim * DASH_SPEED;
    if (enemy.cast > 0.0) return charge_special(turn, enemy, dt, direction);
    begin_special_when_due(turn, enemy);
    fire_when_ready(turn, enemy, direction);
    return strafe(turn, enemy, direction, distance);
}

void PilotRivals::run_down_clocks(Enemy& enemy, double dt) {
    for (std::string_view key : TIMERS) set_clock(enemy, key, std::max(0.0, rival_clock(enemy, key) - dt));
}

// A sidestep at 45 degrees towards the target, to the side that alternates with each special.
void PilotRivals::start_dash_when_due(const Run& run, Enemy& enemy, Vec2 direction) {
    if (rival_clock(enemy, "rival_dash") > 0.0) return;
    // The wait starts together with the dash, so it runs from one start to the next. The guard, at
    // 0.18 seconds, ends before the 0.24 second dash does.
    set_clock(enemy, "rival_dash", run.nightmare() ? NIGHTMARE_DASH_EVERY : DASH_EVERY);
    set_clock(enemy, "rival_dash_left", DASH_SECONDS);
    set_clock(enemy, "rival_guard", GUARD_SECONDS);
    const double side = enemy.pattern_step % 2 == 0 ? 1.0 : -1.0;
    // The heading is fixed once here; motion reuses it until the dash ends, even if the target
    // moves.
    enemy.locked_aim = (direction + ShipHulls::side_of(direction) * side).normalized();
}

// Runs the charge down and releases the special in the step that reaches zero. The pattern step
// rises only after a release, which flips the side of the next dash.
Vec2 PilotRivals::charge_special(const RivalTurn& turn, Enemy& enemy, double dt, Vec2 direction) {
    enemy.cast = std::max(0.0, enemy.cast - dt);
    if (enemy.cast <= 0.0) {
        release_special(turn, enemy);
        enemy.pattern_step += 1;
    }
    return direction * CHARGE_CREEP;
}

void PilotRivals::release_special(const RivalTurn& turn, Enemy& enemy) {
    switch (Crew::pilot_variant(enemy)) {
        case 0:
            for (int i = 0; i < PULSE_ROUNDS; ++i)
                PlayerFire::add_bullet(turn.world, turn.ship, turn.run, turn.context, enemy.pos,
                                       Vec2::from_angle(i * 2 * std::numbers::pi / PULSE_ROUNDS), false,
                                       PULSE_DAMAGE, PULSE_SPEED);
            EnemyRoster::disk(turn.world, enemy.pos, PULSE_DISK_RADIUS, PULSE_DISK_DELAY, PULSE_DISK_DAMAGE);
            break;
        case 1:
            for (const Vec2 offset : MINE_OFFSETS)
                EnemyRoster::disk(turn.world, enemy.locked_pos + offset, MINE_RADIUS, MINE_DELAY, MINE_DAMAGE);
            break;
        default:
            // Both repairs stop at the maximum. The hull part scales with max_hp while the shield
            // part is flat: a rival with 2700 hull regains 162.
            enemy.hp = std::min(enemy.max_hp, enemy.hp + enemy.max_hp * REPAIR_SHARE);
            enemy.shield = std::min(enemy.max_shield, enemy.shield + REPAIR_SHIELD);
            break;
    }
}

void PilotRivals::begin_special_when_due(const RivalTurn& turn, Enemy& enemy) {
    if (rival_clock(enemy, "rival_ability") > 0.0) return;
    const bool nightmare = turn.run.nightmare();
    // The clock restarts as the charge begins, so the charge is part of the interval. `cast` takes
    // hold from the next turn; in this one the rival still shoots and strafes.
    set_clock(enemy, "rival_ability", nightmare ? NIGHTMARE_SPECIAL_EVERY : SPECIAL_EVERY);
    enemy.cast = nightmare ? NIGHTMARE_CHARGE_SECONDS : CHARGE_SECONDS;
    enemy.locked_pos = turn.ship.player;
    enemy.attack_name = SPECIALS[static_cast<std::size_t>(Crew::pilot_variant(enemy))];
}

void PilotRivals::fire_when_ready(const RivalTurn& turn, Enemy& enemy, Vec2 direction) {
    // `timer` is not one of TIMERS, so run_down_clocks does not lower it; this method only tests
    // and reloads it.
    if (enemy.timer > 0.0) return;
    const int v = Crew::pilot_variant(enemy);
    const RivalGuns& guns = GUNS[static_cast<std::size_t>(v)];
    turn.crew.fire_volley(enemy.pos + direction * MUZZLE, direction, guns.rounds, SPREAD,
                          ROUND_DAMAGE + ROUND_DAMAGE_PER_VARIANT * v, ROUND_SPEED);
    enemy.timer = guns.reload * (turn.run.nightmare() ? NIGHTMARE_RELOAD : 1.0);
}

// Closes in at full weight beyond 260 units, backs off at half within 145 and drifts slowly
// forward in between. The variant shifts the phase of the weave. Limiting the sum to length 1
// keeps the speed within the cruise: a full approach with the peak weave of 0.8 would otherwise
// reach about 1.28 times it.
Vec2 PilotRivals::strafe(const RivalTurn& turn, const Enemy& enemy, Vec2 direction, double distance) {
    const int v = Crew::pilot_variant(enemy);
    const double range = distance > CLOSE_FROM ? 1.0 : distance < BACK_WITHIN ? -0.5 : 0.15;
    const Vec2 weave =
        ShipHulls::side_of(direction) * (std::sin(WEAVE_RATE * turn.context.clock_time + v) * WEAVE);
    const double speed =
        GUNS[static_cast<std::size_t>(v)].cruise * (turn.run.nightmare() ? NIGHTMARE_CRUISE : 1.0);
    return (direction * range + weave).limit_length(1.0) * speed;
}

// ---- Checkpoints ----

bool PilotRivals::valid(const Enemy& enemy) {
    const Value* rival = enemy.extra.get("rival");
    if (!rival) return true;
    if (!rival->is_bool()) return false;
    if (!rival->as_bool()) return true;
    const Value* pilot = enemy.extra.get("enemy_pilot");
    if (!pilot || !pilot->is_bool() || !pilot->as_bool()) return false;
    for (std::string_view key : TIMERS) {
        const Value* timer = enemy.extra.get(key);
        // The finite check is needed because NaN would pass both range comparisons below.
        if (!timer || !timer->is_number() || !std::isfinite(timer->as_float())) return false;
        if (timer->as_float() < 0.0 || timer->as_float() > MAX_TIMER) return false;
    }
    return true;
}

bool PilotRivals::is_rival(const Enemy& enemy) {
    const Value* rival = enemy.extra.get("rival");
    return rival && rival->is_bool() && rival->as_bool();
}

// The anchor (stepped down for a second rival) kept inside the arena; a spot too near cover
// is redrawn at random a bounded number of times.
Vec2 PilotRivals::rival_spot(const World& world, Rng& rng, Vec2 anchor, int index) {
    const Rect2 room = World::ARENA.grown(-ARENA_INSET);
    const Vec2 wanted = anchor + Vec2{0, ANCHOR_STEP * index};
    Vec2 spot{std::clamp(wanted.x, room.x, room.x + room.w), std::clamp(wanted.y, room.y, room.y + room.h)};
    // When the tries run out, the last spot is used even if it is still near cover.
    for (int i = 0; i < PLACE_TRIES && ArenaBodies::inside_wall(world, spot, WALL_CLEARANCE); ++i)
        spot = {rng.randf_range(350.0, 1130.0), rng.randf_range(180.0, 575.0)};
    return spot;
}

void PilotRivals::migrate(World& world, Run& run, Rng& rng, Crew& crew) {
    if (!crew.battle_map()) return;
    run.waves_total = 3;
    run.stalker_wave_timer = -1.0;
    if (world.enemies.empty() && world.wave_spawn_queue.empty()) return;
    world.wave_spawn_queue.clear();
    const std::size_t rivals = run.nightmare() ? 2 : 1;
    // A queue with an empty field still gets its rivals now, at the default anchor.
    const bool only_rivals = std::all_of(world.enemies.begin(), world.enemies.end(), is_rival);
    // A field of rivals within the allowed number stays as it was restored. The empty test is
    // needed because all_of is true for an empty list.
    if (!world.enemies.empty() && only_rivals && world.enemies.size() <= rivals) return;
    // Copied before the list is cleared, since it comes from the first enemy.
    const Vec2 anchor = world.enemies.empty() ? DEFAULT_ANCHOR : world.enemies.front().pos;
    world.enemies.clear();
    run.wave = std::clamp(run.wave, 1, 3);
    for (std::size_t i = 0; i < rivals; ++i) {
        const int index = static_cast<int>(i);
        const Vec2 spot = rival_spot(world, rng, anchor, index);
        // Neighbouring indexes give a pair different variants: room 5, wave 2 yields 7 % 3 = 1 and
        // 8 % 3 = 2.
        configure(run, crew.spawn_hostile(spot, (run.room + run.wave + index) % 3));
    }
}
