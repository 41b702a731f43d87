// == Index ==
// == World record tables ==   enemies, queued spawns, pickups, hazards, deployables, movers
// == Checkpoint tables ==     the run's, the ship's and the room's rows
// == Rules across fields ==   what one row alone cannot check
// == Shape guard ==
// == Snapshot, check, restore ==

#include "world/run_checkpoint.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "enemies/boss_encounter.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies/pilot_rivals.hpp"
#include "platform/crypto.hpp"
#include "platform/field_table.hpp"
#include "platform/rng.hpp"
#include "platform/whole_number.hpp"
#include "progression/classes.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "sectors/delta_gate.hpp"
#include "world/machinery.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/upgrades.hpp"

namespace {
using field_kinds::whole_from;

// The two values snapshot writes under "state". A state added there has to be listed here too, or
// head_fits refuses the checkpoint.
constexpr std::array<std::string_view, 2> SAVED_STATES = {"playing", "upgrade"};
constexpr std::array<std::string_view, 3> PILOT_SHIPS = {"vadovu", "rezuze", "goliath"};

// The last valid index of each table is its size minus one, so the limits follow when a table
// grows: four base kinds give 3.
constexpr double LAST_KIND = static_cast<double>(ENEMY_KIND_COUNT) - 1;
constexpr double LAST_ARCHETYPE = static_cast<double>(EnemyRoster::ENEMIES.size()) - 1;
constexpr double LAST_BOSS_VARIANT = static_cast<double>(EnemyRoster::BOSSES.size()) - 1;
constexpr double LAST_UPGRADE = Upgrades::COUNT - 1;
constexpr int PILOT_VARIANTS = 3;
constexpr int CLASSIC_ROOMS = 6;
constexpr double MAX_ROOM = 2'000'000;
constexpr double MAX_MAX_HULL = 100'000'000;
// The small excess over the cap absorbs rounding when ship_fits subtracts the booster's share from
// the stored maximum.
constexpr double MAX_BASE_SHIELD = Hangar::SHIELD_CAP + 0.00001;  // max shield without the booster share
constexpr double BOOSTER_SHARE = 0.200001;                        // a booster adds at most a fifth
constexpr double RIG_SLACK = 0.000001;
constexpr double MAX_TIMER = 20.0;
// The next wave's countdown: the game sets at most a couple of seconds, the self-checks hold
// waves off with 999.
constexpr double MAX_WAVE_HOLD = 1'000.0;
// A countdown that stops once it passes zero may end its last step below zero.
constexpr double STEP_OVERRUN = 1.0;
// An enemy's attack timer keeps running below zero until the enemy acts, which a chaser
// never does: only a room played for decades would count past this.
constexpr double MAX_OVERDUE = 1'000'000'000.0;
// Equals RoomsAndWaves::STALKER_SECONDS, the longer of the two stalker countdowns. If that one is
// raised alone, a checkpoint taken early in the countdown is refused.
constexpr double MAX_STALKER_TIMER = 18.0;
constexpr double MAX_REROLLS = 10'000'000;
// A room starts 3 waves; a boss room, a gate room and a Hexanest map 1. Nothing else makes
// more, and `wave` may never pass 3: a larger total would let the run write checkpoints
// that no later read accepts.
constexpr std::array<int, 2> ROOM_WAVE_TOTALS = {1, 3};

constexpr Rect2 SHIP_AREA = World::ARENA.grown(1);
constexpr Rect2 ENEMY_AREA = World::ARENA.grown(100);
// Shrunk by 26, the same distance as RoomsAndWaves::SPAWN_CLEARANCE, so a stored spawn position
// keeps that much room to the arena's edge.
constexpr Rect2 SPAWN_AREA = World::ARENA.grown(-26);
// Far past anything the game places or moves: enemies dash at 580 and charge at 470, and a
// hazard's line or a dropped thing stays near the arena.
constexpr double MAX_ENEMY_SPEED = 20'000;
// A rectangle serves as the range of a vector: its corner holds the lowest x and y, its size the
// span. Here each component may run from -20,000 to 20,000.
constexpr Rect2 ENEMY_VELOCITIES{-MAX_ENEMY_SPEED, -MAX_ENEMY_SPEED, 2 * MAX_ENEMY_SPEED,
                                 2 * MAX_ENEMY_SPEED};
constexpr Rect2 PLACED_AREA = World::ARENA.grown(2'000);
// Aims, facings and charge headings are unit vectors (or zero), rounding aside: a long one
// would move its body by its length on every step.
constexpr Rect2 DIRECTIONS{-1.001, -1.001, 2.002, 2.002};
constexpr double MAX_COUNT = Run::MAX_COUNT;

// Returns the lowest speed factor in a table of rows that have a `speed`. The table must not be
// empty, since the result of the search is dereferenced at once. MIN_MOVE_SPEED is computed from
// it at compile time, so a slower hull or class lowers that limit by itself.
template <typename Table>
constexpr double slowest(const Table& table) {
    return std::min_element(table.begin(), table.end(),
                            [](const auto& a, const auto& b) { return a.speed < b.speed; })
        ->speed;
}
// The slowest ship the game builds: the slowest hull flown by the slowest class, with the two
// fittings that each take a few percent off (nothing in a run lowers it further).
constexpr double MIN_MOVE_SPEED = Ship{}.move_speed * slowest(Hangar::SHIPS) * slowest(Classes::SPECS) * 0.9;
constexpr double MAX_MOVE_SPEED = 1000;
// Spawned armour is capped at a half on Nightmare; rivals, crews and motherships carry less.
// At 1 only the rail would hurt the enemy.
constexpr double MAX_ENEMY_ARMOR = 0.5;
// The strongest shield the game makes, a Nightmare rival's in the strongest gate, is under 5,000.
constexpr double MAX_ENEMY_SHIELD = 10'000;
// Static cover as the layouts lay it: boxes inside the arena, no side over the widest
// layout's 220, off the ship: a larger box leaves no spawn point free and freezes the room.
constexpr double MIN_COVER_SIDE = 20, MAX_COVER_SIDE = 250;

// Returns null when the key is missing, so callers test the pointer before they use it, except for
// rows the tables have already required.
const Value* key(const Value& record, std::string_view name) { return record.get(name); }
// A missing key reads as the fallback. That lets the rules below compare optional rows without
// asking first: a checkpoint without booster_hull_bonus is judged as if the bonus were 0.
double number(const Value& record, std::string_view name, double fallback = 0.0) {
    const Value* stored = record.get(name);
    return stored ? stored->as_float(fallback) : fallback;
}
std::string text(const Value& record, std::string_view name) {
    const Value* stored = record.get(name);
    return stored ? stored->as_string() : std::string();
}
// Each reasoned rule fills `refused` with the key and the reason when it refuses.
bool refuse(Refusal& refused, std::string_view key, std::string_view why) {
    // The result is false every time, so a rule can record its reason and fail in a single return
    // statement. An empty key is passed when the reason concerns the whole record rather than one
    // field.
    refused = Refusal{std::string(key), std::string(why)};
    return false;
}

// == World record tables ==

bool enemy_rules(const Value& record, Refusal& refused);
bool spawn_rules(const Value& record);
bool deployable_rules(const Value& record);

// Each row ties a key to a member and its limits; a trailing `false` marks a key that may be
// missing. `id` has no row because renew_ids hands out new ones after loading. Keys without a
// member, such as delta_guarded and the pilot keys, are checked on the raw record by enemy_rules.
const FieldTable<Enemy> ENEMY_TABLE(
    {
        {"kind", &Enemy::kind, {.min = 0, .max = LAST_KIND, .exact = true}},
        {"pos", &Enemy::pos, {.inside = ENEMY_AREA}},
        {"hp", &Enemy::hp, {.min = 0, .above_min = true}},
        {"max_hp", &Enemy::max_hp},
        {"timer", &Enemy::timer, {.min = -MAX_OVERDUE, .max = RunCheckpoint::LONGEST_WAIT}},
        {"flash", &Enemy::flash, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
        {"radius", &Enemy::radius, {.min = 1, .max = 50}},
        {"windup", &Enemy::windup, {.min = -STEP_OVERRUN, .max = RunCheckpoint::LONGEST_WAIT}},
        {"charge", &Enemy::charge, {.inside = DIRECTIONS}},
        {"shield", &Enemy::shield, {.min = 0, .max = MAX_ENEMY_SHIELD}},
        {"max_shield", &Enemy::max_shield, {.min = 0, .max = MAX_ENEMY_SHIELD}, false},
        {"armor", &Enemy::armor, {.min = 0, .max = MAX_ENEMY_ARMOR}},
        {"velocity", &Enemy::velocity, {.inside = ENEMY_VELOCITIES}, false},
        {"bob_phase", &Enemy::bob_phase, {}, false},
        {"archetype", &Enemy::archetype, {.min = -1, .max = LAST_ARCHETYPE, .exact = true}},
        {"boss_variant", &Enemy::boss_variant, {.min = 0, .max = LAST_BOSS_VARIANT, .exact = true}},
        {"cast", &Enemy::cast, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT, .exact = true}},
        {"locked_aim", &Enemy::locked_aim, {.inside = DIRECTIONS}},
        {"locked_pos", &Enemy::locked_pos, {.inside = PLACED_AREA}},
        {"pattern_step", &Enemy::pattern_step, {.min = -MAX_COUNT, .max = MAX_COUNT, .exact = true}},
        {"attack_name", &Enemy::attack_name},
        {"summons", &Enemy::summons, {.exact = true}},
    },
    enemy_rules);

// The three optional rows match the std::optional members of WaveSpawn: an ordinary wave entry has
// no position, pilot or rival mark of its own. The gate's keys have no row and are left to
// spawn_rules.
const FieldTable<WaveSpawn> SPAWN_TABLE(
    {
        {"kind", &WaveSpawn::kind, {.min = 0, .max = LAST_KIND, .exact = true}},
        {"archetype", &WaveSpawn::archetype, {.min = -1, .max = LAST_ARCHETYPE, .exact = true}},
        {"spawn_position", &WaveSpawn::spawn_position, {.inside = SPAWN_AREA}, false},
        {"pilot", &WaveSpawn::pilot, {.min = 0, .max = PILOT_VARIANTS - 1, .exact = true}, false},
        {"rival", &WaveSpawn::rival, {}, false},
    },
    spawn_rules);

const FieldTable<Pickup> PICKUP_TABLE({
    {"pos", &Pickup::pos, {.inside = PLACED_AREA}},
    {"life", &Pickup::life, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
});

const FieldTable<Hazard> HAZARD_TABLE({
    {"kind", &Hazard::kind, {.choices = HAZARD_KIND_NAMES}},
    {"pos", &Hazard::pos, {.inside = PLACED_AREA}},
    {"end", &Hazard::end, {.inside = PLACED_AREA}},
    {"radius", &Hazard::radius, {.min = 0, .max = 200}},
    {"delay", &Hazard::delay, {.min = -STEP_OVERRUN, .max = RunCheckpoint::LONGEST_WAIT}},
    {"life", &Hazard::life, {.min = 0, .max = 2}},
    {"damage", &Hazard::damage, {.min = 0, .max = 100}},
});

bool tint_text(const Value& value) { return Cosmetics::valid_tint(value.as_string()); }

// `arm`, `fire` and `aim` are optional here because which of them is needed depends on the kind: a
// mine must have `arm`, a turret `fire` and `aim`. A single row cannot express that, so
// deployable_rules does.
const FieldTable<Deployable> DEPLOYABLE_TABLE(
    {
        {"kind", &Deployable::kind, {.choices = DEPLOYABLE_KIND_NAMES}},
        {"pos", &Deployable::pos, {.inside = PLACED_AREA}},
        {"life", &Deployable::life, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT, .exact = true}},
        {"arm", &Deployable::arm, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}, false},
        {"fire", &Deployable::fire, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}, false},
        {"aim", &Deployable::aim, {}, false},
        {"tint", &Deployable::tint, {.rule = tint_text}, false},
        {"coop_owner", &Deployable::coop_owner, {.exact = true}, false},
    },
    deployable_rules);

