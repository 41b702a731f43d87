// The native touch controls without a game: fingers on the default layout, each press taken
// once; and the layout editor's move and resize clamps on a draft.

#include "input/native_touch.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "input/touch_layout.hpp"
#include "input/touch_layout_editor.hpp"
#include "input/web_touch.hpp"

using namespace input_test;

namespace {
// A combat screen on the whole canvas; the bridge reads the node's sample.
struct Thumbs {
    // Declared before the bridge because the bridge holds a pointer to it: members are destroyed
    // in reverse order, so the pointer never outlives its target.
    NativeTouch controls;
    WebTouch bridge;
    Thumbs() {
        controls.combat = true;
        bridge.native_controls = &controls;
    }
    // Reading a command also consumes the counted presses, so two calls in a row differ: the first
    // carries the dash, the second does not. old_aim is the aim of the tick before, pointing right
    // unless a test says otherwise.
    InputCommand command(Vec2 old_aim = {1, 0}) { return bridge.command(old_aim); }
};
}  // namespace

// Finger 0 moves, finger 1 aims and fires, finger 2 dashes. The drags are measured from where each
// finger landed: (40, -20) gives a move right and up, since y grows downward, and (50, 10) gives
// an aim whose x is 50/51, about 0.98.
TEST(NativeTouch, ThreeFingersAtOnceWithTheThirdTouchDashingOnce) {
    Thumbs t;
    ASSERT_TRUE(t.controls.touch(0, {150, 560}, true, false, 1000));
    t.controls.drag(0, {190, 540});
    ASSERT_TRUE(t.controls.touch(1, {1130, 560}, true, false, 1000));
    t.controls.drag(1, {1180, 570});
    ASSERT_TRUE(t.controls.touch(2, t.controls.dash_center(), true, false, 1010));
    InputCommand c = t.command();
    EXPECT_TRUE(c.dash);
    EXPECT_TRUE(c.fire);
    EXPECT_GT(c.move.x, 0);
    EXPECT_LT(c.move.y, 0);
    EXPECT_GT(c.aim.x, 0.9);
    c = t.command();
    EXPECT_FALSE(c.dash) << "a held button is one press";
    EXPECT_TRUE(t.controls.touch(3, t.controls.dash_center(), true, false, 1020)) << "taken, but not counted";
    EXPECT_FALSE(t.command().dash) << "a second finger on a held button does nothing";
    t.controls.touch(2, t.controls.dash_center(), false);
    c = t.command();
    EXPECT_TRUE(c.fire);
    EXPECT_GT(c.move.length(), 0.0);
    // Fingers 0 and 1 remain. Finger 2 was lifted, and finger 3 was never tracked because it
    // landed on a button already held.
    EXPECT_EQ(t.controls.fingers.size(), 2u);
}

TEST(NativeTouch, EachCountedPressActsOnceAndCancellingDropsAnUnconsumedOne) {
    Thumbs t;
    const struct {
        const char* action;
        // Pointers to members let one loop run the same steps for both buttons: centre picks where
        // the finger lands, field picks the flag of the command that must answer.
        Vec2 (NativeTouch::*centre)() const;
        bool InputCommand::*field;
    } cases[] = {{"dash", &NativeTouch::dash_center, &InputCommand::dash},
                 {"ability", &NativeTouch::ability_center, &InputCommand::ability}};
    for (const auto& [action, centre, field] : cases) {
        int finger = 10;
        for (int press = 0; press < 3; ++press, ++finger) {
            t.controls.touch(finger, (t.controls.*centre)(), true, false, 2000 + press);
            EXPECT_TRUE(t.command().*field) << action << " press " << press;
            EXPECT_FALSE(t.command().*field) << action << " read twice";
            t.controls.touch(finger, (t.controls.*centre)(), false);
        }
        // No command is read between this press and the cancel, so the press is still waiting when
        // the touches are dropped. Reading first would consume it and prove nothing.
        t.controls.touch(finger, (t.controls.*centre)(), true, false, 3000);
        t.controls.cancel_touches();
        EXPECT_FALSE(t.command().*field) << action << ": a cancelled press is dropped";
    }
}

