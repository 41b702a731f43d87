/*
 * Runs the duel rules by hand and checks the public state they leave: hull, positions, bullets,
 * cooldowns, score and screen. Many tests start from a helper that puts a new match straight into
 * its fight, then place the fighters and call either a single rule, such as `hurt` or
 * `update_bullets`, or `step`, which takes the commands from `inputs` and runs a whole tick. Where
 * a class has to shape the hull, its id is set before `new_match`; positions, hull and timers are
 * set after it. Rules that vary by class, map or hull are checked from tables.
 */
#include "world/duel_match.hpp"

#include <gtest/gtest.h>

#include <string>

#include "progression/cosmetics.hpp"
#include "sectors/arena_maps.hpp"

namespace {

// A same-computer match in its first fight on the given map.
DuelMatch fight_on(int map = 0) {
    DuelMatch match;
    match.select_map(map);
    match.new_match();
    // Set directly, so no test has to sit through a countdown first.
    match.screen = DuelScreen::fight;
    return match;
}

// Takes a plain function pointer, so only lambdas without captures fit; a value known only at run
// time cannot be passed in this way.
DuelCommand command_with(void (*edit)(DuelCommand&)) {
    DuelCommand command;
    edit(command);
    return command;
}

Cosmetics memory_profile() {
    Cosmetics profile;
    profile.memory_only = true;
    return profile;
}

TEST(DuelMatch, StartsTwoEqualIndependentFightersOnEveryMap) {
    for (int map = 0; map < ArenaMaps::COUNT; ++map) {
        DuelMatch match = fight_on(map);
        ASSERT_EQ(match.players.size(), 2u);
        EXPECT_EQ(match.players[0].hp, 100.0);
        // Hurting one fighter shows that the two do not share their state.
        match.players[0].hp = 65;
        EXPECT_EQ(match.players[1].hp, 100.0) << map;
        for (const DuelPlayer& player : match.players) EXPECT_FALSE(match.blocked(player.pos)) << map;
    }
}

TEST(DuelMatch, DashCannotTunnelThroughCover) {
    DuelMatch match = fight_on(0);
    // The fighter starts at x 330 and may gain at most 25 units. The later ticks keep running
    // right, so a dash that lasts several ticks has time to show itself.
    match.players[0].pos = {330, 270};
    match.advance_player(0, command_with([](DuelCommand& c) {
                             c.dash = true, c.move = {1, 0};
                         }),
                         DuelMatch::TICK, true);
    for (int tick = 0; tick < 15; ++tick)
        match.advance_player(0, command_with([](DuelCommand& c) { c.move = {1, 0}; }), DuelMatch::TICK, true);
    // This bound is what catches tunnelling: a fighter that came out on the far side of the cover
    // would stand in the open and pass the next check.
    EXPECT_LE(match.players[0].pos.x, 355.0);
    EXPECT_FALSE(match.blocked(match.players[0].pos));
}

struct HurtCase {
    const char* label;
    double immune;
    double shield;
    std::string victim_class;
    double amount;
    double hull_left;
};

// Bulwark starts with 150 hull, so 134 left after a hit of 20 means that armor let 16 through. A
// standard fighter takes the full amount, 14 from 100.
TEST(DuelMatch, HurtFollowsImmunityShieldAndArmor) {
    const HurtCase cases[] = {
        {"immune", 0.2, 0.0, "standard", 14, 100},   {"plain hit", 0.0, 0.0, "standard", 14, 86},
        {"shielded", 0.0, 0.5, "standard", 14, 100}, {"bulwark armor", 0.0, 0.0, "bulwark", 20, 134},
        {"nothing", 0.0, 0.0, "standard", 0, 100},
    };
    for (const HurtCase& c : cases) {
        DuelMatch match;
        // The class goes in before `new_match`, which gives the fighter its hull; immunity and
        // shield are set on the finished fighter.
        match.class_ids[1] = c.victim_class;
        match.new_match();
        match.players[1].immune = c.immune;
        match.players[1].shield = c.shield;
        match.hurt(1, c.amount, 0);
        EXPECT_DOUBLE_EQ(match.players[1].hp, c.hull_left) << c.label;
    }
}

TEST(DuelMatch, FastShotHitsTheOpponentOnlyAndCoverStopsOne) {
    DuelMatch match = fight_on(0);
    match.players[0].pos = {300, 380};
    match.players[1].pos = {470, 380};
    match.spawn_bullet(0, {1, 0}, DuelMatch::SHOT_POWER, false);
    // Replaces the normal speed so that one update carries the shot across the 170 units between
    // the fighters. A check of its end point alone could miss the hit.
    match.bullets[0].vel = {12000, 0};
    match.update_bullets(DuelMatch::TICK);
    EXPECT_EQ(match.players[1].hp, 86.0);
    EXPECT_EQ(match.players[0].hp, 100.0);
    EXPECT_TRUE(match.bullets.empty());

    // The second half keeps the hull of the first, so 86 means no new hit; a shot through the
    // cover would have left 72.
    match.players[0].pos = {380, 270};
    match.players[1].pos = {1000, 270};
    match.spawn_bullet(0, {1, 0}, DuelMatch::SHOT_POWER, false);
    match.bullets[0].vel = {12000, 0};
    match.update_bullets(DuelMatch::TICK);
    EXPECT_TRUE(match.bullets.empty());
    EXPECT_EQ(match.players[1].hp, 86.0) << "the cover took the shot";
}

TEST(DuelMatch, ShotFromOverlappingFighterHits) {
    DuelMatch match = fight_on(0);
    // With both fighters on one spot the shot starts at its target, and must still count as a hit.
    match.players[0].pos = match.players[1].pos = {640, 380};
    match.spawn_bullet(0, {1, 0}, DuelMatch::SHOT_POWER, false);
    match.update_bullets(DuelMatch::TICK);
    EXPECT_EQ(match.players[1].hp, 86.0);
}

// The loadout number picks the ability: 0, the default, is pulse, 1 is aegis and 2 is burst.
TEST(DuelMatch, AbilitiesPulseAegisBurst) {
    DuelMatch match = fight_on(0);
    match.players[0].pos = {600, 380};
    match.players[1].pos = {680, 380};
    // `inputs` keeps its value between steps, so the second step sees the button still held.
    match.inputs[0] = command_with([](DuelCommand& c) { c.ability = true; });
    match.step(DuelMatch::TICK);
    EXPECT_EQ(match.players[1].hp, 88.0);
    // The full 6 seconds remain after the tick that used the ability, so that tick does not
    // already count the wait down.
    EXPECT_DOUBLE_EQ(match.players[0].ability_cd, 6.0);
    match.step(DuelMatch::TICK);
    EXPECT_EQ(match.players[1].hp, 88.0) << "held pulse does not repeat";

    DuelMatch aegis = fight_on(0);
    aegis.loadouts[1] = 1;
    aegis.advance_player(1, command_with([](DuelCommand& c) { c.ability = true; }), DuelMatch::TICK, true);
    aegis.hurt(1, 14, 0);
    EXPECT_EQ(aegis.players[1].hp, 100.0);
    // The shield outlasts the hit it stopped.
    EXPECT_GT(aegis.players[1].shield, 0.0);

    DuelMatch burst = fight_on(0);
    burst.loadouts[0] = 2;
    burst.advance_player(0, command_with([](DuelCommand& c) { c.ability = true; }), DuelMatch::TICK, true);
    EXPECT_EQ(burst.bullets.size(), 5u);
}

TEST(DuelMatch, RocketIsMarkedAndWaitsEight) {
    DuelMatch match = fight_on(0);
    match.advance_player(1, command_with([](DuelCommand& c) {
                             c.rocket = true, c.aim = {-1, 0};
                         }),
                         DuelMatch::TICK, true);
    // The wait is still whole after the firing tick, and the rocket is already in the list, owned
    // by the fighter who fired it.
    EXPECT_DOUBLE_EQ(match.players[1].rocket_cd, 8.0);
    ASSERT_EQ(match.bullets.size(), 1u);
    EXPECT_TRUE(match.bullets[0].rocket);
    EXPECT_EQ(match.bullets[0].owner, 1);
    EXPECT_DOUBLE_EQ(match.bullets[0].damage, 30.0);
}

TEST(DuelMatch, BulletListStopsAtFortyEight) {
    DuelMatch match = fight_on(0);
    // Nothing updates the bullets in between, so only the limit can keep 60 calls from leaving 60
    // bullets.
    for (int i = 0; i < 60; ++i) match.spawn_bullet(0, {0, 1}, 14, false);
    EXPECT_EQ(match.bullets.size(), DuelMatch::BULLET_LIMIT);
}

struct ClassCase {
    std::string id;
    double moved_in_tenth;
    double dash_wait;
};

// Distances are for a tenth of a second: standard covers 25 units, bulwark 0.8 of that and
// ghostrunner 1.35. The dash wait of 1.7 seconds is scaled by 1.25 and 0.7.
TEST(DuelMatch, ClassFactorsShapeMovementAndDash) {
    const ClassCase cases[] = {
        {"bulwark", 20.0, 2.125}, {"ghostrunner", 33.75, 1.19}, {"standard", 25.0, 1.7}};
    for (const ClassCase& c : cases) {
        DuelMatch match;
        match.class_ids[0] = c.id;
        match.select_map(1);
        match.new_match();
        match.players[0].pos = {640, 380};
        // Six ticks of a sixtieth of a second add up to the tenth that the table speaks of.
        for (int tick = 0; tick < 6; ++tick)
            match.advance_player(0, command_with([](DuelCommand& cmd) { cmd.move = {0, 1}; }), 0.1 / 6, true);
        EXPECT_NEAR(match.players[0].pos.y - 380, c.moved_in_tenth, 1e-9) << c.id;
        // No direction is held here; the dash starts its wait all the same.
        match.advance_player(0, command_with([](DuelCommand& cmd) { cmd.dash = true; }), DuelMatch::TICK,
                             true);
        EXPECT_NEAR(match.players[0].dash_cd, c.dash_wait, 1e-9) << c.id;
    }
}

TEST(DuelMatch, BloodrunnerPaysAndHeals) {
    DuelMatch match = fight_on(1);
    // Set after `new_match`, so the fighter keeps the standard hull while its shots and hits
    // follow the class.
    match.class_ids[0] = "bloodrunner";
    match.players[0].hp = 60;
    match.advance_player(0, command_with([](DuelCommand& c) { c.fire = true; }), DuelMatch::TICK, true);
    // A shot costs 2 hull.
    EXPECT_EQ(match.players[0].hp, 58.0);
    EXPECT_EQ(match.bullets.size(), 1u);
    match.hurt(1, 14, 0);
    // An ordinary hit gives 1 back, 58 to 59.
    EXPECT_EQ(match.players[0].hp, 59.0);
    // The next hit is the finishing one and heals 7, from 59 to 66. The hit after that finds the
    // victim already down.
    match.players[1].hp = 1;
    match.hurt(1, 14, 0);
    EXPECT_EQ(match.players[0].hp, 66.0);
    match.hurt(1, 14, 0);
    EXPECT_EQ(match.players[0].hp, 66.0) << "a defeated victim heals nothing";
    // Paying 2 would leave nothing, so the shot must be refused. The cooldown and the bullet list
    // are cleared first, so that neither can explain the result.
    match.players[0].hp = 2;
    match.players[0].fire_cd = 0;
    match.bullets.clear();
    match.advance_player(0, command_with([](DuelCommand& c) { c.fire = true; }), DuelMatch::TICK, true);
    EXPECT_EQ(match.players[0].hp, 2.0);
    EXPECT_TRUE(match.bullets.empty());
}

struct TimeoutCase {
    std::string class0, class1;
    double hp0, hp1;
    int winner;
};

// Shares of the full hull decide, not points: bulwark at 75 of 150 has 0.5 and loses to
// ghostrunner at 49 of 70, which has 0.7. Equal shares are a draw, written as -1.
TEST(DuelMatch, TimeOutComparesHullShares) {
    const TimeoutCase cases[] = {
        {"standard", "standard", 100, 100, -1},
        {"bulwark", "ghostrunner", 150, 70, -1},
        {"bulwark", "ghostrunner", 75, 49, 1},
        {"standard", "standard", 90, 40, 0},
    };
    for (const TimeoutCase& c : cases) {
        DuelMatch match;
        match.class_ids = {c.class0, c.class1};
        match.new_match();
        match.screen = DuelScreen::fight;
        match.players[0].hp = c.hp0;
        match.players[1].hp = c.hp1;
        // Half a tick is left, so a single step runs the clock out.
        match.round_time = DuelMatch::TICK / 2;
        match.step(DuelMatch::TICK);
        EXPECT_EQ(match.round_winner, c.winner) << c.hp0 << " vs " << c.hp1;
        EXPECT_EQ(match.screen, DuelScreen::round_over);
        // A draw ends the round but gives nobody a point.
        EXPECT_EQ(match.score[0] + match.score[1], c.winner < 0 ? 0 : 1);
    }
}

TEST(DuelMatch, FirstToThreeThenLocalRematch) {
    DuelMatch match = fight_on(0);
    for (int round = 0; round < 3; ++round) {
        // Skips the countdown that the round break leads into.
        match.screen = DuelScreen::fight;
        match.players[1].hp = 0;
        match.step(DuelMatch::TICK);
        if (round < 2) {
            EXPECT_EQ(match.screen, DuelScreen::round_over);
            // The break ends by itself; the cap of 200 ticks makes a stuck one fail instead of
            // hanging the test.
            for (int tick = 0; tick < 200 && match.screen == DuelScreen::round_over; ++tick)
                match.step(DuelMatch::TICK);
            EXPECT_EQ(match.screen, DuelScreen::countdown);
        }
    }
    // The third win goes straight to the end of the match, without a round break.
    EXPECT_EQ(match.screen, DuelScreen::match_over);
    EXPECT_EQ(match.score, (std::array<int, 2>{3, 0}));
    match.request_local_rematch();
    EXPECT_EQ(match.screen, DuelScreen::countdown);
    EXPECT_EQ(match.score, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(match.players[1].hp, 100.0);
    EXPECT_EQ(match.match_number, 2);
}

TEST(DuelMatch, HostPaysEachRoundOnceAndSettlesTheMatch) {
    Cosmetics profile = memory_profile();
    // Holds a pointer to the profile, which therefore has to outlive each payment. The second slot
    // is empty, so only fighter 0 has a profile to pay into.
    const DuelPayee payee{&profile, nullptr};
    DuelMatch match = fight_on(0);
    const int winners[] = {0, 1, 0, 0};
    for (int winner : winners) {
        // `finish_round` leaves the fight screen, so it is restored before the next round is
        // ended.
        match.screen = DuelScreen::fight;
        match.finish_round(winner, payee);
    }
    EXPECT_EQ(profile.wallet, 35);
    EXPECT_EQ(profile.duel_at_risk, 0) << "the match end made them safe";
    // The totals fit 10 for a round won and 5 for one lost: three wins and a loss make 35, one win
    // and three losses 25. The wallet received only the first.
    EXPECT_EQ(match.reward_totals, (std::array<std::int64_t, 2>{35, 25}));

    DuelMatch local = fight_on(0);
    local.finish_round(0);
    EXPECT_EQ(local.reward_totals, (std::array<std::int64_t, 2>{0, 0})) << "one computer pays nothing";
}

TEST(DuelMatch, LeavingMidMatchCostsThirtyFivePercentOnce) {
    Cosmetics profile = memory_profile();
    profile.award_duel(100);
    EXPECT_EQ(profile.disconnect_penalty(), 35);
    // The first call used up what was at risk, so a repeated one costs nothing.
    EXPECT_EQ(profile.disconnect_penalty(), 0);
    profile.award_duel(20);
    // Finishing the duel takes the 20 out of risk, and leaving afterwards is free.
    profile.finish_duel();
    EXPECT_EQ(profile.disconnect_penalty(), 0);
}

TEST(DuelMatch, RotationNeverRepeatsAndCoversAllFourFirst) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        DuelMatch match;
        match.rng.seed(seed);
        match.current_map = 0;
        // Map 0 counts as already played in this cycle, to match `current_map`.
        match.map_cycle = {0};
        std::vector<int> seen{0};
        // Eleven rotations after the first map make twelve, three full rounds of the four maps, so
        // the joins between cycles are checked for repeats as well.
        for (int i = 0; i < 11; ++i) {
            match.rotate_map();
            seen.push_back(match.current_map);
        }
        EXPECT_EQ(std::set<int>(seen.begin(), seen.begin() + 4).size(), 4u) << seed;
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << seed;
    }
}