// The moving-cover check of the whole checkpoint covers the movers' values and bounds.
const FieldTable<ArenaMover> MOVER_TABLE({
    {"kind", &ArenaMover::kind, {.choices = MOVER_KIND_NAMES}},
    {"base", &ArenaMover::base, {}, false},
    {"travel", &ArenaMover::travel, {}, false},
    {"pos", &ArenaMover::pos, {}, false},
    {"end", &ArenaMover::end, {}, false},
    {"period", &ArenaMover::period},
    {"phase", &ArenaMover::phase},
});

// The pilot keys stand or fall together. Without enemy_pilot the enemy is an ordinary one and
// passes; with it, even when it is false, the variant must be 0 to 2, the ship one of PILOT_SHIPS
// and the name a string.
bool pilot_keys_fit(const Value& record) {
    const Value* pilot = key(record, "enemy_pilot");
    if (!pilot) return true;
    const Value* ship = key(record, "pilot_ship");
    const Value* name = key(record, "pilot_name");
    return pilot->is_bool() && WholeNumber::exact(key(record, "pilot_variant"), 0, PILOT_VARIANTS - 1) &&
           ship && field_kinds::text_fits(*ship, {.choices = PILOT_SHIPS}) && name && name->is_string();
}

bool enemy_rules(const Value& record, Refusal& refused) {
    // Equal values pass, as for an unhurt enemy; 60 of 58 is refused.
    if (number(record, "max_hp") < number(record, "hp")) return refuse(refused, "hp", "above max_hp");
    if (const Value* guarded = key(record, "delta_guarded"); guarded && !guarded->is_bool())
        return refuse(refused, "delta_guarded", "not true or false");
    if (!pilot_keys_fit(record)) return refuse(refused, "enemy_pilot", "without sound pilot keys");
    // The encounter checks take an Enemy and not a record, so the record is read into a temporary
    // one. The world being played is not touched while a checkpoint is still being judged.
    Enemy enemy;
    ENEMY_TABLE.read(record, enemy);
    const bool hexanest =
        enemy.archetype == EnemyRoster::HEXANEST || enemy.archetype == EnemyRoster::SHARDLING;
    if (!PilotRivals::valid(enemy)) return refuse(refused, "", "not a sound rival");
    if (!BossEncounter::valid(enemy)) return refuse(refused, "", "not a sound boss");
    // The Hexanest check is meant for two archetypes only, the mothership and its shardlings, so
    // other enemies skip it. The rival and boss checks above are asked about every enemy.
    if (hexanest && !DedevizEncounter::valid(enemy)) return refuse(refused, "", "not a sound Hexanest enemy");
    return true;
}

