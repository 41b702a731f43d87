// The enemies' turn, once per fixed-rate tick: timers run down, a brain chooses a wanted
// motion and attacks, the common pursuit rule turns that motion toward the chase target,
// neighbours push apart, the motion is steered around cover, the velocity eases toward it,
// the body moves, and touching the ship deals contact damage. The three plain kinds have
// their brains here; the roster drives archetypes and bosses.
//
// The target is the nearest of the ship, a wing unit lending its place and the co-op guest.

#include "world/enemy_tick.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "enemies/enemy_roster.hpp"
#include "world/arena_bodies.hpp"
#include "world/arena_colors.hpp"
#include "world/damage_rewards.hpp"
#include "world/guest_body.hpp"
#include "world/particles.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"

namespace {
// The ship, the run and the step the enemies act in.
struct Turn {
    World& world;
    Ship& ship;
    Run& run;
    StepContext& context;
    bool nightmare() const { return run.nightmare(); }
};

// The Hexanest (EnemyRoster::HEXANEST) is slow and huge: no Nightmare haste, no contact damage.
constexpr double NIGHTMARE_TIMERS = 1.3;
constexpr double NIGHTMARE_BRAIN_TIME = 1.15;
constexpr double NIGHTMARE_MOTION = 1.2;
constexpr double SEPARATION_GAP = 8.0;
constexpr double SEPARATION_PUSH = 55.0;   // units per second away from each crowding neighbour
constexpr double EASE_RATE = 14.0;         // per second
constexpr double CHARGE_EASE_RATE = 30.0;  // a charge snaps to speed
constexpr double CONTACT_SLACK = 1.0;
constexpr double MOTION_FLOOR = 1.0;  // a brain asking for less gets its kind's base speed

// Gunner.
constexpr double GUNNER_APPROACH_FROM = 320.0, GUNNER_RETREAT_WITHIN = 210.0;
constexpr double GUNNER_APPROACH = 80.0, GUNNER_RETREAT = 70.0, GUNNER_WEAVE = 45.0;
constexpr double MUZZLE = 24.0;
constexpr double SPREAD = 0.16;  // radians between the spread's rounds
// Charger.
constexpr double CHARGER_APPROACH = 55.0;
constexpr double WARNING_SECONDS = 0.65;
constexpr double CHARGE_SECONDS = 0.45;
constexpr double CHARGE_SPEED = 470.0;
constexpr double AFTER_CHARGE_SECONDS = 2.3;

struct Heading {
    Vec2 direction;  // unit vector to the target, zero when on it
    double distance;
};

Heading heading_to(Vec2 from, Vec2 to) {
    const Vec2 offset = to - from;
    return {offset.length_squared() > 0.0 ? offset.normalized() : Vec2{}, offset.length()};
}

double extra_number(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_number() ? value->as_float() : 0.0;
}

bool enemy_pilot(const Enemy& enemy) {
    const Value* flag = enemy.extra.get("enemy_pilot");
    return flag && flag->as_bool();
}

bool roster_driven(const Enemy& enemy) {
    return enemy.kind == EnemyKind::boss || enemy.archetype >= 0 || enemy.boss_variant > 0;
}

// A charge or a rival's sidestep: neither nearby enemies nor the path finder may bend it.
bool committed(const Enemy& enemy) {
    return enemy.charge != Vec2{} || extra_number(enemy, "rival_dash_left") > 0.0;
}

double base_pursuit_speed(EnemyKind kind, int room) {
    switch (kind) {
        case EnemyKind::chaser:
            return std::min(210.0, 105.0 + 5.0 * room);
        case EnemyKind::gunner:
            return 80.0;
        case EnemyKind::charger:
            return 55.0;
        default:
            return 42.0;
    }
}

double contact_damage(EnemyKind kind) {
    return kind == EnemyKind::chaser || kind == EnemyKind::gunner ? 12.0 : 22.0;
}

double gunner_round_speed(int room) { return std::min(550.0, 280.0 + 10.0 * room); }

// Single, spread, pair, single and so on; a new gunner opens with the single round. These
// rounds are not held back by the roster's 400-round stop.
void gunner_attack(Turn& g, Enemy& gunner, Vec2 direction) {
    const Vec2 muzzle = gunner.pos + direction * MUZZLE;
    switch (((gunner.pattern_step % 3) + 3) % 3) {
        case 0:
            PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, muzzle, direction, false, 12.0, gunner_round_speed(g.run.room));
            break;
        case 1:
            for (const double turn : {-SPREAD, 0.0, SPREAD})
                PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, muzzle, direction.rotated(turn), false, 10.0, gunner_round_speed(g.run.room));
            break;
        default:
            PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, muzzle, direction, false, 11.0, 260.0);
            PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, muzzle, direction, false, 11.0, 370.0);
            break;
    }
    gunner.pattern_step += 1;
    gunner.timer = std::max(0.65, 1.7 - 0.08 * g.run.room);
    Particles::burst(g.world, g.context, gunner.pos, ArenaColors::ORANGE, 3, 70.0);
}

