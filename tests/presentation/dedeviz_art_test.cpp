// The mothership and its escorts as drawn: their colours and the white flash, the mothership's
// cube, core and turning arc, the escort's arrow along its heading, and both drawn where the
// caller says — also by the arena view.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "enemies/enemy_roster.hpp"
#include "presentation/dedeviz_art.hpp"
#include "presentation/hooks_fixture.hpp"

namespace {

constexpr double PI = std::numbers::pi;
constexpr Vec2 P{640, 380};
const Color MOTHERSHIP = Color::hex("9be6ff");
const Color ESCORT = Color::hex("8cffb1");
// The engaged core has a colour of its own, which must hold even while the body flashes white.
const Color ENGAGED_CORE = Color::hex("bcff9c");

// Records lie at {200, 600} but are drawn at P, so the samples around P also prove that the given
// point is used.
class DedevizDrawing : public HooksFixture {
protected:
    // The mothership is filed as a boss and its escort as a chaser; the archetype tells the two
    // drawings apart.
    static Enemy record(int archetype) {
        Enemy enemy;
        enemy.kind = archetype == EnemyRoster::HEXANEST ? EnemyKind::boss : EnemyKind::chaser;
        enemy.archetype = archetype;
        enemy.pos = {200, 600};  // away from the drawn point
        return enemy;
    }

