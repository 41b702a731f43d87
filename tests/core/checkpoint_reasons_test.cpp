// A refused checkpoint names the key that failed and why.

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "checkpoint_fixture.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"

namespace {
using CheckpointReasons = CheckpointFixture;

Deployable mine(double life) {
    Deployable laid;
    laid.pos = {400, 380};
    laid.life = life;
    laid.arm = 0.5;
    return laid;
}

using RefusalCase = std::pair<Value, std::string_view>;

// Each checkpoint is refused with the reason beside it.
void expect_refused(std::span<const RefusalCase> cases) {
    for (const auto& [input, expected] : cases) {
        std::string why;
        EXPECT_FALSE(RunCheckpoint::valid(input, why)) << expected;
        EXPECT_EQ(why, expected);
    }
}

// The checkpoint with one key of the first record of one of its lists set.
Value with_in_first(const Value& checkpoint, const std::string& list, const std::string& key, Value value) {
    Value::Array records = *checkpoint.get(list)->as_array();
    records.front() = with(records.front(), key, std::move(value));
    return with(checkpoint, list, Value(std::move(records)));
}
}  // namespace

TEST_F(CheckpointReasons, ARefusedCheckpointNamesItsKey) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    const Value good = g.checkpoint();
    std::string reason;
    ASSERT_TRUE(RunCheckpoint::valid(good, reason)) << reason;
    const Value enemy = good.get("enemies")->as_array()->front();
    const Value rig = *good.get("rig_mods");
    const RefusalCase cases[] = {
        {Value(Value::Array{}), "not a record"},
        {with(good, "version", Value(2)), "version: not this build's"},
        {without(good, "room"), "room: missing"},
        {with(good, "hull", Value(0.0)), "hull: below its limit"},
        {with(good, "max_hull", Value(1e9)), "max_hull: above its limit"},
        {with(good, "run_weapon", Value("bow")), "run_weapon: not among its choices"},
        {with(good, "player", Value(Vec2{1211, 300})), "player: outside its area"},
        {with(good, "enemies", Value(Value::Array{with(enemy, "locked_pos", Value(Vec2{1e12, 0}))})),
         "enemies[0].locked_pos: outside its area"},
        {with(good, "enemies", Value(Value::Array{enemy, without(enemy, "hp")})), "enemies[1].hp: missing"},
        {with(good, "enemies", Value(Value::Array{with(enemy, "hp", Value(1e6))})),
         "enemies[0].hp: above max_hp"},
        {with(good, "offers", Value(Value::Array{Value(0), Value(-1)})), "offers[1]: below its limit"},
        {with(good, "hull", Value(good.get("max_hull")->as_float() + 1.0)), "hull: above max_hull"},
        {with(good, "rig_mods", with(rig, "power", Value(100.0))), "rig_mods.power: above its limit"},
        {without(good, "state"), "state: missing"},
    };
    expect_refused(cases);
}

TEST_F(CheckpointReasons, ARefusedEnvelopeNamesWhereInItTheKeyFailed) {
    Main& g = run_in_room(3);
    const Value good = g.checkpoint();
    const Value envelope = Value(Value::Dictionary{{"bank_version", Value(1)},
                                                   {"active", without(good, "room")},
                                                   {"banked", Value(Value::Dictionary{})}});
    std::string reason;
    EXPECT_FALSE(RunSave::valid_envelope(envelope, reason));
    EXPECT_EQ(reason, "active.room: missing");
}

// A timer the game never sets would hold an enemy, a hazard or the ship still for ever.
TEST_F(CheckpointReasons, TimersPastWhatTheGameSetsAreRefusedNamingTheirKey) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::charger, {700, 380});
    g.world.pickups.push_back(Pickup{{600, 380}, 5.0});
    g.world.hazards.push_back(Hazard{HazardKind::disk, {500, 300}, {500, 300}, 40.0, 0.5, 0.6, 10.0});
    g.world.deployables.push_back(mine(12.0));
    const Value good = g.checkpoint();
    std::string reason;
    ASSERT_TRUE(RunCheckpoint::valid(good, reason)) << reason;
    struct Case {
        std::string list, key;  // list empty: a key of the checkpoint itself
        double value;
        std::string_view expected;
    };
    const Case cases[] = {
        {"enemies", "timer", 1e11, "enemies[0].timer: above its limit"},
        {"enemies", "timer", -1e300, "enemies[0].timer: below its limit"},
        {"enemies", "flash", -0.5, "enemies[0].flash: below its limit"},
        {"enemies", "windup", 1e9, "enemies[0].windup: above its limit"},
        {"enemies", "windup", -50.0, "enemies[0].windup: below its limit"},
        {"enemies", "cast", -1.0, "enemies[0].cast: below its limit"},
        {"pickups", "life", 4.8e40, "pickups[0].life: above its limit"},
        {"pickups", "life", -3.0, "pickups[0].life: below its limit"},
        {"hazards", "delay", 1e7, "hazards[0].delay: above its limit"},
        {"hazards", "delay", -2.0, "hazards[0].delay: below its limit"},
        {"hazards", "life", -0.1, "hazards[0].life: below its limit"},
        {"deployables", "life", 1e12, "deployables[0].life: above its limit"},
        {"deployables", "arm", -1.0, "deployables[0].arm: below its limit"},
        {"", "fire_timer", -1.0, "fire_timer: below its limit"},
        {"", "invulnerable", 1e20, "invulnerable: above its limit"},
        {"", "dash_cooldown", 1e9, "dash_cooldown: above its limit"},
        {"", "pulse_cooldown", 3600.0, "pulse_cooldown: above its limit"},
        {"", "pulse_timer", -0.25, "pulse_timer: below its limit"},
        {"", "shield_delay", 1e300, "shield_delay: above its limit"},
        {"", "fire_interval", 1e6, "fire_interval: above its limit"},
        {"", "wave_wait", 1e9, "wave_wait: above its limit"},
        {"", "wave_wait", -5.0, "wave_wait: below its limit"},
    };
    for (const Case& c : cases) {
        const Value input = c.list.empty() ? with(good, c.key, Value(c.value))
                                           : with_in_first(good, c.list, c.key, Value(c.value));
        std::string why;
        EXPECT_FALSE(RunCheckpoint::valid(input, why)) << c.expected;
        EXPECT_EQ(why, c.expected);
    }
    // Not finite: the shape guard refuses the record before any row is read.
    for (const double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        std::string why;
        EXPECT_FALSE(RunCheckpoint::valid(with_in_first(good, "enemies", "timer", Value(odd)), why));
        EXPECT_EQ(why, "too deep, too long or not storable");
    }
}

