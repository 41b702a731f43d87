/*
 * Checks that rounds are tested along the whole path they cover in a tick, so fast shots cannot
 * jump over enemies, the ship or cover. The geometry tests call the static functions, which give
 * contacts as fractions of the path from 0 to 1. The Sweep tests then put enemies and walls around
 * the line y = 380, add a round and run update_bullets: contacts are taken in order along the
 * path, which is cut short where the round's life or the arena ends. The last tests check what
 * add_bullet and shoot_player put into a new round.
 */
#include <algorithm>
#include <vector>

#include "presentation/round_colors.hpp"
#include "progression/cosmetics.hpp"
#include "run_fixture.hpp"
#include "world/aim_assist.hpp"
#include "world/projectile_sweep.hpp"
#include "world/upgrades.hpp"

namespace {
using Kind = SweepContact::Kind;

class Sweep : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        stage_room(1);
        open_arena();
        game().ship.player = {150, 380};
        game().ship.invulnerable = 0.0;
    }

    Enemy& enemy_at(Vec2 pos, double hull = 100.0) {
        Enemy& enemy = game().spawn_enemy(EnemyKind::chaser, pos);
        enemy.hp = enemy.max_hp = hull;
        enemy.shield = enemy.armor = 0.0;
        return enemy;
    }

    // Gives -1 for an enemy that is gone, a value none of the checks expect, so a lost enemy fails
    // the comparison instead of dereferencing null.
    double hp_of(RecordId id) {
        const Enemy* enemy = game().world.find_enemy(id);
        return enemy ? enemy->hp : -1.0;
    }

    Bullet& shot(Vec2 from, double speed, double power = 10.0, Vec2 direction = {1, 0}) {
        return game().add_bullet(from, direction, true, power, speed);
    }
};

std::vector<double> times(const std::vector<SweepContact>& list) {
    std::vector<double> out;
    for (const SweepContact& c : list) out.push_back(c.t);
    return out;
}
}  // namespace

TEST(ProjectileSweepGeometry, ArenaIntervalClipsTheCentreLine) {
    const Rect2 arena{70, 120, 1140, 520};
    struct Case {
        const char* label;
        Vec2 a, b;
        Vec2 expected;
    };
    // The result is the part of the path inside the arena, as start and end fractions, or {-1, -1}
    // for none. The right edge is at 70 + 1140 = 1210, so a path from 1110 to 1310 leaves at 0.5;
    // the edges themselves belong to the arena.
    const Case cases[] = {
        {"inside", {100, 200}, {200, 200}, {0, 1}},
        {"leaves on the right", {1110, 200}, {1310, 200}, {0, 0.5}},
        {"enters from the left", {20, 200}, {120, 200}, {0.5, 1}},
        {"wholly outside", {0, 50}, {60, 50}, {-1, -1}},
        {"still on the edge counts as inside", {70, 200}, {70, 300}, {0, 1}},
        {"still beyond the edge", {60, 200}, {60, 300}, {-1, -1}},
        {"corner to corner lies inside", {70, 120}, {1210, 640}, {0, 1}},
        {"standing still inside", {300, 300}, {300, 300}, {0, 1}},
        {"ends past the bottom corner", {1200, 630}, {1220, 650}, {0, 0.5}},
    };
    for (const Case& c : cases) {
        const Vec2 got = ProjectileSweep::arena_interval(c.a, c.b, arena);
        EXPECT_NEAR(got.x, c.expected.x, 1e-12) << c.label;
        EXPECT_NEAR(got.y, c.expected.y, 1e-12) << c.label;
    }
}

