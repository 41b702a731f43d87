// A refused checkpoint names the key that failed and why.

#include <string>
#include <string_view>
#include <utility>

#include "checkpoint_fixture.hpp"
#include "core/run_checkpoint.hpp"
#include "core/run_save.hpp"

namespace {
using CheckpointReasons = CheckpointFixture;

}  // namespace

TEST_F(CheckpointReasons, ARefusedCheckpointNamesItsKey) {
    Main& g = run_in_room(3);
    g.spawn_enemy(EnemyKind::chaser, {700, 380});
    const Value good = RunCheckpoint::snapshot(g);
    std::string reason;
    ASSERT_TRUE(RunCheckpoint::valid(good, reason)) << reason;
    const Value enemy = good.get("enemies")->as_array()->front();
    const Value rig = *good.get("rig_mods");
    const std::pair<Value, std::string_view> cases[] = {
        {Value(Value::Array{}), "not a record"},
        {with(good, "version", Value(2)), "version: not this build's"},
        {without(good, "room"), "room: missing"},
        {with(good, "hull", Value(0.0)), "hull: below its limit"},
        {with(good, "max_hull", Value(1e9)), "max_hull: above its limit"},
        {with(good, "run_weapon", Value("bow")), "run_weapon: not among its choices"},
        {with(good, "player", Value(Vec2{1211, 300})), "player: outside its area"},
        {with(good, "enemies", Value(Value::Array{enemy, without(enemy, "hp")})), "enemies[1].hp: missing"},
        {with(good, "enemies", Value(Value::Array{with(enemy, "hp", Value(1e6))})),
         "enemies[0].hp: above max_hp"},
        {with(good, "offers", Value(Value::Array{Value(0), Value(-1)})), "offers[1]: below its limit"},
        {with(good, "hull", Value(good.get("max_hull")->as_float() + 1.0)), "hull: above max_hull"},
        {with(good, "rig_mods", with(rig, "power", Value(100.0))), "rig_mods.power: above its limit"},
        {without(good, "state"), "state: missing"},
    };
    for (const auto& [input, expected] : cases) {
        std::string why;
        EXPECT_FALSE(RunCheckpoint::valid(input, why)) << expected;
        EXPECT_EQ(why, expected);
    }
}

TEST_F(CheckpointReasons, ARefusedEnvelopeNamesWhereInItTheKeyFailed) {
    Main& g = run_in_room(3);
    const Value good = RunCheckpoint::snapshot(g);
    const Value envelope = Value(Value::Dictionary{{"bank_version", Value(1)},
                                                   {"active", without(good, "room")},
                                                   {"banked", Value(Value::Dictionary{})}});
    std::string reason;
    EXPECT_FALSE(RunSave::valid_envelope(envelope, reason));
    EXPECT_EQ(reason, "active.room: missing");
}