// Only an entry carrying delta_factor is held to the gate's rules; other entries have passed once
// their rows fit.
bool spawn_rules(const Value& record) {
    return !key(record, "delta_factor") || DeltaGate::valid_entry(record);
}

bool deployable_rules(const Value& record) {
    if (text(record, "kind") == "mine") return key(record, "arm") != nullptr;
    return key(record, "fire") && key(record, "aim");
}

// == Checkpoint tables ==

bool one_of_room_wave_totals(const Value& value) {
    // Compared as a real number against the listed totals, so neither 2 nor 2.5 passes, although
    // both lie between 1 and 3.
    const double total = value.as_float();
    return std::any_of(ROOM_WAVE_TOTALS.begin(), ROOM_WAVE_TOTALS.end(), [&](int n) { return total == n; });
}
bool known_difficulty(const Value& value) {
    return std::find(Run::DIFFICULTIES.begin(), Run::DIFFICULTIES.end(), value.as_string()) !=
           Run::DIFFICULTIES.end();
}
bool known_class(const Value& value) { return Cosmetics::valid_class(value); }
bool known_loadout(const Value& value) { return Hangar::valid_loadout(value); }
bool run_key_text(const Value& value) { return Cosmetics::valid_run_key(value.as_string()); }
bool is_record(const Value& value) { return value.is_dictionary(); }