TEST(DuelMatch, RoundBreakRotatesAndHistoryStaysBounded) {
    DuelMatch match = fight_on(2);
    match.finish_round(0);
    for (int tick = 0; tick < 200 && match.screen == DuelScreen::round_over; ++tick)
        match.step(DuelMatch::TICK);
    EXPECT_NE(match.current_map, 2);
    EXPECT_EQ(match.round_number, 2);
    // Far more rounds than the history may hold, with an exact size expected: it fills up to the
    // limit and stays there.
    for (int i = 0; i < 400; ++i) match.begin_round();
    EXPECT_EQ(match.map_history.size(), DuelMatch::MAP_HISTORY_LIMIT);
}

TEST(DuelMatch, SelectMapWrapsIntoRange) {
    // With four maps, 6 wraps to 2 and -1 to 3, where a plain remainder would stay negative.
    const std::pair<int, int> cases[] = {{6, 2}, {-1, 3}, {3, 3}, {0, 0}};
    for (auto [given, expected] : cases) {
        DuelMatch match;
        // A leftover cycle, there to show that choosing a map by hand clears it.
        match.map_cycle = {1, 2};
        match.select_map(given);
        EXPECT_EQ(match.selected_map, expected);
        EXPECT_TRUE(match.map_cycle.empty());
    }
}

