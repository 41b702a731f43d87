#pragma once
// The Controller page of the settings panel: two slots (Primary and Alternate) per gameplay
// and menu action, the stick axes with their invert flags, the swap of the two sticks and the
// activation threshold. It only shows and edits the pad map; capturing, conflict refusal and
// storing a slot are the options node's, and every change is saved at once.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Button;
class CheckButton;
class Control;
class HSlider;
class Label;
class OptionList;
class Preferences;
class SettingsPanel;
class VBoxContainer;

class ControllerSettings {
public:
    static constexpr const char* PAD_PREFIX = "pad_";  // its entries in the panel's binding buttons
    static constexpr const char* LISTENING_TEXT = "PRESS INPUT\xE2\x80\xA6";
    static constexpr std::array<std::string_view, 3> VIEWS = {"Gameplay buttons", "Menu navigation",
                                                              "Stick axes + triggers"};
    static constexpr std::array<std::string_view, 4> LEGACY_PANEL_ACTIONS = {"fire", "dash", "ability",
                                                                             "interact"};
    struct StickAxis {
        std::string_view key;
        std::string_view title;
    };
    static constexpr std::array<StickAxis, 4> STICK_AXES = {{{"move_x", "Move horizontal"},
                                                             {"move_y", "Move vertical"},
                                                             {"aim_x", "Aim horizontal"},
                                                             {"aim_y", "Aim vertical"}}};
    static constexpr double THRESHOLD_STEP = 0.05;

    explicit ControllerSettings(Preferences& prefs);

    void build(SettingsPanel& owner, VBoxContainer& page);
    // Every control from the pad map and the capture state, running no handler.
    void refresh();
    void show_view(int index);
    void swap_sticks();
    void reset_gamepad();

    Preferences& prefs;
    OptionList* view = nullptr;
    std::vector<VBoxContainer*> pages;
    std::map<std::string, Button*, std::less<>> buttons;  // action + slot digit
    std::map<std::string, OptionList*, std::less<>> selectors;
    std::map<std::string, CheckButton*, std::less<>> checks;
    Button* cancel = nullptr;
    HSlider* threshold = nullptr;

private:
    Label& label(Control& parent, const std::string& text, double width = 210);
    void build_action_view(VBoxContainer& column, const std::vector<std::string_view>& actions,
                           SettingsPanel& owner);
    void build_axes_view(VBoxContainer& column);
    void add_slot(Control& row, std::string_view action, int slot, SettingsPanel& owner);
    void save();
    bool refreshing = false;  // handlers ignore the changes refresh makes
};