// Builds the loadout for a checkpoint that has none, one entry per slot of
// Hangar::DEFAULT_LOADOUT. The record argument is unused; it is there because every fallback of a
// row takes the record.
Value default_loadout(const Value&) {
    Value::Dictionary loadout;
    for (const auto& [slot, piece] : Hangar::DEFAULT_LOADOUT) loadout.set(std::string(slot), Value(piece));
    return Value(std::move(loadout));
}
// A checkpoint without base_walls offers its `walls` as the static cover instead. With neither key
// the result is an empty list, not a missing value.
Value stored_walls(const Value& record) {
    const Value* walls = record.get("walls");
    return walls ? *walls : Value(Value::Array{});
}
// Estimates the boss kills for a checkpoint that does not count them, by the boss rooms already
// left behind: room 12 gives 11 / 6 = 1 and room 13 gives 2. The room being played is not counted,
// as its boss may still be alive. The smaller of this and `kills` is taken, which keeps the rule
// in progress_fits that bosses never exceed kills.
Value bosses_by_room(const Value& record) {
    const std::int64_t room = whole_from<std::int64_t>(*record.get("room"));
    const std::int64_t kills = whole_from<std::int64_t>(*record.get("kills"));
    return Value(std::min(kills, (room - 1) / Run::BOSS_ROOM_EVERY));
}

using WorldTable = FieldTable<World, Enemy, Pickup, Hazard, Deployable, WaveSpawn, ArenaMover>;

// The checkpoint is one flat record holding three tables' rows: the run's, the ship's and the
// room's. Rows with a fallback may be missing from checkpoints of earlier builds.
const FieldTable<Run> RUN_TABLE({
    {"room", &Run::room, {.min = 1, .max = MAX_ROOM}},
    {"wave", &Run::wave, {.min = 0, .max = 3}},
    {"waves_total", &Run::waves_total, {.rule = one_of_room_wave_totals}},
    {"run_seed", &Run::run_seed},
    {"elapsed", &Run::elapsed, {.min = 0}},
    {"level_seconds", &Run::level_seconds, {.min = 0}},
    {"kills", &Run::kills, {.max = MAX_COUNT}},
    {"score", &Run::score, {.max = MAX_COUNT}},
    {"wave_wait", &Run::wave_wait, {.min = -STEP_OVERRUN, .max = MAX_WAVE_HOLD}},
    {"clear_announced", &Run::clear_announced},
    {"level_paid", &Run::level_paid},
    {"run_shards", &Run::run_shards, {.max = MAX_COUNT}},
    {"run_weapon", &Run::run_weapon, {.choices = CombatItemDefs::WEAPON_IDS}},
    {"run_ability", &Run::run_ability, {.choices = CombatItemDefs::ABILITY_IDS}},
    {"player_level", &Run::player_level, {.min = 1, .max = Run::MAX_LEVEL, .exact = true}},
    {"xp", &Run::xp, {.min = 0, .exact = true}},
    {"pending_upgrades", &Run::pending_upgrades, {.min = 0, .max = MAX_COUNT, .exact = true}},
    {"upgrade_advances", &Run::upgrade_advances},
    {"run_mode", &Run::run_mode, {.choices = RUN_MODE_NAMES}},
    {"run_difficulty",
     &Run::run_difficulty,
     {.rule = known_difficulty},
     false,
     [](const Value&) { return Value("normal"); }},
    {"run_class",
     &Run::run_class,
     {.rule = known_class},
     false,
     [](const Value&) { return Value("standard"); }},
    {"run_loadout", &Run::run_loadout, {.rule = known_loadout}, false, default_loadout},
    {"arena_clock", &Run::arena_clock, {}, false, [](const Value&) { return Value(0.0); }},
    {"stalker_wave_timer",
     &Run::stalker_wave_timer,
     {.min = -1, .max = MAX_STALKER_TIMER},
     false,
     [](const Value&) { return Value(-1.0); }},
    {"rig_mods",
     &Run::rig_mods,
     {.rule = is_record},
     false,
     [](const Value&) { return Upgrades::RIG_DEFAULTS; }},
    {"run_rerolls",
     &Run::run_rerolls,
     {.min = 0, .max = MAX_REROLLS, .exact = true},
     false,
     [](const Value&) { return Value(0); }},
    {"run_secured",
     &Run::run_secured,
     {.min = 0, .exact = true},
     false,
     [](const Value&) { return Value(0); }},
    {"run_achievement_id",
     &Run::run_achievement_id,
     {.rule = run_key_text},
     false,
     [](const Value& record) { return Value(RunCheckpoint::legacy_key(record)); }},
    {"run_bosses", &Run::run_bosses, {.min = 0, .exact = true}, false, bosses_by_room},
    {"offers",
     &Run::offers,
     {.min = 0, .max = LAST_UPGRADE, .exact = true, .max_count = RunCheckpoint::MAX_OFFERS}},
    {"upgrades",
     &Run::upgrades,
     {.min = 0, .max = LAST_UPGRADE, .exact = true, .max_count = RunCheckpoint::MAX_UPGRADES}},
    {"last_bonus", &Run::last_bonus, {.rule = is_record}},
});

