// The boss bars of the HUD: the width shared by n bosses, one row per health bar with the bar
// being drained in orange, the name below, and nothing without a boss.

#include <cmath>

#include "presentation/boss_art.hpp"
#include "hooks_fixture.hpp"

namespace {

const Color WAITING = Color::hex("b795f0");
const Color TRACK = Color::hex("283544");
// Top edge of the first row of bars. Rows follow every 8 px, which is why the tests sample at TOP
// + 2, + 10 and + 18.
constexpr double TOP = 141;

class HookBossBars : public HooksFixture {
protected:
    // Draws the world as it is at the call, so bosses have to be spawned and changed beforehand.
    Picture bars() {
        Main& g = game();
        return drawn(
            [&](Canvas& canvas) { BossArt::draw_hud(canvas, g.kit, g.world, g.native_touch_layout()); });
    }
    // The lengths of the runs of orange along a row of pixels.
    static std::vector<int> orange_runs(const Picture& picture, int y) {
        std::vector<int> runs;
        int length = 0;
        for (int x = 0; x < 1280; ++x) {
            if (near(picture, {static_cast<double>(x), static_cast<double>(y)}, Main::ORANGE, 40)) {
                ++length;
            } else if (length > 0) {
                runs.push_back(length);
                length = 0;
            }
        }
        // A run that reaches the right edge has no other pixel after it to close it, so it is
        // stored here.
        if (length > 0) runs.push_back(length);
        return runs;
    }
};

TEST_F(HookBossBars, BossesShareTheRowAtTheirWidth) {
    const struct {
        int bosses;
        // The widths fit 1000 / n - 14 with a cap of 500: two bosses get 500 - 14 = 486, while a
        // single one would get 986 and is held at 500.
        double width;
    } cases[] = {{1, 500}, {2, 486}, {3, 1000.0 / 3 - 14}, {4, 236}, {5, 186}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(BossArt::bar_width(c.bosses), c.width) << c.bosses;
        Main& g = quiet_run();
        for (int i = 0; i < c.bosses; ++i) g.spawn_enemy(EnemyKind::boss, {300.0 + 150 * i, 400});
        const Picture picture = bars();
        // A freshly spawned boss has its first bar full, so each orange run is as long as the
        // whole bar, and the gap of 14 keeps neighbours apart.
        const std::vector<int> runs = orange_runs(picture, static_cast<int>(TOP) + 2);
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(c.bosses)) << c.bosses << " sets of full first bars";
        // Widths such as 319.33 do not end on whole pixels, hence the tolerance.
        for (const int run : runs) EXPECT_NEAR(run, c.width, 1.5) << c.bosses;
        // Each bar is counted with a gap of 14, and the last gap is given back by the + 14. Two
        // bosses: (1280 - 500 * 2 + 14) / 2 = 147, which leaves 147 on the right as well.
        const double left = (1280 - (c.width + 14) * c.bosses + 14) / 2;
        EXPECT_TRUE(near(picture, {std::ceil(left) + 1, TOP + 2}, Main::ORANGE, 40))
            << "centred: " << c.bosses;
        EXPECT_TRUE(blank(picture, {0, TOP, std::floor(left) - 1, 6})) << c.bosses;
    }
}

TEST_F(HookBossBars, TheDrainedBarIsOrangeAndTheNameSitsBelow) {
    Main& g = quiet_run();
    Enemy& boss = g.spawn_enemy(EnemyKind::boss, {640, 400});
    // With three bars, two thirds of the health means the first is gone and the second still full.
    // The phase is set by hand to match, as nothing but the drawing runs here.
    boss.hp = boss.max_hp * 2 / 3;
    boss.extra.set("boss_phase", 1);
    const Picture picture = bars();
    const double x = 640;
    EXPECT_TRUE(near(picture, {x, TOP + 2}, TRACK, 12)) << "the first bar is spent: track only";
    EXPECT_TRUE(near(picture, {x, TOP + 10}, Main::ORANGE, 12)) << "the bar being drained";
    EXPECT_TRUE(near(picture, {x, TOP + 18}, WAITING, 12)) << "the bar still waiting";
    const Rect2 label = picture.ink_bounds({390, TOP + 24, 500, 30});
    EXPECT_GT(label.w, 100) << "the name and phase below the bars";
    // The three rows end at TOP + 24, the baseline lies 17 below that, and 4 px are left for
    // letters reaching under it.
    EXPECT_LE(label.y + label.h, TOP + 8 * 3 + 17 + 4) << "on the baseline 17 below the last row";
}

TEST_F(HookBossBars, NoBossNoBars) {
    Main& g = quiet_run();
    // An ordinary enemy is present, so the empty picture shows that the kind matters and not just
    // an empty list.
    g.spawn_enemy(EnemyKind::gunner, {640, 400});
    EXPECT_TRUE(blank(bars(), {0, 0, 1280, 720}));
}

}  // namespace
