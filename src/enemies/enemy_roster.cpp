/*
 * Turns archetype rows into live behaviour. `configure` fills in a new record, then `movement`
 * runs each step: an enemy drifts in its pattern until `timer` runs out, stands through a
 * telegraph counted in `cast`, and then `execute` looks the attack up by name and performs it. Aim
 * and target are locked when the telegraph starts, so the attack lands where the ship was, not
 * where it is. Attacks add rounds and hazards to the world under fixed caps, and `update_hazards`
 * later ages the hazards and reports their damage. Spawning can move the enemy list, so no enemy
 * reference may be trusted across a summon.
 */
#include "enemies/enemy_roster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "enemies/boss_encounter.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/npc_names.hpp"
#include "world/arena_bodies.hpp"
#include "world/particles.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

// == Index ==
// == Tables and names ==
// == Brain ==             pattern motion, charges, telegraphs, attack choice
// == Attacks ==           every named attack, shots and hazards within the budgets
// == Death ==
// == Hazards ==

namespace {
constexpr std::array<std::string_view, 3> BASE_KIND_NAMES = {"Chaser", "Gunner", "Charger"};

// Projects the point onto the segment and clamps to its ends, so a target beyond an end is
// measured to that end. A segment of zero length would divide by zero; t stays 0 and the distance
// is to `from`.
double distance_to_segment(Vec2 point, Vec2 from, Vec2 to) {
    const Vec2 span = to - from;
    const double length_squared = span.length_squared();
    const double t =
        length_squared > 0.0 ? std::clamp((point - from).dot(span) / length_squared, 0.0, 1.0) : 0.0;
    return point.distance_to(from + span * t);
}

const Value* extra_key(const Enemy& enemy, std::string_view key) { return enemy.extra.get(key); }
}  // namespace

// == Tables and names ==

int EnemyRoster::boss_for_room(int room) {
    const int count = static_cast<int>(BOSSES.size());
    // Room 6 gives 0, room 96 gives 15 and room 102 wraps to 0. The second modulo keeps the index
    // valid below room 6: room 3 gives -1, which becomes 15.
    return ((room / 6 - 1) % count + count) % count;
}

void EnemyRoster::configure(const Ship& ship, const Run& run, Enemy& enemy, int archetype, int boss_variant) {
    enemy.velocity = {};
    // Derived from the spawn position, so enemies that start in different places generally sway
    // out of step in `render_offset`.
    enemy.bob_phase = enemy.pos.x * 0.037 + enemy.pos.y * 0.019;
    enemy.archetype = archetype;
    enemy.boss_variant = boss_variant;
    enemy.cast = 0.0;
    // A unit vector stands in until the first telegraph locks a real aim, because `start_cycle`
    // leaves this value alone when the direction is zero.
    enemy.locked_aim = {1, 0};
    enemy.locked_pos = ship.player;
    enemy.pattern_step = 0;
    enemy.attack_name.clear();
    enemy.summons = 0;
    // Only a boss without an archetype leaves here. The mothership is also of kind boss but
    // carries row 20, so it goes on to the table below.
    if (enemy.kind == EnemyKind::boss && archetype < 0) {
        BossEncounter::configure(enemy);
        return;
    }
    if (archetype < 0 || archetype >= static_cast<int>(ENEMIES.size())) return;
    const Archetype& row = ENEMIES[archetype];
    // Multiplies the hull already in the record, so a second call would scale it again: a base of
    // 100 with factor 0.7 becomes 70, then 49. `max_hp` follows, so the enemy starts at full hull.
    enemy.hp *= row.hp;
    enemy.max_hp = enemy.hp;
    if (row.attack == "shield") enemy.shield = enemy.max_shield = SHIELD_ATTACKER_SHIELD;
    if (archetype == HEXANEST || archetype == SHARDLING) DedevizEncounter::configure(run, enemy);
}

// == Brain ==

