/*
 * Runs a boss fight as a series of hull bars, each bar a phase with its own order of attacks. The
 * state lives in the enemy's `extra` keys, and damage() and movement() call ensure() first so that
 * a record without them gets them. Damage stops at the floor of the current bar and breaks the
 * phase there; movement() then counts the break down and otherwise alternates between drifting,
 * casting and charging. The split variant can leave two single-bar cores that fight at the last
 * phase's level. valid() holds a record to these same rules.
 */
#include "enemies/boss_encounter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/boss_signatures.hpp"
#include "enemies/enemy_roster.hpp"
#include "world/arena_bodies.hpp"
#include "world/arena_colors.hpp"
#include "world/particles.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

namespace {
// The attacks that strike along a line from the boss: they telegraph longer.
constexpr std::array<std::string_view, 3> LINE_ATTACKS = {"bull_charge", "shade_lunge", "glass_crossfire"};


bool whole(const Value* value) { return value && value->is_int(); }

// A missing key and a value of another type both give the fallback, so callers need no check of
// their own.
int whole_key(const Enemy& enemy, std::string_view key, int fallback) {
    const Value* value = enemy.extra.get(key);
    return whole(value) ? static_cast<int>(value->as_int()) : fallback;
}

double number_key(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_number() ? value->as_float() : 0.0;
}
}  // namespace

// A missing "enemy_pilot" counts as false. An enemy of boss kind with an archetype other than -1,
// or flagged as a pilot, does not count.
bool BossEncounter::active(const Enemy& enemy) {
    const Value* pilot = enemy.extra.get("enemy_pilot");
    return enemy.kind == EnemyKind::boss && enemy.archetype == -1 && !(pilot && pilot->as_bool());
}

void BossEncounter::configure(Enemy& enemy, bool scale_hull) {
    enemy.extra.set("boss_bars", PHASES);
    enemy.extra.set("boss_phase", 0);
    enemy.extra.set("boss_transition", 0.0);
    enemy.extra.set("boss_fragment", 0);
    if (scale_hull) {
        // The hull is multiplied so that each bar is worth the original hull: 100 becomes 300 over
        // three bars. ensure() passes false, because the hull of a boss already in play must not
        // grow.
        enemy.hp *= PHASES;
        enemy.max_hp = enemy.hp;
    }
    if (enemy.boss_variant == AEGIS_VARIANT) {
        enemy.max_shield = std::max(enemy.max_shield, AEGIS_SHIELD);
        enemy.shield = enemy.max_shield;
    }
}

// == Boss state ==

