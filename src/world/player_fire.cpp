// The ship's trigger pull, the creation of every round, the per-tick sweep of all rounds,
// rocket blasts and the colour rules rounds are drawn by.

#include <algorithm>
#include <vector>

#include "world/aim_assist.hpp"
#include "core/main.hpp"
#include "world/projectile_sweep.hpp"
#include "enemies/crew.hpp"
#include "progression/classes.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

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

bool marked_as(const Value& extra, std::string_view marker) {
    if (const Value* flag = extra.get(marker); flag && flag->as_bool()) return true;
    for (const char* key : {"kind", "source"})
        if (const Value* text = extra.get(key); text && text->is_string() && text->as_string() == marker)
            return true;
    return false;
}

void delay_attack(Enemy& enemy) {
    enemy.timer =
        std::max(enemy.timer, enemy.kind == EnemyKind::boss ? BOSS_DISRUPT_SECONDS : DISRUPT_SECONDS);
}

enum class RoundOutcome { Kept, Removed, Expired, RunEnded };
enum class ContactResult { Passed, Bounced, Stopped, RunEnded };

void fire_pattern(Main& g, double shot) {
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
        Bullet& bullet = g.add_bullet(starts[i], directions[i], true, shot, pattern.speed);
        bullet.life = pattern.life;
        bullet.rail = pattern.rail;
        bullet.pierce = pattern.pierce + (g.ship.piercing ? 1 : 0);
    }
}

int bullet_index(const Main& g, RecordId id, std::size_t hint) {
    if (hint < g.world.bullets.size() && g.world.bullets[hint].id == id) return static_cast<int>(hint);
    for (std::size_t i = 0; i < g.world.bullets.size(); ++i)
        if (g.world.bullets[i].id == id) return static_cast<int>(i);
    return -1;
}

// False when the enemy had already left the list.
bool hit_enemy(Main& g, Bullet& b, RecordId id) {
    Enemy* enemy = g.world.find_enemy(id);
    if (!enemy) return false;
    if (b.rocket) enemy->extra.set("rocket_hit", Value(true));
    if (b.shield_leech)
        g.supplies->leech(*enemy, b.damage);
    else
        g.damage_enemy(*enemy, b.damage, b.rail, hit_source(b));
    if (!(enemy = g.world.find_enemy(id))) return true;
    if (b.disruptor) delay_attack(*enemy);
    enemy->flash = 0.1;
    if (g.ship.siphon && !b.crew) g.restore_lifesteal(SIPHON_HEAL);
    b.hit_targets.push_back(id);
    g.emit_particles(enemy->pos, Main::ORANGE, 5, 120.0);
    if (enemy->hp <= 0.0) g.defeat_enemy(g.world.enemy_index(id));
    return true;
}

ContactResult resolve_contact(Main& g, Bullet& b, const SweepContact& contact, Vec2 end) {
    switch (contact.kind) {
        case SweepContact::Kind::Wall:
            if (b.bounce <= 0) return ContactResult::Stopped;
            b.bounce -= 1;
            b.vel = b.vel - contact.normal * (2.0 * b.vel.dot(contact.normal));
            b.pos = b.old;  // back to the start of this tick's segment, not onto the wall
            g.emit_particles(b.pos, Main::CYAN, 4, 90.0);
            return ContactResult::Bounced;
        case SweepContact::Kind::Enemy:
            if (!hit_enemy(g, b, contact.enemy)) return ContactResult::Passed;
            if (b.pierce <= 0) return ContactResult::Stopped;
            b.pierce -= 1;
            b.pos = end;
            return ContactResult::Passed;
        case SweepContact::Kind::Player:
            g.take_damage(b.damage);
            return g.state == Screen::playing ? ContactResult::Stopped : ContactResult::RunEnded;
        case SweepContact::Kind::Crew:
            g.crew->hit_unit_bullet(static_cast<std::size_t>(contact.unit), b);
            return ContactResult::Stopped;
    }
    return ContactResult::Stopped;
}

// One round's tick on a copy of its record: the path of this tick ends where its life runs
// out, is clipped to the arena, and its contacts are resolved in path order.
RoundOutcome advance_round(Main& g, Bullet& b, double dt, const Value::Array& wing_units,
                           std::vector<SweepContact>& contacts) {
    if (b.life <= 0.0) return RoundOutcome::Expired;
    const double live = std::min(std::max(dt, 0.0), b.life);
    if (b.homing && b.friendly) g.hangar->steer_missile(b, live);
    if (b.returning && b.life < RETURN_AT_LIFE) {
        b.vel = -b.vel;
        b.returning = false;
    }
    const Vec2 start = b.launch_origin.value_or(b.pos);
    b.launch_origin.reset();
    const Vec2 requested = b.pos + b.vel * live;
    const Vec2 span = ProjectileSweep::arena_interval(start, requested, Main::ARENA);
    b.life -= dt;
    b.pos = requested;
    if (span.x < 0.0) return RoundOutcome::Removed;
    b.old = start + (requested - start) * span.x;
    const Vec2 end = start + (requested - start) * span.y;
    b.pos = end;
    ProjectileSweep::contacts({g.world, g.ship, wing_units}, b, contacts);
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
}  // namespace

// ---- The trigger pull ----

