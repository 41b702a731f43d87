// Capturing key and pad bindings through the options' input handler: what is refused stores
// and saves nothing, what is taken is installed and saved.

#include <gtest/gtest.h>

#include "input/gamepad_map.hpp"
#include "input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "platform/key_codes.hpp"

using namespace input_test;

namespace {
class Bindings : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The options are written first so that the file compared before and after a capture has
        // real text. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(prefs().save());
    }
    // Captures the event for the action; true when the capture ended with the table, the
    // action's events and the file exactly as they were.
    bool refused(const std::string& action, InputEvent event) {
        // The snapshots are taken before the capture is armed. The key table uses the bare action
        // name, the input actions the same name behind "vesk_". The action needs at least one
        // binding, or front() has nothing to return.
        const auto keys = prefs().keys;
        const std::string file = read_text(prefs().path);
        const InputBinding before = prefs().input_actions().bindings("vesk_" + action).front();
        // A name in listening arms the capture and an empty one means it is over, so the check
        // below also proves that a refusal disarms it.
        prefs().listening = action;
        EXPECT_TRUE(send(event)) << "a capture takes the event";
        return prefs().keys == keys && read_text(prefs().path) == file && prefs().listening.empty() &&
               prefs().input_actions().bindings("vesk_" + action).front().same_input(before);
    }
    // Sets only the logical code and leaves the physical one at its default, so the key has to be
    // recognised by its character.
    InputEvent logical(int code) {
        KeyEvent event;
        event.logical = code;
        event.pressed = true;
        return InputEvent{event};
    }
};
}  // namespace

TEST_F(Bindings, KeysHeldByAnotherActionOrReservedAreRefusedWithNothingSaved) {
    struct Case {
        const char* label;
        const char* action;
        InputEvent event;
        const char* notice;  // a part the notice holds
    };
    // The rows share one game and its default bindings, which works because a refusal changes
    // nothing that the next row relies on. Keys clash across the two players as well: A belongs to
    // Left, so p2_dash may not have it.
    const Case cases[] = {
        {"Q is the ability's", "dash", key(KEY_Q), "Q is already used for Ability"},
        {"A is move left's", "p2_dash", key(KEY_A), "A is already used for Left"},
        {"the left button is fire's", "dash", mouse_button(MOUSE_LEFT),
         "Left mouse button is already used for Fire"},
        {"Shift is dash's", "p2_dash", key(KEY_SHIFT), "already used for Dash"},
        {"U is player 2 dash's", "ability", key(KEY_U), "already used for Player 2 Dash"},
        {"Enter is reserved", "dash", key(KEY_ENTER), "reserved"},
        {"Tab is reserved", "dash", key(KEY_TAB), "reserved"},
        {"a logical M is reserved", "dash", logical('m'), "reserved"},
        {"Escape cancels", "dash", key(KEY_ESCAPE), ""},
    };
    for (const Case& c : cases) {
        // Cleared so that text left by the row before cannot satisfy this one. The Escape row
        // looks for an empty string, which find() reports at position 0 of any notice, so it tests
        // only the unchanged state.
        prefs().show_notice("");
        EXPECT_TRUE(refused(c.action, c.event)) << c.label;
        EXPECT_NE(prefs().notice().find(c.notice), std::string::npos) << c.label << ": " << prefs().notice();
    }
}

TEST_F(Bindings, AcceptedKeysAreInstalledSavedAndLeaveThePadMapAlone) {
    const Value pads = prefs().pad_config;
    prefs().listening = "dash";
    send(logical('f'));
    EXPECT_EQ(prefs().keys.at("dash"), KEY_F) << "a logical-only F binds the F key";
    EXPECT_TRUE(prefs().input_actions().event_matches("vesk_dash", key(KEY_F)));
    prefs().listening = "rocket";
    send(mouse_button(MOUSE_RIGHT));
    // Mouse buttons share the key table as negative numbers: the right button is stored as
    // -MOUSE_RIGHT, while the left button on fire is stored as 0.
    EXPECT_EQ(Preferences::binding_label(prefs().keys.at("rocket")), "Right mouse button");
    EXPECT_TRUE(prefs().input_actions().event_matches("vesk_rocket", mouse_button(MOUSE_RIGHT)));
    prefs().listening = "fire";
    send(mouse_button(MOUSE_LEFT));
    EXPECT_EQ(prefs().keys.at("fire"), 0) << "the left button it already holds is accepted, as 0";

    Preferences copy;
    copy.path = prefs().path;
    copy.load();
    EXPECT_EQ(copy.keys.at("dash"), KEY_F);
    EXPECT_EQ(copy.keys.at("rocket"), -MOUSE_RIGHT);
    EXPECT_EQ(prefs().pad_config, pads);
}

TEST_F(Bindings, ASharedKeyFromAFileMayBeCapturedAgain) {
    write_text(prefs().path, R"({"keys":{"dash":20,"ability":20}})");
    prefs().load();
    // The load fills the table and apply_keys() rebuilds the input actions from it. Code 20 is Q,
    // and dash may take it although ability holds it too, because dash holds it already.
    prefs().apply_keys();
    prefs().listening = "dash";
    send(key(KEY_Q));
    EXPECT_EQ(prefs().keys.at("dash"), KEY_Q);
    EXPECT_EQ(prefs().keys.at("ability"), KEY_Q);
}

