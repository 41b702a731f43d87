// The drawing pass read back from the headless display: what each state paints, what the
// shake moves, the damage flash, and the HUD's conditional parts.

#include <algorithm>
#include <string>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "presentation/ui_font.hpp"
#include "screens_fixture.hpp"

namespace {
using art_canvas::Picture;

constexpr Rect2 ARENA_INSIDE{200, 200, 800, 380};
constexpr Rect2 HUD_TOP{0, 0, 1280, 100};
// Below the arena's bezel, which shakes with the arena by up to 7.8 px.
constexpr Rect2 HUD_FOOTER{0, 660, 1280, 60};

class ScreenDrawing : public ScreensFixture {
protected:
    // A run with nothing that animates on its own, so two frames differ only by what a test
    // changes between them.
    Main& still_run() {
        Main& g = game();
        g.start_run(74192);
        g.world.enemies.clear();
        g.world.wave_spawn_queue.clear();
        g.ship.invulnerable = 0;
        g.banner_time = 0;
        return g;
    }
    static Color over(Color color, Color background) {
        const float a = color.a;
        return {color.r * a + background.r * (1 - a), color.g * a + background.g * (1 - a),
                color.b * a + background.b * (1 - a), 1};
    }
    // The largest colour distance between two frames over a region.
    static int largest_difference(const Picture& a, const Picture& b, const Rect2& region) {
        int largest = 0;
        for (int y = static_cast<int>(region.y); y < region.y + region.h; ++y)
            for (int x = static_cast<int>(region.x); x < region.x + region.w; ++x)
                largest = std::max(largest, Picture::distance(a.at(x, y), b.at(x, y)));
        return largest;
    }
    static bool near(std::uint32_t seen, Color expected, int tolerance = 12) {
        return Picture::distance(seen, expected.to_rgba32()) <= tolerance;
    }
};

TEST_F(ScreenDrawing, TheDuelStatePaintsNothingAtAll) {
    Main& g = still_run();
    g.state = Screen::duel;
    const Color clear = Color::hex("ff00ff");
    const Picture picture = frame(clear);
    for (const Vec2 p : {Vec2{5, 5}, Vec2{640, 380}, Vec2{100, 24}, Vec2{1270, 710}})
        EXPECT_TRUE(near(picture.at(static_cast<int>(p.x), static_cast<int>(p.y)), clear))
            << p.x << "," << p.y;
}

TEST_F(ScreenDrawing, ShakeMovesTheArenaButNeverTheHud) {
    Main& g = still_run();
    g.shake = 12;
    const auto frame_at = [&](double clock) {
        g.clock_time = clock;
        return frame();
    };
    const Picture a = frame_at(10.0), b = frame_at(10.3);
    EXPECT_GT(largest_difference(a, b, ARENA_INSIDE), 30) << "the default shake option moves the arena";
    // The mask around the arena shakes too; its soft edge may differ by a shade.
    EXPECT_LE(largest_difference(a, b, HUD_TOP), 3);
    EXPECT_LE(largest_difference(a, b, HUD_FOOTER), 3);
    ASSERT_TRUE(g.prefs);
    g.prefs->set_value("shake", 0);
    EXPECT_EQ(largest_difference(frame_at(10.0), frame_at(10.3), ARENA_INSIDE), 0)
        << "shake off keeps the arena still";
}

TEST_F(ScreenDrawing, DamageFlashTintsTheHudToo) {
    Main& g = still_run();
    const Picture plain = frame();
    g.hit_flash = 0.18;
    const Picture flashed = frame();
    constexpr float OPACITY = 0.18f * 0.45f;
    for (const Vec2 p : {Vec2{300, 20}, Vec2{640, 380}, Vec2{600, 680}}) {
        const std::uint32_t before = plain.at(static_cast<int>(p.x), static_cast<int>(p.y));
        const Color base{(before >> 24) / 255.0f, ((before >> 16) & 0xff) / 255.0f,
                         ((before >> 8) & 0xff) / 255.0f, 1};
        const Color expected = over(Color{1, 0.2f, 0.1f, OPACITY}, base);
        EXPECT_TRUE(near(flashed.at(static_cast<int>(p.x), static_cast<int>(p.y)), expected, 9))
            << p.x << "," << p.y;
    }
}

TEST_F(ScreenDrawing, OnlyDamagedEnemiesBelowBossesShowTheSmallHealthBar) {
    struct Case {
        const char* label;
        EnemyKind kind;
        bool damaged;
        bool bar;
    };
    const Case cases[] = {{"full chaser", EnemyKind::chaser, false, false},
                          {"damaged chaser", EnemyKind::chaser, true, true},
                          {"damaged gunner", EnemyKind::gunner, true, true},
                          {"damaged boss", EnemyKind::boss, true, false}};
    const Vec2 at{640, 380};
    for (const Case& c : cases) {
        Main& g = still_run();
        g.world.walls.clear();
        Enemy& enemy = g.spawn_enemy(c.kind, at);
        enemy.shield = enemy.armor = 0;
        enemy.radius = 17;
        if (c.damaged) enemy.hp = enemy.max_hp * 0.75;
        const Picture picture = frame();
        // The filled part of the bar, 40 by 3 at the enemy's position + (-20, -31).
        bool orange = false;
        for (int y = 348; y < 352; ++y) orange = orange || near(picture.at(628, y), Main::ORANGE, 30);
        EXPECT_EQ(orange, c.bar) << c.label;
    }
}

TEST_F(ScreenDrawing, SavedUpgradesPlateCallsOnlyWhileUpgradesWaitInPlay) {
    struct Case {
        const char* state;
        int pending;
        bool plate;
    };
    const Case cases[] = {
        {"playing", 0, false}, {"playing", 1, true}, {"playing", 3, true}, {"paused", 2, false}};
    for (const Case& c : cases) {
        Main& g = still_run();
        g.run.pending_upgrades = c.pending;
        g.state = *screen_named(c.state);
        g.clock_time = 0.3;  // red leads
        const Picture picture = frame();
        // The first light bar runs from the plate's corner + (9, 5), 4 high.
        const std::uint32_t bar = picture.at(1034 + 30, 48 + 7);
        const int red = static_cast<int>(bar >> 24), blue = static_cast<int>((bar >> 8) & 0xff);
        EXPECT_EQ(red > 200 && blue < 140, c.plate) << c.state << " with " << c.pending;
    }
}

// The banner is fitted to its band, but a text far too long for it stays at 9 px and runs on.
TEST_F(ScreenDrawing, ALongBannerShrinksNoSmallerThanNinePixels) {
    Main& g = still_run();
    Canvas& measuring = art_canvas::display().begin_frame(art_canvas::BACKGROUND);
    std::string text = "WAVE";
    while (UiFont::width(measuring, text, 18) < 2140) text += " / WAVE";
    const double width_at_nine = UiFont::width(measuring, text, 9);
    art_canvas::display().end_frame();
    g.show_banner(text, 3);
    const Picture picture = frame();
    // The banner's top is 585 in an uncleared room; its text sits on the baseline 25 below.
    const Rect2 band{0, 600, 1280, 14};
    int ink_right = -1;
    for (int y = static_cast<int>(band.y); y < band.y + band.h; ++y)
        for (int x = 0; x < 1280; ++x)
            if (near(picture.at(x, y), Main::CYAN, 90)) ink_right = std::max(ink_right, x);
    const double left = (1280 - 960) / 2.0;
    EXPECT_NEAR(ink_right, left + width_at_nine, 16);
}
}  // namespace