namespace {
// These names have no entry in `ATTACKS`; their cycles pass without a telegraph. Orbit and flank
// still fire on upgrade steps, since `UPGRADES` swaps them for real attacks before this list is
// checked. Split has no upgrade, so it stays quiet.
constexpr std::array<std::string_view, 3> QUIET_ATTACKS = {"flank", "orbit", "split"};
constexpr std::array<std::string_view, 5> LONG_TELEGRAPHS = {"sniper", "beam", "pounce", "sweep_beam",
                                                             "mortar_cluster"};
constexpr std::array<std::string_view, 3> SUPPORT_ATTACKS = {"heal", "shield", "summon"};
constexpr std::array<std::string_view, 3> CIRCLING_ATTACKS = {"orbit", "spiral", "return"};

struct Upgrade {
    std::string_view from;
    std::string_view to;
};
// Attacks missing from the left column keep their own form. No result appears on the left again,
// so one lookup is enough.
constexpr std::array<Upgrade, 10> UPGRADES = {{
    {"orbit", "orbit_volley"},
    {"flank", "split_burst"},
    {"burst", "split_burst"},
    {"sniper", "split_burst"},
    {"fan", "spiral_fan"},
    {"spiral", "spiral_fan"},
    {"ring", "spiral_fan"},
    {"beam", "sweep_beam"},
    {"mortar", "mortar_cluster"},
    {"mine", "mortar_cluster"},
}};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

Vec2 side_of(Vec2 direction) { return {direction.y, -direction.x}; }

// Null when the record has no archetype or one outside the table. `movement` tests this once, and
// the helpers it calls afterwards dereference the row without a check.
const EnemyRoster::Archetype* row_of(const Enemy& enemy) {
    if (enemy.archetype < 0 || enemy.archetype >= static_cast<int>(EnemyRoster::ENEMIES.size()))
        return nullptr;
    return &EnemyRoster::ENEMIES[static_cast<std::size_t>(enemy.archetype)];
}

// The attacker again after an attack that may have spawned enemies (and so moved the list).
Enemy& attacker_after(World& world, RecordId id, Enemy& before) {
    Enemy* moved = id != 0 ? world.find_enemy(id) : nullptr;
    return moved ? *moved : before;
}
}  // namespace

std::string_view EnemyRoster::upgraded(std::string_view attack) {
    for (const Upgrade& upgrade : UPGRADES)
        if (upgrade.from == attack) return upgrade.to;
    return attack;
}

std::string_view EnemyRoster::chosen_attack(const Enemy& enemy, int room) {
    const Archetype* row = row_of(enemy);
    if (!row) return {};
    // The step counts finished cycles, so steps 2, 5, 8 and so on are upgraded. The added 3 keeps
    // a negative step in range: -1 counts as 2.
    const bool upgrade_step = room >= UPGRADES_FROM_ROOM && ((enemy.pattern_step % 3) + 3) % 3 == 2;
    return upgrade_step ? upgraded(row->attack) : row->attack;
}

Vec2 EnemyRoster::pattern_velocity(double clock_time, const Enemy& enemy, Vec2 direction, double distance) {
    const Archetype& row = *row_of(enemy);
    const double s = row.speed;
    const Vec2 side = side_of(direction);
    // The sideways weave swings up to 0.8 of the forward part; normalizing afterwards keeps the
    // speed at the row's value.
    if (row.attack == "flank") return (direction + side * (std::sin(5 * clock_time) * 0.8)).normalized() * s;
    // Tested before the gunner role because the spiral and return rows are gunners too. The enemy
    // circles at about 220 units: at 300 it closes in at the capped 45, at 200 it backs off at 20.
    if (listed(CIRCLING_ATTACKS, row.attack))
        return side * s + direction * std::clamp(distance - 220, -45.0, 45.0);
    // Gunners hold still between 180 and 340 units; the wide band stops them from jittering around
    // a single distance.
    if (row.role == EnemyKind::gunner) {
        if (distance > 340) return direction * s;
        if (distance < 180) return -direction * s;
        return {};
    }
    return direction * s;
}

// Opens a cycle. A quiet attack completes it at once by setting the wait and advancing the step.
// Any other leaves `timer` expired and sets `cast`, which `movement` tests first, so the cycle
// can't restart before `finish_telegraph` sets the next wait.
void EnemyRoster::start_cycle(Enemy& enemy, std::string_view attack, Vec2 direction, Vec2 target) {
    if (listed(QUIET_ATTACKS, attack)) {
        enemy.timer = CYCLE_WAIT;
        enemy.pattern_step += 1;
        return;
    }
    enemy.attack_name = std::string(attack);
    enemy.cast = listed(LONG_TELEGRAPHS, attack) ? LONG_TELEGRAPH : SHORT_TELEGRAPH;
    // Standing on the target gives no direction: the last aim is kept.
    if (direction != Vec2{}) enemy.locked_aim = direction;
    enemy.locked_pos = target;
}