TEST(ProjectileSweepGeometry, CircleGivesTheEntryFraction) {
    struct Case {
        const char* label;
        Vec2 a, b, centre;
        double radius;
        double t;
    };
    // A circle at 15 with radius 5 begins at 10, so a path from 0 to 20 enters at 0.5 and one from
    // 0 to 10 touches at 1.0, which still counts. A path that runs tangent to the rim does not
    // count as contact.
    const Case cases[] = {
        {"starts inside", {0, 0}, {10, 0}, {1, 0}, 5, 0.0},
        {"enters halfway", {0, 0}, {20, 0}, {15, 0}, 5, 0.5},
        {"ends on the rim", {0, 0}, {10, 0}, {15, 0}, 5, 1.0},
        {"grazes", {0, 0}, {20, 0}, {10, 5}, 5, -1.0},
        {"misses", {0, 0}, {20, 0}, {10, 9}, 5, -1.0},
        {"falls short", {0, 0}, {5, 0}, {15, 0}, 5, -1.0},
        {"does not move", {0, 0}, {0, 0}, {15, 0}, 5, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ProjectileSweep::circle(c.a, c.b, c.centre, c.radius), c.t, 1e-12) << c.label;
}

TEST(ProjectileSweepGeometry, EdgeCrossingFindsTheNearestFace) {
    const Rect2 box{100, 100, 50, 50};
    // The left face at 100 lies 50 along a path of 200, hence 0.25. The normal points out of the
    // box, against the incoming path, which is what a bounce needs.
    const auto left = ProjectileSweep::edge_crossing({50, 125}, {250, 125}, box);
    ASSERT_TRUE(left);
    EXPECT_DOUBLE_EQ(left->t, 0.25);
    EXPECT_EQ(left->normal, (Vec2{-1, 0}));
    const auto top = ProjectileSweep::edge_crossing({125, 0}, {125, 200}, box);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->normal, (Vec2{0, -1}));
    EXPECT_TRUE(ProjectileSweep::edge_crossing({50, 125}, {100, 125}, box)) << "a touching end point crosses";
    EXPECT_FALSE(ProjectileSweep::edge_crossing({50, 100}, {250, 100}, box))
        << "along an edge crosses nothing";
    EXPECT_FALSE(ProjectileSweep::edge_crossing({125, 125}, {125, 125}, box))
        << "zero length crosses nothing";
}

TEST(ProjectileSweepGeometry, SightIsBlockedByCoverBetweenOrAroundThePoints) {
    const std::vector<Rect2> cover = {{100, 100, 50, 50}};
    EXPECT_TRUE(AimAssist::blocked({50, 125}, {200, 125}, cover));
    EXPECT_TRUE(AimAssist::blocked({125, 125}, {125, 125}, cover)) << "a point inside is blocked";
    EXPECT_TRUE(AimAssist::blocked({100, 100}, {0, 0}, cover)) << "the top-left corner is inside";
    EXPECT_FALSE(AimAssist::blocked({150, 160}, {300, 160}, cover));
    EXPECT_FALSE(AimAssist::blocked({50, 100}, {90, 100}, cover));
    EXPECT_FALSE(AimAssist::blocked({50, 200}, {200, 200}, {}));
}

// Sorting with a tolerance is no strict ordering, so the result used to depend on the input
// order. Every order of the same contacts must now give the same sequence.
TEST(ProjectileSweepGeometry, ContactOrderIsTheSameWhateverTheInputOrder) {
    // Two groups have times within 0.00002 of each other. In both the wall moves ahead of the
    // enemies and the rest stay in time order: the wall at 0.700018 passes the enemies at 0.7 and
    // 0.700009, while 0.1 stays in front.
    std::vector<SweepContact> contacts = {
        {0.5, Kind::Enemy, 1, -1, {}},         {0.500004, Kind::Wall, 0, -1, {-1, 0}},
        {0.500008, Kind::Enemy, 2, -1, {}},    {0.1, Kind::Enemy, 3, -1, {}},
        {0.700000, Kind::Enemy, 4, -1, {}},    {0.700009, Kind::Enemy, 5, -1, {}},
        {0.700018, Kind::Wall, 0, -1, {0, 1}},
    };
    // next_permutation runs through every order only when it starts from the sorted one; seven
    // different times give 7! = 5040 orders. The copy in the loop keeps the sort from disturbing
    // the permutation.
    std::sort(contacts.begin(), contacts.end(),
              [](const SweepContact& a, const SweepContact& b) { return a.t < b.t; });
    std::vector<double> expected;
    bool first = true;
    do {
        std::vector<SweepContact> list = contacts;
        ProjectileSweep::order(list);
        if (first) {
            expected = times(list);
            first = false;
        }
        ASSERT_EQ(times(list), expected);
    } while (std::next_permutation(contacts.begin(), contacts.end(),
                                   [](const SweepContact& a, const SweepContact& b) { return a.t < b.t; }));
    const std::vector<double> walls_first = {0.1, 0.500004, 0.5, 0.500008, 0.700018, 0.7, 0.700009};
    EXPECT_EQ(expected, walls_first) << "inside a run of near-equal contacts the wall comes first";
}

