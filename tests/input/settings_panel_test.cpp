/*
 * Drives the settings panel through its own controls and through input events, then checks the
 * result in up to three places: the live Preferences, the control's text or value, and the options
 * file. Each fixture test starts with the panel open and a marker text in place of the file, so a
 * test can tell whether a save happened. Saved values are read by loading the file into a second
 * Preferences, which keeps live state from hiding a missing write. Captures, tab changes and focus
 * changes are given a frame or more where they need one to settle.
 */
#include "input/settings_panel.hpp"

#include <gtest/gtest.h>

#include "input/controller_settings.hpp"
#include "input/gamepad_map.hpp"
#include "input/input_fixtures.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "platform/ui/tab_strip.hpp"
#include "progression/cosmetics.hpp"

using input_test::GameTest;
using input_test::read_text;
using input_test::write_text;
namespace fs = std::filesystem;

namespace {
// A marker in place of the options file shows whether anything wrote it since.
constexpr const char* UNTOUCHED = "untouched";

// Opens the panel before each test and holds the helpers that watch the options file.
class SettingsPanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prefs().toggle();
        ASSERT_TRUE(prefs().active());
        // Marking comes after the toggle, so file_untouched() speaks only of writes made from here
        // on. The marker is not an options file, so read_back() means something only once a save
        // has replaced it.
        mark_file();
    }
    SettingsPanel& panel() { return *prefs().menu; }
    fs::path file() const { return folder / "options.json"; }
    void mark_file() { write_text(file(), UNTOUCHED); }
    bool file_untouched() const { return read_text(file()) == UNTOUCHED; }
    // The path has to be set before load(), which reads from it. The returned object stands apart
    // from the running game, so comparing it with prefs() compares disk with memory.
    std::unique_ptr<Preferences> read_back() const {
        auto fresh = std::make_unique<Preferences>();
        fresh->path = file().string();
        fresh->load();
        return fresh;
    }
    // A free pad button for the action's slot under the current map.
    int free_pad_button(std::string_view action, int slot) const {
        // A button qualifies when no other binding conflicts with it and the slot does not hold it
        // already; without the second test a capture could succeed and change nothing. The result
        // is -1 when no button qualifies, so callers must check it before use.
        for (int button = 0; button <= GamepadMap::MAX_BUTTON; ++button) {
            const Value binding = GamepadMap::button(button);
            if (GamepadMap::conflict(prefs_const().pad_config, action, slot, binding).empty() &&
                !(GamepadMap::slot(prefs_const().pad_config, action, slot) == binding))
                return button;
        }
        return -1;
    }
    // Reaches the preferences through the tree's root, so that the const helper above can use
    // them. The cast is unchecked and relies on the root being a Main.
    const Preferences& prefs_const() const { return *static_cast<const Main&>(*tree.root()).prefs; }
};
}  // namespace

TEST_F(SettingsPanelTest, OpeningShowsTheSoundPageWithMasterFocusedAndSavesNothing) {
    EXPECT_EQ(panel().current_tab(), SettingsPanel::SOUND_TAB);
    const FocusManager* focus = FocusManager::of(panel());
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->focus_owner(), panel().sliders.at("master"));
    frames(3);
    EXPECT_TRUE(file_untouched()) << "showing the stored values must not save";
}

TEST_F(SettingsPanelTest, ASliderStoresItsOptionAndWritesTheFileOnce) {
    HSlider& music = *panel().sliders.at("music");
    music.set_value(0.5);
    // Stops the test here if nothing was saved, since the read below would otherwise load the
    // marker.
    ASSERT_FALSE(file_untouched()) << "the change was saved at once";
    EXPECT_DOUBLE_EQ(prefs().value("music"), 0.5);
    EXPECT_DOUBLE_EQ(read_back()->value("music"), 0.5);

    // This also wipes the 0.5 just saved, so finding 0.5 again at the end proves that closing the
    // panel wrote the file.
    mark_file();
    frames(5);
    EXPECT_TRUE(file_untouched()) << "one change, one write: no frame writes it again";
    prefs().toggle();
    EXPECT_FALSE(prefs().active());
    EXPECT_DOUBLE_EQ(read_back()->value("music"), 0.5) << "closing saves";
}