void EnemyRoster::finish_telegraph(const EnemyTurn& turn, Enemy& enemy) {
    // Id and name are copied first because a summon may move the enemy list and leave `enemy`
    // pointing at old storage. From `execute` on, only `self` is used.
    const RecordId id = enemy.id;
    const std::string attack = enemy.attack_name;
    enemy.cast = 0.0;
    execute(turn, enemy, attack, false);
    Enemy& self = attacker_after(turn.world, id, enemy);
    self.pattern_step += 1;
    self.timer = listed(SUPPORT_ATTACKS, row_of(self)->attack) ? SUPPORT_WAIT : CYCLE_WAIT;
    // For a pounce the timer measures the charge instead of a wait, so this must come after the
    // general assignment. `movement` ends the charge when it expires.
    if (attack == "pounce") self.timer = POUNCE_SECONDS;
}

Vec2 EnemyRoster::movement(const EnemyTurn& turn, Enemy& enemy, double dt, Vec2 direction, double distance) {
    // The order of the tests matters: encounters take their own enemies first, then a running
    // charge outranks a telegraph, and a telegraph outranks a new cycle.
    if (BossEncounter::active(enemy)) return BossEncounter::movement(turn, enemy, dt, direction, distance);
    if (enemy.archetype == HEXANEST || enemy.archetype == SHARDLING)
        return DedevizEncounter::movement(turn, enemy, dt, direction, distance);
    if (!row_of(enemy)) return {};
    if (enemy.charge != Vec2{}) {
        // Read before the charge is cleared, so the step that ends it still moves at full speed.
        // At 420 units per second for 0.5 seconds a pounce covers roughly 210 units.
        const Vec2 velocity = enemy.charge * CHARGE_SPEED;
        if (enemy.timer <= 0.0) {
            enemy.charge = {};
            enemy.timer = AFTER_CHARGE_WAIT;
        }
        return velocity;
    }
    if (enemy.cast > 0.0) {
        enemy.cast -= dt;
        // May move the enemy list, so `enemy` must not be touched after this call.
        if (enemy.cast <= 0.0) finish_telegraph(turn, enemy);
        return {};  // a casting enemy stands still
    }
    if (enemy.timer <= 0.0)
        start_cycle(enemy, chosen_attack(enemy, turn.run.room), direction, turn.ship.player);
    return pattern_velocity(turn.context.clock_time, enemy, direction, distance);
}

// == Attacks ==

namespace {
constexpr double TAU = 2.0 * std::numbers::pi;
constexpr Color HEAL_GLOW{0x7c / 255.0f, 0xff / 255.0f, 0xb0 / 255.0f, 1};  // "7cffb0"
constexpr double HEAL_REACH = 230.0, HEAL_AMOUNT = 15.0;
constexpr int SUMMON_LIMIT = 2, BOSS_SUMMON_LIMIT = 4;
constexpr double SUMMONED_RADIUS = 17.0;

// What one attack works from, fixed when it executes.
struct Strike {
    const EnemyTurn& turn;
    Enemy& enemy;
    Vec2 aim;     // `locked_aim`
    Vec2 locked;  // `locked_pos`
    int step;     // `pattern_step`
    bool boss;