Vec2 gunner_motion(Turn& g, Enemy& gunner, Heading to_target) {
    Vec2 motion;
    if (to_target.distance > GUNNER_APPROACH_FROM)
        motion = to_target.direction * GUNNER_APPROACH;
    else if (to_target.distance < GUNNER_RETREAT_WITHIN)
        motion = -to_target.direction * GUNNER_RETREAT;
    else {
        const Vec2 side{to_target.direction.y, -to_target.direction.x};
        motion = side * (std::sin(g.context.clock_time + gunner.pos.x) * GUNNER_WEAVE);
    }
    if (gunner.timer <= 0.0) gunner_attack(g, gunner, to_target.direction);
    return motion;
}

// Approach, then a warning whose direction is fixed when it starts, then the charge.
Vec2 charger_motion(Enemy& charger, Heading to_target, double dt) {
    if (charger.windup > 0.0) {
        charger.windup -= dt;
        if (charger.windup <= 0.0) {
            charger.timer = CHARGE_SECONDS;
            charger.charge = charger.locked_aim;
        }
        return {};
    }
    if (charger.charge != Vec2{}) {
        const Vec2 motion = charger.charge * CHARGE_SPEED;
        if (charger.timer <= 0.0) {
            charger.charge = {};
            charger.timer = AFTER_CHARGE_SECONDS;
        }
        return motion;
    }
    if (charger.timer <= 0.0) {
        charger.locked_aim = to_target.direction;
        charger.windup = WARNING_SECONDS;
    }
    return to_target.direction * CHARGER_APPROACH;
}

Vec2 brain_motion(Turn& g, Enemy& enemy, double dt, Heading to_target) {
    // Pilots take the plain step, not the Nightmare-lengthened one the roster gets.
    if (enemy_pilot(enemy)) return g.context.pilot_motion(enemy, dt, to_target.direction, to_target.distance);
    if (roster_driven(enemy)) {
        const double brain_dt =
            g.nightmare() && enemy.archetype != EnemyRoster::HEXANEST ? dt * NIGHTMARE_BRAIN_TIME : dt;
        return g.context.roster_motion(enemy, brain_dt, to_target.direction, to_target.distance);
    }
    switch (enemy.kind) {
        case EnemyKind::chaser:
            return to_target.direction * base_pursuit_speed(EnemyKind::chaser, g.run.room);
        case EnemyKind::gunner:
            return gunner_motion(g, enemy, to_target);
        case EnemyKind::charger:
            return charger_motion(enemy, to_target, dt);
        default:
            return {};
    }
}

void count_down_timers(const Turn& g, Enemy& enemy, double dt) {
    enemy.flash = std::max(0.0, enemy.flash - dt);
    const bool hasted = g.nightmare() && enemy.archetype != EnemyRoster::HEXANEST;
    enemy.timer -= dt * (hasted ? NIGHTMARE_TIMERS : 1.0);
}

