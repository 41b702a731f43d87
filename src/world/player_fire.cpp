#include "world/player_fire.hpp"

#include <algorithm>
#include <vector>

#include "platform/rng.hpp"
#include "progression/classes.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/supplies.hpp"
#include "world/aim_assist.hpp"
#include "world/arena_colors.hpp"
#include "world/damage_rewards.hpp"
#include "world/guest_body.hpp"
#include "world/particles.hpp"
#include "world/projectile_sweep.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
constexpr double MUZZLE_OFFSET = 23.0;
constexpr double FLASH_OFFSET = 29.0;
constexpr double TWINFANG_SPREAD = 7.0;
constexpr double SPLIT_ANGLE = 0.16;
constexpr double SPLIT_DAMAGE = 0.65;
constexpr double CRITICAL_FACTOR = 1.75;
constexpr double NIGHTMARE_ROUND_SPEED = 1.15;
constexpr double HOSTILE_RADIUS = 6.0;
constexpr double FRIENDLY_RADIUS = 4.0;
constexpr double RETURN_AT_LIFE = 1.1;
constexpr double BLAST_SHARE = 0.4;
constexpr double BOSS_DISRUPT_SECONDS = 0.6;
constexpr double DISRUPT_SECONDS = 1.2;
constexpr double SIPHON_HEAL = 0.25;

std::string_view hit_source(const Bullet& b) {
    if (b.drone) return "drone";
    if (b.rocket) return "rocket";
    if (b.crew) return "crew";
    return "weapon";
}

void delay_attack(Enemy& enemy) {
    enemy.timer =
        std::max(enemy.timer, enemy.kind == EnemyKind::boss ? BOSS_DISRUPT_SECONDS : DISRUPT_SECONDS);
}

enum class RoundOutcome { Kept, Removed, Expired, RunEnded };
enum class ContactResult { Passed, Bounced, Stopped, RunEnded };

// The rig and the step the trigger pull and every round read.
struct Fire {
    World& world;
    Ship& ship;
    Run& run;
    StepContext& context;
};

void fire_pattern(Fire& g, double shot) {
    const WeaponStats pattern = CombatItemDefs::weapon(g.run.run_weapon);
    const Vec2 muzzle = g.ship.player + g.ship.facing * MUZZLE_OFFSET;
    std::vector<Vec2> starts;
    std::vector<Vec2> directions;
    if (pattern.twin) {
        const Vec2 side{g.ship.facing.y, -g.ship.facing.x};
        starts = {muzzle - side * TWINFANG_SPREAD, muzzle + side * TWINFANG_SPREAD};
        directions = {g.ship.facing, g.ship.facing};
    } else {
        for (const double angle : pattern.angles) {
            starts.push_back(muzzle);
            directions.push_back(g.ship.facing.rotated(angle));
        }
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        Bullet& bullet = PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, starts[i], directions[i],
                                                true, shot, pattern.speed);
        bullet.life = pattern.life;
        bullet.rail = pattern.rail;
        bullet.pierce = pattern.pierce + (g.ship.piercing ? 1 : 0);
    }
}

int bullet_index(const World& world, RecordId id, std::size_t hint) {
    if (hint < world.bullets.size() && world.bullets[hint].id == id) return static_cast<int>(hint);
    for (std::size_t i = 0; i < world.bullets.size(); ++i)
        if (world.bullets[i].id == id) return static_cast<int>(i);
    return -1;
}

// The shared hull takes the hit with the guest's position in `player`, so the hit shows there.
void hit_guest(Fire& g, double damage) {
    const Vec2 ship = g.ship.player;
    g.ship.player = g.context.guest->pos;
    DamageRewards::take_damage(g.world, g.ship, g.run, g.context, damage);
    g.ship.player = ship;
}

// False when the enemy had already left the list.
bool hit_enemy(Fire& g, Bullet& b, RecordId id) {
    Enemy* enemy = g.world.find_enemy(id);
    if (!enemy) return false;
    if (b.rocket) enemy->extra.set("rocket_hit", Value(true));
    if (b.shield_leech)
        g.context.leech_shield(*enemy, b.damage);
    else
        DamageRewards::damage_enemy(g.ship, g.run, g.context, *enemy, b.damage, b.rail, hit_source(b));
    if (!(enemy = g.world.find_enemy(id))) return true;
    if (b.disruptor) delay_attack(*enemy);
    enemy->flash = 0.1;
    if (g.ship.siphon && !b.crew) DamageRewards::restore_lifesteal(g.ship, g.run, SIPHON_HEAL);
    b.hit_targets.push_back(id);
    Particles::burst(g.world, g.context, enemy->pos, ArenaColors::ORANGE, 5, 120.0);
    if (enemy->hp <= 0.0)
        DamageRewards::defeat_enemy(g.world, g.ship, g.run, g.context, g.world.enemy_index(id));
    return true;
}