void Main::shoot_player() {
    double shot = ship.damage * Classes::stats(run.run_class).weapon;
    ship.fire_timer = ship.fire_interval;  // the cooldown starts even when the pull is refused
    if (run.run_class == "bloodrunner") {
        if (ship.hull <= 2.0) {
            show_banner("BLOODRUNNER / SHOOTING NEEDS MORE THAN 2 HP", 1.5);
            return;
        }
        ship.hull -= 2.0;  // once per pull; shield, armour and immunity play no part
    }
    const std::string ammo = supplies->take("ammo");
    shot *= Supplies::ammo_factor(ammo);
    const std::size_t first = world.bullets.size();
    fire_pattern(*this, shot);
    if (ship.split_shot)
        for (const double angle : {-SPLIT_ANGLE, SPLIT_ANGLE})
            add_bullet(ship.player + ship.facing * MUZZLE_OFFSET, ship.facing.rotated(angle), true,
                       shot * SPLIT_DAMAGE);
    const std::string tint(Supplies::ammo_color(ammo));
    for (std::size_t i = first; i < world.bullets.size(); ++i) {
        world.bullets[i].launch_origin = ship.player;
        world.bullets[i].tint = tint;
        world.bullets[i].shield_leech = ammo == "sab50";
    }
    emit_particles(ship.player + ship.facing * FLASH_OFFSET, Color::hex(tint), 3, 65.0);
    sound("shot");
}

Bullet& Main::add_bullet(Vec2 p, Vec2 direction, bool friendly, double power, double speed) {
    Bullet bullet;
    bullet.id = world.new_record_id();
    const double crit = rig("crit");
    // The roll draws only for a friendly round with a chance above 0: the run's random
    // sequence depends on it.
    const bool critical = friendly && crit > 0.0 && rng.randf() < crit;
    const double speed_factor = friendly ? rig("velocity") : (nightmare() ? NIGHTMARE_ROUND_SPEED : 1.0);
    bullet.vel = direction * speed * speed_factor;
    bullet.damage = critical ? power * CRITICAL_FACTOR : power;
    bullet.life = 2.8;
    bullet.radius = friendly ? FRIENDLY_RADIUS * rig("caliber") : HOSTILE_RADIUS;
    bullet.pierce = friendly && ship.piercing ? 1 : 0;
    bullet.bounce = friendly && ship.ricochet ? 1 : 0;
    bullet.pos = bullet.old = p;
    bullet.friendly = friendly;
    bullet.critical = critical;
    if (friendly) bullet.tint = cosmetics->bullet_color();
    world.bullets.push_back(std::move(bullet));
    return world.bullets.back();
}

// ---- One tick of all rounds ----

// Rounds are visited through the ids they had when the tick began, last to first: hits can
// shrink the list under the loop (a boss phase break removes hostile rounds, death clears
// them all), so a round is looked up again by identity and skipped once it is gone.
void Main::update_bullets(double dt) {
    std::vector<RecordId> order;
    order.reserve(world.bullets.size());
    for (const Bullet& bullet : world.bullets) order.push_back(bullet.id);
    std::vector<SweepContact> contacts;
    // Read once a step, not once a round: a round that touched anything may have hurt a
    // wing unit, so only then are they read again.
    Value::Array wing_units = crew->units();
    for (std::size_t i = order.size(); i-- > 0;) {
        const int index = bullet_index(*this, order[i], i);
        if (index < 0) continue;
        Bullet bullet = world.bullets[static_cast<std::size_t>(index)];
        contacts.clear();
        const RoundOutcome outcome = advance_round(*this, bullet, dt, wing_units, contacts);
        if (outcome == RoundOutcome::RunEnded) return;
        if (!contacts.empty()) wing_units = crew->units();
        if (outcome == RoundOutcome::Removed && bullet.rocket) explode_rocket(bullet);
        const int now = bullet_index(*this, bullet.id, static_cast<std::size_t>(index));
        if (now < 0) continue;
        if (outcome == RoundOutcome::Kept)
            world.bullets[static_cast<std::size_t>(now)] = std::move(bullet);
        else
            world.bullets.erase(world.bullets.begin() + now);
    }
}

// ---- Rocket blasts ----

// The blast point of a rocket stopped by cover lies on the cover's edge; the sight test
// counts a point on a left or top edge as inside that cover, so such a blast reaches no one
// past that edge. The enemy struck directly is in the blast too and takes 0.4 more.
void Main::explode_rocket(const Bullet& b) {
    emit_particles(b.pos, ORANGE, 18, 160.0);
    sound("kill");
    std::vector<RecordId> present;
    present.reserve(world.enemies.size());
    for (const Enemy& enemy : world.enemies) present.push_back(enemy.id);
    for (std::size_t i = present.size(); i-- > 0;) {
        Enemy* enemy = world.find_enemy(present[i]);
        if (!enemy || b.pos.distance_to(enemy->pos) > b.splash + enemy->radius) continue;
        if (AimAssist::blocked(b.pos, enemy->pos, world.walls)) continue;
        enemy->extra.set("rocket_hit", Value(true));
        damage_enemy(*enemy, BLAST_SHARE * b.damage, false, "rocket");
        if (!(enemy = world.find_enemy(present[i]))) continue;
        enemy->flash = 0.12;
        if (b.disruptor) delay_attack(*enemy);
        if (enemy->hp <= 0.0) defeat_enemy(world.enemy_index(present[i]));
    }
}

// ---- Colours ----

Color Main::projectile_color(const Bullet& b) const {
    if (!b.friendly) return ORANGE;
    if (Cosmetics::valid_tint(b.tint)) return Color::hex(b.tint);
    if (b.coop_owner == 1) return ORANGE;
    return Color::hex(cosmetics->bullet_color());
}

bool Main::styled_projectile(const Bullet& b) const {
    if (!b.friendly || b.rocket || b.drone || b.crew) return false;
    return !marked_as(b.extra, "rocket") && !marked_as(b.extra, "drone") && !marked_as(b.extra, "crew");
}

// In co-op play each pilot's styled rounds take that pilot's own style colour, once co-op
// play shares the guest's style.
Color Main::projectile_style_color(const Bullet& b) const {
    if (!styled_projectile(b)) return projectile_color(b);
    return Color::hex(cosmetics->bullet_color());
}
