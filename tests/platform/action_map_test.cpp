/*
 * Checks how an ActionMap turns key, mouse and pad events into named actions. Bindings tie an
 * action to inputs, handle records which inputs are down, and pressed, strength, axis and vector
 * are worked out from the two together, so changing a binding changes the answer at once.
 * just_pressed and just_released gather changes until end_frame clears them; a frame is therefore
 * events first, then questions, then end_frame. Each test builds its own map, so no held input
 * carries over.
 */
#include "platform/action_map.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/key_codes.hpp"

namespace {
// Sets only the physical code, the one that bindings compare. echo marks the auto-repeat of a key
// that is already held.
InputEvent key(int physical, bool pressed, bool echo = false) {
    return {KeyEvent{.physical = physical, .pressed = pressed, .echo = echo}};
}
InputEvent mouse(int button, bool pressed) {
    return {MouseButtonEvent{.button = button, .pressed = pressed}};
}
// device tells pads apart in the held state, but a binding names no device, so a button on any pad
// can trigger it.
InputEvent pad_button(int device, int button, bool pressed) {
    return {PadButtonEvent{.device = device, .button = button, .pressed = pressed}};
}
InputEvent pad_axis(int device, int axis, double value) {
    return {PadAxisEvent{.device = device, .axis = axis, .value = value}};
}
// Comes without release events for the pad's buttons or axes, so the map has to let go of them
// from this event alone.
InputEvent pad_unplugged(int device) {
    return {PadConnectionEvent{.device = device, .connected = false, .name = ""}};
}
}  // namespace

TEST(ActionMap, BindingsMatchOnlyTheirOwnInput) {
    // Some rows share a number across kinds, such as a mouse button numbered KEY_A, so a match
    // must compare the kind of input as well as its code. These axis bindings use the default dead
    // zone, which lies between 0.3 and 0.7.
    const struct {
        const char* label;
        InputBinding binding;
        InputEvent event;
        bool matches;
    } cases[] = {
        {"key press", InputBinding::key(KEY_W), key(KEY_W, true), true},
        {"key release", InputBinding::key(KEY_W), key(KEY_W, false), false},
        {"another key", InputBinding::key(KEY_W), key(KEY_S, true), false},
        {"logical code only", InputBinding::key(KEY_W), {KeyEvent{.logical = 'w', .pressed = true}}, false},
        {"mouse button with a key's number", InputBinding::key(KEY_A), mouse(KEY_A, true), false},
        {"left mouse", InputBinding::mouse_button(MOUSE_LEFT), mouse(MOUSE_LEFT, true), true},
        {"right mouse for left", InputBinding::mouse_button(MOUSE_LEFT), mouse(MOUSE_RIGHT, true), false},
        {"pad button on any pad", InputBinding::pad_button(PAD_A), pad_button(3, PAD_A, true), true},
        {"pad button release", InputBinding::pad_button(PAD_A), pad_button(0, PAD_A, false), false},
        {"axis past the dead zone", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1),
         pad_axis(0, PAD_AXIS_LEFT_X, 0.7), true},
        {"axis inside the dead zone", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1),
         pad_axis(0, PAD_AXIS_LEFT_X, 0.3), false},
        {"axis the other way", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1), pad_axis(0, PAD_AXIS_LEFT_X, -0.9),
         false},
        {"negative half", InputBinding::pad_axis(PAD_AXIS_LEFT_Y, -1), pad_axis(1, PAD_AXIS_LEFT_Y, -0.9),
         true},
        {"another axis", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1), pad_axis(0, PAD_AXIS_RIGHT_X, 0.9),
         false},
        {"pad button with the axis number", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1),
         pad_button(0, 0, true), false},
    };
    for (const auto& c : cases) {
        ActionMap map;
        ASSERT_TRUE(map.bind("act", c.binding)) << c.label;
        // Asked before handle, so the answer comes from the event itself and not from held state.
        // After handle, pressed and just_pressed must agree with it.
        EXPECT_EQ(map.event_matches("act", c.event), c.matches) << c.label;
        map.handle(c.event);
        EXPECT_EQ(map.pressed("act"), c.matches) << c.label;
        EXPECT_EQ(map.just_pressed("act"), c.matches) << c.label;
        // An action that was never bound answers false instead of failing.
        EXPECT_FALSE(map.event_matches("other", c.event)) << c.label;
    }
}

