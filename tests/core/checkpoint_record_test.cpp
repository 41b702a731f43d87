/*
 * Checks the checkpoint record from the moment the game writes it to the moment a game takes it
 * back. A snapshot comes from checkpoint(), RunCheckpoint judges it, and restore_checkpoint() puts
 * it into a game, either the same one or one started afresh. Most refusal cases start from a
 * snapshot known to pass and change a key or two, so the change explains the refusal. The restore
 * tests compare fields or whole snapshots, and also cover records with keys left out, as earlier
 * builds wrote them.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "checkpoint_fixture.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/run_checkpoint.hpp"
#include "world/upgrades.hpp"

namespace {
using CheckpointRecord = CheckpointFixture;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Wraps the number 1 in this many lists: nested(2) is [[1]]. The number itself is not counted as a
// level.
Value nested(int levels) {
    Value value(1);
    for (int i = 0; i < levels; ++i) value = Value(Value::Array{value});
    return value;
}
Value::Array many(std::size_t count, const Value& element) { return Value::Array(count, element); }

// The keys come in the record's own order, which the test of the snapshot's layout depends on.
std::vector<std::string> keys_of(const Value& record) {
    std::vector<std::string> keys;
    for (const auto& entry : *record.as_dictionary()) keys.push_back(entry.first);
    return keys;
}
}  // namespace

// Tests the guard on the shape of a value, which knows nothing of checkpoint keys and needs no
// game. Several limits are tried on both sides: 128 and 129 characters, lists of 1000 and 1001,
// nesting of 10 and 11.
TEST(CheckpointShapeGuard, TakesPlainBoundedValuesOnly) {
    const std::string longest(128, 'a');
    std::string wide;
    for (int i = 0; i < 128; ++i) wide += "\xc3\xa9";  // 128 characters in 256 bytes
    const std::pair<const char*, Value> accepted[] = {
        {"whole number", Value(std::int64_t{-5})},
        {"boolean", Value(true)},
        {"finite real", Value(2.5)},
        {"text of 128 characters", Value(longest)},
        {"text of 128 two-byte characters", Value(wide)},
        {"vector", Value(Vec2{1, 2})},
        {"rectangle", Value(Rect2{1, 2, 0, 4})},
        {"lists nested 10 deep", nested(10)},
        {"list of 1000", Value(many(1000, Value(1)))},
    };
    for (const auto& [label, value] : accepted) EXPECT_TRUE(RunCheckpoint::valid_tree(value)) << label;

    Value::Dictionary crowded;
    // The keys k0 to k100 all differ, which gives 101 entries; a repeated key would replace its
    // entry and leave the record shorter.
    for (int i = 0; i < 101; ++i) crowded.set("k" + std::to_string(i), Value(i));
    const std::pair<const char*, Value> refused[] = {
        {"nothing", Value()},
        {"bytes", Value(Bytes{1, 2})},
        {"not-a-number", Value(NaN)},
        {"infinite vector", Value(Vec2{INF, 0})},
        {"rectangle of negative width", Value(Rect2{0, 0, -1, 4})},
        {"text of 129 characters", Value(longest + "b")},
        {"list of 1001", Value(many(1001, Value(1)))},
        {"record of 101 entries", Value(crowded)},
        {"lists nested 11 deep", nested(11)},
        {"bad value deep inside", Value(Value::Dictionary{{"a", Value::Array{Value(), Value(1)}}})},
    };
    for (const auto& [label, value] : refused) EXPECT_FALSE(RunCheckpoint::valid_tree(value)) << label;
}

// Pins the layout by its length, its first seven keys, its last key and a few places between. A
// key added, dropped or moved in the snapshot breaks this test even when the record still passes
// the check.
TEST_F(CheckpointRecord, SnapshotWritesTheSeventyThreeKeysInOrder) {
    Main& g = run_in_room(3);
    const Value data = g.checkpoint();
    const std::vector<std::string> keys = keys_of(data);
    ASSERT_EQ(keys.size(), 73u);
    const std::vector<std::string> head(keys.begin(), keys.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"lifesteal_balance", "upgrade_bank_version", "version", "state",
                                              "rng_state", "room", "wave"}));
    // Places count from 0, so this is the 43rd key.
    EXPECT_EQ(keys[42], "shield_delay");
    EXPECT_EQ(keys[43], "player_level");
    EXPECT_EQ(keys[48], "run_difficulty");
    EXPECT_EQ(keys.back(), "hazards");
    EXPECT_TRUE(RunCheckpoint::valid(data));
    EXPECT_TRUE(data.get("room")->is_int()) << "whole-number members stay whole numbers";
    EXPECT_TRUE(data.get("elapsed")->is_float()) << "real members stay reals";
}

// Changes the live game after the snapshot was taken. If the snapshot shared an enemy or a nested
// record with the game, a save would change while play went on.
TEST_F(CheckpointRecord, SnapshotSharesNothingWithTheLiveGame) {
    Main& g = run_in_room(2);
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    const Value data = g.checkpoint();
    g.world.enemies.front().hp = 1.0;
    // The loadout is a record inside the run, so this catches a snapshot that copies only the
    // outer level.
    g.run.run_loadout.set("ship", Value("changed"));
    EXPECT_NE(data.get("enemies")->as_array()->front().get("hp")->as_float(), 1.0);
    EXPECT_NE(data.get("run_loadout")->get("ship")->as_string(), "changed");
}

// Goes through the ways a record can be wrong: missing keys, wrong number kinds, values out of
// range, lists too long and keys that contradict each other. A single bad key is enough to refuse
// the whole record.
TEST_F(CheckpointRecord, RefusesBadCheckpointsWhole) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    g.run.offers = {Upgrades::FIELD_REPAIR, Upgrades::OVERCLOCK, Upgrades::HEAVY_ROUNDS};
    const Value good = g.checkpoint();
    // Without this the table would prove nothing, since a snapshot that fails already would make
    // each case below pass.
    ASSERT_TRUE(RunCheckpoint::valid(good));
    Value rig = *good.get("rig_mods");
    Value enemy = good.get("enemies")->as_array()->front();
    const Value bare_enemy = Value(Value::Dictionary{{"kind", 0}, {"hp", 10.0}});
    // The life is the whole number 3, which is reason enough to refuse this record. The turret
    // case sets it to 3.0 first, so that the missing aim is what fails there.
    const Value mine =
        Value(Value::Dictionary{{"kind", "mine"}, {"pos", Vec2{300, 300}}, {"life", 3}, {"arm", 0.5}});
    const Value spawn = Value(Value::Dictionary{{"kind", 0}, {"archetype", -1}});
    // Some values are wrong only beside another key: 11 secured is refused because 10 were earned,
    // and room 7 because the mode is classic. Others are wrong only in kind: 2.0 rerolls is
    // refused although 2 would be a fair count.
    const std::pair<const char*, Value> cases[] = {
        {"not a record", Value(Value::Array{})},
        {"version 2", with(good, "version", 2)},
        {"no state", without(good, "state")},
        {"player at (not-a-number, 1)", with(good, "player", Vec2{NaN, 1})},
        {"player outside the arena", with(good, "player", Vec2{1211, 300})},
        {"only enemy holds just kind and hp", with(good, "enemies", Value::Array{bare_enemy})},
        {"enemy hull above its maximum", with(good, "enemies", Value::Array{with(enemy, "hp", 1e6)})},
        {"enemy archetype 22", with(good, "enemies", Value::Array{with(enemy, "archetype", 22)})},
        {"enemy cast as a whole number", with(good, "enemies", Value::Array{with(enemy, "cast", 0)})},
        {"enemy pilot without its keys",
         with(good, "enemies", Value::Array{with(enemy, "enemy_pilot", true)})},
        {"23 enemies", with(good, "enemies", many(23, enemy))},
        {"rig power 100", with(good, "rig_mods", with(rig, "power", 100.0))},
        {"rig key missing", with(good, "rig_mods", without(rig, "power"))},
        {"kill heal 6 with the lifesteal balance", with(good, "rig_mods", with(rig, "kill_heal", 6.0))},
        {"rerolls -1", with(good, "run_rerolls", -1)},
        {"rerolls as a real", with(good, "run_rerolls", 2.0)},
        {"player level 0", with(good, "player_level", 0)},
        {"player level as a real", with(good, "player_level", 1.0)},
        {"experience at the level's bound", with(good, "xp", 100)},
        {"class invalid", with(good, "run_class", "invalid")},
        {"weapon unknown", with(good, "run_weapon", "laser")},
        {"wave 4", with(good, "wave", 4)},
        {"waves total 4", with(good, "waves_total", 4)},
        {"waves total 1000", with(good, "waves_total", 1000)},
        {"waves total 2", with(good, "waves_total", 2)},
        {"hull above max hull", with(good, "hull", 1000.0)},
        {"hull 0", with(good, "hull", 0.0)},
        {"armor 0.5", with(good, "armor", 0.5)},
        {"room 7 of a Six Sectors run", with(with(good, "run_mode", "classic"), "room", 7)},
        {"run mode not among its names", with(good, "run_mode", "story")},
        {"run mode as its number", with(good, "run_mode", 1)},
        {"offer 24", with(good, "offers", Value::Array{24})},
        {"four offers", with(good, "offers", many(4, Value(1)))},
        {"upgrade screen without offers", with(with(good, "state", "upgrade"), "offers", Value::Array{})},
        {"generator state not decimal", with(good, "rng_state", "12a")},
        {"generator state past 64 bits", with(good, "rng_state", "99999999999999999999")},
        {"secured above earned", with(with(good, "run_shards", 10), "run_secured", 11)},
        {"bosses above kills", with(good, "run_bosses", 1)},
        {"hull booster above a fifth", with(good, "booster_hull_bonus", 30.0)},
        {"base shield above 120", with(with(good, "max_shield", 130.0), "shield", 0.0)},
        {"mine life as a whole number", with(good, "deployables", Value::Array{mine})},
        {"deployable kind as its number", with(good, "deployables", Value::Array{with(mine, "kind", 1)})},
        {"turret without aim",
         with(good, "deployables", Value::Array{with(with(mine, "kind", "turret"), "life", 3.0)})},
        {"hazard radius 201", with(good, "hazards",
                                   Value::Array{Value::Dictionary{{"kind", "disk"},
                                                                  {"pos", Vec2{}},
                                                                  {"end", Vec2{}},
                                                                  {"radius", 201.0},
                                                                  {"delay", 0.0},
                                                                  {"life", 1.0},
                                                                  {"damage", 5.0}}})},
        {"67 queued spawns", with(good, "wave_spawn_queue", many(67, spawn))},
        {"spawn point outside",
         with(good, "wave_spawn_queue", Value::Array{with(spawn, "spawn_position", Vec2{90, 300})})},
        {"stalker timer 19", with(good, "stalker_wave_timer", 19.0)},
        {"rocket timer 21", with(good, "rocket_timer", 21.0)},
        {"mover period 0", with(good, "arena_movers",
                                Value::Array{Value::Dictionary{{"kind", "slider"},
                                                               {"base", Rect2{600, 260, 76, 40}},
                                                               {"travel", Vec2{100, 0}},
                                                               {"period", 0.0},
                                                               {"phase", 0.0}}})},
        {"nine walls", with(good, "walls", many(9, Value(Rect2{100, 200, 10, 10})))},
        {"bad run key", with(good, "run_achievement_id", "xyz")},
        {"loadout with an unknown ship",
         with(good, "run_loadout", with(*good.get("run_loadout"), "ship", "boat"))},
    };
    for (const auto& [label, data] : cases) EXPECT_FALSE(RunCheckpoint::valid(data)) << label;
}

// The counterpart of the refusals above, for records that look unusual but have to load. How
// strict the check is depends on the key: room passes as 3.0, while run_rerolls does not pass as
// 2.0.
TEST_F(CheckpointRecord, AcceptsEitherNumberKindWhereTheMemberIsANumber) {
    Main& g = run_in_room(3);
    const Value good = g.checkpoint();
    // The lifesteal_balance key decides how kill_heal is read: 6.0 is refused while the key is
    // there and accepted once it is gone. The keys of later builds may be absent altogether.
    const std::pair<const char*, Value> cases[] = {
        {"room as a real", with(good, "room", 3.0)},
        {"hull as a whole number", with(good, "hull", 50)},
        {"one wave in the room", with(good, "waves_total", 1)},
        {"kill heal 6 from before the lifesteal balance",
         without(with(good, "rig_mods", with(*good.get("rig_mods"), "kill_heal", 6.0)), "lifesteal_balance")},
        {"no keys of later builds",
         without(without(without(without(good, "run_class"), "run_difficulty"), "stalker_wave_timer"),
                 "rig_mods")},
        {"an owed clear bonus an earlier build kept", with(good, "bonus_due", 66)},
    };
    for (const auto& [label, data] : cases) EXPECT_TRUE(RunCheckpoint::valid(data)) << label;
}

// The check has to be finished before the first field is written, or a refused record would leave
// a run half replaced.
TEST_F(CheckpointRecord, RefusedCheckpointLeavesTheGameUntouched) {
    Main& g = run_in_room(4);
    const Value before = g.checkpoint();
    EXPECT_FALSE(g.restore_checkpoint(with(before, "waves_total", 7)));
    // Whole snapshots are compared, and they include the generator's state, so even one random
    // draw during the refused restore would show.
    EXPECT_EQ(g.checkpoint(), before);
}

// Saves in one game and restores in another, so nothing can seem restored merely because it was
// still there.
TEST_F(CheckpointRecord, RestoreBringsTheRunBackAndResumesPlaying) {
    Main& g = run_in_room(12);
    g.ship.hull = 67.0;
    g.ship.player = {290, 410};
    g.run.elapsed = 400.0;
    // Emptying the field leaves the chaser below as the only enemy, so the restored list has to
    // hold exactly one.
    g.world.enemies.clear();  // room 12 meets a boss
    g.spawn_enemy(EnemyKind::chaser, {700, 380}).hp = 40.0;
    g.run.offers = {Upgrades::CRITICAL_CORE, Upgrades::POWER_AMPLIFIER, Upgrades::DEPLOY_EXTENDER};
    const Value data = g.checkpoint();

    // Starts a new game, which is fetched again with game(). The old reference is not used after
    // this; only the snapshot in data carries over.
    start({"--unit-test"});
    Main& fresh = game();
    // A stray bullet put in beforehand shows that the restore empties the field instead of adding
    // to what is there.
    fresh.world.bullets.push_back(Bullet{});
    ASSERT_TRUE(fresh.restore_checkpoint(data));
    EXPECT_EQ(fresh.state, Screen::playing);
    EXPECT_EQ(fresh.run.room, 12);
    EXPECT_DOUBLE_EQ(fresh.ship.hull, 67.0);
    EXPECT_EQ(fresh.ship.player, (Vec2{290, 410}));
    // Offers are stored by number: these are CRITICAL_CORE, POWER_AMPLIFIER and DEPLOY_EXTENDER.
    // Renumbering the upgrades would change what a saved run offers.
    EXPECT_EQ(fresh.run.offers, (std::vector<int>{12, 20, 22}));
    ASSERT_EQ(fresh.world.enemies.size(), 1u);
    EXPECT_DOUBLE_EQ(fresh.world.enemies.front().hp, 40.0);
    EXPECT_NE(fresh.world.enemies.front().id, 0u) << "restored enemies take ids of this process";
    EXPECT_TRUE(fresh.world.bullets.empty());
    EXPECT_GE(fresh.ship.invulnerable, 1.0);
    EXPECT_EQ(fresh.banner, "VAULT RESUMED / LEVEL 12");
    EXPECT_FALSE(fresh.run.upgrade_advances);
    // The generator continues from the saved state, so the draws after a resume are those the
    // saved run would have made next. Anything the restore rolls for itself must not move it.
    EXPECT_EQ(fresh.rng.state_text(), data.get("rng_state")->as_string());
}

// A run can be saved after its room was paid but before an upgrade is picked. The level_paid flag
// has to travel with the record, or settling the room after a resume would pay it again.
TEST_F(CheckpointRecord, RunSavedOnTheUpgradeScreenAfterItsRoomWasPaidResumesPlayingAndPaysNothingTwice) {
    Main& g = run_in_room(2);
    clear_room();
    g.settle_level();
    ASSERT_TRUE(g.run.level_paid);
    g.run.offers = {Upgrades::FIELD_REPAIR, Upgrades::OVERCLOCK, Upgrades::HEAVY_ROUNDS};
    g.state = Screen::upgrade;
    const Value first = g.checkpoint();
    // The first snapshot is checked and this second one is restored, so taking a snapshot must not
    // disturb the game it reads.
    const Value second = g.checkpoint();
    ASSERT_EQ(first.get("state")->as_string(), "upgrade");

    ASSERT_TRUE(g.restore_checkpoint(second));
    // The record says "upgrade", yet the run resumes in play, and the three offers stay with it.
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.offers.size(), 3u);
    EXPECT_TRUE(g.run.level_paid);
    const std::int64_t wallet = g.cosmetics->wallet;
    const int pending = g.run.pending_upgrades;
    // Settling again is what would pay twice: with level_paid restored, both the wallet and the
    // pending upgrades stay as they were.
    g.settle_level();
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.run.pending_upgrades, pending);
}

// Removes the keys an earlier build did not write and checks what the restore puts in their place.
// The live run holds other values throughout, so a field the restore forgot would keep its old
// value and fail.
TEST_F(CheckpointRecord, AbsentKeysOfEarlierBuildsRestoreTheirDefaults) {
    Main& g = run_in_room(5);
    g.run.offers = {Upgrades::FIELD_REPAIR, Upgrades::OVERCLOCK, Upgrades::HEAVY_ROUNDS};
    g.state = Screen::upgrade;
    g.run.pending_upgrades = 3;
    g.run.level_paid = true;
    g.run.run_rerolls = 4;
    g.run.stalker_wave_timer = 12.0;
    g.run.rig_mods.set("power", Value(1.5));
    // Taken while the run is on the upgrade screen with its room paid and 3 upgrades pending; the
    // count after the restore depends on all of this.
    Value legacy = g.checkpoint();
    for (const char* key :
         {"upgrade_bank_version", "run_class", "run_difficulty", "stalker_wave_timer", "wave_spawn_queue",
          "rig_mods", "run_rerolls", "run_achievement_id", "run_loadout"})
        legacy.erase(key);
    // Set after the snapshot, so the game holds "nightmare" and "bulwark" when the restore begins.
    // It has to write "normal" and "standard" over them, not just skip the absent keys.
    g.run.run_difficulty = "nightmare";
    g.run.run_class = "bulwark";

    ASSERT_TRUE(g.restore_checkpoint(legacy));
    // The snapshot holds 3 pending upgrades. With upgrade_bank_version gone, the paid room's own
    // pick is added, which makes 4.
    EXPECT_EQ(g.run.pending_upgrades, 4) << "a paid room of an older build banks its pick";
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.run_class, "standard");
    EXPECT_EQ(g.run.run_difficulty, "normal");
    EXPECT_DOUBLE_EQ(g.run.stalker_wave_timer, -1.0);
    EXPECT_TRUE(g.world.wave_spawn_queue.empty());
    EXPECT_EQ(g.run.rig_mods, Upgrades::RIG_DEFAULTS);
    EXPECT_EQ(g.run.run_rerolls, 0);
    // The price follows the number of rerolls: 5 with none used, against 65 after two in the next
    // test.
    EXPECT_EQ(g.reroll_cost(), 5);
    // A record without a run key gets one worked out from its own contents. Working it out again
    // from the same record gives the same key, so the run can still be recognised.
    EXPECT_EQ(g.run.run_achievement_id, RunCheckpoint::legacy_key(legacy));
    EXPECT_TRUE(Cosmetics::valid_run_key(g.run.run_achievement_id));
    EXPECT_EQ(g.run.run_loadout.get("ship")->as_string(), "phoenix");
    EXPECT_EQ(g.run.run_loadout.get("laser")->as_string(), "laser_stock");
}

// Values that were fair under earlier rules are not refused but lowered to today's limits while
// restoring, so an old run stays playable without keeping its old advantage.
TEST_F(CheckpointRecord, RestoreCapsWhatEarlierRulesAllowed) {
    Main& g = run_in_room(3);
    g.run.run_rerolls = 2;
    Value data = g.checkpoint();
    data.set("rocket_timer", Value(6.0));
    // With this key left in, the kill_heal of 6.0 set below would be refused; without it the
    // record passes and the restore lowers the value to 1.5.
    data.erase("lifesteal_balance");
    Value rig = *data.get("rig_mods");
    rig.set("kill_heal", Value(6.0));
    data.set("rig_mods", rig);

    ASSERT_TRUE(g.restore_checkpoint(data));
    EXPECT_DOUBLE_EQ(g.run.rig_mods.get("kill_heal")->as_float(), 1.5);
    // The saved 6.0 is longer than the hangar's present cooldown, so the timer is cut to that
    // cooldown.
    EXPECT_DOUBLE_EQ(g.ship.rocket_timer, g.hangar->rocket_cooldown());
    EXPECT_LT(g.ship.rocket_timer, 6.0);
    EXPECT_EQ(g.reroll_cost(), 65);
}

// Restoring has to replace and never add. A booster is active here because its bonus is the sort
// of value that would grow if each restore applied it once more.
TEST_F(CheckpointRecord, RestoringTheSameCheckpointThreeTimesGivesTheSameRun) {
    Main& g = run_in_room(7);
    g.supplies->boosters["hp_b01"] = 600.0;
    g.supplies->sync_defense_boosters();
    g.spawn_enemy(EnemyKind::gunner, {800, 300});
    const Value data = g.checkpoint();
    ASSERT_TRUE(g.restore_checkpoint(data));
    // The later restores are compared with this snapshot and not with data, because a restore may
    // itself change a field, such as the ship's invulnerability.
    const Value after_first = g.checkpoint();
    const double power = g.ability_power();
    // Two more rounds after the first restore, so the message counts them as restores 2 and 3.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g.restore_checkpoint(data));
        EXPECT_EQ(g.checkpoint(), after_first) << "restore " << i + 2;
        EXPECT_DOUBLE_EQ(g.ability_power(), power);
    }
}

TEST_F(CheckpointRecord, BoostedMaximumHullRestoresUnchanged) {
    Main& g = run_in_room(2);
    g.supplies->boosters["hp_b01"] = 600.0;
    g.ship.max_hull = 125.0;
    // With the earlier bonus set to zero, the sync below works from a plain maximum of 125.
    g.ship.booster_hull_bonus = 0.0;
    g.supplies->sync_defense_boosters();
    // A quarter of 125 is 31.25, which gives 156.25. The added part is a fifth of the boosted
    // total, the largest share the refusal table above allows. Applying the booster again during
    // the restore would give 195.3125.
    ASSERT_DOUBLE_EQ(g.ship.max_hull, 156.25);
    const Value data = g.checkpoint();
    ASSERT_TRUE(g.restore_checkpoint(data));
    EXPECT_DOUBLE_EQ(g.ship.max_hull, 156.25);
}

// Fills one record of several kinds, restores them in a new game and expects its snapshot to equal
// the first. A field that is written but not read back, or the reverse, shows up as a difference.
TEST_F(CheckpointRecord, WorldRecordsRoundTripWithTheirOwnKeys) {
    Main& g = run_in_room(2);
    Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, {700, 380});
    // A key that is not a member of the enemy but sits in its extra record; it has to survive the
    // trip as well.
    enemy.extra.set("alien_name", Value("Marker"));
    Deployable turret;
    turret.kind = DeployableKind::turret;
    turret.pos = {400, 400};
    turret.life = 5.0;
    // A turret needs its aim as well as the keys a mine has; the refusal table above turns one
    // away without it.
    turret.fire = 0.2;
    turret.aim = {0, 1};
    turret.tint = "ff00aa";
    g.world.deployables.push_back(turret);
    g.world.pickups.push_back(Pickup{{500, 500}, 9.0});
    WaveSpawn spawn;
    spawn.kind = EnemyKind::gunner;
    spawn.archetype = 3;
    spawn.spawn_position = Vec2{300, 300};
    spawn.pilot = 1;
    g.world.wave_spawn_queue.push_back(spawn);
    g.run.upgrade_advances = false;  // what any restore leaves
    // A restore leaves the ship at least 1.0 of this. Starting from 2.0 the value comes back
    // unchanged, which the comparison of whole records needs.
    g.ship.invulnerable = 2.0;
    const Value data = g.checkpoint();
    ASSERT_TRUE(RunCheckpoint::valid(data));

    start({"--unit-test"});
    ASSERT_TRUE(game().restore_checkpoint(data));
    // Compares the new game's whole snapshot with the saved one, so each key is covered, those not
    // named in this test included.
    EXPECT_EQ(game().checkpoint(), data);
    EXPECT_EQ(game().world.enemies.front().extra.get("alien_name")->as_string(), "Marker");
    EXPECT_EQ(game().world.deployables.front().tint, "ff00aa");
    // Kinds and modes are stored by name, whatever the enums' numbers are.
    EXPECT_EQ(data.get("deployables")->as_array()->front().get("kind")->as_string(), "turret");
    EXPECT_EQ(data.get("run_mode")->as_string(), "endless");
    EXPECT_EQ(game().world.deployables.front().kind, DeployableKind::turret);
    EXPECT_EQ(game().world.wave_spawn_queue.front().pilot, 1);
}
