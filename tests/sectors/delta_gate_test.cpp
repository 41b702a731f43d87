/*
 * Checks that a wave entry's delta keys are validated by type and range, and that configuring an
 * enemy from such an entry scales its hull and shield. The refused cases change one value of an
 * accepted set of keys or leave one out, so a failure points to that key.
 */
#include "sectors/delta_gate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Value delta_keys() {
    return Value::Dictionary{{"delta_factor", 4.0},
                             {"delta_guarded", true},
                             {"alien_name", "Elite Riftlet"},
                             {"delta_variant", 0}};
}

// Taking the keys by value lets each case alter its own copy.
Value with(Value keys, const char* key, Value value) {
    keys.set(key, std::move(value));
    return keys;
}

TEST(DeltaGate, ValidEntries) {
    const std::pair<const char*, Value> accepted[] = {
        {"sample", delta_keys()},
        {"whole factor", with(delta_keys(), "delta_factor", 1)},
        {"32-character name", with(delta_keys(), "alien_name", std::string(32, 'n'))},
        {"variant 15", with(delta_keys(), "delta_variant", 15)},
    };
    for (const auto& [label, keys] : accepted) EXPECT_TRUE(DeltaGate::valid_entry(keys)) << label;
    // Together with the accepted list this pins the limits: a factor from 1 to 4, a name of up to
    // 32 characters and a variant of up to 15. The factor may be a whole number, but the variant
    // may not be a real, even 1.0.
    const std::pair<const char*, Value> refused[] = {
        {"factor 0.5", with(delta_keys(), "delta_factor", 0.5)},
        {"factor 4.5", with(delta_keys(), "delta_factor", 4.5)},
        {"infinite factor", with(delta_keys(), "delta_factor", std::numeric_limits<double>::infinity())},
        {"guard mark not a boolean", with(delta_keys(), "delta_guarded", 1)},
        {"33-character name", with(delta_keys(), "alien_name", std::string(33, 'n'))},
        {"variant 16", with(delta_keys(), "delta_variant", 16)},
        {"real variant", with(delta_keys(), "delta_variant", 1.0)},
        {"no factor", Value::Dictionary{{"delta_guarded", true}, {"alien_name", "x"}, {"delta_variant", 0}}},
    };
    for (const auto& [label, keys] : refused) EXPECT_FALSE(DeltaGate::valid_entry(keys)) << label;
}

TEST(DeltaGate, ConfigureScalesFromTheGateFactorToTheEntrysFactor) {
    WaveSpawn entry;
    entry.extra = with(with(delta_keys(), "delta_variant", 10), "alien_name", "Rift Sovereign / GRAVITY");
    Enemy boss;
    boss.kind = EnemyKind::boss;
    boss.hp = 200;  // already twice its ordinary hull: the delta gate's factor is 2
    boss.shield = 30;
    // The entry's factor of 4 over the gate's 2 leaves a multiplier of 2, so the hull goes from
    // 200 to 400 and the shield from 30 to 60. Applying the full 4 would count the gate's factor
    // twice.
    DeltaGate::configure(boss, entry);
    EXPECT_EQ(boss.hp, 400);
    EXPECT_EQ(boss.max_hp, 400);
    EXPECT_EQ(boss.shield, 60);
    EXPECT_EQ(boss.max_shield, 60);
    EXPECT_EQ(boss.boss_variant, 10);
    EXPECT_EQ(*boss.extra.get("alien_name"), Value("Rift Sovereign / GRAVITY"));
    EXPECT_EQ(*boss.extra.get("delta_guarded"), Value(true));

    Enemy scout;
    scout.kind = EnemyKind::chaser;
    scout.hp = 50;
    DeltaGate::configure(scout, entry);
    EXPECT_EQ(scout.hp, 100);
    EXPECT_EQ(scout.boss_variant, 0) << "only bosses take the variant";
}

}  // namespace