namespace {
constexpr Color BREAK_BURST = ArenaColors::ORANGE;
constexpr int SEQUENCE_LENGTH = 4;
// Keeps a loss of exactly one bar from rounding to just under a whole number and being floored to
// the phase before.
constexpr double INFERRED_PHASE_SLACK = 0.00001;

int phase_of(const Enemy& boss) { return whole_key(boss, "boss_phase", 0); }
// At least 1, because damage() divides by it.
int bars_of(const Enemy& boss) { return std::max(1, whole_key(boss, "boss_bars", 1)); }
int fragment_of(const Enemy& boss) { return whole_key(boss, "boss_fragment", 0); }
double transition_of(const Enemy& boss) { return number_key(boss, "boss_transition"); }

// The arena is cleared of hostile fire and the boss recovers before its next bar.
void break_phase(World& world, StepContext& context, Enemy& boss) {
    const int phase = phase_of(boss) + 1;
    boss.extra.set("boss_phase", phase);
    boss.extra.set("boss_transition", BossEncounter::BREAK_TIME);
    // The cast, charge and attack step are reset along with the timer, so nothing begun in the old
    // phase carries on and the new sequence starts from its first attack.
    boss.timer = BossEncounter::BREAK_TIME;
    boss.cast = 0.0;
    boss.charge = {};
    boss.pattern_step = 0;
    // The player's own rounds stay. Code that walks the bullets or hazards while dealing damage
    // must expect both lists to shrink here.
    std::erase_if(world.bullets, [](const Bullet& b) { return !b.friendly; });
    world.hazards.clear();
    // Phases count from 0 but are shown from 1: the first break stores phase 1 and announces
    // "PHASE 2".
    context.show_banner(
        EnemyRoster::display_name(boss) + " / PHASE " + std::to_string(phase + 1) + " / BREAK AWAY", 2.0);
    Particles::burst(world, context, boss.pos, BREAK_BURST, 24, 150.0);
    context.sound("spawn");
}

// Aim lock from the second bar on leads the target by its current motion.
void lock_aim(const Ship& ship, Enemy& boss, int phase) {
    Vec2 lead = ship.player;
    if (phase >= 1) lead += ship.visual_move * BossEncounter::LEAD_TIME;
    // The lead may point outside the arena, so it is pulled back within the inset before it is
    // locked.
    lead = World::ARENA.grown(-BossEncounter::AIM_INSET).clamp_point(lead);
    boss.locked_pos = lead;
    const Vec2 towards = lead - boss.pos;
    // With the boss exactly on the point there is no direction to normalise, and the previous aim
    // is kept.
    if (towards.length_squared() > 0.0) boss.locked_aim = towards.normalized();
}

void choose_attack(const Ship& ship, Enemy& boss, int phase) {
    const std::string_view attack = BossEncounter::sequence_attack(boss, phase);
    boss.attack_name = std::string(attack);
    const bool long_cast = std::find(LINE_ATTACKS.begin(), LINE_ATTACKS.end(), attack) != LINE_ATTACKS.end();
    // Line attacks take 1.05 seconds in every phase. Others take 0.85, or 0.7 from phase 2 on.
    boss.cast = long_cast ? 1.05 : phase >= 2 ? 0.7 : 0.85;
    lock_aim(ship, boss, phase);
}

Vec2 pattern_motion(double clock_time, const Enemy& boss, int phase, Vec2 direction, double distance) {
    const int variant = std::clamp(boss.boss_variant, 0, 15);
    using Movement = BossEncounter::Movement;
    const Movement kind = BossEncounter::MOVEMENT[static_cast<std::size_t>(variant)];
    const int fragment = fragment_of(boss);
    // In phase 2 this is 65 + 36 = 101, and a core at that phase gets 126.25.
    const double s = (65.0 + 18.0 * phase) * (fragment > 0 ? 1.25 : 1.0);
    // Odd variants and the second core get -1, which mirrors their sideways drift.
    const double sigma = variant % 2 != 0 || fragment == 2 ? -1.0 : 1.0;
    const double c = clock_time;
    const Vec2 side{direction.y, -direction.x};
    // The second remainder keeps the step in 0 to 3 even for a negative count: -1 becomes 3.
    const int step = ((boss.pattern_step % SEQUENCE_LENGTH) + SEQUENCE_LENGTH) % SEQUENCE_LENGTH;
    // Steers towards a preferred distance with a capped speed. With hold 250 and limit 60, a
    // distance of 280 closes in at 30, while 100 backs away at 60.
    auto toward = [&](double hold, double limit) {
        return direction * std::clamp(distance - hold, -limit, limit);
    };
    if (kind == Movement::orbit) return side * (s * sigma) + toward(250, 60);
    if (kind == Movement::reverse) return side * (s * sigma * (step >= 2 ? -1.0 : 1.0)) + toward(280, 65);
    if (kind == Movement::retreat) return toward(340, s) + side * (std::sin(1.5 * c) * 35);
    // Multiplied by the phase, so this kind does not move at all in phase 0.
    if (kind == Movement::anchor) return side * (std::sin(c) * phase * 35);
    if (kind == Movement::bastion) return toward(220, 35);
    if (kind == Movement::square)
        return Vec2::from_angle(step * std::numbers::pi / 2) * (0.7 * s) + toward(300, 30);
    if (kind == Movement::weave)
        return (direction + side * (std::sin(2.5 * c + fragment) * 0.8)).normalized() * s;
    return direction * s;  // chase
}

void end_charge(const EnemyTurn& turn, Enemy& boss) {
    boss.charge = {};
    boss.timer = BossEncounter::AFTER_CHARGE_WAIT;
    EnemyRoster::execute(turn, boss, "shotgun", true);
}

void finish_cast(const EnemyTurn& turn, Enemy& boss, int phase) {
    // Id and attack name are copied first, because the attack may add enemies and move the list
    // that `boss` refers into.
    const RecordId id = boss.id;
    const std::string attack = boss.attack_name;
    BossEncounter::execute(turn, boss, attack, phase);
    Enemy* moved = turn.world.find_enemy(id);  // a summon may have moved the list
    Enemy& self = moved ? *moved : boss;
    self.pattern_step += 1;
    // A charge just begun keeps the timer its attack set, since movement() uses it as the charge's
    // length. Otherwise the pause is 1.35, 1.10 or 0.85 seconds for phases 0, 1 and 2.
    if (self.charge == Vec2{}) self.timer = std::max(0.6, 1.35 - 0.25 * phase);
}

Enemy& spawn_core(World& world, StepContext& context, const Enemy& empress, Vec2 offset, int fragment) {
    Enemy& core = context.spawn_enemy(
        EnemyKind::boss, ArenaBodies::move_body(world, empress.pos, offset, BossEncounter::CORE_RADIUS), -1);
    core.boss_variant = BossEncounter::SPLIT_VARIANT;
    core.extra.set("boss_fragment", fragment);
    core.extra.set("boss_bars", 1);
    core.extra.set("boss_phase", 0);
    // A core starts inside a transition, so damage() ignores hits and movement() holds it still
    // until BREAK_TIME has passed.
    core.extra.set("boss_transition", BossEncounter::BREAK_TIME);
    core.radius = BossEncounter::CORE_RADIUS;
    core.hp = core.max_hp = empress.max_hp / 6;  // half of one of the Empress's bars
    core.shield = core.max_shield = 0.0;
    core.timer = fragment == 1 ? 0.9 : 1.35;  // the cores open out of step
    return core;
}
}  // namespace

