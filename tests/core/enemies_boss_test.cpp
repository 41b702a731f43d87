// Three-bar bosses on the live game: the boss of every boss room, bar floors and breaks,
// telegraphs and signatures within the budgets, older records, the Fission Empress's split.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies_fixture.hpp"
#include "world/run_checkpoint.hpp"

namespace {
// Far more than a whole boss's hull, so whatever survives such a hit was kept by a rule and not by
// a small amount of damage.
constexpr double HUGE_HIT = 1e9;

class BossRooms : public EnemiesFixture {
protected:
    // The boss of `room` on a map that repeats, so every sixth room is a boss room.
    Enemy& build_boss_room(int room, const std::string& difficulty = "normal") {
        // The returned reference points into the world's enemy list, so spawning, defeating or
        // building another room can invalidate it. Tests that do so keep the boss's id and look it
        // up again with enemy(id), or copy the numbers they need first.
        Main& g = game();
        g.start_run(74192, RunMode::endless, difficulty);
        // The map settings and the room number must be in place before make_room, which builds the
        // room from them.
        g.run.run_loadout.set("map_origin", Value(0));
        g.run.run_loadout.set("repeat_map", Value(true));
        g.run.room = room;
        g.make_room();
        g.ship.invulnerable = 0.0;
        EXPECT_EQ(g.world.enemies.size(), 1u) << "room " << room;
        return g.world.enemies.front();
    }
    // The lookup result is dereferenced unchecked, so the boss must already carry its state. A
    // boss stripped of these keys has to go through BossEncounter::ensure first.
    int phase(const Enemy& boss) { return static_cast<int>(boss.extra.get("boss_phase")->as_int()); }
    double transition(const Enemy& boss) { return boss.extra.get("boss_transition")->as_float(); }
};

TEST_F(BossRooms, EverySixthRoomHoldsTheNextBossInThreeBars) {
    // Rooms 6, 12 and so on to 96 give variants 0 to 15. Room 102 is the seventeenth boss room and
    // wraps back to variant 0.
    for (int i = 0; i < 16; ++i) {
        const Enemy& boss = build_boss_room((i + 1) * 6);
        EXPECT_EQ(boss.boss_variant, i);
        EXPECT_EQ(boss.extra.get("boss_bars")->as_int(), 3);
        EXPECT_EQ(phase(boss), 0);
        EXPECT_EQ(boss.hp, boss.max_hp);
        EXPECT_GE(boss.max_hp, 12000.0);
    }
    EXPECT_EQ(build_boss_room(102).boss_variant, 0) << "the cycle starts again after sixteen";
}

TEST_F(BossRooms, AHugeHitDrainsOneBarAndOpensABreak) {
    Enemy& boss = build_boss_room(6);
    // The shield is removed so that the hit reaches the hull and the bar arithmetic is exact.
    boss.shield = 0;
    const RecordId id = boss.id;
    // A hostile round, a friendly round and a hazard are set up so the break can show what it
    // sweeps away: the friendly round alone stays.
    game().add_bullet({300, 300}, {1, 0}, false, 10);
    game().add_bullet({300, 300}, {1, 0}, true, 10);
    BossEncounter::disk(game().world, {400, 400}, 30);
    const int kills = game().run.kills, xp = game().run.xp;
    game().damage_enemy(enemy(id), HUGE_HIT);
    // The hull stops at the floor of the first bar, two thirds of the maximum, and the rest of the
    // hit is lost. A drained bar is no kill, so kills and XP stay as they were.
    EXPECT_NEAR(enemy(id).hp, enemy(id).max_hp * 2 / 3, 1e-6);
    EXPECT_EQ(phase(enemy(id)), 1);
    EXPECT_DOUBLE_EQ(transition(enemy(id)), BossEncounter::BREAK_TIME);
    EXPECT_TRUE(game().world.hazards.empty());
    ASSERT_EQ(game().world.bullets.size(), 1u) << "friendly rounds stay";
    EXPECT_TRUE(game().world.bullets.front().friendly);
    EXPECT_EQ(game().run.kills, kills);
    EXPECT_EQ(game().run.xp, xp);

    const double during_break = enemy(id).hp;
    game().damage_enemy(enemy(id), HUGE_HIT);
    EXPECT_EQ(enemy(id).hp, during_break) << "nothing lands during a break";

    // One second is enough for the break to end, so the next huge hit counts again and stops at
    // the second floor, one third of the maximum.
    enemy_ticks(1.0);
    game().damage_enemy(enemy(id), HUGE_HIT);
    EXPECT_NEAR(enemy(id).hp, enemy(id).max_hp / 3, 1e-6);
    EXPECT_EQ(phase(enemy(id)), 2);
}

TEST_F(BossRooms, EveryBossTelegraphsInEachPhaseAndItsSignatureKeepsTheBudgets) {
    for (int variant = 0; variant < 16; ++variant) {
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE("variant " + std::to_string(variant) + " phase " + std::to_string(p));
            Enemy& boss = build_boss_room((variant + 1) * 6);
            boss.extra.set("boss_phase", p);
            // A zero timer makes the next attack due on the following update, which starts its
            // telegraph and locks the aim.
            boss.timer = 0.0;
            const RecordId id = boss.id;
            game().update_enemies(TICK);
            // The update that starts the telegraph may already count it down by one tick, hence
            // the allowance below 0.7 s.
            EXPECT_GE(enemy(id).cast, 0.7 - TICK);
            EXPECT_TRUE(enemy(id).locked_aim.is_finite() && enemy(id).locked_aim.length() > 0.99);

            // The room is filled almost to its budgets before the signature runs: 380 rounds leave
            // space for 20 more, and 21 chasers with the boss already make 22 enemies, so a
            // signature may add no enemy at all.
            for (int i = 0; i < 380; ++i) game().add_bullet({200, 200}, {1, 0}, false, 1, 1);
            for (int i = 0; i < 21; ++i) game().spawn_enemy(EnemyKind::chaser, {300.0 + 20 * i, 200});
            // The boss is looked up again here because the spawns above may have moved the enemy
            // list.
            BossEncounter::execute(game().enemy_turn(), enemy(id),
                                   BossEncounter::SIGNATURES[static_cast<std::size_t>(variant)], p);
            EXPECT_LE(game().world.bullets.size(), 400u);
            EXPECT_LE(game().world.hazards.size(), 64u);
            EXPECT_LE(game().world.enemies.size(), 22u);
            for (const Hazard& hazard : game().world.hazards) {
                EXPECT_GE(hazard.delay, 0.7);
                EXPECT_LE(hazard.damage, 100.0);
            }
        }
    }
}

