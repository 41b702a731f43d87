// The run's ability and the deployables two of them leave: mines and an automatic turret.
// The ability is fixed at run start (`run_ability`) and waits out `pulse_cooldown` after
// each use. All reaches are between centres and strictly less than the reach.
//
// The arena view draws the deployables (presentation/deployable_art.cpp).

#include "world/ability_pulse.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "progression/classes.hpp"
#include "world/arena_bodies.hpp"
#include "world/arena_colors.hpp"
#include "world/damage_rewards.hpp"
#include "world/particles.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
// Pulse.
constexpr double PULSE_REACH = 145.0;
constexpr double PULSE_DAMAGE = 38.0;
constexpr double PULSE_KNOCKBACK = 50.0;
constexpr double PULSE_IMMUNITY = 0.25;
constexpr double RING_SECONDS = 0.4;
constexpr double HIT_FLASH = 0.12;
// Scrambler.
constexpr double SCRAMBLE_ROUND_REACH = 260.0;
constexpr double SCRAMBLE_ENEMY_REACH = 210.0;
constexpr double SCRAMBLE_PUSH = 80.0;
// Shard fan.
constexpr int FAN_ROUNDS = 9;
constexpr double FAN_STEP = 0.16;  // radians between rounds
constexpr double FAN_MUZZLE = 25.0;
constexpr double FAN_DAMAGE = 12.0;
constexpr double FAN_SPEED = 740.0;
constexpr double FAN_LIFE = 0.8;
// Nanites.
constexpr double NANITE_REPAIR = 24.0;
// Mines.
constexpr double MINE_LIFE = 18.0;
constexpr double MINE_ARMING = 0.5;
constexpr double MINE_TRIGGER = 70.0;
constexpr double MINE_BLAST = 115.0;
constexpr double MINE_DAMAGE = 62.0;
// Turret.
constexpr double TURRET_LIFE = 10.0;
constexpr double TURRET_REACH = 360.0;
constexpr double TURRET_MUZZLE = 16.0;
constexpr double TURRET_DAMAGE = 16.0;
constexpr double TURRET_SPEED = 740.0;
constexpr double TURRET_INTERVAL = 0.35;

// The ship, the run and the step an ability and the deployables act in.
struct Pulse {
    World& world;
    Ship& ship;
    Run& run;
    StepContext& context;
    double rig(Rig id) const { return Upgrades::rig(run, id); }
    double ability_power() const { return AbilityPulse::power(run); }
};

Vec2 away_from(Vec2 centre, Vec2 p) {
    const Vec2 offset = p - centre;
    return offset.length_squared() > 0.0 ? offset.normalized() : Vec2{};
}

void remove_hostile_rounds_near(Pulse& g, double reach) {
    std::erase_if(g.world.bullets,
                  [&](const Bullet& b) { return !b.friendly && b.pos.distance_to(g.ship.player) < reach; });
}

// Through the enemy body movement, so a pushed enemy slides along cover and stays inside.
void push_enemy_away(Pulse& g, Enemy& enemy, Vec2 centre, double distance) {
    enemy.pos = ArenaBodies::move_enemy(g.world, enemy, away_from(centre, enemy.pos) * distance);
}

// Weapon damage, a hit flash, and defeat at hull 0 or less; true when it was defeated.
bool blast_enemy(Pulse& g, std::size_t index, double amount) {
    Enemy& enemy = g.world.enemies[index];
    DamageRewards::damage_enemy(g.ship, g.run, g.context, enemy, amount, false, "weapon");
    enemy.flash = HIT_FLASH;
    if (enemy.hp > 0.0) return false;
    DamageRewards::defeat_enemy(g.world, g.ship, g.run, g.context, static_cast<int>(index));
    return true;
}

// From the last enemy to the first, so a defeat (which may append a slime's pieces) never
// shifts an enemy not yet visited.
template <class Within, class Hit>
void for_each_enemy_backwards(Pulse& g, Within within, Hit hit) {
    for (std::size_t i = g.world.enemies.size(); i-- > 0;)
        if (i < g.world.enemies.size() && within(g.world.enemies[i])) hit(i);
}

void pulse(Pulse& g) {
    const double reach = PULSE_REACH * g.rig(Rig::range);
    g.ship.pulse_ring = RING_SECONDS;
    g.ship.invulnerable = std::max(g.ship.invulnerable, PULSE_IMMUNITY);
    remove_hostile_rounds_near(g, reach);
    const Vec2 centre = g.ship.player;
    for_each_enemy_backwards(
        g, [&](const Enemy& e) { return e.pos.distance_to(centre) < reach; },
        [&](std::size_t i) {
            if (!blast_enemy(g, i, PULSE_DAMAGE * g.ability_power()))
                push_enemy_away(g, g.world.enemies[i], centre, PULSE_KNOCKBACK);
        });
    Particles::burst(g.world, g.context, centre, ArenaColors::CYAN, 25, 180.0);
}

void scrambler(Pulse& g) {
    g.ship.pulse_ring = RING_SECONDS;
    remove_hostile_rounds_near(g, SCRAMBLE_ROUND_REACH * g.rig(Rig::range));
    const double reach = SCRAMBLE_ENEMY_REACH * g.rig(Rig::range);
    for (Enemy& enemy : g.world.enemies)
        if (enemy.pos.distance_to(g.ship.player) < reach)
            push_enemy_away(g, enemy, g.ship.player, SCRAMBLE_PUSH);
    Particles::burst(g.world, g.context, g.ship.player, Color::hex("8cdaff"), 30, 240.0);
}

