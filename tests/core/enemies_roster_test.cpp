// The archetypes' brains on the live game: each archetype's telegraph and attack timeline,
// the attack upgrades, the budgets every attack keeps and what a dying slime leaves.

#include <gtest/gtest.h>

#include <string>

#include "world/run_checkpoint.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies_fixture.hpp"

namespace {
// Drives enemies through `EnemyRoster` and compares timers, motion and the rounds, hazards and
// enemies they add with fixed numbers. The brain tests call `movement` directly with a constant
// aim and distance; the attack tests skip the telegraph too and call `execute` with the attack's
// name. Both work on the one world of the fixture, so a test with several cases opens a new arena
// wherever leftovers would change its counts. The last fixture runs the whole enemy turn instead,
// to see how the difficulty shortens a telegraph.
constexpr Vec2 SPOT{700, 380};
constexpr Vec2 LEFT{-1, 0};
constexpr double TARGET_DISTANCE = 300;  // the ship stands straight to the enemy's left

class RosterBrain : public EnemiesFixture {
protected:
    // `SPOT + LEFT * 300` is (400, 380), so the direction and distance that `think` hands to the
    // brain agree with where the ship really stands. The hazards are cleared because the tests
    // count them from zero.
    void SetUp() override {
        EnemiesFixture::SetUp();
        game().ship.player = SPOT + LEFT * TARGET_DISTANCE;
        game().world.hazards.clear();
    }
    // Takes one brain step and returns the motion the brain asks for without applying it, so the
    // fixed aim and distance can be passed again on the next step.
    Vec2 think(RecordId id, double dt = TICK) {
        return game().roster->movement(game().enemy_turn(), enemy(id), dt, LEFT, TARGET_DISTANCE);
    }
    // Steps the brain until the telegraph under way has ended.
    void run_telegraph(RecordId id) {
        // The cap of 200 steps ends the loop even if the telegraph does not; the caller's checks
        // then fail instead of the test hanging.
        for (int i = 0; i < 200 && enemy(id).cast > 0.0; ++i) think(id);
    }
};

// The expected first cycle of one archetype: the telegraph's length in seconds, what the attack
// adds to the world, and the timer left for the next cycle.
struct Timeline {
    int archetype;
    double cast;  // 0: the cycle passes without an attack
    std::size_t rounds;
    std::size_t hazards;
    // Counts only the added enemies, not the one that attacks.
    std::size_t spawned;
    double wait_after;
};
// Room 1, so no attack is upgraded.
constexpr Timeline TIMELINES[] = {
    {0, 0, 0, 0, 0, 2.4},     {1, 0, 0, 0, 0, 2.4},     {2, 0.9, 0, 0, 0, 0.5},   {3, 0.65, 4, 0, 0, 2.4},
    {4, 0.65, 3, 0, 0, 2.4},  {5, 0.9, 1, 0, 0, 2.4},   {6, 0.65, 7, 0, 0, 2.4},  {7, 0.65, 4, 0, 0, 2.4},
    {8, 0.65, 4, 0, 0, 2.4},  {9, 0.65, 7, 0, 0, 2.4},  {10, 0.65, 0, 1, 0, 2.4}, {11, 0.65, 0, 3, 0, 2.4},
    {12, 0.65, 0, 2, 0, 2.4}, {13, 0.65, 0, 1, 0, 2.4}, {14, 0.65, 0, 0, 0, 4.5}, {15, 0.65, 0, 0, 0, 4.5},
    {16, 0.65, 0, 0, 2, 4.5}, {17, 0, 0, 0, 0, 2.4},    {18, 0.65, 1, 0, 0, 2.4}, {19, 0.9, 0, 1, 0, 2.4},
};

TEST_F(RosterBrain, EachArchetypeTelegraphsThenAttacksOnItsTimeline) {
    for (const Timeline& row : TIMELINES) {
        SCOPED_TRACE("archetype " + std::to_string(row.archetype));
        open_arena();
        game().world.hazards.clear();
        // Each row is placed as a chaser, yet the check below expects the role from the roster's
        // table: the archetype decides the kind, not the argument.
        const RecordId id = place(EnemyKind::chaser, SPOT, row.archetype);
        const Enemy& spawned = enemy(id);
        EXPECT_EQ(spawned.kind, EnemyRoster::ENEMIES[static_cast<std::size_t>(row.archetype)].role);
        EXPECT_GT(spawned.hp, 0.0);
        // An expired timer makes the next step begin the cycle, without waiting out the spawn
        // delay.
        enemy(id).timer = 0.0;
        think(id);
        // Without a telegraph the cycle is over within that single step: the counter already
        // stands at 1 and the timer holds the full wait.
        if (row.cast == 0.0) {
            EXPECT_EQ(enemy(id).cast, 0.0);
            EXPECT_DOUBLE_EQ(enemy(id).timer, row.wait_after);
            EXPECT_EQ(enemy(id).pattern_step, 1);
            continue;
        }
        EXPECT_DOUBLE_EQ(enemy(id).cast, row.cast);
        EXPECT_EQ(enemy(id).locked_aim, LEFT);
        EXPECT_EQ(think(id), Vec2{}) << "a casting enemy stands still";
        EXPECT_TRUE(game().world.bullets.empty() && game().world.hazards.empty())
            << "no attack before the telegraph ends";
        run_telegraph(id);
        EXPECT_EQ(game().world.bullets.size(), row.rounds);
        EXPECT_EQ(game().world.hazards.size(), row.hazards);
        // The 1 is the attacker itself, so archetype 16 with its two summoned enemies gives 3.
        EXPECT_EQ(game().world.enemies.size(), 1 + row.spawned);
        EXPECT_DOUBLE_EQ(enemy(id).timer, row.wait_after);
        EXPECT_EQ(enemy(id).pattern_step, 1);
        // The attack's rounds, hazards and summoned enemies are still in the world here, so the
        // checkpoint has to accept them as well.
        std::string reason;
        EXPECT_TRUE(RunCheckpoint::valid(game().checkpoint(), reason)) << reason;
    }
}

// The 0.5 s that archetype 2 has as its wait in the table above is the length of the charge. The
// real wait is set only when the charge ends.
TEST_F(RosterBrain, APounceChargesHalfASecondThenWaits) {
    const RecordId id = place(EnemyKind::charger, SPOT, 2);
    enemy(id).timer = 0.0;
    think(id);
    run_telegraph(id);
    ASSERT_EQ(enemy(id).charge, LEFT);
    EXPECT_EQ(think(id), LEFT * EnemyRoster::CHARGE_SPEED);
    // Stands in for the half second running out. The step that finds the timer expired still
    // returns the charge's motion, and in the same step clears `charge` and sets the wait.
    enemy(id).timer = 0.0;
    EXPECT_EQ(think(id), LEFT * EnemyRoster::CHARGE_SPEED) << "the last step of a charge still moves";
    EXPECT_EQ(enemy(id).charge, Vec2{});
    EXPECT_DOUBLE_EQ(enemy(id).timer, EnemyRoster::AFTER_CHARGE_WAIT);
}

TEST_F(RosterBrain, EveryThirdCycleFromRoomThreeUpgradesTheAttack) {
    struct Case {
        int archetype, room, step;
        std::string_view attack;
    };
    // `pattern_step` counts finished cycles from 0, so steps 2 and 5 are the third and sixth
    // cycles. The second row has the right step but a room too low, the third the right room but
    // the wrong step; both keep the plain attack. Archetype 14 meets both conditions and still
    // heals, so not each archetype has an upgrade.
    const Case cases[] = {
        {0, 3, 2, "split_burst"},     {0, 2, 2, "flank"},      {0, 3, 1, "flank"},
        {1, 5, 5, "orbit_volley"},    {6, 3, 2, "spiral_fan"}, {19, 4, 2, "sweep_beam"},
        {12, 3, 2, "mortar_cluster"}, {14, 9, 2, "heal"},
    };
    for (const Case& c : cases) {
        // A bare record outside any world is enough, because the choice is made from the
        // archetype, the step and the room passed in.
        Enemy record;
        record.archetype = c.archetype;
        record.pattern_step = c.step;
        EXPECT_EQ(EnemyRoster::chosen_attack(record, c.room), c.attack)
            << "archetype " << c.archetype << " room " << c.room << " step " << c.step;
    }
}

TEST_F(RosterBrain, UpgradedAttacksAtStepTwoAddRoundsOrHazards) {
    struct Case {
        std::string_view attack;
        std::size_t rounds, hazards;
    };
    const Case cases[] = {{"orbit_volley", 3, 0},
                          {"split_burst", 4, 0},
                          {"spiral_fan", 5, 0},
                          {"sweep_beam", 0, 3},
                          {"mortar_cluster", 0, 3}};
    for (const Case& c : cases) {
        open_arena();
        game().world.hazards.clear();
        const RecordId id = place(EnemyKind::gunner, SPOT, 3);
        enemy(id).pattern_step = 2;
        // `execute` is called without a telegraph before it, so the aim and the target position
        // have to be locked by hand.
        enemy(id).locked_aim = LEFT;
        enemy(id).locked_pos = game().ship.player;
        EnemyRoster::execute(game().enemy_turn(), enemy(id), c.attack, false);
        EXPECT_EQ(game().world.bullets.size(), c.rounds) << c.attack;
        EXPECT_EQ(game().world.hazards.size(), c.hazards) << c.attack;
        // Each of the three beams must also carry a delay of at least 0.9 of its own, since this
        // call had no telegraph.
        if (c.attack != "sweep_beam") continue;
        for (const Hazard& beam : game().world.hazards) EXPECT_GE(beam.delay, 0.9);
    }
}

TEST_F(RosterBrain, AttacksKeepTheBudgets) {
    const RecordId id = place(EnemyKind::gunner, SPOT, 18);
    enemy(id).locked_aim = LEFT;
    // 399 rounds leave one free place below the budget of 400. The heavy return takes it, and the
    // ring after it finds none.
    for (int i = 0; i < 399; ++i) game().add_bullet({200, 200}, {1, 0}, false, 1, 1);
    EnemyRoster::execute(game().enemy_turn(), enemy(id), "return", true);
    ASSERT_EQ(game().world.bullets.size(), 400u) << "the heavy return stops at the budget";
    // The round that still fitted is the last in the list, so `back()` tells it apart from the 399
    // fillers.
    EXPECT_TRUE(game().world.bullets.back().returning);
    EXPECT_DOUBLE_EQ(game().world.bullets.back().life, 2.2);
    EnemyRoster::execute(game().enemy_turn(), enemy(id), "ring", false);
    EXPECT_EQ(game().world.bullets.size(), 400u);

    // Fills the hazards up to their budget, counted from the empty list that `SetUp` leaves.
    // Neither the beam nor the heavy mortar may add to it.
    for (int i = 0; i < 64; ++i) EnemyRoster::disk(game().world, {300, 300}, 10, 1, 1);
    EnemyRoster::execute(game().enemy_turn(), enemy(id), "beam", false);
    EnemyRoster::execute(game().enemy_turn(), enemy(id), "mortar", true);
    EXPECT_EQ(game().world.hazards.size(), 64u);
}

TEST_F(RosterBrain, SummonsStopAtTheirLimitAndTheEnemyBudget) {
    const RecordId terminal = place(EnemyKind::gunner, SPOT, 16);
    for (int i = 0; i < 3; ++i) EnemyRoster::execute(game().enemy_turn(), enemy(terminal), "summon", false);
    EXPECT_EQ(game().world.enemies.size(), 5u) << "two summons of two chasers, the third adds nothing";
    EXPECT_EQ(enemy(terminal).summons, 2);

    open_arena();
    const RecordId crowded = place(EnemyKind::gunner, SPOT, 16);
    // Together with the summoner this makes 20 enemies, too many for another pair to join.
    for (int i = 0; i < 19; ++i) place(EnemyKind::chaser, {300.0 + 30 * i, 200});
    EnemyRoster::execute(game().enemy_turn(), enemy(crowded), "summon", false);
    EXPECT_EQ(game().world.enemies.size(), 20u);
    // A summon refused for lack of room is not counted, so it uses up neither of the two that the
    // enemy has.
    EXPECT_EQ(enemy(crowded).summons, 0);
}

TEST_F(RosterBrain, HealingAndShieldingStayWithinTheMaxima) {
    const RecordId medic = place(EnemyKind::gunner, SPOT, 14);
    const RecordId near = place(EnemyKind::chaser, SPOT + Vec2{100, 0});
    // One chaser stands 100 units from the medic and one 240 units, so the pair brackets the reach
    // of the heal: the first is healed, the second is not.
    const RecordId far = place(EnemyKind::chaser, SPOT + Vec2{0, 240});
    // Only 10 points are missing, so a heal without an upper bound would show as more than
    // `max_hp` if it gave more than that.
    enemy(near).hp = enemy(near).max_hp - 10;
    enemy(far).hp = enemy(far).max_hp - 10;
    EnemyRoster::execute(game().enemy_turn(), enemy(medic), "heal", false);
    EXPECT_DOUBLE_EQ(enemy(near).hp, enemy(near).max_hp);
    EXPECT_DOUBLE_EQ(enemy(far).hp, enemy(far).max_hp - 10);

    const RecordId carrier = place(EnemyKind::charger, SPOT, 15);
    ASSERT_DOUBLE_EQ(enemy(carrier).max_shield, EnemyRoster::SHIELD_ATTACKER_SHIELD);
    // The plain shield adds 25, from 20 to 45. The heavy one then fills up to the maximum and
    // stops there.
    enemy(carrier).shield = 20;
    EnemyRoster::execute(game().enemy_turn(), enemy(carrier), "shield", false);
    EXPECT_DOUBLE_EQ(enemy(carrier).shield, 45);
    EnemyRoster::execute(game().enemy_turn(), enemy(carrier), "shield", true);
    EXPECT_DOUBLE_EQ(enemy(carrier).shield, EnemyRoster::SHIELD_ATTACKER_SHIELD);
}

TEST_F(RosterBrain, AFissionSlimeSplitsOnlyWithRoomLeft) {
    // `left` counts the enemies after the death. A slime on its own gives way to two pieces, 1 - 1
    // + 2 = 2; with 20 others it leaves none, 21 - 1 = 20.
    struct Case {
        int others;
        std::size_t left;
    };
    for (const Case c : {Case{0, 2}, Case{20, 20}}) {
        open_arena();
        const RecordId slime = place(EnemyKind::chaser, SPOT, EnemyRoster::SLIME);
        for (int i = 0; i < c.others; ++i) place(EnemyKind::chaser, {300.0 + 30 * i, 200});
        // `defeat_enemy` takes a position in the list, not an id, so the index is looked up right
        // before the call.
        game().defeat_enemy(game().world.enemy_index(slime));
        ASSERT_EQ(game().world.enemies.size(), c.left) << c.others << " others";
        if (c.others > 0) continue;
        // With no other enemies placed, whatever remains must be a piece of the slime.
        for (const Enemy& piece : game().world.enemies) EXPECT_EQ(piece.archetype, EnemyRoster::SCOUT);
    }
}

TEST_F(RosterBrain, ADefeatedArchetypeGivesExperience) {
    const RecordId id = place(EnemyKind::chaser, SPOT, 9);
    // Only the gain is compared, so the experience the run starts with does not matter.
    const int before = game().run.xp;
    game().defeat_enemy(game().world.enemy_index(id));
    EXPECT_EQ(game().run.xp - before, 50 + 15) << "a brawler is a charger with an archetype";
}
}  // namespace