TEST(NativeTouch, MenuAndActionPressesQueueOncePerPress) {
    Thumbs t;
    t.controls.touch(0, t.controls.back_center(), true, false, 100);
    // The touch is reported as taken although it is not tracked, so a caller can't use the return
    // value to tell whether a press was counted.
    EXPECT_TRUE(t.controls.touch(1, t.controls.back_center(), true, false, 110));
    EXPECT_FALSE(t.controls.fingers.contains(1));
    t.controls.touch(0, t.controls.back_center(), false);
    t.controls.touch(0, t.controls.back_center(), true, false, 120);
    // Finger 1 landed on a held button and was not tracked, so once finger 0 lifts, its
    // next landing is a new press.
    EXPECT_EQ(t.controls.take_actions(), (std::vector<std::string>{"back", "back"}));
    // take_actions hands over the queue and empties it, so an action can't run twice.
    EXPECT_TRUE(t.controls.take_actions().empty());
}

// A drag of 2 units stays inside the deadzone and gives exactly zero; one of 560 units is cut to
// length 1. The second half taps twice and varies the time and the distance between the two
// landings.
TEST(NativeTouch, DeadzonesAndTheDoubleTap) {
    Thumbs t;
    t.controls.touch(0, {440, 400}, true, false, 5000);
    t.controls.drag(0, {442, 400});
    EXPECT_EQ(t.command().move, Vec2{});
    t.controls.drag(0, {1000, 400});
    EXPECT_NEAR(t.command().move.length(), 1.0, 1e-12);
    t.controls.touch(0, {1000, 400}, false);
    const struct {
        const char* label;
        std::int64_t later;
        Vec2 at;
        bool dashes;
    } taps[] = {{"200 ms, same place", 200, {440, 400}, true},
                {"281 ms", 281, {440, 400}, false},
                {"65 units away", 200, {505, 400}, false}};
    for (const auto& tap : taps) {
        // Finger 2 is still down at the end of a row, and the next row starts again at time 10000,
        // so the touches of the last row must be cleared first.
        t.controls.cancel_touches();
        t.controls.touch(1, {440, 400}, true, false, 10000);
        t.controls.drag(1, {500, 400});
        t.controls.touch(1, {500, 400}, false);
        t.command();
        // The distance is taken from where the first tap landed, not from where it lifted: (505,
        // 400) is only 5 units from the lift at (500, 400) but 65 from the landing at (440, 400),
        // and it does not dash.
        t.controls.touch(2, tap.at, true, false, 10000 + tap.later);
        const InputCommand c = t.command({-1, 0});
        EXPECT_EQ(c.dash, tap.dashes) << tap.label;
        if (tap.dashes) {
            // Finger 2 has not been dragged and the old aim points left, so a move to the right
            // can only come from the first tap's drag.
            EXPECT_GT(c.move.x, 0.9) << tap.label;
        }
    }
}

namespace {
// begin runs before each test with default preferences and leaves "move" selected, which the
// slider test relies on.
struct EditorTest : ::testing::Test {
    Preferences prefs;
    NativeTouch controls;
    TouchLayoutEditor editor;
    void SetUp() override { editor.begin(prefs, &controls); }
};
}  // namespace

// The draft's dash is dragged and sized; the stored centre and scale are always ones the
// control can really take inside the safe area.
TEST_F(EditorTest, MovesAndSizesAreClampedToTheSafeArea) {
    // At scale 1 the dash reaches 60 units from its centre, so the corners hold it at (60, 60) and
    // at (1220, 660) on the 1280 by 720 canvas. With the notch the safe area starts at (48, 28),
    // which gives (108, 88). Scales stop at 0.65 and 1.5.
    const struct {
        const char* label;
        Rect2 safe;
        Vec2 target;
        double size_change;
        Vec2 centre;
        double scale;
    } cases[] = {
        {"inside", NativeTouch::CANVAS, {510, 470}, 0.3, {510, 470}, 1.3},
        {"past the top left", NativeTouch::CANVAS, {0, 0}, 0.0, {60, 60}, 1.0},
        {"past the bottom right", NativeTouch::CANVAS, {2000, 2000}, 0.0, {1220, 660}, 1.0},
        {"larger than allowed", NativeTouch::CANVAS, {640, 360}, 20, {640, 360}, 1.5},
        {"smaller than allowed", NativeTouch::CANVAS, {640, 360}, -20, {640, 360}, 0.65},
        {"notched corner", Rect2{48, 28, 1184, 650}, {0, 0}, 0.0, {108, 88}, 1.0},
    };
    for (const auto& c : cases) {
        controls.safe = c.safe;
        editor.draft = TouchLayout::defaults();
        editor.selected = "dash";
        // The size changes before the drag, so the position is clamped with the final extent of
        // the control.
        editor.change_size(c.size_change);
        // Pressing exactly on the centre leaves no grab offset, so the drag target is the centre
        // the editor is asked for.
        editor.press(0, editor.preview_rect("dash").center());
        editor.drag(0, c.target);
        editor.release(0);
        const Rect2 rect = editor.preview_rect("dash");
        EXPECT_NEAR(rect.center().x, c.centre.x, 1e-9) << c.label;
        EXPECT_NEAR(rect.center().y, c.centre.y, 1e-9) << c.label;
        EXPECT_NEAR(TouchLayout::scale_for(editor.draft, "dash"), c.scale, 1e-9) << c.label;
        EXPECT_TRUE(c.safe.encloses(rect)) << c.label;
    }
    EXPECT_EQ(prefs.mobile_layout, TouchLayout::defaults()) << "only the draft changed";
}