TEST(ActionMap, RefusesInvalidBindingsWhole) {
    // KEY_CODE_LIMIT is itself refused, so the last valid code is one below it. A dead zone of 1
    // would leave no range to scale the strength over. NaN needs its own row because every ordered
    // comparison with it is false, so a test for "below 0 or at least 1" would let it pass.
    const struct {
        const char* label;
        InputBinding binding;
    } cases[] = {
        {"key code 0", InputBinding::key(0)},
        {"key code past the table", InputBinding::key(KEY_CODE_LIMIT)},
        {"mouse button 0", InputBinding::mouse_button(0)},
        {"negative pad button", InputBinding::pad_button(-1)},
        {"axis without a direction", InputBinding::pad_axis(0, 0)},
        {"axis direction 2", InputBinding::pad_axis(0, 2)},
        {"dead zone of 1", InputBinding::pad_axis(0, 1, 1.0)},
        {"negative dead zone", InputBinding::pad_axis(0, 1, -0.1)},
        {"dead zone not a number", InputBinding::pad_axis(0, 1, std::nan(""))},
    };
    for (const auto& c : cases) {
        ActionMap map;
        // A good binding goes in first, to show that a refused one neither replaces it nor adds to
        // the list.
        ASSERT_TRUE(map.bind("act", InputBinding::key(KEY_Q)));
        EXPECT_FALSE(map.bind("act", c.binding)) << c.label;
        // Stops before the index below if the list is not exactly one long.
        ASSERT_EQ(map.bindings("act").size(), 1u) << c.label;
        EXPECT_EQ(map.bindings("act")[0].code, KEY_Q) << c.label;
    }
}

TEST(ActionMap, RebindingReplacesTheOldInput) {
    ActionMap map;
    map.bind("fire", InputBinding::key(KEY_SPACE));
    map.handle(key(KEY_SPACE, true));
    ASSERT_TRUE(map.pressed("fire"));
    // Drops the press edge of Space, so the just_pressed at the end can only come from F.
    map.end_frame();

    // No release of Space is ever handled. It stops counting because its binding is gone, not
    // because the key went up.
    map.clear("fire");
    map.bind("fire", InputBinding::key(KEY_F));
    EXPECT_FALSE(map.pressed("fire")) << "the held Space no longer counts";
    EXPECT_FALSE(map.event_matches("fire", key(KEY_SPACE, true)));
    ASSERT_EQ(map.bindings("fire").size(), 1u);
    EXPECT_EQ(map.bindings("fire")[0].code, KEY_F);

    map.handle(key(KEY_F, true));
    EXPECT_TRUE(map.just_pressed("fire"));
}

TEST(ActionMap, OneInputIsKeptOnceAndUnbindRemovesOnlyIt) {
    ActionMap map;
    // Axis and direction identify an input and the dead zone does not: the second bind updates the
    // first entry in place, while direction -1 is an input of its own. Four calls thus leave three
    // bindings.
    map.bind("move", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1, 0.5));
    map.bind("move", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1, 0.2));
    map.bind("move", InputBinding::pad_axis(PAD_AXIS_LEFT_X, -1));
    map.bind("move", InputBinding::key(KEY_D));
    ASSERT_EQ(map.bindings("move").size(), 3u);
    EXPECT_EQ(map.bindings("move")[0].dead_zone, 0.2) << "the newer dead zone wins";

    map.handle(key(KEY_D, true));
    map.handle(pad_axis(0, PAD_AXIS_LEFT_X, 0.9));
    map.unbind("move", InputBinding::key(KEY_D));
    EXPECT_TRUE(map.pressed("move")) << "the stick still holds it";
    // This passes the default dead zone while the stored one is 0.2; it still finds the entry,
    // because dead zones are not compared.
    map.unbind("move", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1));
    EXPECT_FALSE(map.pressed("move"));
    ASSERT_EQ(map.bindings("move").size(), 1u);
    EXPECT_EQ(map.bindings("move")[0].direction, -1);
}