TEST_F(Bindings, PadCaptureRefusesAGroupConflictAndStaysArmed) {
    send(pad_connected(3));
    prefs().begin_pad_binding("dash", 0);
    EXPECT_TRUE(send(pad_button(3, PAD_X)));
    EXPECT_FALSE(prefs().pad_capture.has_value());
    EXPECT_EQ(prefs().pads.at("dash"), PAD_X);

    const std::string file = read_text(prefs().path);
    prefs().begin_pad_binding("ability", 0);
    EXPECT_TRUE(send(pad_button(3, PAD_X)));
    EXPECT_TRUE(prefs().pad_capture.has_value()) << "a refused binding leaves the capture armed";
    EXPECT_NE(prefs().notice().find("Already assigned to Dash"), std::string::npos);
    EXPECT_EQ(read_text(prefs().path), file);

    // No new begin_pad_binding() is needed: the capture left armed by the refusal takes this press
    // for ability's slot 0. A refused key, in contrast, ends its capture.
    EXPECT_TRUE(send(pad_button(3, PAD_BACK)));
    EXPECT_EQ(GamepadMap::slot(prefs().pad_config, "ability", 0), GamepadMap::button(PAD_BACK));

    prefs().assign_pad_binding("fire", 0, GamepadMap::unbound());
    prefs().begin_pad_binding("fire", 0);
    EXPECT_TRUE(send(pad_button(3, PAD_RIGHT_SHOULDER)))
        << "RB is also tab_next's, a menu action: no conflict";
    EXPECT_EQ(GamepadMap::slot(prefs().pad_config, "fire", 0), GamepadMap::button(PAD_RIGHT_SHOULDER));
    EXPECT_FALSE(prefs().assign_pad_binding("fire", 1, GamepadMap::axis(12, 1))) << "axis 12 does not exist";
}

TEST_F(Bindings, AnAxisPushedWhenTheCaptureBeganIsIgnoredUntilItRests) {
    send(pad_connected(3));
    // The trigger is already at 0.8 when the capture begins, so the 0.9 that follows is no new
    // push and must not bind. After it rests at 0.1, axis 7 goes past 0.65 and is taken with sign
    // 1.
    send(pad_axis(3, PAD_AXIS_TRIGGER_LEFT, 0.8));
    prefs().begin_pad_binding("ability", 1);
    EXPECT_TRUE(send(pad_axis(3, PAD_AXIS_TRIGGER_LEFT, 0.9)));
    EXPECT_TRUE(prefs().pad_capture.has_value());
    send(pad_axis(3, PAD_AXIS_TRIGGER_LEFT, 0.1));
    send(pad_axis(3, 7, 0.5));
    EXPECT_TRUE(prefs().pad_capture.has_value()) << "a push below 0.65 is no binding";
    send(pad_axis(3, 7, 0.9));
    EXPECT_EQ(GamepadMap::slot(prefs().pad_config, "ability", 1), GamepadMap::axis(7, 1));
    EXPECT_FALSE(prefs().pad_capture.has_value());

    prefs().begin_pad_binding("fire", 0);
    EXPECT_FALSE(send(key(KEY_W))) << "keys other than Escape go on to the panel";
    EXPECT_TRUE(send(key(KEY_ESCAPE)));
    EXPECT_FALSE(prefs().pad_capture.has_value());
}

TEST_F(Bindings, RebuildingTheActionsKeepsOneSetOfMenuPadEvents) {
    const std::size_t down = prefs().input_actions().bindings("ui_down").size();
    // If a rebuild added the menu's pad events without removing the old ones, the count would
    // climb from 3 with each of the 200 rounds.
    for (int i = 0; i < 200; ++i) prefs().apply_keys();
    EXPECT_EQ(prefs().input_actions().bindings("ui_down").size(), down);
    EXPECT_EQ(down, 3u) << "the Down key, the D-pad and the left stick";
    EXPECT_TRUE(prefs().input_actions().event_matches("ui_down", pad_axis(1, PAD_AXIS_LEFT_Y, 0.9)));
}

TEST(PadDescriptions, NameButtonsAxesAndTheEmptySlot) {
    // Button 17 has no name of its own and falls back to its number. The minus sign is U+2212, not
    // the ASCII hyphen.
    const std::pair<Value, const char*> cases[] = {
        {GamepadMap::button(0), "A / Cross"},
        {GamepadMap::button(17), "Button 17"},
        {GamepadMap::axis(1, -1), "Left stick Y \u2212"},
        {GamepadMap::axis(5, 1), "Right trigger +"},
        {GamepadMap::unbound(), "Unbound"},
    };
    for (const auto& [slot, text] : cases) EXPECT_EQ(GamepadMap::describe(slot), text);
}

TEST(ActionTitles, ReadAsWords) {
    EXPECT_EQ(Preferences::action_title("p2_dash"), "Player 2 Dash");
    EXPECT_EQ(Preferences::action_title("ammo_cycle"), "Ammo Cycle");
    EXPECT_EQ(Preferences::action_title("ability"), "Ability");
}
