/*
 * Turns the name of a boss attack into shots, delayed lines and disks, shield or escorts.
 * BossSignatures::perform looks the name up in PERFORMERS, freezes the boss's locked aim, locked
 * position, spin and phase index in a Cast, and hands that to the matching function. Those
 * functions add bullets through EnemyRoster::fire and hazards through BossEncounter, and some
 * finish with one of the roster's own attacks. Many of them grow with the phase index, by more
 * shots, more hazards or higher speeds.
 */
#include "enemies/boss_signatures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "world/arena_bodies.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

namespace {
constexpr double TAU = 2.0 * std::numbers::pi;
// Radians added to the spin per pattern step, so a repeated ring does not leave its gaps in the
// same place: step 0 gives 0, step 3 gives 0.93.
constexpr double SPIN_PER_STEP = 0.31;

// What one signature works from, fixed when it executes.
struct Cast {
    const EnemyTurn& turn;
    // A reference into the enemy list, so it holds only until a spawn moves that list; the vectors
    // below are copies and outlive it.
    Enemy& boss;
    Vec2 d;     // `locked_aim`
    Vec2 side;  // its side vector
    Vec2 L;     // `locked_pos`
    double spin;
    int p;  // phase index

    void shot(Vec2 direction, double damage, double speed) const {
        EnemyRoster::fire(turn, boss, direction, damage, speed);
    }
    void shot_at(double angle, double damage, double speed) const {
        shot(Vec2::from_angle(angle), damage, speed);
    }
    void line(Vec2 a, Vec2 b, double delay) const { BossEncounter::line(turn.world, a, b, delay); }
    void disk(Vec2 at, double radius, double delay) const {
        BossEncounter::disk(turn.world, at, radius, delay);
    }
    void roster(std::string_view attack) const { EnemyRoster::execute(turn, boss, attack, true); }
};

// The remainder brings the difference into -pi to pi, so angles either side of a full turn count
// as close: 6.2 and 0.1 differ by about 0.18, not 6.1.
double angle_between(double a, double b) { return std::abs(std::remainder(a - b, TAU)); }

// A ring with a gap beside the spin, each direction fired twice.
void korvex_ring(const Cast& c) {
    const int n = 16 + 4 * c.p;
    const double gap = c.spin + 0.55;
    for (int i = 0; i < n; ++i) {
        const double angle = i * TAU / n + c.spin;
        // In the first phase the 16 directions lie about 0.39 apart, so those at 0.39 and 0.79
        // past the spin fall within 0.38 of the gap and are dropped, leaving 14 directions and 28
        // shots.
        if (angle_between(angle, gap) < 0.38) continue;
        for (const double speed : {195.0 + 20 * c.p, 265.0 + 20 * c.p}) c.shot_at(angle, 14, speed);
    }
}

void prism_lattice(const Cast& c) {
    for (const double k : {-1.0, 1.0}) {
        const Vec2 through = c.L + c.side * (95 * k);
        c.line(through - c.d * 650, through + c.d * 650, 0.95);
    }
    if (c.p >= 1) c.line(c.L - c.side * 650, c.L + c.side * 650, 1.35);
}

void charge(const Cast& c, double seconds) {
    c.boss.charge = c.d;
    c.boss.timer = seconds;
    // The disk marks where the charge starts, and its 0.9 delay outlasts the timer of both
    // charges.
    if (c.p >= 1) c.disk(c.boss.pos, 75, 0.9);
}
void bull_charge(const Cast& c) { charge(c, 0.42); }
void shade_lunge(const Cast& c) { charge(c, 0.3); }

// The square between the four lines stays safe.
void null_grid(const Cast& c) {
    const Rect2 arena = World::ARENA;
    for (const double dx : {-110.0, 110.0})
        c.line({c.L.x + dx, arena.y}, {c.L.x + dx, arena.y + arena.h}, 0.95);
    for (const double dy : {-110.0, 110.0})
        c.line({arena.x, c.L.y + dy}, {arena.x + arena.w, c.L.y + dy}, 1.2);
}

void ember_spiral(const Cast& c) {
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 6 + c.p; ++i) c.shot_at(c.spin + k * TAU / 3 + i * 0.19, 13, 210 + 18 * i);
    c.disk(c.L, 48, 1.0);
}

void reaper_blades(const Cast& c) {
    for (const double turn : {-0.48, -0.24, 0.24, 0.48}) {
        Bullet* blade = EnemyRoster::fire(c.turn, c.boss, c.d.rotated(turn), 17, 315 + 20 * c.p);
        // The shot may not have been created, so the blade's return and lifetime are set only on a
        // real bullet.
        if (!blade) continue;
        blade->returning = true;
        blade->life = 2.1;
    }
    if (c.p >= 1) c.disk(c.L, 45, 1.3);
}

// Spawning moves the enemy list: the boss is looked up again before its fan.
void brood_swarm(const Cast& c) {
    constexpr std::array<int, 3> ESCORT_BY_PHASE = {0, 5, 11};  // Riftlet Scout, Glass Sniper, Ashrunner
    // Id and position are copied before the first spawn, because afterwards the boss can be found
    // reliably only by id.
    const RecordId id = c.boss.id;
    const Vec2 from = c.boss.pos;
    for (const double k : {1.0, -1.0}) {
        Enemy* boss = c.turn.world.find_enemy(id);
        Enemy& self = boss ? *boss : c.boss;
        if (self.summons >= BossSignatures::SWARM_LIMIT) break;
        if (c.turn.world.enemies.size() >= EnemyRoster::SUMMON_ENEMY_LIMIT) break;
        // Counted before the spawn, since `self` may no longer refer to the boss once the list has
        // moved.
        self.summons += 1;
        c.turn.context.spawn_enemy(
            EnemyKind::chaser,
            ArenaBodies::move_body(c.turn.world, from, c.side * (65 * k), BossSignatures::SWARM_RADIUS),
            ESCORT_BY_PHASE[static_cast<std::size_t>(std::clamp(c.p, 0, 2))]);
    }
    Enemy* boss = c.turn.world.find_enemy(id);
    EnemyRoster::execute(c.turn, boss ? *boss : c.boss, "fan", true);
}