void BossEncounter::ensure(Enemy& enemy) {
    if (enemy.extra.get("boss_bars")) return;
    configure(enemy, false);
    const double lost = enemy.max_hp > 0 ? 1.0 - enemy.hp / enemy.max_hp : 0.0;
    // Infers the phase from the hull already lost: 90 of 300 left is a loss of 0.7, times three is
    // 2.1, so phase 2. The clamp stops an empty hull from giving phase 3.
    enemy.extra.set(
        "boss_phase",
        std::clamp(static_cast<int>(std::floor(lost * PHASES + INFERRED_PHASE_SLACK)), 0, PHASES - 1));
}

// A core stores phase 0 because it has one bar, yet it attacks and moves as if in the last phase.
int BossEncounter::phase_index(const Enemy& boss) {
    return fragment_of(boss) > 0 ? PHASES - 1 : phase_of(boss);
}

std::string_view BossEncounter::sequence_attack(const Enemy& boss, int phase) {
    const int variant = std::clamp(boss.boss_variant, 0, 15);
    const std::string_view signature = SIGNATURES[static_cast<std::size_t>(variant)];
    const EnemyRoster::Boss& row = EnemyRoster::BOSSES[static_cast<std::size_t>(variant)];
    const std::array<std::array<std::string_view, SEQUENCE_LENGTH>, PHASES> sequences = {{
        {row.a, signature, row.b, signature},
        {signature, row.b, signature, row.a},
        {signature, "pressure_fan", signature, row.b},
    }};
    const int step = ((boss.pattern_step % SEQUENCE_LENGTH) + SEQUENCE_LENGTH) % SEQUENCE_LENGTH;
    return sequences[static_cast<std::size_t>(std::clamp(phase, 0, PHASES - 1))]
                    [static_cast<std::size_t>(step)];
}

void BossEncounter::damage(World& world, StepContext& context, Enemy& boss, double amount) {
    ensure(boss);
    // Hits during a break are dropped entirely, not saved up for the next bar.
    if (transition_of(boss) > 0.0) return;
    const int bars = bars_of(boss), phase = phase_of(boss);
    // With 300 hull and three bars the floors are 200, 100 and 0. Damage past a floor is lost: a
    // hit of 500 at 250 leaves 200, so no single hit can skip a phase.
    const double floor = boss.max_hp * (bars - phase - 1) / bars;
    boss.hp = std::max(floor, boss.hp - amount);
    // On the last bar nothing breaks; the hull just reaches 0.
    if (boss.hp <= floor && phase < bars - 1) break_phase(world, context, boss);
}