TEST_F(BossRooms, TheSequenceMixesTheSignatureWithTheRowsAttacks) {
    Enemy& boss = build_boss_room(6);  // THE WARDEN: "ring", "fan", "korvex_ring"
    // Rows are phases and columns are steps. The signature fills every second step, at 1 and 3 in
    // phase 0 but at 0 and 2 afterwards, and the last phase swaps one fan for a pressure_fan.
    const std::string_view expected[3][4] = {{"ring", "korvex_ring", "fan", "korvex_ring"},
                                             {"korvex_ring", "fan", "korvex_ring", "ring"},
                                             {"korvex_ring", "pressure_fan", "korvex_ring", "fan"}};
    for (int p = 0; p < 3; ++p)
        for (int step = 0; step < 4; ++step) {
            // Steps 8 to 11 stand in for 0 to 3, so the counter must wrap: step 9 in phase 0 has
            // to give korvex_ring, as step 1 would.
            boss.pattern_step = step + 8;
            EXPECT_EQ(BossEncounter::sequence_attack(boss, p), expected[p][step]) << p << "/" << step;
        }
}

// CHROME BULL's signature: a long telegraph, a 0.42 s charge, then the shotgun and a short wait.
TEST_F(BossRooms, ABullChargeTelegraphsChargesThenEndsInAVolley) {
    // Room 18 is the third boss room, hence variant 2.
    Enemy& bull = build_boss_room(18);
    ASSERT_EQ(bull.boss_variant, 2);
    const RecordId id = bull.id;
    bull.pattern_step = 1;  // phase 0, step 1: the signature
    bull.timer = 0.0;
    game().update_enemies(TICK);
    ASSERT_EQ(enemy(id).attack_name, "bull_charge");
    EXPECT_DOUBLE_EQ(enemy(id).cast, 1.05);
    // The count of ticks measures the telegraph, and the limit of 200 turns a charge that never
    // starts into a failed expectation instead of an endless loop. The same pattern then times the
    // charge itself.
    int ticks = 0;
    while (enemy(id).charge == Vec2{} && ticks++ < 200) game().update_enemies(TICK);
    EXPECT_NEAR(ticks * TICK, 1.05, 2 * TICK) << "the charge starts when the telegraph ends";
    // Nothing may be fired before or as the charge starts, so the seven rounds counted later all
    // come from the volley at its end.
    EXPECT_TRUE(game().world.bullets.empty());
    ticks = 0;
    while (enemy(id).charge != Vec2{} && ticks++ < 200) game().update_enemies(TICK);
    EXPECT_NEAR(ticks * TICK, 0.42, 2 * TICK);
    EXPECT_EQ(game().world.bullets.size(), 7u) << "the heavy shotgun ends the charge";
    EXPECT_NEAR(enemy(id).timer, BossEncounter::AFTER_CHARGE_WAIT, TICK);
}

TEST_F(BossRooms, KorvexRingLeavesAGapInEachPhase) {
    for (const auto& [p, rounds] : {std::pair{0, 28u}, std::pair{1, 36u}, std::pair{2, 42u}}) {
        Enemy& boss = build_boss_room(6);
        // Emptying the list first makes its size the number of rounds this one ring fired: 28, 36
        // and 42 for the three phases.
        game().world.bullets.clear();
        BossEncounter::execute(game().enemy_turn(), boss, "korvex_ring", p);
        EXPECT_EQ(game().world.bullets.size(), rounds) << "phase index " << p;
    }
}