    void shot(Vec2 direction, double damage, double speed) const {
        EnemyRoster::fire(turn, enemy, direction, damage, speed);
    }
    void shot_at(double angle, double damage, double speed) const {
        shot(Vec2::from_angle(angle), damage, speed);
    }
    void disk(Vec2 at, double radius, double delay, double damage) const {
        EnemyRoster::disk(turn.world, at, radius, delay, damage);
    }
    void beam(Vec2 direction, double half_width, double delay, double damage) const {
        EnemyRoster::line(turn.world, enemy.pos, enemy.pos + direction * EnemyRoster::BEAM_LENGTH, half_width,
                          delay, EnemyRoster::BEAM_LIFE, damage);
    }
};

void orbit_volley(const Strike& s) {
    for (const double turn : {-0.3, 0.0, 0.3}) s.shot(s.aim.rotated(turn), 11, 275);
}

void split_burst(const Strike& s) {
    for (const double turn : {-0.22, 0.22})
        for (const double speed : {245.0, 330.0}) s.shot(s.aim.rotated(turn), 11, speed);
}

void spiral_fan(const Strike& s) {
    const int n = s.boss ? 10 : 5;
    // Spread evenly around the circle regardless of the aim; each step turns the pattern by 0.35
    // radians, and alternate rounds are faster so the ring separates in flight.
    for (int i = 0; i < n; ++i) s.shot_at(s.step * 0.35 + i * TAU / n, 12, i % 2 == 0 ? 235 : 270);
}

void sweep_beam(const Strike& s) {
    const std::array<double, 3> turns = {-0.24, 0.0, 0.24};
    // All three beams are laid at once, but arm after 0.9, 1.15 and 1.4 seconds, which makes the
    // danger sweep from one side of the aim to the other.
    for (std::size_t i = 0; i < turns.size(); ++i) s.beam(s.aim.rotated(turns[i]), 10, 0.9 + 0.25 * i, 24);
}

void mortar_cluster(const Strike& s) {
    // The centre disk arms first, then the outer ones 85 units away follow at 1.25 and 1.4
    // seconds, or up to 1.7 for a boss, catching a ship that has just stepped aside.
    s.disk(s.locked, 42, 1.0, 24);
    const int n = s.boss ? 4 : 2;
    for (int i = 0; i < n; ++i)
        s.disk(s.locked + Vec2::from_angle(s.step * 0.5 + i * TAU / n) * 85, 30, 1.25 + 0.15 * i, 18);
}

// How long the charge lasts is the caller's business.
void pounce(const Strike& s) { s.enemy.charge = s.aim; }

void burst(const Strike& s) {
    for (const double speed : {250.0, 315.0, 380.0, 445.0}) s.shot(s.aim, 12, speed);
}

void fan(const Strike& s) {
    const int n = s.boss ? 7 : 3;
    // Integer division centres the fan: 3 rounds turn by -0.16, 0 and 0.16. The count must stay
    // odd, or the fan leans to one side.
    for (int i = 0; i < n; ++i) s.shot(s.aim.rotated((i - n / 2) * 0.16), 12, 300);
}

void sniper(const Strike& s) { s.shot(s.aim, s.boss ? 28 : 20, 540); }

void ring(const Strike& s) {
    const int n = s.boss ? 12 : 7;
    for (int i = 0; i < n; ++i) s.shot_at(i * TAU / n + s.step * 0.2, 14, 210);
}

void spiral(const Strike& s) {
    const int n = s.boss ? 8 : 4;
    for (int i = 0; i < n; ++i) s.shot_at(s.step * 0.7 + i * 0.26, 12, 260 + 15 * i);
}

void cross(const Strike& s) {
    for (int i = 0; i < 4; ++i) {
        // Even steps fire along the axes and odd steps along the diagonals, so the gaps of one
        // volley are covered by the next.
        const double angle = i * std::numbers::pi / 2 + s.step * std::numbers::pi / 4;
        if (!s.boss) {
            s.shot_at(angle, 16, 320);
            continue;
        }
        for (const double turn : {-0.06, 0.06}) s.shot_at(angle + turn, 16, 320);
    }
}

void shotgun(const Strike& s) {
    for (int i = 0; i < 7; ++i) s.shot(s.aim.rotated((i - 3) * 0.13), 10, 360);
}

void bomb(const Strike& s) { s.disk(s.enemy.pos, s.boss ? 125 : 85, 0.8, 26); }

void trail(const Strike& s) {
    const int n = s.boss ? 5 : 3;
    for (int i = 0; i < n; ++i) s.disk(s.enemy.pos - s.aim * (45.0 * i), 35, 0.8 + 0.1 * i, 15);
}

void mine(const Strike& s) {
    const int n = s.boss ? 5 : 2;
    for (int i = 0; i < n; ++i) s.disk(s.locked + Vec2::from_angle(i * TAU / n) * 75, 32, 1.3, 20);
}

void mortar(const Strike& s) {
    s.disk(s.locked, s.boss ? 75 : 55, 1.1, 30);
    if (!s.boss) return;
    for (const double side : {-120.0, 120.0}) s.disk(s.locked + Vec2{side, 0}, 50, 1.3, 22);
}

void heal(const Strike& s) {
    for (Enemy& other : s.turn.world.enemies) {
        if (other.id == s.enemy.id || other.kind == EnemyKind::boss) continue;
        if (other.pos.distance_to(s.enemy.pos) > HEAL_REACH) continue;
        // The outer maximum keeps healing from lowering a hull already above its maximum. With a
        // maximum of 60, a hull of 50 rises to 60, while one of 70 stays at 70.
        other.hp = std::max(other.hp, std::min(other.max_hp, other.hp + HEAL_AMOUNT));
    }
    Particles::burst(s.turn.world, s.turn.context, s.enemy.pos, HEAL_GLOW, 15, 140.0);
}

void shield(const Strike& s) {
    s.enemy.shield = std::min(s.enemy.max_shield, s.enemy.shield + (s.boss ? 45 : 25));
    if (!s.boss) return;
    for (int i = 0; i < 8; ++i) s.shot_at(i * TAU / 8, 12, 220);
}

// Spawning moves the enemy list, so the attacker is read before and not touched after.
void summon(const Strike& s) {
    Enemy& summoner = s.enemy;
    // Counts casts, not living chasers: an ordinary summoner gets two casts of two chasers and a
    // boss four. A full world returns before the count rises, so a blocked cast isn't used up.
    if (summoner.summons >= (s.boss ? BOSS_SUMMON_LIMIT : SUMMON_LIMIT)) return;
    if (s.turn.world.enemies.size() >= EnemyRoster::SUMMON_ENEMY_LIMIT) return;
    summoner.summons += 1;
    const Vec2 from = summoner.pos;
    for (const Vec2 offset : {Vec2{70, 40}, Vec2{-70, 40}})
        s.turn.context.spawn_enemy(EnemyKind::chaser,
                                   ArenaBodies::move_body(s.turn.world, from, offset, SUMMONED_RADIUS), -1);
}

void return_shot(const Strike& s) {
    const std::vector<double> turns = s.boss ? std::vector<double>{-0.2, 0.0, 0.2} : std::vector<double>{0.0};
    for (const double turn : turns) {
        Bullet* round = EnemyRoster::fire(s.turn, s.enemy, s.aim.rotated(turn), 16, 330);
        // Null means the round cap is reached, so the remaining turns would fail as well. The
        // pointer is used only before the next `fire`, which may move the bullets.
        if (!round) return;
        round->returning = true;
        round->life = 2.2;
    }
}

void beam(const Strike& s) { s.beam(s.aim, 14, 0.8, 28); }

struct Attack {
    std::string_view name;
    void (*perform)(const Strike&);
};
// Names must match those in `ENEMIES`, `BOSSES` and `UPGRADES` exactly, as a mismatch silently
// does nothing. Keep the size equal to the rows: a spare entry would have an empty name and a null
// function, which an empty attack name would select.
constexpr std::array<Attack, 22> ATTACKS = {{
    {"orbit_volley", orbit_volley},
    {"split_burst", split_burst},
    {"spiral_fan", spiral_fan},
    {"sweep_beam", sweep_beam},
    {"mortar_cluster", mortar_cluster},
    {"pounce", pounce},
    {"burst", burst},
    {"fan", fan},
    {"sniper", sniper},
    {"ring", ring},
    {"spiral", spiral},
    {"cross", cross},
    {"shotgun", shotgun},
    {"bomb", bomb},
    {"trail", trail},
    {"mine", mine},
    {"mortar", mortar},
    {"heal", heal},
    {"shield", shield},
    {"summon", summon},
    {"return", return_shot},
    {"beam", beam},
}};
}  // namespace