Vec2 BossEncounter::movement(const EnemyTurn& turn, Enemy& boss, double dt, Vec2 direction, double distance) {
    ensure(boss);
    const int p = phase_index(boss);
    if (const double left = transition_of(boss); left > 0.0) {
        boss.extra.set("boss_transition", std::max(0.0, left - dt));
        return {};
    }
    if (boss.charge != Vec2{}) {
        if (boss.timer > 0.0) return boss.charge * (560.0 + 40.0 * p);
        // end_charge() sets a new wait, and the step then carries on below as an ordinary one.
        end_charge(turn, boss);
    }
    if (boss.cast > 0.0) {
        boss.cast = std::max(0.0, boss.cast - dt);
        // The exact comparison holds because std::max returns 0.0 itself once the time has run
        // out.
        if (boss.cast == 0.0) finish_cast(turn, boss, p);
        return {};  // the boss stands still while it casts
    }
    // The boss still drifts in the step that picks the attack; the cast holds it from the next
    // step on.
    if (boss.timer <= 0.0) choose_attack(turn.ship, boss, p);
    return pattern_motion(turn.context.clock_time, boss, p, direction, distance);
}

void BossEncounter::execute(const EnemyTurn& turn, Enemy& boss, std::string_view attack, int phase) {
    // Signature attacks are tried first, and only what they decline goes to the roster.
    if (BossSignatures::perform(turn, boss, attack, phase)) return;
    EnemyRoster::execute(turn, boss, attack, true);
    // Set after the roster's execute so that it has the last word there; finish_cast() then keeps
    // it only if a charge is under way.
    if (attack == "pounce") boss.timer = POUNCE_SECONDS;
}

void BossEncounter::line(World& world, Vec2 a, Vec2 b, double delay, double damage) {
    EnemyRoster::line(world, a, b, LINE_HALF_WIDTH, delay, LINE_LIFE, damage);
}

void BossEncounter::disk(World& world, Vec2 point, double radius, double delay) {
    // Only the centre is kept within the inset; a large disk may still reach past it.
    EnemyRoster::disk(world, World::ARENA.grown(-HAZARD_INSET).clamp_point(point), radius, delay,
                      DISK_DAMAGE);
}

bool BossEncounter::split(World& world, StepContext& context, const Enemy& boss) {
    // Cores have a fragment number above 0, so they cannot split again.
    if (!active(boss) || boss.boss_variant != SPLIT_VARIANT || fragment_of(boss) != 0) return false;
    // Checked before anything spawns, so a crowded arena gives no split at all, never a single
    // core.
    if (world.enemies.size() > SPLIT_ENEMY_LIMIT) return false;
    spawn_core(world, context, boss, {-75, 0}, 1);
    spawn_core(world, context, boss, {75, 0}, 2);
    context.show_banner("FISSION EMPRESS / TWIN CORES / DESTROY BOTH", 3.0);
    return true;
}

// A record without `boss_bars` is an older boss that gets its state on first use; it must then
// hold none of the other three keys.
bool BossEncounter::valid(const Enemy& enemy) {
    const Value* bars = enemy.extra.get("boss_bars");
    const Value* phase = enemy.extra.get("boss_phase");
    const Value* transition = enemy.extra.get("boss_transition");
    const Value* fragment = enemy.extra.get("boss_fragment");
    if (!bars) return !phase && !transition && !fragment;
    // whole() is false for null, so this also rejects a record in which the phase or fragment is
    // missing.
    if (!active(enemy) || !whole(bars) || !whole(phase) || !whole(fragment)) return false;
    // NaN has to be caught here, because both range comparisons on the next line would be false
    // for it and let it through.
    if (!transition || !transition->is_number() || !std::isfinite(transition->as_float())) return false;
    if (transition->as_float() < 0.0 || transition->as_float() > BREAK_TIME) return false;
    const std::int64_t core = fragment->as_int();
    if (core < 0 || core > 2) return false;
    // A full boss must have all its bars and a core exactly one, which leaves phase 0 as a core's
    // only valid phase.
    if (bars->as_int() != (core == 0 ? PHASES : 1)) return false;
    if (phase->as_int() < 0 || phase->as_int() >= bars->as_int()) return false;
    return core == 0 || enemy.boss_variant == SPLIT_VARIANT;
}