// The order of the rows matters: snapshot writes them by position through WRITE_ORDER, in runs of
// 20, 4, 2 and 2. A row inserted in the middle moves the later ones into other steps. Limits that
// compare two rows, such as hull against max_hull, are in ship_fits.
const FieldTable<Ship> SHIP_TABLE({
    {"player", &Ship::player, {.inside = SHIP_AREA}},
    {"facing", &Ship::facing, {.inside = DIRECTIONS}},
    {"hull", &Ship::hull, {.min = 0, .above_min = true}},
    {"max_hull", &Ship::max_hull, {.max = MAX_MAX_HULL}},
    {"damage", &Ship::damage, {.min = 0, .above_min = true}},
    {"fire_interval", &Ship::fire_interval, {.min = 0.01, .max = RunCheckpoint::LONGEST_WAIT}},
    {"fire_timer", &Ship::fire_timer, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"dash_cooldown", &Ship::dash_cooldown, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"dash_timer", &Ship::dash_timer, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"dash_left", &Ship::dash_left, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"dash_direction", &Ship::dash_direction, {.inside = DIRECTIONS}},
    {"invulnerable", &Ship::invulnerable, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"split_shot", &Ship::split_shot},
    {"piercing", &Ship::piercing},
    {"ricochet", &Ship::ricochet},
    {"siphon", &Ship::siphon},
    {"move_speed", &Ship::move_speed, {.min = MIN_MOVE_SPEED, .max = MAX_MOVE_SPEED}},
    {"pulse_cooldown", &Ship::pulse_cooldown, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"pulse_timer", &Ship::pulse_timer, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"pulse_ring", &Ship::pulse_ring, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"shield", &Ship::shield, {.min = 0}},
    {"max_shield", &Ship::max_shield},
    {"armor", &Ship::armor, {.min = 0, .max = Upgrades::ARMOR_CAP}},
    {"shield_delay", &Ship::shield_delay, {.min = 0, .max = RunCheckpoint::LONGEST_WAIT}},
    {"booster_hull_bonus",
     &Ship::booster_hull_bonus,
     {.min = 0},
     false,
     [](const Value&) { return Value(0.0); }},
    {"booster_shield_bonus",
     &Ship::booster_shield_bonus,
     {.min = 0},
     false,
     [](const Value&) { return Value(0.0); }},
    {"rocket_timer",
     &Ship::rocket_timer,
     {.min = 0, .max = MAX_TIMER},
     false,
     [](const Value&) { return Value(0.0); }},
    {"drone_timer",
     &Ship::drone_timer,
     {.min = 0, .max = MAX_TIMER},
     false,
     [](const Value&) { return Value(0.0); }},
});

// Every list has a largest length, and its entries go through the record tables above. Bullets,
// particles, the trail and dropped shards have no row; apply and resume clear them instead, so
// that nothing of the room played before stays behind.
const WorldTable WORLD_TABLE({
    {"base_walls", &World::base_walls, {.max_count = Machinery::MAX_STATIC_COVER}, false, stored_walls},
    {"arena_movers",
     &World::arena_movers,
     {.max_count = Machinery::MAX_MOVERS},
     false,
     [](const Value&) { return Value(Value::Array{}); }},
    {"wave_spawn_queue",
     &World::wave_spawn_queue,
     {.max_count = RunCheckpoint::MAX_QUEUED_SPAWNS},
     false,
     [](const Value&) { return Value(Value::Array{}); }},
    {"enemies", &World::enemies, {.max_count = RunCheckpoint::MAX_ENEMIES}},
    {"walls", &World::walls, {.max_count = RunCheckpoint::MAX_WALLS}},
    {"pickups", &World::pickups, {.max_count = RunCheckpoint::MAX_PICKUPS}},
    {"deployables", &World::deployables, {.max_count = World::DEPLOYABLE_LIMIT}},
    {"hazards", &World::hazards, {.max_count = RunCheckpoint::MAX_HAZARDS}},
});

// The keys stand in the order checkpoints have always had, which interleaves the three
// tables: each step writes the next `rows` rows of one table.
enum class Table { Run, Ship, World };
struct WriteStep {
    Table table;
    std::size_t rows;
};
// A step holds a count, not names: it continues where the table's previous step stopped. The first
// Run step writes `room` to `score`, then 20 ship rows follow, and the second Run step begins at
// `wave_wait`. Adding a row to a table means raising the count of the step it belongs to.
constexpr WriteStep WRITE_ORDER[] = {
    {Table::Run, 8}, {Table::Ship, 20}, {Table::Run, 6}, {Table::Ship, 4},
    {Table::Run, 6}, {Table::Ship, 2},  {Table::Run, 2}, {Table::Ship, 2},
    {Table::Run, 1}, {Table::World, 2}, {Table::Run, 1}, {Table::World, 1},
    {Table::Run, 5}, {Table::World, 3}, {Table::Run, 4}, {Table::World, 2},
};

// == Rules across fields ==