void EnemyRoster::execute(const EnemyTurn& turn, Enemy& enemy, std::string_view attack, bool boss) {
    const auto found =
        std::find_if(ATTACKS.begin(), ATTACKS.end(), [attack](const Attack& a) { return a.name == attack; });
    if (found == ATTACKS.end()) return;
    found->perform(Strike{turn, enemy, enemy.locked_aim, enemy.locked_pos, enemy.pattern_step, boss});
}

Bullet* EnemyRoster::fire(const EnemyTurn& turn, const Enemy& enemy, Vec2 direction, double damage,
                          double speed) {
    // Checked for each round, so a volley near the cap is cut short partway. `direction` should be
    // a unit vector, because it also sets the starting point 8 units beyond the rim.
    if (turn.world.bullets.size() >= World::HOSTILE_ROUND_LIMIT) return nullptr;
    return &PlayerFire::add_bullet(turn.world, turn.ship, turn.run, turn.context,
                                   enemy.pos + direction * (enemy.radius + 8), direction, false, damage,
                                   speed);
}

void EnemyRoster::disk(World& world, Vec2 position, double radius, double delay, double damage) {
    if (world.hazards.size() >= World::HAZARD_LIMIT) return;
    world.hazards.push_back(Hazard{HazardKind::disk, position, position, radius, delay, DISK_LIFE, damage});
}