ContactResult resolve_contact(Fire& g, Bullet& b, const SweepContact& contact, Vec2 end) {
    switch (contact.kind) {
        case SweepContact::Kind::Wall:
            if (b.bounce <= 0) return ContactResult::Stopped;
            b.bounce -= 1;
            b.vel = b.vel - contact.normal * (2.0 * b.vel.dot(contact.normal));
            b.pos = b.old;  // back to the start of this tick's segment, not onto the wall
            Particles::burst(g.world, g.context, b.pos, ArenaColors::CYAN, 4, 90.0);
            return ContactResult::Bounced;
        case SweepContact::Kind::Enemy:
            if (!hit_enemy(g, b, contact.enemy)) return ContactResult::Passed;
            if (b.pierce <= 0) return ContactResult::Stopped;
            b.pierce -= 1;
            b.pos = end;
            return ContactResult::Passed;
        case SweepContact::Kind::Player:
            DamageRewards::take_damage(g.world, g.ship, g.run, g.context, b.damage);
            return g.context.run_over() ? ContactResult::RunEnded : ContactResult::Stopped;
        case SweepContact::Kind::Guest:
            hit_guest(g, b.damage);
            return g.context.run_over() ? ContactResult::RunEnded : ContactResult::Stopped;
        case SweepContact::Kind::Crew:
            g.context.hit_wing_unit(static_cast<std::size_t>(contact.unit), b);
            return ContactResult::Stopped;
    }
    return ContactResult::Stopped;
}

// One round's tick on a copy of its record: the path of this tick ends where its life runs
// out, is clipped to the arena, and its contacts are resolved in path order.
RoundOutcome advance_round(Fire& g, Bullet& b, double dt, const Value::Array& wing_units,
                           std::vector<SweepContact>& contacts) {
    if (b.life <= 0.0) return RoundOutcome::Expired;
    const double live = std::min(std::max(dt, 0.0), b.life);
    if (b.homing && b.friendly) g.context.steer_missile(b, live);
    if (b.returning && b.life < RETURN_AT_LIFE) {
        b.vel = -b.vel;
        b.returning = false;
    }
    const Vec2 start = b.launch_origin.value_or(b.pos);
    b.launch_origin.reset();
    const Vec2 requested = b.pos + b.vel * live;
    const Vec2 span = ProjectileSweep::arena_interval(start, requested, World::ARENA);
    b.life -= dt;
    b.pos = requested;
    if (span.x < 0.0) return RoundOutcome::Removed;
    b.old = start + (requested - start) * span.x;
    const Vec2 end = start + (requested - start) * span.y;
    b.pos = end;
    ProjectileSweep::contacts({g.world, g.ship, wing_units, g.context.guest}, b, contacts);
    bool removed = false;
    bool bounced = false;
    for (const SweepContact& contact : contacts) {
        b.pos = b.old + (end - b.old) * contact.t;
        const ContactResult result = resolve_contact(g, b, contact, end);
        if (result == ContactResult::RunEnded) return RoundOutcome::RunEnded;
        bounced = result == ContactResult::Bounced;
        removed = result == ContactResult::Stopped;
        if (result != ContactResult::Passed) break;
    }
    if (!removed) b.pos = bounced ? b.old : end;
    const bool left_arena = span.y < 1.0 && !bounced;
    return removed || b.life <= 0.0 || left_arena ? RoundOutcome::Removed : RoundOutcome::Kept;
}

// The blast point of a rocket stopped by cover lies on the cover's edge; the sight test
// counts a point on a left or top edge as inside that cover, so such a blast reaches no one
// past that edge. The enemy struck directly is in the blast too and takes 0.4 more.
void explode_rocket(Fire& g, const Bullet& b) {
    Particles::burst(g.world, g.context, b.pos, ArenaColors::ORANGE, 18, 160.0);
    g.context.sound("kill");
    std::vector<RecordId> present;
    present.reserve(g.world.enemies.size());
    for (const Enemy& enemy : g.world.enemies) present.push_back(enemy.id);
    for (std::size_t i = present.size(); i-- > 0;) {
        Enemy* enemy = g.world.find_enemy(present[i]);
        if (!enemy || b.pos.distance_to(enemy->pos) > b.splash + enemy->radius) continue;
        if (AimAssist::blocked(b.pos, enemy->pos, g.world.walls)) continue;
        enemy->extra.set("rocket_hit", Value(true));
        DamageRewards::damage_enemy(g.ship, g.run, g.context, *enemy, BLAST_SHARE * b.damage, false,
                                    "rocket");
        if (!(enemy = g.world.find_enemy(present[i]))) continue;
        enemy->flash = 0.12;
        if (b.disruptor) delay_attack(*enemy);
        if (enemy->hp <= 0.0)
            DamageRewards::defeat_enemy(g.world, g.ship, g.run, g.context, g.world.enemy_index(present[i]));
    }
}
}  // namespace