// What the game leaves in its timers while it plays stays inside the bounds: an overdue
// chaser, a warning that ended a step below zero, a ship that just dashed and pulsed.
TEST_F(CheckpointReasons, TimersTheGameLeavesArePassed) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::chaser, {700, 380}).timer = -5000.0;
    g.spawn_enemy(EnemyKind::charger, {800, 380}).windup = -1.0 / 60;
    g.world.hazards.push_back(Hazard{HazardKind::disk, {500, 300}, {500, 300}, 40.0, -1.0 / 60, 0.6, 10.0});
    g.ship.pulse_cooldown = g.ship.pulse_timer = 16.0 * 1.3;
    g.ship.dash_timer = g.ship.dash_cooldown;
    g.world.deployables.push_back(mine(36.0));
    std::string reason;
    EXPECT_TRUE(RunCheckpoint::valid(g.checkpoint(), reason)) << reason;
}

// Headings are unit vectors: a long one moves its body by its length on every step.
TEST_F(CheckpointReasons, HeadingsLongerThanAUnitAreRefusedNamingTheirKey) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::charger, {700, 380});
    const Value good = g.checkpoint();
    const RefusalCase cases[] = {
        {with_in_first(good, "enemies", "charge", Value(Vec2{-5.5e303, 0})),
         "enemies[0].charge: outside its area"},
        {with_in_first(good, "enemies", "locked_aim", Value(Vec2{0, 2})),
         "enemies[0].locked_aim: outside its area"},
        {with(good, "facing", Value(Vec2{1e6, 0})), "facing: outside its area"},
        {with(good, "dash_direction", Value(Vec2{-1.5, 0})), "dash_direction: outside its area"},
    };
    expect_refused(cases);
}

// Values that pass as numbers but leave a resumed room that can never be cleared: a ship that
// crawls backwards, an enemy that only the rail can hurt or whose shield never wears down,
// cover that fills the arena.
TEST_F(CheckpointReasons, ValuesThatBreakTheResumedRoomAreRefusedNamingTheirKey) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    const Value good = g.checkpoint();
    std::string reason;
    ASSERT_TRUE(RunCheckpoint::valid(good, reason)) << reason;
    // This room has moving cover, so its static cover is `base_walls`; without movers it is `walls`.
    ASSERT_GT(good.get("arena_movers")->size(), 0u);
    const Value still = with(good, "arena_movers", Value(Value::Array{}));
    const auto cover = [](Rect2 box) { return Value(Value::Array{Value(box)}); };
    const RefusalCase cases[] = {
        {with(good, "move_speed", Value(-1e308)), "move_speed: below its limit"},
        {with(good, "move_speed", Value(0.0)), "move_speed: below its limit"},
        {with_in_first(good, "enemies", "armor", Value(1.0)), "enemies[0].armor: above its limit"},
        {with_in_first(good, "enemies", "shield", Value(1e308)), "enemies[0].shield: above its limit"},
        {with(good, "base_walls", cover({60, 110, 1160, 540})),
         "base_walls: a box of a size no layout makes"},
        {with(good, "base_walls", cover({0, 0, 1e308, 1e308})),
         "base_walls: a box of a size no layout makes"},
        {with(still, "walls", cover({60, 110, 1160, 540})), "walls: a box of a size no layout makes"},
        {with(still, "walls", cover({1200, 300, 60, 60})), "walls: a box outside the arena"},
        {with(with(still, "player", Value(Vec2{180, 380})), "walls", cover({150, 350, 60, 60})),
         "walls: a box over the ship"},
    };
    expect_refused(cases);
}

// The slowest build the hangar and classes make, and the strongest armour a spawn gets, pass.
TEST_F(CheckpointReasons, TheSlowestShipAndTheToughestSpawnArePassed) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::charger, {700, 380}).armor = 0.5;
    g.ship.move_speed = 245.0 * 0.82 * 0.72 * 0.96 * 0.97;  // heavy hull, slowest class, both slow fittings
    std::string reason;
    EXPECT_TRUE(RunCheckpoint::valid(g.checkpoint(), reason)) << reason;
}