void EnemyRoster::line(World& world, Vec2 from, Vec2 to, double half_width, double delay, double life,
                       double damage) {
    if (world.hazards.size() >= World::HAZARD_LIMIT) return;
    world.hazards.push_back(Hazard{HazardKind::line, from, to, half_width, delay, life, damage});
}

// == Death ==

void EnemyRoster::on_death(World& world, StepContext& context, const Enemy& enemy) {
    if (enemy.archetype != SLIME || world.enemies.size() >= SPLIT_ENEMY_LIMIT) return;
    // Copied before the loop, so the second scout's place doesn't depend on `enemy` surviving the
    // first spawn.
    const Vec2 from = enemy.pos;
    for (const Vec2 offset : {Vec2{35, 20}, Vec2{-35, 20}})
        context.spawn_enemy(EnemyKind::chaser, ArenaBodies::move_body(world, from, offset, SUMMONED_RADIUS),
                            SCOUT);
}

// == Hazards ==

// Last to first, so removing one never skips another. A hazard never hurts in the step in
// which its warning ends, and a step of 0 ages nothing and only tests contact.
std::vector<double> EnemyRoster::update_hazards(std::vector<Hazard>& hazards, Vec2 target, double dt) {
    std::vector<double> hits;
    for (std::size_t i = hazards.size(); i-- > 0;) {
        Hazard& hazard = hazards[i];
        if (hazard.delay > 0.0) {
            // Time left over isn't carried into `life`: a delay of 0.05 and a step of 0.1 end the
            // warning, and a disk still has its full 0.6 seconds next step.
            hazard.delay -= dt;
            continue;
        }
        hazard.life -= dt;
        // Contact is tested before removal, so a hazard still hurts in the step that ends its
        // life. It reports damage on each armed step it is touched, not once in total.
        if (touches(hazard, target)) hits.push_back(hazard.damage);
        if (hazard.life <= 0.0) hazards.erase(hazards.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return hits;
}

bool EnemyRoster::touches(const Hazard& hazard, Vec2 target) {
    // Adding the ship's radius makes contact count from the hull's edge rather than its centre.
    // For a line, `radius` is the half width.
    const double reach = hazard.radius + Ship::RADIUS;
    if (hazard.kind == HazardKind::line) return distance_to_segment(target, hazard.pos, hazard.end) < reach;
    return target.distance_to(hazard.pos) < reach;
}

// The most specific name wins: a boss fragment, then a stored alien name, then the boss table, the
// archetype row and the base kind. Kind is tested before archetype, so a record of kind boss never
// takes its name from `ENEMIES`.
std::string EnemyRoster::display_name(const Enemy& enemy) {
    const Value* fragment = extra_key(enemy, "boss_fragment");
    if (fragment && fragment->is_int() && (fragment->as_int() == 1 || fragment->as_int() == 2))
        return std::string("FISSION SHARD / ") + (fragment->as_int() == 1 ? "ALPHA" : "BETA");
    if (const Value* alien = extra_key(enemy, "alien_name"); alien && alien->is_string())
        return NpcNames::display(alien->as_string());
    if (enemy.kind == EnemyKind::boss) {
        // An index outside the table falls back to the first boss instead of reading past the
        // array.
        const int variant = enemy.boss_variant >= 0 && enemy.boss_variant < static_cast<int>(BOSSES.size())
                                ? enemy.boss_variant
                                : 0;
        return std::string(BOSSES[variant].name);
    }
    if (enemy.archetype >= 0 && enemy.archetype < static_cast<int>(ENEMIES.size()))
        return std::string(ENEMIES[enemy.archetype].name);
    return std::string(BASE_KIND_NAMES[std::min(kind_index(enemy.kind), BASE_KIND_NAMES.size() - 1)]);
}

Vec2 EnemyRoster::render_offset(double clock_time, const Enemy& enemy) {
    const double phase = 9.0 * clock_time + enemy.bob_phase;
    // Sway grows with speed: none at rest, half at 85 units per second, full from 170. The
    // vertical part runs at twice the phase, giving two bobs for each sideways swing; the record's
    // position is untouched.
    const double strength = std::clamp(enemy.velocity.length() / SWAY_FULL_SPEED, 0.0, 1.0);
    return Vec2{1.2 * std::sin(phase), 2.6 * std::cos(2.0 * phase)} * strength;
}