TEST_F(Sweep, AShotThatCannotPierceHitsOnlyTheNearerOfTwoEnemies) {
    // The enemies are added in both orders, so the result cannot come from their place in the
    // list. One tick covers 12000 / 60 = 200 units, from 300 to 500, and reaches the rims of both.
    for (const bool far_first : {false, true}) {
        game().world.enemies.clear();
        const Vec2 near_pos{400, 380}, far_pos{500, 380};
        const RecordId a = enemy_at(far_first ? far_pos : near_pos).id;
        const RecordId b = enemy_at(far_first ? near_pos : far_pos).id;
        const RecordId near_id = far_first ? b : a, far_id = far_first ? a : b;
        shot({300, 380}, 12000);
        game().update_bullets(TICK);
        EXPECT_EQ(hp_of(near_id), 90.0) << far_first;
        EXPECT_EQ(hp_of(far_id), 100.0) << far_first;
        EXPECT_TRUE(game().world.bullets.empty());
    }
}

TEST_F(Sweep, CoverAbsorbsWhatLiesBehindIt) {
    game().world.walls = {{450, 300, 40, 160}};
    const RecordId in_front = enemy_at({420, 380}).id;
    shot({300, 380}, 12000);
    game().update_bullets(TICK);
    EXPECT_EQ(hp_of(in_front), 90.0);
    game().world.enemies.clear();
    const RecordId behind = enemy_at({560, 380}).id;
    shot({300, 380}, 12000);
    game().update_bullets(TICK);
    EXPECT_EQ(hp_of(behind), 100.0);
    EXPECT_TRUE(game().world.bullets.empty());
}

TEST_F(Sweep, APiercingShotHitsBothEnemiesInOneTickThenStopsAtCover) {
    game().world.walls = {{650, 300, 40, 160}};
    const RecordId a = enemy_at({400, 380}).id;
    const RecordId b = enemy_at({500, 380}).id;
    const RecordId c = enemy_at({760, 380}).id;
    shot({300, 380}, 30000).pierce = 2;
    game().update_bullets(TICK);
    EXPECT_EQ(hp_of(a), 90.0);
    EXPECT_EQ(hp_of(b), 90.0);
    EXPECT_EQ(hp_of(c), 100.0);
    EXPECT_TRUE(game().world.bullets.empty());
}

TEST_F(Sweep, APiercingShotNeverHitsTheSameEnemyTwice) {
    Enemy& big = enemy_at({600, 380});
    big.radius = 200.0;
    const RecordId id = big.id;
    // The round moves 1 unit per tick and starts inside the circle, so it overlaps the enemy in
    // all five ticks. It has to remember whom it has hit, or its pierce would be spent on the same
    // enemy again.
    shot({450, 380}, 60).pierce = 1;
    for (int i = 0; i < 5; ++i) game().update_bullets(TICK);
    EXPECT_EQ(hp_of(id), 90.0);
}

TEST_F(Sweep, HostileRoundsHitTheShipBeforeCoverBehindItButNotThroughCover) {
    Main& g = game();
    g.world.walls = {{100, 300, 20, 160}};
    g.add_bullet({400, 380}, {-1, 0}, false, 10.0, 18000);
    g.update_bullets(TICK);
    EXPECT_DOUBLE_EQ(g.ship.hull, 90.0);
    // The first hit started the grace time. Without this reset the unchanged hull would prove the
    // grace and not the cover.
    g.ship.invulnerable = 0.0;
    g.world.walls = {{250, 300, 20, 160}};
    g.add_bullet({400, 380}, {-1, 0}, false, 10.0, 18000);
    g.update_bullets(TICK);
    EXPECT_DOUBLE_EQ(g.ship.hull, 90.0);
    EXPECT_TRUE(g.world.bullets.empty());
}

TEST_F(Sweep, ABouncingShotSurvivesCoverAndFliesBack) {
    struct Case {
        const char* label;
        Vec2 from;
        double speed;
        Rect2 cover;
    };
    const Case cases[] = {
        {"mid-arena", {400, 380}, 6000, {480, 300, 40, 160}},
        {"just before the arena edge", {1150, 380}, 6000, {1190, 300, 10, 160}},
    };
    for (const Case& c : cases) {
        Main& g = game();
        g.world.bullets.clear();
        g.world.walls = {c.cover};
        shot(c.from, c.speed).bounce = 1;
        g.update_bullets(TICK);
        ASSERT_EQ(g.world.bullets.size(), 1u) << c.label;
        EXPECT_LT(g.world.bullets[0].vel.x, 0.0) << c.label;
        EXPECT_EQ(g.world.bullets[0].bounce, 0) << c.label;
        // A bounce puts the round back where the tick began, with vel.x turned round and one
        // bounce less. The round thus does not end the tick inside the cover or beyond the arena
        // edge at 1210, which the second path of 1150 to 1250 would pass.
        EXPECT_EQ(g.world.bullets[0].pos, c.from) << c.label;
    }
}