bool head_fits(const Value& record, Refusal& refused) {
    // The marker may be missing, which game_rules takes as the sign of an older checkpoint with a
    // higher kill-heal limit. When it is present, 1 is its only accepted value.
    if (const Value* balance = key(record, "lifesteal_balance");
        balance && !(balance->is_number() && balance->as_float() == 1))
        return refuse(refused, "lifesteal_balance", "not 1");
    const Value* state = key(record, "state");
    if (!state) return refuse(refused, "state", "missing");
    if (const char* why = field_kinds::text_refusal(*state, {.choices = SAVED_STATES}))
        return refuse(refused, "state", why);
    const Value* offers = key(record, "offers");
    // The upgrade screen needs something to choose from. In the playing state an empty list is
    // fine.
    if (state->as_string() == "upgrade" && (!offers || offers->size() == 0))
        return refuse(refused, "offers", "empty on the upgrade screen");
    const Value* rng_state = key(record, "rng_state");
    Rng scratch;  // the generator's own parser decides, so a state that passes can be set
    if (!rng_state) return refuse(refused, "rng_state", "missing");
    if (!rng_state->is_string() || !scratch.set_state_text(rng_state->as_string()))
        return refuse(refused, "rng_state", "not a generator state");
    return true;
}

bool rig_mods_fit(const Value& rig, bool legacy_kill_heal, Refusal& refused) {
    const Value::Dictionary* mods = rig.as_dictionary();
    // Equal sizes together with the lookup of every known key below also rule out unknown keys:
    // one extra entry would have to take the place of a required one.
    if (!mods || mods->size() != Upgrades::RIG.size())
        return refuse(refused, "rig_mods", "not one entry per rig key");
    for (const RigKey& row : Upgrades::RIG) {
        const Value* stored = mods->get(row.key);
        // Kill heal alone has a second limit. A legacy checkpoint may hold up to
        // LEGACY_KILL_HEAL_MAX and still pass; cap_kill_heal brings it down to today's cap after
        // loading.
        const double high =
            row.id == Rig::kill_heal && legacy_kill_heal ? RunCheckpoint::LEGACY_KILL_HEAL_MAX : row.high;
        const std::string name = "rig_mods." + std::string(row.key);
        if (!stored) return refuse(refused, name, "missing");
        if (!stored->is_number()) return refuse(refused, name, "not a number");
        // RIG_SLACK widens both ends of the range, so a value that sits on its limit is not
        // refused for a rounding error.
        if (stored->as_float() < row.low - RIG_SLACK) return refuse(refused, name, "below its limit");
        if (stored->as_float() > high + RIG_SLACK) return refuse(refused, name, "above its limit");
    }
    return true;
}

bool ship_fits(const Value& record, Refusal& refused) {
    const double max_hull = number(record, "max_hull"), max_shield = number(record, "max_shield");
    const double hull_bonus = number(record, "booster_hull_bonus"),
                 shield_bonus = number(record, "booster_shield_bonus");
    // The comparisons are written as "not at most" rather than "above", so a value that is not a
    // number fails them too.
    if (!(number(record, "hull") <= max_hull)) return refuse(refused, "hull", "above max_hull");
    if (!(number(record, "shield") <= max_shield)) return refuse(refused, "shield", "above max_shield");
    // Takes the booster's part off before comparing with the cap. The two rules below bound the
    // bonuses, since without them a huge shield could pass by being declared as bonus.
    if (!(max_shield - shield_bonus <= MAX_BASE_SHIELD))
        return refuse(refused, "max_shield", "above its limit without the booster");
    // With max_hull 120 the bonus may be up to about 24, so 20 passes and 30 does not.
    if (!(hull_bonus <= max_hull * BOOSTER_SHARE))
        return refuse(refused, "booster_hull_bonus", "above a fifth of max_hull");
    if (!(shield_bonus <= max_shield * BOOSTER_SHARE))
        return refuse(refused, "booster_shield_bonus", "above a fifth of max_shield");
    return true;
}

bool progress_fits(const Value& record, Refusal& refused) {
    const bool classic = text(record, "run_mode") == "classic";
    // Dereferenced without a test: player_level is a required row, and `valid` runs RUN_TABLE
    // before these rules. The rules must therefore not be called on an unchecked record.
    const std::int64_t level = key(record, "player_level")->as_int();
    // Levels past the bound below make no sense; the comparison is kept in reals so no level overflows it.
    const double xp_bound = 100.0 + 40.0 * (static_cast<double>(level) - 1.0);
    if (classic && !(number(record, "room") <= CLASSIC_ROOMS))
        return refuse(refused, "room", "past the last classic room");
    // The bound starts at 100 and rises by 40 per level, so level 5 allows less than 100 + 40 * 4
    // = 260: 259 passes, 260 is refused.
    if (!(number(record, "xp") < xp_bound)) return refuse(refused, "xp", "not below the next level");
    if (!(number(record, "run_secured") <= number(record, "run_shards")))
        return refuse(refused, "run_secured", "above run_shards");
    if (!(number(record, "run_bosses") <= number(record, "kills")))
        return refuse(refused, "run_bosses", "above kills");
    return true;
}

// One list of cover boxes; `name` is its key. The boxes already passed as rectangles.
bool cover_list_fits(const Value& record, std::string_view name, Refusal& refused) {
    const Value* boxes = key(record, name);
    // A missing list passes here, because whether the key must exist is decided by its row in
    // WORLD_TABLE.
    if (!boxes || !boxes->is_array()) return true;
    const Vec2 ship = key(record, "player") ? key(record, "player")->as_vec2() : Vec2{};
    // Both ends count as fitting, so sides of exactly 20 and 250 pass.
    const auto side_fits = [](double side) { return side >= MIN_COVER_SIDE && side <= MAX_COVER_SIDE; };
    for (const Value& stored : *boxes->as_array()) {
        if (!stored.is_rect2()) continue;
        const Rect2 box = stored.as_rect2();
        if (!side_fits(box.w) || !side_fits(box.h))
            return refuse(refused, name, "a box of a size no layout makes");
        if (!World::ARENA.encloses(box)) return refuse(refused, name, "a box outside the arena");
        // Tests the ship's centre point, not its full circle.
        if (box.contains(ship)) return refuse(refused, name, "a box over the ship");
    }
    return true;
}