// ---- The trigger pull ----

void PlayerFire::shoot(World& world, Ship& ship, Run& run, StepContext& context) {
    double shot = ship.damage * Classes::stats(run.run_class).weapon;
    ship.fire_timer = ship.fire_interval;  // the cooldown starts even when the pull is refused
    if (run.run_class == "bloodrunner") {
        if (ship.hull <= 2.0) {
            context.show_banner("BLOODRUNNER / SHOOTING NEEDS MORE THAN 2 HP", 1.5);
            return;
        }
        ship.hull -= 2.0;  // once per pull; shield, armour and immunity play no part
    }
    const std::string ammo = context.take_supply("ammo");
    shot *= Supplies::ammo_factor(ammo);
    const std::size_t first = world.bullets.size();
    Fire fire{world, ship, run, context};
    fire_pattern(fire, shot);
    if (ship.split_shot)
        for (const double angle : {-SPLIT_ANGLE, SPLIT_ANGLE})
            add_bullet(world, ship, run, context, ship.player + ship.facing * MUZZLE_OFFSET,
                       ship.facing.rotated(angle), true, shot * SPLIT_DAMAGE);
    const std::string tint(Supplies::ammo_color(ammo));
    for (std::size_t i = first; i < world.bullets.size(); ++i) {
        world.bullets[i].launch_origin = ship.player;
        world.bullets[i].tint = tint;
        world.bullets[i].shield_leech = ammo == "sab50";
    }
    Particles::burst(world, context, ship.player + ship.facing * FLASH_OFFSET, Color::hex(tint), 3, 65.0);
    context.sound("shot");
}

Bullet& PlayerFire::add_bullet(World& world, const Ship& ship, Run& run, StepContext& context, Vec2 p,
                               Vec2 direction, bool friendly, double power, double speed) {
    Bullet bullet;
    bullet.id = world.new_record_id();
    const double crit = Upgrades::rig(run, Rig::crit);
    // The roll draws only for a friendly round with a chance above 0: the run's random
    // sequence depends on it.
    const bool critical = friendly && crit > 0.0 && context.rng.randf() < crit;
    const double speed_factor =
        friendly ? Upgrades::rig(run, Rig::velocity) : (run.nightmare() ? NIGHTMARE_ROUND_SPEED : 1.0);
    bullet.vel = direction * speed * speed_factor;
    bullet.damage = critical ? power * CRITICAL_FACTOR : power;
    bullet.life = 2.8;
    bullet.radius = friendly ? FRIENDLY_RADIUS * Upgrades::rig(run, Rig::caliber) : HOSTILE_RADIUS;
    bullet.pierce = friendly && ship.piercing ? 1 : 0;
    bullet.bounce = friendly && ship.ricochet ? 1 : 0;
    bullet.pos = bullet.old = p;
    bullet.friendly = friendly;
    bullet.critical = critical;
    if (friendly) bullet.tint = context.round_tint();
    world.bullets.push_back(std::move(bullet));
    return world.bullets.back();
}

// ---- One tick of all rounds ----

// Rounds are visited through the ids they had when the tick began, last to first: hits can
// shrink the list under the loop (a boss phase break removes hostile rounds, death clears
// them all), so a round is looked up again by identity and skipped once it is gone.
void PlayerFire::update_bullets(World& world, Ship& ship, Run& run, StepContext& context, double dt) {
    Fire g{world, ship, run, context};
    std::vector<RecordId> order;
    order.reserve(world.bullets.size());
    for (const Bullet& bullet : world.bullets) order.push_back(bullet.id);
    std::vector<SweepContact> contacts;
    // Read once a step, not once a round: a round that touched anything may have hurt a
    // wing unit, so only then are they read again.
    Value::Array wing_units = context.wing_units();
    for (std::size_t i = order.size(); i-- > 0;) {
        const int index = bullet_index(world, order[i], i);
        if (index < 0) continue;
        Bullet bullet = world.bullets[static_cast<std::size_t>(index)];
        contacts.clear();
        const RoundOutcome outcome = advance_round(g, bullet, dt, wing_units, contacts);
        if (outcome == RoundOutcome::RunEnded) return;
        if (!contacts.empty()) wing_units = context.wing_units();
        if (outcome == RoundOutcome::Removed && bullet.rocket) explode_rocket(g, bullet);
        const int now = bullet_index(world, bullet.id, static_cast<std::size_t>(index));
        if (now < 0) continue;
        if (outcome == RoundOutcome::Kept)
            world.bullets[static_cast<std::size_t>(now)] = std::move(bullet);
        else
            world.bullets.erase(world.bullets.begin() + now);
    }
}