namespace {
// Builds on the plain fixture because the test opens its own run for each difficulty and then has
// to place the ship again anyway.
class RosterNightmare : public EnemiesFixture {};

// Nightmare lengthens the brain's step by 1.15, so a telegraph of 0.65 s ends sooner.
TEST_F(RosterNightmare, TelegraphsRunFasterInNightmare) {
    struct Case {
        const char* difficulty;
        double brain_step;
    };
    for (const Case c : {Case{"normal", TICK}, Case{"nightmare", TICK * 1.15}}) {
        open_run(c.difficulty);
        game().ship.player = SPOT + LEFT * TARGET_DISTANCE;
        // Keeps the ship from being hurt while the loop below waits for the attack.
        game().ship.invulnerable = 1e9;
        const RecordId id = place(EnemyKind::gunner, SPOT, 3);
        enemy(id).timer = 0.0;
        // This turn only starts the telegraph and is not counted; the loop counts the turns that
        // run it down.
        game().update_enemies(TICK);
        ASSERT_GT(enemy(id).cast, 0.0) << c.difficulty;
        int ticks = 0;
        while (game().world.bullets.empty() && ticks < 200) {
            game().update_enemies(TICK);
            ++ticks;
        }
        // The telegraph ends on the first tick that reaches its length, hence the rounding up.
        // With a tick of 1/60 s, 0.65 s would take 39 ticks at the normal step and 33.9, so 34, at
        // the longer one. The 1e-9 keeps a quotient that lands a hair above a whole number from
        // costing one more tick.
        EXPECT_EQ(ticks, static_cast<int>(std::ceil(EnemyRoster::SHORT_TELEGRAPH / c.brain_step - 1e-9)))
            << c.difficulty;
    }
}
}  // namespace
