// The boss's body: colour by variant unless flashing, corners, arms and arm tips by variant, a
// spin that quickens with the phase and runs backwards for odd variants, the inner arc, the
// core's mark, and the body drawn where the caller says — also by the arena view.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "enemies/boss_encounter.hpp"
#include "presentation/boss_art.hpp"
#include "presentation/hooks_fixture.hpp"

namespace {

constexpr double PI = std::numbers::pi;
// At 60 units the 0.62 R ring lies 37.2 from the centre, which leaves room to tell arms, inner arc
// and edges apart by single samples.
constexpr double R = 60;  // a large body keeps the sampled shapes many pixels wide
constexpr Vec2 P{640, 380};

enum class Tip { arrowhead, crossbar, dot };

// Neighbouring variants sit a sixteenth of the colour wheel apart, starting at 0.06. Variant 15
// reaches 0.9975, so for 0 to 15 the wrap at 1 never comes into play.
Color hue_of(int variant) {
    return Color::from_hsv(static_cast<float>(std::fmod(0.06 + variant / 16.0, 1.0)), 0.58f, 1.0f);
}

// Of the sixteen variants, three end in arrowheads, four in crossbars and the other nine in dots.
Tip tip_of(int variant) {
    if (variant == 2 || variant == 7 || variant == 15) return Tip::arrowhead;
    if (variant == 1 || variant == 3 || variant == 8 || variant == 13) return Tip::crossbar;
    return Tip::dot;
}

// The rate is 0.14 radians per clock unit in phase 0 and 0.24 in phase 2. Variant 1 in phase 1 at
// clock 3 has turned 3 * 0.19 = 0.57 the other way, so the result is -0.57.
double spin_of(double clock, int variant, int phase) {
    const double spin = clock * (0.14 + 0.05 * phase);
    return variant % 2 ? -spin : spin;
}

double arm_angle(int variant, int arm, double spin) {
    const int arms = 2 + variant % 4;
    return arm * 2 * PI / arms - spin + 0.2 * variant;
}

// The smallest turn between two angles.
double apart(double a, double b) { return std::abs(std::remainder(a - b, 2 * PI)); }

// Records are parked far from P while the drawing call receives P, so a body drawn from the
// record's own position would miss the sampled points.
class BossBodyDrawing : public HooksFixture {
protected:
    static Enemy boss(int variant, std::optional<int> phase = 0) {
        Enemy enemy;
        enemy.kind = EnemyKind::boss;
        enemy.boss_variant = variant;
        enemy.radius = R;
        enemy.pos = {200, 600};  // away from the drawn point
        enemy.hp = enemy.max_hp = 4000;
        BossEncounter::configure(enemy);
        // The phase is written after configure so that the test's choice stands. An empty optional
        // removes the key, which exercises the drawing's fallback for a record without one.
        if (phase)
            enemy.extra.set("boss_phase", *phase);
        else
            enemy.extra.erase("boss_phase");
        return enemy;
    }

    Picture body(const Enemy& enemy, double clock = 0, Color flash = Main::WHITE) {
        return drawn([&](Canvas& canvas) { BossArt::draw_body(canvas, enemy, P, flash, clock); });
    }