// A round whose life ends inside a tick hits what one long tick and ten short ones agree on.
TEST_F(Sweep, ARoundRunningOutMidTickHitsTheSameAsInSmallTicks) {
    struct Case {
        const char* label;
        bool friendly;
        Vec2 from;
        Vec2 direction;
        double life;
        double target_distance;
        double dealt;
    };
    // The round covers 100 units in 0.1 s. A life of 0.08 stops it after 80, short of a target 120
    // away but far enough for one at 60. From x = 1150 the arena edge cuts the path after 60, and
    // the target at 40 is still hit.
    const Case cases[] = {
        {"friendly at the arena edge", true, {1150, 380}, {1, 0}, 2.8, 40, 10},
        {"hostile at the arena edge", false, {1150, 380}, {1, 0}, 2.8, 40, 10},
        {"friendly mid-arena", true, {500, 380}, {1, 0}, 0.08, 60, 10},
        {"hostile mid-arena", false, {500, 380}, {1, 0}, 0.08, 60, 10},
        {"friendly beyond the live path", true, {500, 380}, {1, 0}, 0.08, 120, 0},
        {"hostile beyond the live path", false, {500, 380}, {1, 0}, 0.08, 120, 0},
    };
    for (const Case& c : cases) {
        double dealt[2] = {};
        for (const int ticks : {1, 10}) {
            // Each run is staged anew, as the damage is read as the loss from a full hull and
            // earlier enemies would stand in the path.
            Main& g = stage_room(1);
            open_arena();
            g.ship.invulnerable = 0.0;
            g.ship.player = c.friendly ? Vec2{150, 380} : c.from + c.direction * c.target_distance;
            RecordId target = 0;
            if (c.friendly) target = enemy_at(c.from + c.direction * c.target_distance).id;
            Bullet& b = g.add_bullet(c.from, c.direction, c.friendly, 10.0, 1000);
            b.life = c.life;
            for (int i = 0; i < ticks; ++i) g.update_bullets(0.1 / ticks);
            dealt[ticks == 10] = c.friendly ? 100.0 - hp_of(target) : g.ship.max_hull - g.ship.hull;
        }
        EXPECT_EQ(dealt[0], c.dealt) << c.label;
        EXPECT_EQ(dealt[1], c.dealt) << c.label;
    }
}

TEST_F(Sweep, LifeDecidesWhatTheLastTickReaches) {
    const RecordId overlapping = enemy_at({500, 380}).id;
    shot({500, 380}, 1000).life = 0.0;
    game().update_bullets(TICK);
    EXPECT_EQ(hp_of(overlapping), 100.0) << "a round with no life hits nothing";
    EXPECT_TRUE(game().world.bullets.empty());

    game().world.enemies.clear();
    // The path ends at 500 + 1000 x 0.08 = 580, and the circles touch when their centres are 21
    // apart, which is at 601 - 21 = 580. An enemy at 602 would be missed.
    const RecordId at_the_end = enemy_at({601, 380}).id;
    shot({500, 380}, 1000).life = 0.08;
    game().update_bullets(0.1);
    EXPECT_EQ(hp_of(at_the_end), 90.0) << "a contact exactly at the end of the live path counts";

    game().world.enemies.clear();
    const RecordId a = enemy_at({540, 380}).id;
    const RecordId b = enemy_at({700, 380}).id;
    Bullet& piercing = shot({500, 380}, 1000);
    piercing.life = 0.08;
    piercing.pierce = 3;
    game().update_bullets(0.1);
    EXPECT_EQ(hp_of(a), 90.0);
    EXPECT_EQ(hp_of(b), 100.0);
    EXPECT_TRUE(game().world.bullets.empty());
}