// Strength is rescaled from the dead zone's edge to full deflection: with a dead zone of 0.2, a
// value of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. Exactly 0.2 still gives 0, and so does a push
// in the other direction.
TEST(ActionMap, AxisStrengthStartsAtTheDeadZoneEdge) {
    const struct {
        double value;
        double strength;
    } cases[] = {{0.0, 0.0}, {0.1, 0.0}, {0.2, 0.0}, {0.6, 0.5}, {1.0, 1.0}, {-0.6, 0.0}};
    for (const auto& c : cases) {
        ActionMap map;
        map.bind("right", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1, 0.2));
        map.handle(pad_axis(0, PAD_AXIS_LEFT_X, c.value));
        // A small tolerance, since 0.2 and 0.6 have no exact binary form.
        EXPECT_NEAR(map.strength("right"), c.strength, 1e-12) << c.value;
        EXPECT_EQ(map.pressed("right"), c.strength > 0.0) << c.value;
    }
}

TEST(ActionMap, AxisAndVectorCombineActions) {
    ActionMap map;
    map.bind("left", InputBinding::pad_axis(PAD_AXIS_LEFT_X, -1, 0.2));
    map.bind("right", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1, 0.2));
    map.bind("left", InputBinding::key(KEY_A));
    map.bind("up", InputBinding::key(KEY_W));
    map.bind("down", InputBinding::key(KEY_S));

    // "left" has strength (0.6 - 0.2) / 0.8 = 0.5 and "right" has 0; axis is the second action
    // minus the first, so -0.5.
    map.handle(pad_axis(0, PAD_AXIS_LEFT_X, -0.6));
    EXPECT_NEAR(map.axis("left", "right"), -0.5, 1e-12);
    // "left" now has 0.5 from the stick and 1 from the key. The larger counts, not the sum of 1.5.
    map.handle(key(KEY_A, true));
    EXPECT_EQ(map.axis("left", "right"), -1.0) << "the strongest binding counts";

    map.handle(key(KEY_S, true));
    // The raw vector is (-1, 1), of length 1.414, and is scaled down to length 1, giving about
    // 0.707 on each axis. "down" is positive y.
    const Vec2 diagonal = map.vector("left", "right", "up", "down");
    EXPECT_NEAR(diagonal.length(), 1.0, 1e-12);
    EXPECT_NEAR(diagonal.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(diagonal.y, std::sqrt(0.5), 1e-12);
    // Unbound actions have strength 0, and a zero vector must come back as zero rather than be
    // divided by its length.
    EXPECT_EQ(map.vector("unknown", "unknown", "unknown", "unknown"), Vec2{});
}