    static Vec2 at(double angle, double radius) { return P + Vec2::from_angle(angle) * radius; }
    // The faint disc around the body shows as 8% of the body colour over the backdrop; samples
    // just outside the polygon are compared with it.
    static Color halo(Color color) { return over(color.with_alpha(0.08f)); }
};

TEST_F(BossBodyDrawing, ColourFollowsTheVariantUnlessFlashing) {
    const Color flash = Color::hex("ff40c0");
    for (int variant = 0; variant < 16; ++variant) {
        Enemy enemy = boss(variant);
        const Picture steady = body(enemy);
        EXPECT_TRUE(near(steady, P, hue_of(variant).darkened(0.25f), 12))
            << "inner disc, variant " << variant;
        // At clock 0 the spin is 0, so arm 0 is found from the variant's tilt alone, at 37.2 units
        // from the centre.
        EXPECT_TRUE(lit(steady, at(arm_angle(variant, 0, 0), 0.62 * R), hue_of(variant))) << variant;
        // A flash time above zero switches the body to the colour passed by the caller. The steady
        // picture above also received a flash colour, white, and must not show it.
        enemy.flash = 0.1;
        const Picture flashing = body(enemy, 0, flash);
        EXPECT_TRUE(near(flashing, P, flash.darkened(0.25f), 12)) << "flash colour, variant " << variant;
        EXPECT_TRUE(lit(flashing, at(arm_angle(variant, 0, 0), 0.62 * R), flash)) << variant;
    }
}

TEST_F(BossBodyDrawing, CornersAndArmsTurnWithTheSpin) {
    // Together the rows cover arm counts 2 to 5 and corner counts 4 to 8, with both spin
    // directions and the three phases. Variant 7, for instance, has 5 arms and 6 corners and turns
    // backwards.
    const struct {
        int variant;
        std::optional<int> phase;  // none: a record without `boss_phase` spins as phase 0
        double clock;
    } cases[] = {{0, 0, 0.0},
                 {1, 1, 3.0},
                 {4, 2, 3.0},
                 {7, 2, 5.0},
                 {8, 1, 2.0},
                 {10, 0, 7.0},
                 {11, std::nullopt, 4.0},
                 {12, 2, 1.5},
                 {14, 1, 6.0},
                 {15, 0, 9.0}};
    for (const auto& c : cases) {
        const Color color = hue_of(c.variant);
        const double spin = spin_of(c.clock, c.variant, c.phase.value_or(0));
        const Picture picture = body(boss(c.variant, c.phase), c.clock);
        const int arms = 2 + c.variant % 4;
        // Within 0.15 radians, about 9 units at the rim, an arm's stroke could light a sample by
        // itself, so corners and edge middles that close are skipped.
        const auto near_arm = [&](double angle) {
            for (int k = 0; k < arms; ++k)
                if (apart(angle, arm_angle(c.variant, k, spin)) < 0.15) return true;
            return false;
        };
        // Inside the polygon and outside the inner arc only the arms are lit.
        int lit_runs = 0;
        // The sweep counts dark-to-lit changes. Starting from a sample just before angle 0 keeps
        // an arm lying across 0, as in variant 0 at clock 0, from being counted twice: it counts
        // once, when the sweep enters it near the full turn.
        bool was_lit = lit(picture, at(-0.001, 0.62 * R), color);
        // A quarter of a degree is about 0.16 units at this radius, much finer than a pixel, so no
        // arm is stepped over.
        for (int i = 0; i < 1440; ++i) {
            const bool now = lit(picture, at(i * 2 * PI / 1440, 0.62 * R), color);
            if (now && !was_lit) ++lit_runs;
            was_lit = now;
        }
        EXPECT_EQ(lit_runs, arms) << "variant " << c.variant;
        for (int k = 0; k < arms; ++k)
            EXPECT_TRUE(lit(picture, at(arm_angle(c.variant, k, spin), 0.62 * R), color))
                << "arm " << k << " of variant " << c.variant;
        const int corners = 4 + c.variant % 5;
        for (int j = 0; j < corners; ++j) {
            const double corner = spin + j * 2 * PI / corners, middle = corner + PI / corners;
            if (!near_arm(corner)) {
                EXPECT_TRUE(lit(picture, at(corner, R - 1), color)) << "corner " << j << " of " << c.variant;
            }
            if (!near_arm(middle)) {
                // The middle of a side is R * cos(PI / corners) from the centre: 42.4 for a
                // square. Three units further out only the halo should remain, which shows that
                // the side is straight and not a circle through the corners.
                EXPECT_TRUE(near(picture, at(middle, R * std::cos(PI / corners) + 3), halo(color), 16))
                    << "outside edge " << j << " of variant " << c.variant;
            }
        }
    }
}

TEST_F(BossBodyDrawing, ArmTipsByVariant) {
    for (int variant = 0; variant < 16; ++variant) {
        // The clock that turns arm 0 onto +x, so the tip's pixels line up with the grid.
        const double clock = (variant % 2 ? -1 : 1) * 0.2 * variant / 0.14;
        // The tilt and the spin cancel. Variant 3 gets clock -0.6 / 0.14; its backward spin makes
        // that +0.6, and arm 0 lands at -0.6 + 0.6 = 0.
        const Picture picture = body(boss(variant), clock);
        const Color color = hue_of(variant);
        // Three probes separate the tips: one far out on the axis, one 7 units to the side, and
        // one just off the axis where a bare arm or an arrowhead's point is too thin.
        const bool arrowhead = lit(picture, P + Vec2{R + 8, 0}, color);
        const bool crossbar = lit(picture, P + Vec2{R + 4, -7}, color);
        const bool wide = lit(picture, P + Vec2{R + 3, 2}, color);
        const Tip tip = tip_of(variant);
        EXPECT_EQ(arrowhead, tip == Tip::arrowhead) << "variant " << variant;
        EXPECT_EQ(crossbar, tip == Tip::crossbar) << "variant " << variant;
        EXPECT_EQ(wide, tip != Tip::arrowhead)
            << "a dot or a crossbar, wider than the arm: variant " << variant;
        EXPECT_TRUE(near(picture, P + Vec2{R + 14, 0}, background(), 8))
            << "nothing past the tip: " << variant;
    }
}

TEST_F(BossBodyDrawing, InnerArcStartsAtTheSpinAndCoresCarryAMark) {
    const struct {
        const char* label;
        int fragment;
        double clock;
    } cases[] = {{"whole boss", 0, 0.0}, {"alpha core", 1, 4.0}, {"beta core", 2, 8.0}};
    for (const auto& c : cases) {
        Enemy enemy = boss(12, 2);
        enemy.extra.set("boss_fragment", c.fragment);
        const Color color = hue_of(12);
        const double spin = spin_of(c.clock, 12, 2);
        const Picture picture = body(enemy, c.clock);
        // The arc spans three quarters of a turn from the spin angle, so 0.75 PI is its middle and
        // 1.75 PI the middle of the opening, both far from the ends.
        EXPECT_TRUE(lit(picture, at(spin + 0.75 * PI, 0.45 * R), color)) << c.label << ": the arc";
        EXPECT_TRUE(near(picture, at(spin + 1.75 * PI, 0.45 * R), color.darkened(0.82f), 16))
            << c.label << ": the last quarter is open";
        const Color mark = seen(picture, P + Vec2{0, 0.37 * R});
        // The body hue has saturation 0.58, so its weakest channel is at most 0.42. Requiring 0.55
        // in the weakest channel therefore accepts a whitish mark and rejects the body colour.
        const bool marked = std::min({mark.r, mark.g, mark.b}) > 0.55f;
        EXPECT_EQ(marked, c.fragment > 0) << c.label;
    }
}

TEST_F(BossBodyDrawing, DrawnAtTheGivenPointOnly) {
    const Picture picture = body(boss(2));  // arrowheads reach farthest, r + 10
    const Rect2 ink = picture.ink_bounds({0, 0, 1280, 720}, 8);
    // The 11 is the arrowheads' reach of 10 plus one unit for softened edges.
    EXPECT_GE(ink.x, P.x - R - 11);
    EXPECT_LE(ink.x + ink.w, P.x + R + 11);
    EXPECT_GE(ink.y, P.y - R - 11);
    EXPECT_LE(ink.y + ink.h, P.y + R + 11);
    EXPECT_GT(ink.w, 2 * R) << "the halo spans the body";
}

TEST_F(BossBodyDrawing, TheArenaDrawsBossesInTheirColourOrTheFlash) {
    for (const bool flashing : {false, true}) {
        Main& g = quiet_run();
        g.shake = 0;
        Enemy& enemy = g.spawn_enemy(EnemyKind::boss, {900, 300});
        enemy.velocity = {};  // no sway
        enemy.flash = flashing ? 0.1 : 0.0;
        // Spawning settles the variant, so the expected hue is read back from the enemy instead of
        // being assumed.
        const Color expected = flashing ? Main::WHITE : hue_of(enemy.boss_variant);
        const Picture picture = frame();
        EXPECT_TRUE(near(picture, {900, 300}, expected.darkened(0.25f), 12)) << "flashing " << flashing;
    }
}

}  // namespace
