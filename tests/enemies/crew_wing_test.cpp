// The wing in combat: formation and firing, contact and round damage, dodging, regrouping,
// cover and field repair, on a Nightmare run with Vex and Nyx deployed.

#include <gtest/gtest.h>

#include <cmath>

#include "core/run_fixture.hpp"
#include "enemies/crew.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"

namespace {

class CrewWing : public RunFixture {
protected:
    static constexpr Vec2 PLAYER{400, 380};

    void SetUp() override {
        RunFixture::SetUp();
        Main& g = game();
        // Money and level come before the recruiting, and the recruiting before the run is staged,
        // so that the run starts with both pilots in its wing: vex as unit 0 with a hull of 70,
        // nyx as unit 1 with 50.
        g.cosmetics->wallet = 20000;
        g.pilot->stats["xp"] = PilotRules::xp_at_level(10);
        ASSERT_TRUE(g.crew->rename("Test Crew"));
        ASSERT_TRUE(g.crew->recruit("vex"));
        ASSERT_TRUE(g.crew->recruit("nyx"));
        stage_room(1, "nightmare");
        open_arena();
        keep_ship_alive();
        g.world.bullets.clear();
        g.ship.player = PLAYER;
    }
    Crew& crew() { return *game().crew; }
    // Refers straight into the run's loadout, so a set() here changes what the next tick reads.
    // Nothing is checked on the way: the wing state has to exist and i has to be 0 or 1.
    Value& unit(std::size_t i) { return (*game().run.run_loadout.get("crew_state")->as_array())[i]; }
    double hp(std::size_t i) { return unit(i).get("hp")->as_float(); }
    Vec2 pos(std::size_t i) { return unit(i).get("pos")->as_vec2(); }
    // The first unit on its formation slot, so that only the case's danger moves it.
    void first_on_its_slot() { unit(0).set("pos", PLAYER + Crew::SLOT_OFFSET); }
};

TEST_F(CrewWing, UnitsFollowTheShipAndFireWingRounds) {
    const Vec2 start = pos(0);
    crew().tick(0.1);
    EXPECT_NE(pos(0), start);
    EXPECT_GT(unit(0).get("velocity")->as_vec2().length(), 0.0);

    // Rounds from the first tick are dropped, so the count below belongs to the second one.
    game().world.bullets.clear();
    game().spawn_enemy(EnemyKind::chaser, pos(0) + Vec2{220, 0});
    crew().tick(0.1);
    ASSERT_EQ(game().world.bullets.size(), 2u);
    for (const Bullet& round : game().world.bullets) {
        EXPECT_TRUE(round.friendly && round.crew);
        EXPECT_LE(round.damage, 9.0);
    }
}

TEST_F(CrewWing, ContactAndHostileRoundsHitTheUnitInsteadOfTheShip) {
    Main& g = game();
    // The ship stands far off and without its protection, so an unchanged hull means that the
    // contact went to the unit.
    g.ship.player = {1000, 380};
    g.ship.invulnerable = 0;
    const double ship_hull = g.ship.hull;
    g.spawn_enemy(EnemyKind::chaser, pos(0) + Vec2{10, 0});
    g.update_enemies(1.0 / 60.0);
    EXPECT_LT(hp(0), 70.0);
    EXPECT_EQ(g.ship.hull, ship_hull);
    EXPECT_TRUE(crew().contact_target.empty()) << "the stand-in ends with the enemy's turn";

    g.world.enemies.clear();
    // Any guard left from the contact above would swallow the round.
    unit(1).set("guard", 0.0);
    // At 380 units a second the round moves about 6.3 in this step, from 8 units left of the
    // unit's centre to well within its body.
    Bullet& round = g.add_bullet(pos(1) - Vec2{8, 0}, {1, 0}, false, 10.0, 380.0);
    round.old = round.pos;
    g.update_bullets(1.0 / 60.0);
    // Room 1 on Nightmare: 10 x 1.35.
    EXPECT_DOUBLE_EQ(hp(1), 50.0 - 13.5);
}

TEST_F(CrewWing, GuardAndDowning) {
    Value& vex = unit(0);
    crew().damage_unit(vex, 10);
    crew().damage_unit(vex, 10);
    EXPECT_DOUBLE_EQ(hp(0), 60.0) << "a burst within the guard costs only the first hit";
    EXPECT_DOUBLE_EQ(vex.get("guard")->as_float(), Crew::GUARD_SECONDS);

    // Without clearing the guard, the huge hit would be ignored like the second one above.
    vex.set("guard", 0.0);
    crew().damage_unit(vex, 10000);
    crew().tick(0.1);
    // Even ten more seconds do not bring a downed unit back, and it keeps its place in the list,
    // so indices stay valid.
    crew().tick(10.0);
    EXPECT_EQ(hp(0), 0.0);
    EXPECT_EQ(game().run.run_loadout.get("crew_state")->as_array()->size(), 2u);
}

TEST_F(CrewWing, DangerSteering) {
    first_on_its_slot();
    Main& g = game();
    const Vec2 at = pos(0);
    const struct {
        const char* label;
        Vec2 from, direction;
        bool friendly;
        bool dodges;
    } rounds[] = {
        {"closing hostile round", at - Vec2{120, 0}, {1, 0}, false, true},
        {"receding hostile round", at + Vec2{40, 0}, {1, 0}, false, false},
        {"closing friendly round", at - Vec2{120, 0}, {1, 0}, true, false},
    };
    for (const auto& c : rounds) {
        g.world.bullets.clear();
        g.add_bullet(c.from, c.direction, c.friendly, 10, 380);
        // Only a round that is both hostile and coming closer may cause steering; the other two
        // rows change one of these each.
        EXPECT_EQ(crew().danger_steering(unit(0), 0).length() > 0.0, c.dodges) << c.label;
    }
    g.world.bullets.clear();
    // The unit stands exactly at the disk's centre, where the direction away from it has no
    // length, and it still has to pick a way out before the delay ends.
    g.world.hazards.push_back(Hazard{.kind = HazardKind::disk, .pos = at, .radius = 60, .delay = 0.4});
    EXPECT_GT(crew().danger_steering(unit(0), 0).length(), 0.0) << "arming disk hazard";
}

TEST_F(CrewWing, AClosingRoundIsDodged) {
    first_on_its_slot();
    Main& g = game();
    const Vec2 start = pos(0);
    // The round needs about 0.32 seconds for the 120 units to the unit. It flies along x, so the
    // dodge shows as movement in y.
    Bullet& round = g.add_bullet(start - Vec2{120, 0}, {1, 0}, false, 10, 380);
    round.old = round.pos;
    for (int i = 0; i < 35; ++i) {
        crew().tick(TICK);
        g.update_bullets(TICK);
    }
    EXPECT_GT(std::abs(pos(0).y - start.y), 20.0);
    EXPECT_EQ(hp(0), 70.0);
}

TEST_F(CrewWing, StanceAndRange) {
    Main& g = game();
    first_on_its_slot();
    g.spawn_enemy(EnemyKind::chaser, pos(0) + Vec2{40, 0});
    const double before = pos(0).x;
    crew().tick(0.1);
    EXPECT_LT(pos(0).x, before) << "backs away from a chaser 40 off";

    g.world.enemies.clear();
    unit(0).set("pos", Vec2{400, 250});
    // 20 of 70 is about 29 % of the hull, low enough to start the retreat. The later 30 is about
    // 43 %, still under the 65 % (45.5) at which it ends.
    unit(0).set("hp", 20.0);
    g.spawn_enemy(EnemyKind::gunner, Vec2{800, 250});
    const double far = pos(0).distance_to(g.world.enemies[0].pos);
    crew().tick(0.1);
    EXPECT_TRUE(unit(0).get("retreating")->as_bool());
    EXPECT_GT(pos(0).distance_to(g.world.enemies[0].pos), far - 1.0) << "a retreating unit does not close in";
    unit(0).set("hp", 30.0);
    crew().tick(0.1);
    EXPECT_TRUE(unit(0).get("retreating")->as_bool()) << "the stance holds until 65 %";

    g.world.enemies.clear();
    unit(0).set("hp", 70.0);
    unit(0).set("pos", PLAYER + Vec2{500, 0});
    const double away = pos(0).distance_to(PLAYER);
    crew().tick(0.1);
    EXPECT_LT(pos(0).distance_to(PLAYER), away);
}

TEST_F(CrewWing, CoverBlocksTheShotAndIsWalkedRound) {
    Main& g = game();
    first_on_its_slot();
    g.world.walls.push_back(Rect2{pos(0).x + 60, pos(0).y - 80, 30, 160});
    g.spawn_enemy(EnemyKind::gunner, pos(0) + Vec2{200, 0});
    // The second unit is downed, as it might have a clear line past the wall and fire.
    unit(1).set("hp", 0.0);
    crew().tick(0.1);
    EXPECT_TRUE(g.world.bullets.empty());

    g.world.enemies.clear();
    unit(0).set("pos", Vec2{300, 380});
    // The wall stands across the straight way from the unit at x = 300 to the ship at 560, so
    // following the ship means going round an end of it.
    g.world.walls = {Rect2{340, 300, 40, 160}};
    g.ship.player = {560, 380};
    for (int i = 0; i < 300; ++i) {
        crew().tick(TICK);
        // The unit's centre has to stay its own radius away from the wall on every tick; the one
        // unit taken off allows it to touch.
        ASSERT_FALSE(g.world.walls[0].grown(Crew::UNIT_RADIUS - 1).contains(pos(0))) << i;
    }
    EXPECT_GT(pos(0).x, 380.0);
}

TEST_F(CrewWing, FieldRepairInAQuietRoom) {
    Value& vex = unit(0);
    vex.set("pos", PLAYER + Crew::SLOT_OFFSET);
    vex.set("hp", 40.0);
    // With no delay left, the living enemy is the only thing that holds the repair back in the
    // first tick.
    vex.set("repair_delay", 0.0);
    game().spawn_enemy(EnemyKind::gunner, Vec2{1100, 600});
    crew().tick(1.0);
    EXPECT_EQ(hp(0), 40.0) << "no repair while an enemy lives";
    game().world.enemies.clear();
    crew().tick(1.0);
    EXPECT_GT(hp(0), 40.0);
    EXPECT_LE(hp(0), 70.0);
}

}  // namespace