// Halfway along the track the plain value is 0.65 + 0.5 * 0.85 = 1.075, which snaps to 1.1.
// Positions beyond either end count as that end.
TEST_F(EditorTest, TheSliderSnapsToTheButtonsStep) {
    const Rect2 track = editor.ui_rect(TouchLayoutEditor::SLIDER);
    const struct {
        double t;
        double scale;
    } cases[] = {{0.0, 0.65}, {1.0, 1.5}, {-0.5, 0.65}, {1.5, 1.5}, {0.5, 1.1}};
    for (const auto& c : cases) {
        editor.slider_at({track.x + c.t * track.w, track.y});
        EXPECT_NEAR(TouchLayout::scale_for(editor.draft, "move"), c.scale, 1e-9) << c.t;
    }
}

TEST(TouchLayoutFile, ASavedLayoutReloadsAndIsSanitised) {
    const auto folder = scratch_folder();
    Preferences saving;
    saving.path = (folder / "options.json").string();
    Value layout = TouchLayout::defaults();
    TouchLayout::place(layout, "dash", {510, 470}, NativeTouch::CANVAS);
    // Set by hand after the placing. At 1.25 the dash reaches 75 units and still fits around (510,
    // 470), so the centre checked below does not shift.
    layout.get("controls")->get("dash")->set("scale", Value(1.25));
    layout.get("controls")->set("unknown", Value(Value::Dictionary{{"x", Value(0.5)}}));
    layout.get("controls")->get("aim")->set("scale", Value(100.0));
    ASSERT_TRUE(saving.apply_mobile_layout(layout));
    Preferences loading;
    loading.path = saving.path;
    ASSERT_TRUE(loading.load());
    // The two can only be equal if applying a layout sanitises the copy in memory as well as the
    // one in the file: the unknown control and the scale of 100 must be gone from both.
    EXPECT_EQ(loading.mobile_layout, saving.mobile_layout);
    EXPECT_EQ(loading.mobile_layout.get("controls")->get("unknown"), nullptr);
    EXPECT_DOUBLE_EQ(TouchLayout::scale_for(loading.mobile_layout, "aim"), TouchLayout::MAX_SCALE);
    EXPECT_NEAR(TouchLayout::rect_for(loading.mobile_layout, "dash", NativeTouch::CANVAS).center().x, 510,
                1e-9);
    std::filesystem::remove_all(folder);
}

TEST(TouchLayoutFile, AFailedSaveKeepsThePreviousLayout) {
    Preferences prefs;
    // No process can create folders under /proc, so the save fails whatever rights the tests run
    // with.
    prefs.path = "/proc/vesk-no-such-folder/options.json";
    const Value before = prefs.mobile_layout;
    Value layout = TouchLayout::defaults();
    layout.get("controls")->get("move")->set("scale", Value(1.4));
    EXPECT_FALSE(prefs.apply_mobile_layout(layout));
    // A refused layout is rolled back in memory too, unlike a failed save(), which keeps the
    // changed settings for the next attempt.
    EXPECT_EQ(prefs.mobile_layout, before);
}