// Every brain's motion outside warnings, casts and committed moves becomes a straight
// pursuit at the speed it asked for: a gunner backing off at 70 approaches at 70.
Vec2 pursue(const Enemy& enemy, Vec2 chase, Vec2 motion, int room) {
    double speed = motion.length();
    if (speed < MOTION_FLOOR) speed = base_pursuit_speed(enemy.kind, room);
    return heading_to(enemy.pos, chase).direction * speed;
}

// Centres that coincide do not push: a separation of length 0 has no direction.
Vec2 separation(const Turn& g, const Enemy& enemy) {
    Vec2 push;
    for (const Enemy& other : g.world.enemies) {
        if (other.id == enemy.id) continue;
        const Vec2 away = enemy.pos - other.pos;
        const double d = away.length();
        if (d > 0.0 && d < enemy.radius + other.radius + SEPARATION_GAP) push += away / d * SEPARATION_PUSH;
    }
    return push;
}

void touch_target(Turn& g, const Enemy& enemy) {
    if (enemy.archetype == EnemyRoster::HEXANEST) return;
    const double reach = ArenaBodies::enemy_radius(enemy) +
                         g.context.contact_radius(ArenaBodies::player_radius()) + CONTACT_SLACK;
    if (enemy.pos.distance_to(g.ship.player) <= reach) DamageRewards::take_damage(g.world, g.ship, g.run, g.context, contact_damage(enemy.kind));
}

// The motion after the brain: pursuit, Nightmare haste, separation and steering, easing.
void steer_and_move(Turn& g, Enemy& enemy, Vec2 motion, Vec2 chase, double dt) {
    const bool locked = committed(enemy);
    if (!locked && enemy.windup <= 0.0 && enemy.cast <= 0.0)
        motion = pursue(enemy, chase, motion, g.run.room);
    if (g.nightmare()) motion *= NIGHTMARE_MOTION;
    if (!locked) {
        motion += separation(g, enemy);
        motion = g.context.navigation.steer(g.world, g.run.elapsed, enemy, chase, motion,
                                          ArenaBodies::enemy_radius(enemy));
    }
    const double rate = enemy.charge != Vec2{} ? CHARGE_EASE_RATE : EASE_RATE;
    enemy.velocity += (motion - enemy.velocity) * (1.0 - std::exp(-rate * dt));
    // Committed moves still collide with cover.
    enemy.pos = ArenaBodies::move_enemy(g.world, enemy, enemy.velocity * dt);
}

// `player` is borrowed as the target of this enemy's turn and given back before the next.
void enemy_turn(Turn& g, RecordId id, double dt) {
    Enemy* enemy = g.world.find_enemy(id);
    if (!enemy) return;
    const Vec2 ship = g.ship.player;
    g.context.choose_target(*enemy);  // may lend the ship's place to a nearer wing unit
    const GuestBody* guest = g.context.guest;
    if (guest && enemy->pos.distance_to(guest->pos) < enemy->pos.distance_to(g.ship.player))
        g.ship.player = guest->pos;
    const Vec2 chase = g.ship.player;
    count_down_timers(g, *enemy, dt);
    const Vec2 motion = brain_motion(g, *enemy, dt, heading_to(enemy->pos, g.ship.player));
    // The roster's brain may summon, which moves the list: look the enemy up again.
    enemy = g.world.find_enemy(id);
    if (enemy) {
        steer_and_move(g, *enemy, motion, chase, dt);
        touch_target(g, *enemy);
    }
    g.ship.player = ship;
    g.context.release_target();
}
}  // namespace

// Enemies added during the tick (summons, splits) wait for the next one.
void EnemyTick::update_enemies(World& world, Ship& ship, Run& run, StepContext& context, double dt) {
    Turn g{world, ship, run, context};
    std::vector<RecordId> order;
    order.reserve(world.enemies.size());
    for (const Enemy& enemy : world.enemies) order.push_back(enemy.id);
    for (const RecordId id : order) enemy_turn(g, id, dt);
}
