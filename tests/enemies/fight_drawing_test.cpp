// What the player sees of an attack before it lands: the aim line of a telegraph, the
// warning of a hazard before it arms, and the ring of a boss's phase break.

#include <gtest/gtest.h>

#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "presentation/screens_fixture.hpp"

namespace {
const Color WARNING = Color::hex("ffa558");
const Color BREAK_RING = Color::hex("b795f0");

class FightDrawing : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        Main& g = game();
        g.start_run(74192);
        g.run.run_loadout.set("map_origin", Value(0));
        g.run.run_loadout.set("repeat_map", Value(true));
    }
    // Whether a pixel near `at` (within 3 px) is close to the colour.
    static bool shows(const art_canvas::Picture& picture, Vec2 at, Color color, int tolerance = 60) {
        // Searches a 7 by 7 square and stops at the first match, so a line drawn a pixel or two
        // off still counts. The tests pass world positions straight in, which relies on the frame
        // showing one world unit per pixel without an offset.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                if (art_canvas::Picture::distance(picture.at(x, y), color.to_rgba32()) < tolerance)
                    return true;
            }
        return false;
    }
};

TEST_F(FightDrawing, ALancerShowsItsAimThenItsBeamsWarningBeforeAnyDamage) {
    Main& g = game();
    // Empties the room so that nothing else can be drawn over the sampled points.
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.arena_movers.clear();
    g.world.hazards.clear();
    g.run.wave_wait = 999.0;
    // Ship and lancer share the height 380, so the aim runs level for 600 units and {600, 380} is
    // its midpoint.
    g.ship.player = {300, 380};
    g.ship.invulnerable = 0.0;
    Enemy& lancer = g.spawn_enemy(EnemyKind::charger, {900, 380}, 19);
    const RecordId id = lancer.id;
    // Makes the attack due, so that a single movement step begins the cast.
    lancer.timer = 0.0;
    g.roster->movement(g.enemy_turn(), lancer, 1.0 / 60, {-1, 0}, 600);
    ASSERT_EQ(g.world.find_enemy(id)->attack_name, "beam");
    const art_canvas::Picture aiming = frame();
    const Vec2 on_line{600, 380};
    EXPECT_FALSE(shows(aiming, on_line, WARNING, 30)) << "no hazard yet, only the faint aim line";
    // Compares the line with the ground 20 pixels above it, since the aim line is too faint to be
    // matched by colour.
    EXPECT_GT(art_canvas::Picture::distance(aiming.at(600, 380), aiming.at(600, 360)), 30)
        << "the aim line shows";

    // Gives the cast up to one second and stops as soon as it ends, which is when the beam becomes
    // a hazard. The lancer is looked up by id on each step.
    for (int i = 0; i < 60 && g.world.find_enemy(id)->cast > 0; ++i)
        g.roster->movement(g.enemy_turn(), *g.world.find_enemy(id), 1.0 / 60, {-1, 0}, 600);
    ASSERT_EQ(g.world.hazards.size(), 1u);
    const double hull = g.ship.hull;
    for (int i = 0; i < 30; ++i)
        EnemyRoster::update_hazards(g.world.hazards, g.ship.player, 1.0 / 60);  // the warning outlasts these
    EXPECT_EQ(g.ship.hull, hull);
    const art_canvas::Picture warned = frame();
    EXPECT_TRUE(shows(warned, on_line, WARNING)) << "the beam's warning line lies on the aim";
    save_last_frame("lancer_warning");
}

TEST_F(FightDrawing, APhaseBreakRingsTheBoss) {
    Main& g = game();
    g.run.room = 6;
    g.make_room();
    Enemy& boss = g.world.enemies.front();
    // Without a shield the blow goes straight to the hull. Even 1e9 damage must leave the boss
    // alive in its phase break.
    boss.shield = 0.0;
    g.damage_enemy(boss, 1e9);
    // Asserted first, because the ring is looked for while this break is still running.
    ASSERT_GT(boss.extra.get("boss_transition")->as_float(), 0.0);
    const art_canvas::Picture shown = frame();
    EXPECT_TRUE(shows(shown, boss.pos + Vec2{0, boss.radius + 18}, BREAK_RING));
    EXPECT_NE(g.banner.find("PHASE 2 / BREAK AWAY"), std::string::npos);
    save_last_frame("boss_break");
}
}  // namespace