TEST_F(BossRooms, ACheckpointDuringABreakRestoresTheBreak) {
    Enemy& boss = build_boss_room(12);
    boss.shield = 0;
    // The hit opens the break, and no update runs before the checkpoint is taken, so the saved
    // boss is in the middle of it.
    game().damage_enemy(boss, HUGE_HIT);
    const Value saved = game().checkpoint();
    std::string reason;
    ASSERT_TRUE(RunCheckpoint::valid(saved, reason)) << reason;
    ASSERT_TRUE(game().restore_checkpoint(saved));
    // Restoring must replace the boss that is still in the room, not add a second one. The old
    // reference is not used after this point.
    ASSERT_EQ(game().world.enemies.size(), 1u);
    EXPECT_EQ(phase(game().world.enemies.front()), 1);
    EXPECT_GT(transition(game().world.enemies.front()), 0.0);
}

TEST_F(BossRooms, AnOlderBossWithoutItsStateIsCompletedFromItsHull) {
    Enemy& boss = build_boss_room(6);
    boss.shield = 0;
    for (const char* key : {"boss_bars", "boss_phase", "boss_transition", "boss_fragment"})
        boss.extra.erase(key);
    // Two thirds is exactly the floor of the first bar, so the state worked out from this hull
    // must be phase 1, with the hull itself unchanged.
    boss.hp = boss.max_hp * 2 / 3;
    std::string reason;
    // A checkpoint whose boss lacks these keys must still be accepted, before ensure has filled
    // them in.
    ASSERT_TRUE(RunCheckpoint::valid(game().checkpoint(), reason)) << reason;
    const double hull = boss.hp;
    BossEncounter::ensure(boss);
    EXPECT_EQ(boss.hp, hull);
    EXPECT_EQ(phase(boss), 1);
    // Damage during a break is ignored, so even one point landing here shows that completing the
    // state did not open a break.
    game().damage_enemy(boss, 1);
    EXPECT_LT(boss.hp, hull);
}

TEST_F(BossRooms, TheFissionEmpressSplitsIntoTwoCoresThatPayOnce) {
    // Room 78 is the thirteenth boss room, which makes its boss variant 12.
    Enemy& empress = build_boss_room(13 * 6);
    ASSERT_EQ(empress.boss_variant, BossEncounter::SPLIT_VARIANT);
    // Copied now, since defeating the boss removes the record that `empress` refers to.
    const double parent_max = empress.max_hp;
    const int xp = game().run.xp, bosses = game().run.run_bosses, level = game().run.player_level;
    game().defeat_enemy(0);
    ASSERT_EQ(game().world.enemies.size(), 2u);
    for (const Enemy& core : game().world.enemies) {
        EXPECT_EQ(core.extra.get("boss_bars")->as_int(), 1);
        // Each core has a single bar of one sixth of the parent's hull, so the two together equal
        // one of its three bars.
        EXPECT_NEAR(core.max_hp, parent_max / 6, 1e-6);
    }
    // The split must not count as a defeat: the room stays open, and XP, level and the boss count
    // do not move until the last core falls.
    EXPECT_FALSE(game().room_cleared());
    EXPECT_EQ(game().run.xp, xp);
    EXPECT_EQ(game().run.player_level, level);
    EXPECT_EQ(game().run.run_bosses, bosses);
    std::string reason;
    EXPECT_TRUE(RunCheckpoint::valid(game().checkpoint(), reason)) << reason;

    // Cores are found by their fragment number, because a position in the list changes when an
    // enemy is removed. With no match the result is -1.
    const auto index_of_core = [&](int fragment) {
        for (std::size_t i = 0; i < game().world.enemies.size(); ++i)
            if (game().world.enemies[i].extra.get("boss_fragment")->as_int() == fragment)
                return static_cast<int>(i);
        return -1;
    };
    game().defeat_enemy(index_of_core(2));
    ASSERT_EQ(game().world.enemies.size(), 1u) << "the BETA core leaves nothing";
    EXPECT_EQ(game().run.run_bosses, bosses);
    game().defeat_enemy(index_of_core(1));
    EXPECT_TRUE(game().world.enemies.empty());
    EXPECT_EQ(game().run.run_bosses, bosses + 1);
}

TEST_F(BossRooms, TheEmpressDoesNotSplitInACrowd) {
    build_boss_room(13 * 6);
    for (int i = 0; i < 20; ++i) game().spawn_enemy(EnemyKind::chaser, {300.0 + 20 * i, 200});
    // The boss goes and its 20 companions remain. A split would have left 22 enemies.
    game().defeat_enemy(0);
    EXPECT_EQ(game().world.enemies.size(), 20u);
}

TEST_F(BossRooms, ANightmareBossHasMoreHull) {
    // The value is copied before the second build replaces the room and its boss.
    const double normal = build_boss_room(6).max_hp;
    const Enemy& nightmare = build_boss_room(6, "nightmare");
    EXPECT_GT(nightmare.max_hp, normal);
    // A nightmare bar in this room holds 6000, which makes 18000 for the whole boss.
    EXPECT_NEAR(nightmare.max_hp / 3, 6000.0, 1e-6);
}
}  // namespace