struct FeatureCase {
    const char* label;
    int map;
    Vec2 pos;
    double arena_time;
    double hp, max_hp, ability_cd;
    // Gets the fighter and the feature's cooldown after one call, since some features are known by
    // where the fighter ends up and others by hull or timers.
    bool (*holds)(const DuelPlayer& player, double cooldown);
};

// The bloom heals a flat 8: 50 becomes 58, 68 stops at a hull of 70, and 130 of 150 becomes 138,
// so the cap is the fighter's own hull and not 100. It also takes 1.5 seconds off the ability
// wait, 4 to 2.5.
TEST(DuelMatch, MapFeaturesActOnFighters) {
    const FeatureCase cases[] = {
        {"impulse pad",
         0,
         {250, 380},
         0,
         100,
         100,
         0,
         [](const DuelPlayer& p, double) { return p.pos.x > 250.0; }},
        {"tide current",
         1,
         {200, 185},
         2,
         100,
         100,
         0,
         [](const DuelPlayer& p, double) { return p.pos.x > 200.0; }},
        {"healing bloom",
         2,
         {640, 340},
         0,
         50,
         100,
         4,
         [](const DuelPlayer& p, double cd) { return p.hp == 58.0 && p.ability_cd == 2.5 && cd == 5.0; }},
        {"bloom caps at the hull",
         2,
         {640, 340},
         0,
         68,
         70,
         0,
         [](const DuelPlayer& p, double) { return p.hp == 70.0; }},
        {"big hull bloom",
         2,
         {640, 340},
         0,
         130,
         150,
         0,
         [](const DuelPlayer& p, double) { return p.hp == 138.0; }},
        {"rift link",
         3,
         {190, 235},
         0,
         100,
         100,
         0,
         [](const DuelPlayer& p, double cd) { return p.pos.x > 1000.0 && cd > 0.0; }},
    };
    for (const FeatureCase& c : cases) {
        DuelMatch match = fight_on(c.map);
        // Set after the match starts, as the tide row needs a moment other than zero.
        match.arena_time = c.arena_time;
        DuelPlayer& player = match.players[0];
        player.pos = c.pos;
        player.hp = c.hp;
        player.max_hp = c.max_hp;
        player.ability_cd = c.ability_cd;
        match.apply_map_feature(0, 0.1);
        EXPECT_TRUE(c.holds(match.players[0], match.feature_cooldowns[0])) << c.label;
    }
}

TEST(DuelMatch, BodiesStopAtTheFirstWallOfEveryMap) {
    for (int map = 0; map < ArenaMaps::COUNT; ++map) {
        DuelMatch match = fight_on(map);
        const Rect2 wall = ArenaMaps::WALLS[static_cast<std::size_t>(map)][0];
        // Starts 30 units left of the wall at half its height. The move is the wall's width plus
        // 70, so without a stop the body would end 40 units beyond the far side.
        const Vec2 start{wall.x - 30, wall.y + wall.h / 2};
        const Vec2 end = match.move_body(start, {wall.w + 70, 0});
        EXPECT_LT(end.x, wall.x - 14) << map;
    }
}

TEST(DuelMatch, MovingWallsPushFightersOut) {
    DuelMatch match = fight_on(0);
    // The gate is taken where it stands at time zero, and the fighter is put in its middle, the
    // deepest point to be pushed out from.
    const Rect2 gate = ArenaMaps::walls(0, 0.0)[6];
    match.players[0].pos = gate.center();
    match.apply_map_feature(0, DuelMatch::TICK);
    EXPECT_FALSE(match.blocked(match.players[0].pos));
}

}  // namespace