// Ordinary friendly rounds: rig velocity, caliber, critical chance, piercing and ricochet apply.
void shard_fan(Pulse& g) {
    const Vec2 muzzle = g.ship.player + g.ship.facing * FAN_MUZZLE;
    for (int i = 0; i < FAN_ROUNDS; ++i) {
        Bullet& round = PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, muzzle,
                                               g.ship.facing.rotated((i - FAN_ROUNDS / 2) * FAN_STEP), true,
                                               FAN_DAMAGE * g.ability_power(), FAN_SPEED);
        round.life = FAN_LIFE;
    }
    Particles::burst(g.world, g.context, g.ship.player, Color::hex("c9a4ff"), 18, 180.0);
}

void drop_mine(Pulse& g) {
    if (g.world.deployables.size() >= World::DEPLOYABLE_LIMIT)
        g.world.deployables.erase(g.world.deployables.begin());
    Deployable mine;
    mine.kind = DeployableKind::mine;
    mine.pos = g.ship.player;
    mine.life = MINE_LIFE * g.rig(Rig::deploy);
    mine.arm = MINE_ARMING;
    g.world.deployables.push_back(mine);
}

void drop_turret(Pulse& g) {
    g.world.deployables.clear();
    Deployable turret;
    turret.kind = DeployableKind::turret;
    turret.pos = g.ship.player;
    turret.life = TURRET_LIFE * g.rig(Rig::deploy);
    turret.fire = 0.0;
    turret.aim = g.ship.facing;
    g.world.deployables.push_back(turret);
}

// False when the hull is full: nothing happens and no cooldown is spent.
bool nanites(Pulse& g) {
    if (g.ship.hull >= g.ship.max_hull) return false;
    DamageRewards::heal(g.ship, g.run, NANITE_REPAIR * g.ability_power());
    Particles::burst(g.world, g.context, g.ship.player, Color::hex("8cffa9"), 24, 130.0);
    return true;
}

bool use_ability(Pulse& g, std::string_view ability) {
    if (ability == "nanites") return nanites(g);
    if (ability == "scrambler")
        scrambler(g);
    else if (ability == "shardfan")
        shard_fan(g);
    else if (ability == "mines")
        drop_mine(g);
    else if (ability == "turret")
        drop_turret(g);
    else
        pulse(g);
    return true;
}

// True when the mine went off (it is then to be removed).
bool run_mine(Pulse& g, Deployable& mine, double dt) {
    mine.arm = std::max(0.0, mine.arm - dt);
    if (mine.arm > 0.0) return false;
    const double range = g.rig(Rig::range);
    const auto near_mine = [&](double reach) {
        return [&mine, reach](const Enemy& e) { return e.pos.distance_to(mine.pos) < reach + e.radius; };
    };
    if (std::none_of(g.world.enemies.begin(), g.world.enemies.end(), near_mine(MINE_TRIGGER * range)))
        return false;
    const double blast = MINE_BLAST * range * g.context.skill_factor("blast_lensing");
    const double damage = MINE_DAMAGE * g.ability_power() * g.context.skill_factor("payload_tuning");
    const Vec2 at = mine.pos;
    for_each_enemy_backwards(g, near_mine(blast), [&](std::size_t i) { blast_enemy(g, i, damage); });
    Particles::burst(g.world, g.context, at, Color::hex(g.context.pilot_color()), 28, 220.0);
    g.context.sound("kill");
    return true;
}

// The nearest enemy within reach; the first found wins a tie.
const Enemy* turret_target(const Pulse& g, Vec2 at, double reach) {
    const Enemy* nearest = nullptr;
    double best = reach;
    for (const Enemy& enemy : g.world.enemies) {
        const double d = enemy.pos.distance_to(at);
        if (d < best) {
            best = d;
            nearest = &enemy;
        }
    }
    return nearest;
}

void run_turret(Pulse& g, Deployable& turret, double dt) {
    turret.fire = std::max(0.0, turret.fire - dt);
    const Enemy* target = turret_target(g, turret.pos, TURRET_REACH * g.rig(Rig::range));
    if (!target) return;  // the barrel keeps its direction
    turret.aim = away_from(turret.pos, target->pos);
    if (turret.fire > 0.0) return;
    Bullet& round =
        PlayerFire::add_bullet(g.world, g.ship, g.run, g.context, turret.pos + turret.aim * TURRET_MUZZLE,
                               turret.aim, true, TURRET_DAMAGE * g.ability_power(), TURRET_SPEED);
    if (turret.tint) round.tint = *turret.tint;
    round.coop_owner = turret.coop_owner.value_or(0);
    turret.fire = TURRET_INTERVAL;
    g.context.sound("shot");
}
}  // namespace

double AbilityPulse::power(const Run& run) {
    return Upgrades::rig(run, Rig::power) * Classes::stats(run.run_class).power;
}

void AbilityPulse::activate(World& world, Ship& ship, Run& run, StepContext& context) {
    if (context.run_over() || ship.pulse_timer > 0.0) return;
    Pulse g{world, ship, run, context};
    if (!use_ability(g, run.run_ability)) return;
    ship.pulse_timer = ship.pulse_cooldown;
    context.sound("upgrade");
}

// A paused run freezes its deployables.
void AbilityPulse::update_deployables(World& world, Ship& ship, Run& run, StepContext& context, double dt) {
    if (context.run_over()) return;
    Pulse g{world, ship, run, context};
    for (std::size_t i = world.deployables.size(); i-- > 0;) {
        Deployable& deployable = world.deployables[i];
        deployable.life -= dt;
        bool spent = deployable.life <= 0.0;
        if (!spent && deployable.kind == DeployableKind::mine)
            spent = run_mine(g, deployable, dt);
        else if (!spent)
            run_turret(g, deployable, dt);
        if (spent) world.deployables.erase(world.deployables.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