// `base_walls` is the room's static cover, which the moving cover and the portals lay
// `walls` from; without moving cover `walls` is played as it stands.
bool cover_fits(const Value& record, Refusal& refused) {
    const Value* movers = key(record, "arena_movers");
    // With movers present, `walls` also holds boxes at their current moving positions, which the
    // size and place rules for static cover do not describe. Only base_walls is then checked here,
    // and Machinery::valid_state judges the moving part.
    const bool moving = movers && movers->is_array() && movers->size() > 0;
    return cover_list_fits(record, "base_walls", refused) &&
           (moving || cover_list_fits(record, "walls", refused));
}

bool game_rules(const Value& record, Refusal& refused) {
    const Value* rig = key(record, "rig_mods");
    // The groups stop at the first refusal, so the caller gets one reason, that of the earliest
    // rule that failed.
    if (!head_fits(record, refused) || !ship_fits(record, refused) || !progress_fits(record, refused))
        return false;
    // The missing marker selects the legacy limit. Rig values may be absent altogether, in which
    // case the row's fallback supplies the defaults and there is nothing to check.
    if (rig && !rig_mods_fit(*rig, !key(record, "lifesteal_balance"), refused)) return false;
    if (!Machinery::valid_state(record)) return refuse(refused, "", "arena cover refused");
    return cover_fits(record, refused);
}

// == Shape guard ==

std::size_t characters(const std::string& utf8) {
    // Counts the bytes that start a character. In UTF-8 every continuation byte has the top bits
    // 10, so a two-byte letter such as é counts once and the text limit is the same in any
    // language.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// == Snapshot, check, restore ==

void cap_kill_heal(Run& run) {
    // Lowers a higher value only; a smaller one stays as it was earned.
    if (Upgrades::rig(run, Rig::kill_heal) > RunCheckpoint::KILL_HEAL_CAP)
        Upgrades::set_rig(run, Rig::kill_heal, RunCheckpoint::KILL_HEAL_CAP);
}

// Records matched by identity take fresh ids: ids of the saving process mean nothing here.
void renew_ids(World& world) {
    for (Enemy& enemy : world.enemies) enemy.id = world.new_record_id();
}

// Builds before the upgrade bank held a paid room's pick in the checkpoint.
void bank_legacy_pick(Run& run) {
    // The last room of a classic run leads to no further room, so its payment brings no pick.
    // Anywhere else a paid room is worth one pending upgrade.
    const bool final_room = run.run_mode == RunMode::classic && run.room == CLASSIC_ROOMS;
    if (run.level_paid && !final_room) run.pending_upgrades += 1;
}
}  // namespace

// These specialisations let the field-table code find the table of a record type when it meets a
// list of such records. They stand outside the unnamed namespace because a specialisation must
// belong to the namespace of its template. A new record type in WorldTable needs one as well.
template <>
const FieldTable<Enemy>& table_for<Enemy>() {
    return ENEMY_TABLE;
}
template <>
const FieldTable<WaveSpawn>& table_for<WaveSpawn>() {
    return SPAWN_TABLE;
}
template <>
const FieldTable<Pickup>& table_for<Pickup>() {
    return PICKUP_TABLE;
}
template <>
const FieldTable<Hazard>& table_for<Hazard>() {
    return HAZARD_TABLE;
}
template <>
const FieldTable<Deployable>& table_for<Deployable>() {
    return DEPLOYABLE_TABLE;
}
template <>
const FieldTable<ArenaMover>& table_for<ArenaMover>() {
    return MOVER_TABLE;
}

// Bounds the whole value before anything interprets it. The top record has depth 0 and each list
// or record inside adds one; the depth is tested first, so the recursion cannot run deeper than
// one step past MAX_TREE_DEPTH.
bool RunCheckpoint::valid_tree(const Value& value, int depth) {
    if (depth > MAX_TREE_DEPTH) return false;
    return value.visit([depth](const auto& held) -> bool {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t>) {
            return true;
        } else if constexpr (std::is_same_v<T, double>) {
            // Infinity and not-a-number are stopped here for all keys, including those no table
            // names.
            return std::isfinite(held);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return characters(held) <= MAX_TEXT_CHARACTERS;
        } else if constexpr (std::is_same_v<T, Vec2>) {
            return field_kinds::finite(held);
        } else if constexpr (std::is_same_v<T, Rect2>) {
            return field_kinds::rect_fits(Value(held));
        } else if constexpr (std::is_same_v<T, Value::Array>) {
            // The size is compared first, so an overlong list is refused without visiting its
            // entries.
            return held.size() <= MAX_LIST_ENTRIES &&
                   std::all_of(held.begin(), held.end(),
                               [&](const Value& item) { return valid_tree(item, depth + 1); });
        } else if constexpr (std::is_same_v<T, Value::Dictionary>) {
            return held.size() <= MAX_RECORD_ENTRIES &&
                   std::all_of(held.begin(), held.end(),
                               [&](const auto& entry) { return valid_tree(entry.second, depth + 1); });
        } else {
            return false;  // nothing, or raw bytes
        }
    });
}

