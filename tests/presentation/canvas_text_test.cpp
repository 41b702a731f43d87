// The game object's canvas primitives, drawn on a headless display.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main.hpp"
#include "headless_canvas.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// Each test gets a blank headless canvas and a fresh game object at the root of a scene tree.
// Tests draw first, call finish, and then read pixels.
class CanvasText : public HeadlessCanvas {
protected:
    void SetUp() override {
        HeadlessCanvas::SetUp();
        // A user argument keeps the profile in memory, so nothing touches progress files.
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        // Main is built after the arguments are in place, so start-up code that reads them already
        // sees the test switch.
        tree.set_root(std::make_unique<Main>(GameServices{}));
        game().mouse_position = {-100, -100};  // off every button
    }

    // The tree owns the object; the cast holds because SetUp makes a Main the root.
    Main& game() { return static_cast<Main&>(*tree.root()); }
    // Sum of channels that counts as a glyph on the dark plates these tests draw.
    static constexpr float INKED = 1.2f;

    SceneTree tree;

private:
    // The strings stand before argv because members are initialised in declaration order and argv
    // keeps pointers into their buffers.
    std::string program = "vesk_tests", switch_name = "--unit-test";
    std::vector<char*> argv{program.data(), switch_name.data()};
};

TEST_F(CanvasText, PanelsAndButtonsReachThePixels) {
    Main& g = game();
    // The pointer lies inside the second button, which spans 500 to 700 by 200 to 250, and outside
    // the first, so one frame shows both states.
    g.mouse_position = {690, 240};
    g.kit.panel(canvas(), {100, 100, 300, 120}, Color::hex("050a10"));
    g.kit.button(canvas(), {500, 100, 200, 50}, "LAUNCH");
    g.kit.button(canvas(), {500, 200, 200, 50}, "HOVERED");
    finish();

    const Color metal = UiTheme::resolve_surface({100, 100, 300, 120}, Color::hex("050a10"));
    EXPECT_LOOKS_LIKE(pixel(250, 160), metal);
    const Color idle = UiTheme::RAISED.lerp(Main::CYAN, 0.04f);
    EXPECT_LOOKS_LIKE(pixel(530, 125), idle);
    // Nine units in from the left edge lies the accent mark, laid over the plate at 35% when idle
    // and 90% when hovered.
    EXPECT_LOOKS_LIKE(pixel(509, 125), over(Main::CYAN.with_alpha(0.35f), idle));
    const Color hovered = UiTheme::RAISED.lerp(Main::CYAN, 0.12f).lightened(0.05f);
    EXPECT_LOOKS_LIKE(pixel(530, 225), hovered);
    EXPECT_LOOKS_LIKE(pixel(509, 225), over(Main::CYAN.with_alpha(0.9f), hovered));

    // The search starts 12 units inside the button so that the accent mark is not taken for part
    // of the label.
    const Extent label = bright_columns(512, 688, 108, 142, INKED);
    ASSERT_GE(label.left, 0) << "the label is drawn";
    EXPECT_NEAR((label.left + label.right) / 2.0, 600, 3) << "centred on the button";
    EXPECT_NEAR(label.right - label.left, UiFont::width(canvas(), "LAUNCH", 16), 4) << "drawn at 16";
}

TEST_F(CanvasText, TxtGroupsNumbersUnlessAskedNotTo) {
    Main& g = game();
    g.kit.txt(canvas(), "12345", {100, 400}, 48, Main::WHITE);
    g.kit.txt(canvas(), "12345", {100, 500}, 48, Main::WHITE, false);
    finish();
    const Extent grouped = bright_columns(90, 600, 350, 410, INKED);
    const Extent plain = bright_columns(90, 600, 450, 510, INKED);
    ASSERT_GE(grouped.left, 0);
    ASSERT_GE(plain.left, 0);
    // Both lines share digits and size, so their drawn extents should differ by one comma. The
    // assertion that the comma is wider than 4 keeps the tolerance of 2.5 from hiding a missing
    // one.
    const double comma = UiFont::width(canvas(), "12,345", 48) - UiFont::width(canvas(), "12345", 48);
    ASSERT_GT(comma, 4);
    EXPECT_NEAR((grouped.right - grouped.left) - (plain.right - plain.left), comma, 2.5);
}

TEST_F(CanvasText, CenteredTextIsCentredOnTheCanvas) {
    game().kit.centered(canvas(), "SECTOR 2000 CLEARED", 300, 24, Main::WHITE);
    finish();
    const Extent line = bright_columns(0, 1280, 270, 306, INKED);
    ASSERT_GE(line.left, 0);
    // The width is measured with the comma because centred text groups its digits too; measuring
    // the raw string would shift both expected ends.
    const double width = UiFont::width(canvas(), "SECTOR 2,000 CLEARED", 24);
    EXPECT_NEAR(line.left, (1280 - width) / 2, 3);
    EXPECT_NEAR(line.right, (1280 + width) / 2, 3);
}