    // The player's position is read when the drawing runs, so a test that cares about it must set
    // it before calling this.
    Picture drawing(const Enemy& enemy, double clock = 0) {
        Main& g = game();
        g.clock_time = clock;
        return drawn([&](Canvas& canvas) { DedevizArt::draw(canvas, enemy, P, g.ship.player, g.clock_time); });
    }
};

TEST_F(DedevizDrawing, ColoursByArchetypeAndWhiteWhileFlashing) {
    const struct {
        const char* label;
        int archetype;
        bool flashing;
        Color expected;
        Vec2 solid;  // a point of solid colour: the mothership's core, the escort's dot
    } cases[] = {
        {"mothership", EnemyRoster::HEXANEST, false, MOTHERSHIP, P},
        {"flashing mothership", EnemyRoster::HEXANEST, true, Main::WHITE, P},
        {"escort", EnemyRoster::SHARDLING, false, ESCORT, P + Vec2{3, 0}},
        {"flashing escort", EnemyRoster::SHARDLING, true, Main::WHITE, P + Vec2{3, 0}},
    };
    for (const auto& c : cases) {
        Enemy enemy = record(c.archetype);
        // With this heading the escort's dot lies 3 units to the right of P, the point listed in
        // the table.
        enemy.velocity = {80, 0};  // the escort heads right
        enemy.flash = c.flashing ? 0.1 : 0.0;
        EXPECT_TRUE(near(drawing(enemy), c.solid, c.expected, 12)) << c.label;
    }
}

TEST_F(DedevizDrawing, MothershipCubeCoreAndArc) {
    Enemy enemy = record(EnemyRoster::HEXANEST);
    const Picture passive = drawing(enemy);
    // The face is the body colour darkened by 85%, with the 6% halo laid over it, so the expected
    // value blends the two in that order.
    const Color fill = over(MOTHERSHIP.with_alpha(0.06f), MOTHERSHIP.darkened(0.85f));  // under the halo
    EXPECT_TRUE(near(passive, P + Vec2{14, -20}, fill, 12)) << "the cube's dark face";
    EXPECT_TRUE(lit(passive, P + Vec2{28, 0}, MOTHERSHIP)) << "the right edge of the outline";
    EXPECT_TRUE(lit(passive, P + Vec2{-20, -10.7}, MOTHERSHIP)) << "the edge to the upper left corner";
    EXPECT_TRUE(lit(passive, P + Vec2{0, 25}, MOTHERSHIP)) << "the edge to the bottom corner";
    const Color halo = over(MOTHERSHIP.with_alpha(0.06f));
    // At 40 units the sample is outside the cube, whose right edge is at 28, and inside the arc at
    // 43.
    EXPECT_TRUE(near(passive, P + Vec2{0, -40}, halo, 12)) << "halo between the cube and the arc";

    for (const double clock : {0.0, 5.0, 20.0}) {
        const Picture picture = drawing(enemy, clock);
        // The arc turns 0.2 radians per clock unit: 1 radian at clock 5 and 4 at clock 20. The two
        // samples are half a turn apart and move with it, so a fixed arc or a wrong rate would
        // fail at the later clocks.
        const double start = 0.2 * clock;
        const Vec2 on_arc = P + Vec2::from_angle(start + 0.7 * PI) * 43;
        const Vec2 in_gap = P + Vec2::from_angle(start + 1.7 * PI) * 43;
        EXPECT_FALSE(near(picture, on_arc, halo, 30)) << "the arc at clock " << clock;
        EXPECT_TRUE(near(picture, in_gap, halo, 12)) << "its gap at clock " << clock;
    }

    // The core breathes between radii 6.5 and 9.5.
    const Vec2 rim = P + Vec2{-9, 0};
    // The radius swings twice per 2 PI of clock, so PI / 4 and 3 PI / 4 are its two extremes. A
    // point 9 units out is covered at 9.5 and bare at 6.5.
    EXPECT_TRUE(near(drawing(enemy, PI / 4), rim, MOTHERSHIP, 16)) << "at its widest";
    EXPECT_FALSE(lit(drawing(enemy, 3 * PI / 4), rim, MOTHERSHIP)) << "at its narrowest";

    enemy.extra.set("engaged", true);
    EXPECT_TRUE(near(drawing(enemy), P, ENGAGED_CORE, 12)) << "engaged core";
    // The engaged mark is still set here, so both conditions hold at once and the core's colour
    // has to win over the flash.
    enemy.flash = 0.1;
    EXPECT_TRUE(near(drawing(enemy), P, ENGAGED_CORE, 12)) << "engaged core while the body flashes";
}

TEST_F(DedevizDrawing, EscortPointsAlongItsHeading) {
    const struct {
        const char* label;
        Vec2 velocity;
        Vec2 player;
        // For the two slow cases the heading runs from the drawn point to the player: from {640,
        // 380} to {100, 380} is straight left. Measured from the record's own position it would
        // slant, and the samples would miss. A speed of 2 still counts as standing.
        Vec2 heading;
    } cases[] = {
        {"moving down", {0, 60}, {100, 380}, {0, 1}},
        {"moving up-left", {-40, -40}, {1100, 380}, Vec2{-1, -1}.normalized()},
        {"still: towards the target", {}, {100, 380}, {-1, 0}},
        {"barely moving: towards the target", {2, 0}, {640, 150}, {0, -1}},
    };
    for (const auto& c : cases) {
        Enemy enemy = record(EnemyRoster::SHARDLING);
        enemy.velocity = c.velocity;
        game().ship.player = c.player;
        const Picture picture = drawing(enemy);
        const Color halo = over(ESCORT.with_alpha(0.08f));
        EXPECT_TRUE(lit(picture, P + c.heading * 12, ESCORT)) << c.label << ": the nose";
        EXPECT_TRUE(near(picture, P + c.heading * 3, ESCORT, 12)) << c.label << ": the dot";
        // The tail is cut in, so 11 units behind the centre there is halo and no body, while the
        // wing 8 back and 8 aside is lit.
        EXPECT_TRUE(near(picture, P - c.heading * 11, halo, 12)) << c.label << ": behind the notch";
        // The heading turned by a right angle; for a ship moving down, {0, 1}, it is {1, 0}.
        const Vec2 side{c.heading.y, -c.heading.x};
        EXPECT_TRUE(lit(picture, P - c.heading * 8 + side * 8, ESCORT)) << c.label << ": a wing";
    }
}

TEST_F(DedevizDrawing, DrawnAtTheGivenPointOnly) {
    for (const int archetype : {EnemyRoster::HEXANEST, EnemyRoster::SHARDLING}) {
        // The halos are the outermost part of both drawings, so the bounds of everything drawn
        // should be a square of that reach around P.
        const Rect2 ink = drawing(record(archetype)).ink_bounds({0, 0, 1280, 720}, 6);
        const double reach = archetype == EnemyRoster::HEXANEST ? 47 : 18;  // the halos
        EXPECT_NEAR(ink.x, P.x - reach, 2) << archetype;
        EXPECT_NEAR(ink.x + ink.w, P.x + reach, 2) << archetype;
        EXPECT_NEAR(ink.y, P.y - reach, 2) << archetype;
        EXPECT_NEAR(ink.y + ink.h, P.y + reach, 2) << archetype;
    }
}

TEST_F(DedevizDrawing, TheArenaDrawsTheMothershipAndItsEscorts) {
    for (const bool flashing : {false, true}) {
        Main& g = quiet_run();
        g.shake = 0;
        Enemy& mothership = g.spawn_enemy(EnemyKind::boss, {900, 300}, EnemyRoster::HEXANEST);
        mothership.flash = flashing ? 0.1 : 0.0;
        Enemy& escort = g.spawn_enemy(EnemyKind::chaser, {900, 500}, EnemyRoster::SHARDLING);
        escort.velocity = {};  // standing still, it points at the player
        escort.flash = flashing ? 0.1 : 0.0;
        // The dot sits 3 units along the heading, so the direction has to be worked out from where
        // the escort really stands in the arena.
        const Vec2 towards_player = (g.ship.player - escort.pos).normalized();
        const Picture picture = frame();
        EXPECT_TRUE(near(picture, {900, 300}, flashing ? Main::WHITE : MOTHERSHIP, 12)) << flashing;
        EXPECT_TRUE(near(picture, escort.pos + towards_player * 3, flashing ? Main::WHITE : ESCORT, 16))
            << flashing;
    }
}

}  // namespace