TEST(ActionMap, EveryPadCountsAndAnUnpluggedPadLetsGo) {
    ActionMap map;
    map.bind("fire", InputBinding::pad_button(PAD_RIGHT_SHOULDER));
    // With a dead zone of 0 the strength equals the raw value, so the numbers below can be
    // compared directly.
    map.bind("aim", InputBinding::pad_axis(PAD_AXIS_RIGHT_X, 1, 0.0));
    map.handle(pad_button(1, PAD_RIGHT_SHOULDER, true));
    map.handle(pad_button(2, PAD_RIGHT_SHOULDER, true));
    map.handle(pad_axis(1, PAD_AXIS_RIGHT_X, 0.8));
    map.handle(pad_axis(2, PAD_AXIS_RIGHT_X, 0.3));
    // The strongest pad counts: not the latest value, 0.3, nor the sum, 1.1.
    EXPECT_NEAR(map.strength("aim"), 0.8, 1e-12);

    map.handle(pad_button(1, PAD_RIGHT_SHOULDER, false));
    EXPECT_TRUE(map.pressed("fire")) << "pad 2 still holds it";
    map.handle(pad_unplugged(1));
    EXPECT_NEAR(map.strength("aim"), 0.3, 1e-12);
    // Pad 2 never sent a release for its button; unplugging stands for one and also reports
    // just_released.
    map.handle(pad_unplugged(2));
    EXPECT_FALSE(map.pressed("fire"));
    EXPECT_FALSE(map.pressed("aim"));
    EXPECT_TRUE(map.just_released("fire"));
}

TEST(ActionMap, JustPressedAndReleasedLastOneFrame) {
    ActionMap map;
    map.bind("dash", InputBinding::key(KEY_SHIFT));
    map.bind("dash", InputBinding::mouse_button(MOUSE_RIGHT));

    map.handle(key(KEY_SHIFT, true));
    EXPECT_TRUE(map.pressed("dash"));
    EXPECT_TRUE(map.just_pressed("dash"));
    map.end_frame();
    EXPECT_TRUE(map.pressed("dash"));
    EXPECT_FALSE(map.just_pressed("dash"));

    map.handle(key(KEY_SHIFT, true, true));
    map.handle(mouse(MOUSE_RIGHT, true));
    EXPECT_FALSE(map.just_pressed("dash")) << "auto-repeat and a second input do not press again";
    // An action is released only when its last held input goes up, so no release is due yet.
    map.handle(key(KEY_SHIFT, false));
    EXPECT_TRUE(map.pressed("dash")) << "the mouse button still holds it";
    map.handle(mouse(MOUSE_RIGHT, false));
    EXPECT_TRUE(map.just_released("dash"));
    map.end_frame();
    EXPECT_FALSE(map.just_released("dash"));

    // The edges are recorded as events arrive. Comparing the state at the start and end of the
    // frame would miss this tap, since the key is up at both.
    map.handle(key(KEY_SHIFT, true));
    map.handle(key(KEY_SHIFT, false));
    EXPECT_TRUE(map.just_pressed("dash")) << "a tap inside one frame is not lost";
    EXPECT_TRUE(map.just_released("dash"));
    EXPECT_FALSE(map.pressed("dash"));
}

TEST(ActionMap, ReleaseAllLetsGoOfEveryInput) {
    ActionMap map;
    map.bind("walk", InputBinding::key(KEY_W));
    map.bind("fire", InputBinding::mouse_button(MOUSE_LEFT));
    map.bind("jump", InputBinding::pad_button(PAD_A));
    map.bind("steer", InputBinding::pad_axis(PAD_AXIS_LEFT_X, 1));
    // Bound but never pressed, to show that release_all reports a release only for actions that
    // were held.
    map.bind("idle", InputBinding::key(KEY_I));
    map.handle(key(KEY_W, true));
    map.handle(mouse(MOUSE_LEFT, true));
    map.handle(pad_button(0, PAD_A, true));
    map.handle(pad_axis(0, PAD_AXIS_LEFT_X, 1.0));
    map.end_frame();

    map.release_all();
    for (const char* action : {"walk", "fire", "jump", "steer"}) {
        EXPECT_FALSE(map.pressed(action)) << action;
        EXPECT_TRUE(map.just_released(action)) << action;
        EXPECT_EQ(map.strength(action), 0.0) << action;
    }
    EXPECT_FALSE(map.just_released("idle"));

    map.end_frame();
    // No release of W came in between. The press counts as new because release_all forgot that the
    // key was down.
    map.handle(key(KEY_W, true));
    EXPECT_TRUE(map.just_pressed("walk"));
}