TEST_F(CanvasText, ThePlayCardIsAlwaysTheCyanPrimaryCard) {
    Main& g = game();
    // Orange is passed on purpose: the play card must ignore it, while the shop card below tints
    // its plate with the same accent.
    g.kit.home_action(canvas(), HomeHub::rect(HomeHub::Id::play_card), "PLAY", "ENDLESS RUN", Main::ORANGE);
    g.kit.home_action(canvas(), {700, 497, 270, 58}, "SHOP", "", Main::ORANGE);
    finish();
    EXPECT_LOOKS_LIKE(pixel(580, 540), Main::CYAN);
    // Reports whether the box holds a pixel whose channels sum to less than 0.8. The card is
    // bright cyan, so such a pixel must be ink; the right and bottom limits are excluded.
    const auto dark = [&](int left, int right, int top, int bottom) {
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (pixel(x, y).r + pixel(x, y).g + pixel(x, y).b < 0.8f) return true;
        return false;
    };
    EXPECT_TRUE(dark(338, 420, 507, 526)) << "label in ink above its baseline at 525";
    EXPECT_TRUE(dark(338, 420, 536, 545)) << "detail in ink above its baseline at 544";
    EXPECT_FALSE(dark(338, 560, 546, 552)) << "nothing in ink below the detail";
    EXPECT_LOOKS_LIKE(pixel(960, 540), UiTheme::RAISED.lerp(Main::ORANGE, 0.04f));
}

TEST_F(CanvasText, BandIsConsoleMetalUnderAHeaderCap) {
    CommandUi::band(canvas(), game().kit, {100, 300, 400, 120}, "SECTOR 1234");
    finish();
    EXPECT_LOOKS_LIKE(pixel(300, 390), UiTheme::resolve_surface({100, 300, 400, 120}, UiTheme::SURFACE));
    EXPECT_LOOKS_LIKE(pixel(480, 312), UiTheme::RAISED);
    // The left limit of 113 allows one unit of softened edge before the title's start at 114.
    EXPECT_GE(bright_columns(110, 490, 305, 323, INKED).left, 113) << "the title starts at left + 14";
}

TEST_F(CanvasText, BackdropVeilsTheWholeCanvasAndDrawsTheArc) {
    CommandUi::backdrop(canvas(), *game().space_backdrop, *game().star_map);
    finish();
    EXPECT_FALSE(looks_like(pixel(1279, 719), BLACK)) << "the veil covers the corner";
    // The 2-wide arc crosses y = 365 at x = 231; its anti-aliased core is the brightest column.
    const Color beside = pixel(240, 365);
    Color core = beside;
    for (int x = 228; x < 235; ++x)
        if (pixel(x, 365).g > core.g) core = pixel(x, 365);
    EXPECT_LOOKS_LIKE(core, over(UiTheme::RAISED.with_alpha(0.9f), beside));
}

TEST_F(CanvasText, TextColourFollowsTheScreen) {
    Main& g = game();
    struct Case {
        const char* state;
        Color color;
        int size;
        Color drawn;
    };
    // Size and screen decide together: cyan at 30 turns into the plain text colour on menu-like
    // screens but stays cyan in play and in a duel, and at 27 it stays cyan even on the menu.
    // Muted text takes the theme's shade on both screens tried.
    const Case cases[] = {
        {"menu", Main::MUTED, 18, UiTheme::MUTED}, {"playing", Main::MUTED, 18, UiTheme::MUTED},
        {"playing", Main::CYAN, 30, Main::CYAN},   {"duel", Main::CYAN, 30, Main::CYAN},
        {"menu", Main::CYAN, 30, UiTheme::TEXT},   {"upgrade", Main::CYAN, 30, UiTheme::TEXT},
        {"paused", Main::CYAN, 30, UiTheme::TEXT}, {"hangar", Main::CYAN, 30, UiTheme::TEXT},
        {"menu", Main::CYAN, 27, Main::CYAN},      {"playing", Main::WHITE, 40, Main::WHITE},
    };
    for (const Case& c : cases) {
        g.state = *screen_named(c.state);
        const Color drawn = g.kit.text_color(c.color, c.size);
        EXPECT_TRUE(UiTheme::same_rgb(drawn, c.drawn)) << c.state << " " << c.color.to_hex() << " " << c.size;
    }
}
}  // namespace