void glass_crossfire(const Cast& c) {
    for (const double turn : {-0.12, 0.0, 0.12})
        for (const double speed : {380.0, 510.0}) c.shot(c.d.rotated(turn), 20, speed);
    if (c.p >= 1) c.line(c.L - c.side * 500, c.L + c.side * 500, 1.25);
}

void aegis_bastion(const Cast& c) {
    // The gain is 35, 50 or 65 by phase index, capped at the boss's full shield.
    c.boss.shield = std::min(c.boss.max_shield, c.boss.shield + 35 + 15 * c.p);
    c.roster("cross");
    for (const double k : {-1.0, 1.0}) c.disk(c.L + c.side * (80 * k), 35, 1.15);
}

void seraph_helix(const Cast& c) {
    const int n = 10 + 2 * c.p;
    for (const double sign : {1.0, -1.0})
        for (int i = 0; i < n; ++i) c.shot_at(sign * (c.spin + i * TAU / n), 13, 220 + 45 * (i % 3));
}

void gravity_wells(const Cast& c) {
    const int n = 3 + c.p;
    for (int i = 0; i < n; ++i)
        c.disk(c.L + Vec2::from_angle(c.spin + i * TAU / n) * 105, 52, 0.9 + 0.22 * i);
    c.roster("return");
}

void siege_barrage(const Cast& c) {
    // The half step per phase keeps the row centred on the locked position: five disks run from
    // -140 to 140, six from -175 to 175. Delays rise by 0.17, so they go off from one end to the
    // other.
    for (int i = 0; i < 5 + c.p; ++i) c.disk(c.L + c.side * ((i - 2 - 0.5 * c.p) * 70), 38, 0.85 + 0.17 * i);
    if (c.p >= 1) c.roster("fan");
}

void fission_seed(const Cast& c) {
    const int n = 8 + 2 * c.p;
    // The count is even in any phase, so slow and fast shots alternate right round the ring
    // without two equal neighbours.
    for (int i = 0; i < n; ++i) c.shot_at(c.spin + i * TAU / n, 13, i % 2 == 0 ? 245 : 305);
    for (int i = 0; i < 3; ++i) c.disk(c.L + Vec2::from_angle(c.spin + i * TAU / 3) * 90, 32, 1.0 + 0.2 * i);
}

void oracle_traps(const Cast& c) {
    for (const double k : {-1.0, 0.0, 1.0}) {
        const Vec2 trap = c.L + c.side * (130 * k);
        c.disk(trap, 32, 1.1);
        if (c.p >= 1) c.line(trap - c.d * 65, trap + c.d * 65, 1.45);
    }
}

void storm_conductor(const Cast& c) {
    const int n = 4 + c.p;
    for (int i = 0; i < n; ++i) {
        const Vec2 ray = Vec2::from_angle(c.spin + i * TAU / n);
        // Rays start 70 units from the boss's present position, not the locked one, and go off in
        // turn: 0.8, 0.95, 1.1 and so on.
        c.line(c.boss.pos + ray * 70, c.boss.pos + ray * 800, 0.8 + 0.15 * i);
    }
    c.roster("burst");
}

void pressure_fan(const Cast& c) {
    for (const double turn : {-0.48, -0.24, 0.0, 0.24, 0.48})
        for (const double speed : {270.0, 355.0}) c.shot(c.d.rotated(turn), 14, speed);
}

struct Signature {
    std::string_view name;
    void (*perform)(const Cast&);
};
// Keep the size equal to the number of rows: a spare row would hold an empty name and a null
// function. Names must match those in BossEncounter::SIGNATURES, but the order here is free.
constexpr std::array<Signature, 17> PERFORMERS = {{
    {"korvex_ring", korvex_ring},
    {"prism_lattice", prism_lattice},
    {"bull_charge", bull_charge},
    {"null_grid", null_grid},
    {"ember_spiral", ember_spiral},
    {"reaper_blades", reaper_blades},
    {"brood_swarm", brood_swarm},
    {"glass_crossfire", glass_crossfire},
    {"aegis_bastion", aegis_bastion},
    {"seraph_helix", seraph_helix},
    {"gravity_wells", gravity_wells},
    {"siege_barrage", siege_barrage},
    {"fission_seed", fission_seed},
    {"oracle_traps", oracle_traps},
    {"storm_conductor", storm_conductor},
    {"shade_lunge", shade_lunge},
    {"pressure_fan", pressure_fan},
}};
}  // namespace

bool BossSignatures::perform(const EnemyTurn& turn, Enemy& boss, std::string_view attack, int phase) {
    const auto found = std::find_if(PERFORMERS.begin(), PERFORMERS.end(),
                                    [attack](const Signature& s) { return s.name == attack; });
    // An unknown name changes nothing, which leaves the caller free to try the attack elsewhere.
    if (found == PERFORMERS.end()) return false;
    const Vec2 d = boss.locked_aim;
    found->perform(
        Cast{turn, boss, d, Vec2{d.y, -d.x}, boss.locked_pos, boss.pattern_step * SPIN_PER_STEP, phase});
    return true;
}