TEST_F(SettingsPanelTest, ResetMovesEveryControlBack) {
    panel().sliders.at("master")->set_value(0.3);
    panel().crosshair_shape_select->select(3);
    prefs().set_value("crosshair_shape", 3);
    prefs().set_crosshair_color(Color::hex("ff0000"));
    panel().reset_button->press();
    EXPECT_DOUBLE_EQ(panel().sliders.at("master")->value(), 0.8);
    EXPECT_EQ(panel().crosshair_shape_select->selected(), 0);
    EXPECT_EQ(panel().crosshair_color_select->color(), Color::hex(Preferences::DEFAULT_CROSSHAIR_COLOR));
    EXPECT_DOUBLE_EQ(read_back()->value("master"), 0.8);
}

TEST(SettingsPanelReadout, SliderLabelsFollowTheirOption) {
    struct Case {
        const char* key;
        double value;
        const char* text;
    };
    // Percentages are cut, not rounded: 0.655 gives 65%, not 66%. A frame_limit value is an index
    // into a list of rates, and 7 gives the same 120 FPS as 2, so an index past the end stops at
    // the last entry. The player name is chosen from a number too, with 0.2 still counting as the
    // first.
    const Case cases[] = {
        {"master", 0.8, "80%"},        {"shake", 0.655, "65%"},         {"sensitivity", 1.0, "1.00"},
        {"deadzone", 0.18, "0.18"},    {"frame_limit", 2, "120 FPS"},   {"frame_limit", 0, "30 FPS"},
        {"frame_limit", 7, "120 FPS"}, {"one_pad_player", 1, "ORANGE"}, {"one_pad_player", 0.2, "CYAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsPanel::slider_label(c.key, c.value), c.text) << c.key;
}

// Pressing the button arms the capture, which shows in both prefs().listening and the button's
// text. The next key then becomes the binding, is saved, and replaces the listening text with its
// label.
TEST_F(SettingsPanelTest, AKeyBindingIsCapturedThroughItsButton) {
    Button& dash = *panel().bind_buttons.at("dash");
    dash.press();
    EXPECT_EQ(prefs().listening, "dash");
    EXPECT_EQ(dash.text(), SettingsPanel::LISTENING_TEXT);
    send(input_test::key(KEY_F));
    frames(1);
    EXPECT_EQ(prefs().keys.at("dash"), KEY_F);
    EXPECT_EQ(read_back()->keys.at("dash"), KEY_F);
    EXPECT_EQ(dash.text(), Preferences::binding_label(KEY_F));
}

// A refused key ends the capture and brings the old label back, unlike a refused pad button, which
// leaves its capture armed.
TEST_F(SettingsPanelTest, AKeyHeldByAnotherActionIsRefusedAndNothingIsSaved) {
    Button& dash = *panel().bind_buttons.at("dash");
    const int before = prefs().keys.at("dash");
    dash.press();
    send(input_test::key(KEY_A));  // Move left's key
    frames(1);
    EXPECT_EQ(prefs().keys.at("dash"), before);
    EXPECT_NE(prefs().notice().find("already used"), std::string::npos) << prefs().notice();
    EXPECT_TRUE(file_untouched());
    EXPECT_EQ(dash.text(), Preferences::binding_label(before)) << "the capture ended";
}

TEST_F(SettingsPanelTest, APadBindingIsCapturedThroughTheControllerPage) {
    ControllerSettings& pad = *panel().pad_settings;
    // The map's keys are the action followed by the slot number, so dash0 is slot 0 of dash, the
    // same slot that is passed to GamepadMap below.
    Button& dash = *pad.buttons.at("dash0");
    EXPECT_TRUE(pad.cancel->disabled());
    dash.press();
    EXPECT_EQ(dash.text(), ControllerSettings::LISTENING_TEXT);
    EXPECT_FALSE(pad.cancel->disabled());

    const int free = free_pad_button("dash", 0);
    ASSERT_GE(free, 0);
    send(input_test::pad_button(0, free));
    frames(1);
    EXPECT_FALSE(prefs().pad_capture.has_value());
    EXPECT_EQ(GamepadMap::slot(prefs().pad_config, "dash", 0), GamepadMap::button(free));
    EXPECT_EQ(GamepadMap::slot(read_back()->pad_config, "dash", 0), GamepadMap::button(free));
    EXPECT_EQ(dash.text(), GamepadMap::describe(GamepadMap::button(free)));
    EXPECT_TRUE(pad.cancel->disabled());
}

TEST_F(SettingsPanelTest, APadButtonHeldByAnotherActionIsRefusedAndTheCaptureStaysArmed) {
    ControllerSettings& pad = *panel().pad_settings;
    const Value before = GamepadMap::slot(prefs().pad_config, "dash", 0);
    pad.buttons.at("dash0")->press();
    send(input_test::pad_button(0, PAD_RIGHT_SHOULDER));  // Fire's Primary
    frames(1);
    EXPECT_EQ(GamepadMap::slot(prefs().pad_config, "dash", 0), before);
    EXPECT_NE(prefs().notice().find("Already assigned"), std::string::npos) << prefs().notice();
    EXPECT_TRUE(file_untouched());
    EXPECT_TRUE(prefs().pad_capture.has_value());
    // Since the refusal left the capture armed, it takes an explicit cancel to end it and restore
    // the old label.
    pad.cancel->press();
    EXPECT_FALSE(prefs().pad_capture.has_value());
    EXPECT_EQ(pad.buttons.at("dash0")->text(), GamepadMap::describe(before));
}

// Compares the whole pad configuration, so a swap that moved some axes but not others back would
// fail.
TEST_F(SettingsPanelTest, SwappingTheSticksTwiceGivesBackTheAxes) {
    ControllerSettings& pad = *panel().pad_settings;
    const Value before = prefs().pad_config;
    pad.swap_sticks();
    EXPECT_EQ(pad.selectors.at("move_x")->selected(), 2) << "the right stick now moves";
    pad.swap_sticks();
    EXPECT_EQ(prefs().pad_config, before);
}

// The panel opens on the sound page, so one step back must land on the last tab and one step
// forward from there must return. The strip's own index is checked as well, because it has to
// follow the panel's.
TEST_F(SettingsPanelTest, TabsWrapBothWays) {
    const int last = static_cast<int>(panel().tab_count()) - 1;
    EXPECT_EQ(panel().tab_strip->tab_title(static_cast<std::size_t>(last)), "Account");
    panel().cycle_settings_tab(-1);
    EXPECT_EQ(panel().current_tab(), last);
    EXPECT_EQ(panel().tab_strip->current(), last);
    panel().cycle_settings_tab(1);
    EXPECT_EQ(panel().current_tab(), SettingsPanel::SOUND_TAB);
}

TEST_F(SettingsPanelTest, ThePadsShoulderButtonsChangeTabsOnlyWhileThePanelShows) {
    const int last = static_cast<int>(panel().tab_count()) - 1;
    // send() returning true means the press was consumed. Each press is released before the next
    // one, so the two shoulder buttons are never held together.
    EXPECT_TRUE(send(input_test::pad_button(0, PAD_LEFT_SHOULDER)));
    send(input_test::pad_button(0, PAD_LEFT_SHOULDER, false));
    EXPECT_EQ(panel().current_tab(), last);
    EXPECT_TRUE(send(input_test::pad_button(0, PAD_RIGHT_SHOULDER)));
    send(input_test::pad_button(0, PAD_RIGHT_SHOULDER, false));
    EXPECT_EQ(panel().current_tab(), SettingsPanel::SOUND_TAB);

    prefs().toggle();
    send(input_test::pad_button(0, PAD_RIGHT_SHOULDER));
    EXPECT_EQ(panel().current_tab(), SettingsPanel::SOUND_TAB) << "closed, the panel ignores them";
}

TEST_F(SettingsPanelTest, APendingPadCaptureTakesTheShoulderButtonFirst) {
    panel().pad_settings->buttons.at("rocket1")->press();
    send(input_test::pad_button(0, PAD_RIGHT_SHOULDER));
    EXPECT_EQ(panel().current_tab(), SettingsPanel::SOUND_TAB);
    EXPECT_TRUE(prefs().pad_capture.has_value()) << "RB is Fire's, so the capture refused it and stays armed";
}

// Starts on the controller page, which comes directly before the player page, so a single step
// each way crosses between them. The focus is read a frame after each change.
TEST_F(SettingsPanelTest, ChangingTabsFocusesThePagesFirstControl) {
    panel().show_tab(SettingsPanel::CONTROLLER_TAB);
    panel().cycle_settings_tab(1);
    frames(1);
    EXPECT_EQ(panel().current_tab(), SettingsPanel::PLAYER_TAB);
    EXPECT_EQ(FocusManager::of(panel())->focus_owner(), panel().name_edit);
    panel().cycle_settings_tab(-1);
    frames(1);
    EXPECT_EQ(FocusManager::of(panel())->focus_owner(), panel().pad_settings->view);
}

// The outer spaces are dropped before storing, and the field and the notice must show that stored
// form, not the text as typed.
TEST_F(SettingsPanelTest, SavingTheNameStoresItAndShowsTheStoredForm) {
    panel().change_name("  Cyber Runner ");
    EXPECT_EQ(game().cosmetics->username, "Cyber Runner");
    EXPECT_EQ(panel().name_edit->text(), "Cyber Runner");
    EXPECT_EQ(prefs().notice(), "Player name saved: Cyber Runner");
}

// F2 and CHANGE NAME: an unsaved edit gives way to the stored name, selected whole.
TEST_F(SettingsPanelTest, OpeningThePlayerPageFillsTheNameFieldSelectedAndFocused) {
    panel().change_name("Cyber Runner");
    panel().name_edit->set_text("half typed");
    // The panel must be closed first, so that open_player() does the opening and refills the
    // field.
    prefs().toggle();
    ASSERT_FALSE(prefs().active());
    prefs().open_player();
    frames(1);
    EXPECT_TRUE(prefs().active());
    EXPECT_EQ(panel().current_tab(), SettingsPanel::PLAYER_TAB);
    EXPECT_EQ(FocusManager::of(panel())->focus_owner(), panel().name_edit);
    EXPECT_EQ(panel().name_edit->text(), "Cyber Runner");
    EXPECT_EQ(panel().name_edit->selected_text(), "Cyber Runner");
}

TEST_F(SettingsPanelTest, CrosshairColoursAreStoredOpaqueAndThePickerFollows) {
    ColorPickerButton& picker = *panel().crosshair_color_select;
    EXPECT_EQ(picker.color(), Color::hex("60eadf"));
    // The alpha of 0 passed in must come out as 1, while red is kept, giving #FF0000 in the label
    // and an opaque colour in the file.
    prefs().set_crosshair_color(Color{1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(prefs().crosshair_color.a, 1.0f);
    EXPECT_EQ(picker.color(), Color::hex("ff0000"));
    EXPECT_EQ(panel().crosshair_hex->text(), "#FF0000 / SAVED");
    EXPECT_EQ(read_back()->crosshair_color, Color::hex("ff0000"));
}

TEST_F(SettingsPanelTest, TheCrosshairChoicesSurviveAFreshPanel) {
    prefs().set_value("crosshair_shape", 4);
    panel().sliders.at("crosshair_size")->set_value(1.4);
    prefs().set_crosshair_color(Color::hex("aaff69"));
    auto fresh = read_back();
    EXPECT_DOUBLE_EQ(fresh->value("crosshair_shape"), 4);
    EXPECT_DOUBLE_EQ(fresh->value("crosshair_size"), 1.4);
    EXPECT_DOUBLE_EQ(fresh->value("music"), 0.35) << "other settings are kept";
    // Closing and reopening makes the panel show the stored options again; the shape was set in
    // the preferences, not through its list, and must still appear there as 4.
    prefs().toggle();
    prefs().toggle();
    EXPECT_EQ(panel().crosshair_shape_select->selected(), 4);
}