TEST_F(Sweep, ARocketExplodesWhereItsLifeEndsAndBlastsWhatItMissed) {
    // The rocket ends at 430 + 80 = 510, level with the enemy and 40 to its side: too far for a
    // direct hit, but inside the splash of 60. The blast deals 0.4 of the round's 10, leaving 96.
    const RecordId beside = enemy_at({510, 420}).id;
    Bullet& rocket = shot({430, 380}, 1000);
    rocket.rocket = true;
    rocket.splash = 60.0;
    rocket.life = 0.08;
    game().update_bullets(0.1);
    EXPECT_TRUE(game().world.bullets.empty());
    EXPECT_NEAR(hp_of(beside), 96.0, 1e-9);
    const Value* hit = game().world.find_enemy(beside)->extra.get("rocket_hit");
    EXPECT_TRUE(hit && hit->as_bool());
}

TEST_F(Sweep, ADirectRocketHitAlsoTakesTheBlastAndCoverShieldsOthers) {
    game().world.walls = {{560, 300, 20, 160}};
    const RecordId struck = enemy_at({500, 380}).id;
    const RecordId sheltered = enemy_at({600, 380}).id;
    Bullet& rocket = shot({400, 380}, 6000);
    rocket.rocket = true;
    rocket.splash = 120.0;
    game().update_bullets(TICK);
    // 10 from the direct hit and 4 from the blast: the struck enemy is not left out of the
    // explosion.
    EXPECT_NEAR(hp_of(struck), 86.0, 1e-9);
    EXPECT_EQ(hp_of(sheltered), 100.0);
}

TEST_F(Sweep, VeryFastShotsStillHitAndStop) {
    const RecordId ahead = enemy_at({470, 380}, 10.0).id;
    shot({300, 380}, 12000, 18.0);
    game().update_bullets(TICK);
    EXPECT_EQ(game().world.find_enemy(ahead), nullptr) << "defeated within one tick";
    EXPECT_EQ(game().run.kills, 1);

    game().world.walls = {{400, 300, 40, 160}};
    const RecordId behind = enemy_at({470, 380}).id;
    shot({300, 380}, 12000);
    game().update_bullets(TICK);
    EXPECT_EQ(hp_of(behind), 100.0);
}

// Death clears every round while the tick is walking them: the walk must stop, never touch
// an index that no longer exists, and never act on a finished run.
TEST_F(Sweep, AHitThatKillsTheShipEndsTheTickSafely) {
    Main& g = game();
    g.ship.hull = 5.0;
    // Several hostile rounds are under way, and a single hit of 10 is more than the hull of 5, so
    // the list is cleared while others are still waiting to be moved.
    for (int i = 0; i < 6; ++i) g.add_bullet({200.0 + 10.0 * i, 380}, {-1, 0}, false, 10.0, 3000);
    shot({600, 380}, 600);
    g.update_bullets(TICK);
    EXPECT_EQ(g.state, Screen::dead);
    EXPECT_TRUE(g.world.bullets.empty());
    EXPECT_EQ(g.ship.hull, 0.0);
}

TEST_F(Sweep, NewRoundsTakeTheRigAndTheDifficulty) {
    Main& g = game();
    // A chance of 1.0 makes the roll certain, so the test needs no fixed random numbers. Speed 500
    // becomes 600, a fifth more, and the radius grows from 4 to 4.8; hostile rounds get none of
    // this and keep 300 and 6.
    g.run.rig_mods.set("crit", Value(1.0));
    g.apply_upgrade(Upgrades::RAIL_ACCELERATOR);
    g.apply_upgrade(Upgrades::PLASMA_CALIBER);
    const Bullet critical = g.add_bullet({600, 380}, {1, 0}, true, 20.0, 500.0);
    EXPECT_TRUE(critical.critical);
    EXPECT_DOUBLE_EQ(critical.damage, 35.0);
    EXPECT_NEAR(critical.vel.x, 600.0, 1e-9);
    EXPECT_NEAR(critical.radius, 4.8, 1e-12);
    const Bullet hostile = g.add_bullet({600, 380}, {1, 0}, false, 20.0, 300.0);
    EXPECT_FALSE(hostile.critical);
    EXPECT_DOUBLE_EQ(hostile.vel.x, 300.0);
    EXPECT_DOUBLE_EQ(hostile.radius, 6.0);
    // A new run drops the upgrades, so the ship's round is back at its standard 740, while
    // nightmare speeds hostile rounds up by 15 percent: 300 x 1.15 = 345.
    stage_room(1, "nightmare");
    EXPECT_NEAR(game().add_bullet({600, 380}, {1, 0}, false, 20.0, 300.0).vel.x, 345.0, 1e-9);
    EXPECT_DOUBLE_EQ(game().add_bullet({600, 380}, {1, 0}, true, 20.0).vel.x, 740.0);
}