bool RunCheckpoint::valid(const Value& data) {
    std::string reason;
    return valid(data, reason);
}

// Cheap checks first: the version and the shape guard before any row is read.
bool RunCheckpoint::valid(const Value& data, std::string& reason) {
    if (!data.is_dictionary()) {
        reason = "not a record";
        return false;
    }
    const Value* version = data.get("version");
    // Compared as a real number, so a version stored as 1.0 counts the same as 1 would. Older and
    // newer versions are refused alike.
    if (!version || !version->is_number() || version->as_float() != VERSION) {
        reason = version ? "version: not this build's" : "version: missing";
        return false;
    }
    if (!valid_tree(data)) {
        reason = "too deep, too long or not storable";
        return false;
    }
    // All three tables must pass before game_rules runs, since its rules read required keys
    // without testing for them. The first table that refuses has filled `reason`, and the later
    // ones are not asked.
    if (!RUN_TABLE.valid(data, reason) || !SHIP_TABLE.valid(data, reason) || !WORLD_TABLE.valid(data, reason))
        return false;
    Refusal refused;
    if (game_rules(data, refused)) return true;
    reason = refused.text();
    return false;
}

Value RunCheckpoint::snapshot(const Run& run, const Ship& ship, const World& world, const Rng& rng,
                              bool upgrade_screen) {
    Value::Dictionary record;
    // These two markers tell later loads which conversions to leave out: the first switches off
    // the legacy kill-heal limit, the second the extra pick of bank_legacy_pick.
    record.set("lifesteal_balance", Value(1));
    record.set("upgrade_bank_version", Value(1));
    record.set("version", Value(VERSION));
    record.set("state", Value(upgrade_screen ? "upgrade" : "playing"));
    record.set("rng_state", Value(rng.state_text()));
    // One position per table, indexed by the enumerators of Table in their order; a fourth table
    // would need a fourth element.
    std::size_t next_row[3] = {0, 0, 0};
    for (const WriteStep& step : WRITE_ORDER) {
        // Must be a reference: the addition at the end of the loop moves the table's stored
        // position on, and with a copy every step would start at row 0 again.
        std::size_t& first = next_row[static_cast<int>(step.table)];
        if (step.table == Table::Run) RUN_TABLE.write_rows(run, record, first, step.rows);
        if (step.table == Table::Ship) SHIP_TABLE.write_rows(ship, record, first, step.rows);
        if (step.table == Table::World) WORLD_TABLE.write_rows(world, record, first, step.rows);
        first += step.rows;
    }
    return Value(std::move(record));
}

bool RunCheckpoint::apply(CheckpointParts parts, const Value& data) {
    // Everything is judged before the first write, so a refused checkpoint leaves the run, the
    // ship and the world as they were.
    if (!valid(data)) return false;
    RUN_TABLE.read(data, parts.run);
    SHIP_TABLE.read(data, parts.ship);
    WORLD_TABLE.read(data, parts.world);
    // Has to follow the reading of the run, which may just have brought in a legacy value above
    // the cap.
    cap_kill_heal(parts.run);
    parts.world.shard_drops.clear();
    parts.world.shard_flash = 0.0;
    renew_ids(parts.world);
    // Looks at the raw record, because the marker has no row and is not kept in the run.
    // Checkpoints that have it already count their pick in pending_upgrades, and adding one again
    // would give it twice.
    if (!data.get("upgrade_bank_version")) bank_legacy_pick(parts.run);
    // Set after reading, so it replaces whatever value the checkpoint stored for this row.
    parts.run.upgrade_advances = false;
    return true;
}

void RunCheckpoint::resume(CheckpointParts parts, const Value& data) {
    // Expects data that apply has accepted: head_fits has then proved that the key exists and that
    // the generator can parse it, which is why neither is tested again. apply itself leaves the
    // generator alone.
    parts.rng.set_state_text(data.get("rng_state")->as_string());
    parts.world.bullets.clear();
    parts.world.particles.clear();
    parts.world.cosmetic_trail.clear();
    // Keeps the longer of the two times, so a ship saved with more protection left does not lose
    // it by resuming.
    parts.ship.invulnerable = std::max(parts.ship.invulnerable, RESUME_IMMUNITY);
}

// Derives a stable key for a run saved without one: the same seed and generator state give the
// same 16 hex digits, the first 64 bits of the hash. A missing seed counts as 0 and a missing
// state as empty text. Changing the source text would give old checkpoints a different identity.
std::string RunCheckpoint::legacy_key(const Value& data) {
    const Value* seed = data.get("run_seed");
    const std::string source = "legacy/" + std::to_string(seed ? whole_from<std::int64_t>(*seed) : 0) + "/" +
                               text(data, "rng_state");
    return Crypto::sha256_hex(byte_view(source)).substr(0, 16);
}

// Reads the key without loading the checkpoint. The fallback is the same function the
// run_achievement_id row uses, so both ways agree on the key of an older checkpoint.
std::string RunCheckpoint::run_key(const Value& data) {
    const Value* stored = data.get("run_achievement_id");
    return stored && stored->is_string() ? stored->as_string() : legacy_key(data);
}
