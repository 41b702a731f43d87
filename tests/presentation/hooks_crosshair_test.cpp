// Where the crosshair goes (ahead of the ship for a stick, else at the pointer), that the
// options draw the stored reticle, and that the arena view puts it there in play only.

#include "hooks_fixture.hpp"
#include "input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "presentation/crosshair.hpp"

namespace {

class HookCrosshair : public HooksFixture {
protected:
    // Dereferences without a check, so the game must already hold its preferences.
    Preferences& prefs() { return *game().prefs; }
};

TEST_F(HookCrosshair, SticksAimAheadAndTheMouseAtThePointer) {
    Main& g = quiet_run();
    ASSERT_TRUE(g.prefs);
    g.mouse_position = {900, 250};
    // The pad has to be connected for the "pad" case: a slot whose last input was a pad falls back
    // to the pointer once none is plugged in.
    InputEvent plugged = input_test::pad_connected(0);
    prefs().handle_input(plugged);
    const Vec2 ship{300, 400}, aim{0, -1};
    // 110 px along the aim, here {300, 290}, far from the pointer at {900, 250}, so the two
    // outcomes cannot be confused.
    const Vec2 ahead = ship + aim * 110;
    const struct {
        const char* label;
        int slot;
        const char* kind;
        bool local_players;
        Vec2 expected;
    } cases[] = {
        {"keyboard", 0, "keyboard", false, g.mouse_position},
        {"pad", 0, "pad", false, ahead},
        {"touch", 0, "touch", false, ahead},
        {"second player, one machine", 1, "keyboard", true, ahead},
        {"second player, own machine", 1, "keyboard", false, g.mouse_position},
        {"first player, one machine", 0, "keyboard", true, g.mouse_position},
    };
    for (const auto& c : cases) {
        // Replaces the whole map, so no slot keeps the kind of an earlier case. With two players
        // on one machine the pointer stays with slot 0, and slot 1 is aimed ahead even though its
        // kind is "keyboard".
        prefs().input_kinds = {{c.slot, c.kind}};
        EXPECT_EQ(prefs().crosshair_position(ship, aim, c.slot, c.local_players), c.expected) << c.label;
    }
}

// The last input stays "pad" after the pad is pulled out; the crosshair follows the mouse then.
TEST_F(HookCrosshair, AnUnpluggedPadGivesTheCrosshairBackToThePointer) {
    Main& g = quiet_run();
    g.mouse_position = {900, 250};
    InputEvent plugged = input_test::pad_connected(0);
    prefs().handle_input(plugged);
    prefs().input_kinds = {{0, "pad"}};
    const Vec2 ship{300, 400}, aim{0, -1};
    // Shows the stick rule at work first, so that the change at the end can only come from
    // unplugging.
    EXPECT_EQ(prefs().crosshair_position(ship, aim), ship + aim * 110);
    InputEvent unplugged = input_test::pad_connected(0, false);
    prefs().handle_input(unplugged);
    // Without this the last check could pass simply because the kind had switched to the keyboard.
    // The stored kind stays, and the connection alone decides.
    ASSERT_EQ(prefs().input_kind(0), "pad");
    EXPECT_EQ(prefs().crosshair_position(ship, aim), g.mouse_position);
}

TEST_F(HookCrosshair, AStickAimOfAnyLengthReachesTheSameDistance) {
    quiet_run();
    InputEvent plugged = input_test::pad_connected(0);
    prefs().handle_input(plugged);
    prefs().input_kinds = {{0, "pad"}};
    const Vec2 ship{300, 400};
    const struct {
        Vec2 aim;
        Vec2 expected;
    } cases[] = {
        {{0, -0.25}, ship + Vec2{0, -110}},
        {{30, 40}, ship + Vec2{66, 88}},
        {{0, 0}, ship},
    };
    // The aim is brought to length 1 before it is scaled: {30, 40} has length 50, becomes {0.6,
    // 0.8} and gives {66, 88}. A zero aim has no direction and leaves the crosshair on the ship.
    for (const auto& c : cases) EXPECT_EQ(prefs().crosshair_position(ship, c.aim), c.expected);
}

TEST_F(HookCrosshair, TheOptionsDrawTheStoredReticle) {
    quiet_run();
    prefs().set_value("crosshair_shape", 3);
    prefs().set_value("crosshair_size", 1.4);
    prefs().crosshair_color = Color::hex("ff8040");
    const Vec2 at{640, 360};
    const Picture drawn_by_options = drawn([&](Canvas& canvas) { prefs().draw_crosshair(canvas, at); });
    // The expected picture is drawn from literal values rather than from the preferences, so a
    // setting that is not stored or not passed on shows up as a different hash.
    const Picture expected =
        drawn([&](Canvas& canvas) { Crosshair::draw_reticle(canvas, at, 3, Color::hex("ff8040"), 1.4); });
    const Picture other_shape =
        drawn([&](Canvas& canvas) { Crosshair::draw_reticle(canvas, at, 0, Color::hex("ff8040"), 1.4); });
    const Rect2 around{590, 310, 100, 100};
    // Two blank regions would have equal hashes, so there must be ink before the comparison means
    // anything. The other shape then shows that the hash does react to the reticle.
    EXPECT_GT(drawn_by_options.ink_bounds(around).w, 10);
    EXPECT_EQ(drawn_by_options.hash(around), expected.hash(around));
    EXPECT_NE(drawn_by_options.hash(around), other_shape.hash(around));
    EXPECT_TRUE(blank(drawn_by_options, {0, 0, 500, 300}));
}

TEST_F(HookCrosshair, TheArenaViewPlacesItInPlayOnly) {
    Main& g = quiet_run();
    g.ship.invulnerable = 0;
    g.ship.player = {300, 400};
    g.ship.facing = {1, 0};
    // Both boxes are centred on a possible crosshair: the pointer at {900, 250}, and {300 + 110,
    // 400} = {410, 400} ahead of the ship.
    const Rect2 at_pointer{860, 210, 80, 80};
    const Rect2 ahead{370, 360, 80, 80};  // around the ship + 110 along its facing
    // These are frames of the full arena view, so the tests below compare one frame with another
    // instead of looking for blank canvas.
    const auto with_pointer = [&](Vec2 pointer) {
        g.mouse_position = pointer;
        return frame();
    };
    InputEvent plugged = input_test::pad_connected(0);
    prefs().handle_input(plugged);
    prefs().input_kinds = {{0, "keyboard"}};
    // The pointer at {1100, 560} is outside both boxes, which makes this frame the reference for a
    // box without a crosshair.
    const Picture mouse_away = with_pointer({1100, 560});
    const Picture mouse_here = with_pointer({900, 250});
    EXPECT_NE(mouse_away.hash(at_pointer), mouse_here.hash(at_pointer)) << "a mouse player's crosshair";
    EXPECT_EQ(mouse_away.hash(ahead), mouse_here.hash(ahead));

    prefs().input_kinds = {{0, "pad"}};
    const Picture pad = with_pointer({900, 250});
    // The pointer is inside the box in the pad frame, yet the box must look as it did with the
    // pointer elsewhere.
    EXPECT_EQ(pad.hash(at_pointer), mouse_away.hash(at_pointer))
        << "a pad player's crosshair leaves the pointer";
    EXPECT_NE(pad.hash(ahead), mouse_here.hash(ahead)) << "and sits ahead of the ship";

    g.state = Screen::paused;
    // Back to the keyboard on purpose: with a pad the pointer box would stay the same even in
    // play, and the comparison below would prove nothing.
    prefs().input_kinds = {{0, "keyboard"}};
    EXPECT_EQ(with_pointer({1100, 560}).hash(at_pointer), with_pointer({900, 250}).hash(at_pointer))
        << "no crosshair outside play";
}

}  // namespace
