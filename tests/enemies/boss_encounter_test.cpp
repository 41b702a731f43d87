/*
 * Checks how a boss gets its three bars, which enemies count as bosses in an encounter, and which
 * stored boss states are accepted. The state lives in the enemy's extra record under boss_bars,
 * boss_phase, boss_transition and boss_fragment. The helpers build a configured boss and then
 * change single keys, so each table row differs from a good boss in a known way.
 */
#include "enemies/boss_encounter.hpp"

#include <gtest/gtest.h>

#include "enemies/enemy_roster.hpp"

namespace {

Enemy boss(int variant = 0) {
    Enemy enemy;
    enemy.kind = EnemyKind::boss;
    enemy.boss_variant = variant;
    enemy.hp = enemy.max_hp = 4000;
    BossEncounter::configure(enemy);
    return enemy;
}

// Takes the enemy by value, so calls can be nested and the boss passed in stays unchanged.
Enemy with(Enemy enemy, const char* key, Value value) {
    enemy.extra.set(key, std::move(value));
    return enemy;
}

// A core carries a fragment number and a single bar. The variant is a parameter so that a core can
// also be put on a boss that must not have one.
Enemy core(int fragment, int variant = 12) {
    return with(with(boss(variant), "boss_fragment", fragment), "boss_bars", 1);
}

TEST(BossEncounter, ConfigureGivesThreeBars) {
    const Enemy titan = [] {
        Enemy enemy;
        enemy.kind = EnemyKind::boss;
        enemy.boss_variant = 8;
        enemy.hp = enemy.max_hp = 4000;
        enemy.max_shield = 40;
        BossEncounter::configure(enemy);
        return enemy;
    }();
    // Health and shield are both tripled: 3 x 4000 = 12000 and 3 x 40 = 120. Only max_shield was
    // set beforehand, yet the shield comes out full.
    EXPECT_EQ(titan.hp, 12000);
    EXPECT_EQ(titan.max_hp, 12000);
    EXPECT_EQ(titan.shield, 120);
    EXPECT_EQ(titan.max_shield, 120);
    EXPECT_EQ(*titan.extra.get("boss_bars"), Value(3));
    EXPECT_TRUE(BossEncounter::valid(titan));
}

TEST(BossEncounter, ActiveForKindThreeWithoutArchetypeOrPilot) {
    Enemy mothership = boss();
    mothership.archetype = EnemyRoster::HEXANEST;
    Enemy gunner = boss();
    gunner.kind = EnemyKind::gunner;
    // Each refused case changes one property of an accepted boss: its archetype, its kind or the
    // pilot mark.
    const std::pair<const char*, std::pair<Enemy, bool>> cases[] = {
        {"boss", {boss(), true}},
        {"mothership", {mothership, false}},
        {"gunner", {gunner, false}},
        {"enemy pilot", {with(boss(), "enemy_pilot", true), false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(BossEncounter::active(c.first), c.second) << label;
}

TEST(BossEncounter, ValidBossState) {
    Enemy stripped = boss();
    for (const char* key : {"boss_bars", "boss_phase", "boss_transition", "boss_fragment"})
        stripped.extra.erase(key);
    // With all four keys absent the state is accepted, but a phase without the bars it counts is
    // not.
    Enemy half_stripped = stripped;
    half_stripped.extra.set("boss_phase", 1);
    // Phases count from 0, so three bars allow 0 to 2 and phase 3 is already out of range. A break
    // of 0.9 passes and 1.0 does not, and a phase stored as the real number 1.0 is refused for its
    // type. A fragment and a single bar are accepted only together, and only on variant 12.
    const std::pair<const char*, std::pair<Enemy, bool>> cases[] = {
        {"new boss", {boss(), true}},
        {"in a break", {with(boss(), "boss_transition", 0.9), true}},
        {"third bar", {with(boss(), "boss_phase", 2), true}},
        {"empress cores", {core(1), true}},
        {"older boss without state", {stripped, true}},
        {"phase without bars", {half_stripped, false}},
        {"phase 9", {with(boss(), "boss_phase", 9), false}},
        {"phase 3 of 3", {with(boss(), "boss_phase", 3), false}},
        {"break too long", {with(boss(), "boss_transition", 1.0), false}},
        {"real phase", {with(boss(), "boss_phase", 1.0), false}},
        {"fragment 3", {with(boss(12), "boss_fragment", 3), false}},
        {"core on another boss", {core(1, 4), false}},
        {"core with three bars", {with(boss(12), "boss_fragment", 2), false}},
        {"whole boss with one bar", {with(boss(), "boss_bars", 1), false}},
        {"state on a gunner",
         {[] {
              Enemy e = boss();
              e.kind = EnemyKind::gunner;
              return e;
          }(),
          false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(BossEncounter::valid(c.first), c.second) << label;
}

}  // namespace