TEST_F(Sweep, NoCriticalRollWithoutAChance) {
    Main& g = game();
    // An unchanged state shows that no random number was drawn. A wasted draw per shot would shift
    // everything later in a seeded run.
    const std::uint64_t before = g.rng.state();
    g.add_bullet({600, 380}, {1, 0}, true, 20.0);
    g.add_bullet({600, 380}, {1, 0}, false, 20.0);
    EXPECT_EQ(g.rng.state(), before);
}

TEST_F(Sweep, ColourRulesKeepStylesApartFromAmmunition) {
    Main& g = game();
    g.shoot_player();
    ASSERT_FALSE(g.world.bullets.empty());
    const Bullet own = g.world.bullets.back();
    EXPECT_EQ(own.tint, "ff4949") << "the standard ammunition's colour";
    EXPECT_EQ(RoundColors::color(own, *g.cosmetics), Color::hex("ff4949"));
    EXPECT_TRUE(RoundColors::styled(own));
    EXPECT_EQ(RoundColors::style_color(own, *g.cosmetics, nullptr), Color::hex(g.cosmetics->bullet_color()));
    EXPECT_DOUBLE_EQ(own.damage, 18.0);
    EXPECT_DOUBLE_EQ(own.radius, 4.0);
    const Bullet hostile = g.add_bullet({600, 380}, {1, 0}, false, 20.0);
    EXPECT_EQ(RoundColors::color(hostile, *g.cosmetics), Main::ORANGE);
    // Copies of the same round, each changed in one point, show that being a rocket or having a
    // source entry is enough to lose the style.
    Bullet rocket = own;
    rocket.rocket = true;
    EXPECT_FALSE(RoundColors::styled(rocket));
    Bullet marked = own;
    marked.extra.set("source", Value("drone"));
    EXPECT_FALSE(RoundColors::styled(marked));
}

TEST_F(Sweep, EveryWeaponFiresItsPattern) {
    struct Case {
        const char* weapon;
        std::size_t bullets;
        double speed;
        double life;
        int pierce;
        bool rail;
    };
    // Life limits reach: scatter flies 650 x 0.55 = 357.5 units, twinfang 800 x 0.9 = 720. The
    // loops call shoot_player back to back without a tick between, so the call itself does not
    // wait for a cooldown.
    const Case cases[] = {
        {"sidearm", 1, 740, 2.8, 0, false}, {"scatter", 6, 650, 0.55, 0, false},
        {"rail", 1, 1200, 2.8, 2, true},    {"carbine", 1, 850, 2.8, 0, false},
        {"viper", 1, 900, 2.8, 0, false},   {"twinfang", 2, 800, 0.9, 0, false},
        {"lance", 1, 1100, 2.8, 1, true},
    };
    Main& g = game();
    for (const Case& c : cases) {
        g.run.run_weapon = c.weapon;
        g.world.bullets.clear();
        g.shoot_player();
        ASSERT_EQ(g.world.bullets.size(), c.bullets) << c.weapon;
        for (const Bullet& b : g.world.bullets) {
            EXPECT_NEAR(b.vel.length(), c.speed, 1e-9) << c.weapon;
            EXPECT_DOUBLE_EQ(b.life, c.life) << c.weapon;
            EXPECT_EQ(b.pierce, c.pierce) << c.weapon;
            EXPECT_EQ(b.rail, c.rail) << c.weapon;
            EXPECT_EQ(b.launch_origin, g.ship.player) << c.weapon;
        }
    }
    g.ship.piercing = true;
    for (const Case& c : cases) {
        g.run.run_weapon = c.weapon;
        g.world.bullets.clear();
        g.shoot_player();
        for (const Bullet& b : g.world.bullets)
            EXPECT_EQ(b.pierce, c.pierce + 1) << c.weapon << " with Piercing";
    }
    g.ship.piercing = false;
    g.ship.split_shot = true;
    g.run.run_weapon = "sidearm";
    g.world.bullets.clear();
    g.shoot_player();
    ASSERT_EQ(g.world.bullets.size(), 3u);
    // Split shot makes three rounds out of one, and this one carries 18 x 0.65 = 11.7.
    EXPECT_DOUBLE_EQ(g.world.bullets[1].damage, 18.0 * 0.65);
}
