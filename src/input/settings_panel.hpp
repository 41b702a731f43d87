#pragma once
// The settings panel: a themed panel over the game with a title, a tab strip between two
// bumpers, one scrolling page per tab and a row of three buttons. Every control writes its
// option at once and saves the options file. Built once by the options node and only shown
// and hidden afterwards; it also draws the options node's notice line.
//
// Files: settings_panel.cpp (frame, navigation, page-building operations, the sound, graphics,
// aim, keyboard and player pages), settings_crosshair_page.cpp (the crosshair page).

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/control.hpp"

class Button;
class CheckButton;
class CloudPanel;
class ColorPickerButton;
class ControllerSettings;
class CrosshairPreview;
class HSlider;
class Label;
class LineEdit;
class MarginContainer;
class OptionList;
class Preferences;
class TabStrip;
class VBoxContainer;

// One option slider of a page, declared once in the page's table.
struct SliderRow {
    std::string_view key;
    std::string_view title;
    double minimum;
    double maximum;
    std::string_view hint;
};

// One row of the keyboard page: its label and the player 1 and player 2 actions ("" for none).
struct KeyRow {
    std::string_view label;
    std::string_view player_one;
    std::string_view player_two;
};

class SettingsPanel : public Control {
public:
    static constexpr Vec2 CANVAS_SIZE{1280, 720};
    static constexpr Rect2 PANEL_RECT{140, 35, 1000, 650};
    static constexpr float BACKDROP_OPACITY = 0.88f;
    static constexpr Vec2 NOTICE_POSITION{770, 3};
    static constexpr int NOTICE_FONT_SIZE = 12;
    static constexpr const char* LISTENING_TEXT = "PRESS KEY OR MOUSE...";
    static constexpr const char* NO_ACTION_TEXT = "\xE2\x80\x94";  // an em dash
    static constexpr Color HEADING_COLOR = opaque_rgb(0xe7f4f5);
    static constexpr Color BODY_COLOR = opaque_rgb(0x91adbf);
    static constexpr Color HINT_COLOR = opaque_rgb(0x809bb0);
    static constexpr int HEADING_SIZE = 20;  // text this size or larger is a heading

    // Tab indices other code relies on.
    static constexpr int SOUND_TAB = 0;
    static constexpr int CONTROLLER_TAB = 4;
    static constexpr int PLAYER_TAB = 5;
    static constexpr int CROSSHAIR_TAB = 6;
    static constexpr std::size_t NAME_LENGTH = 20;

    static const std::array<KeyRow, 15> KEY_ROWS;

    explicit SettingsPanel(Preferences& prefs);
    ~SettingsPanel() override;

    // Builds every page; once, after the bindings are installed and the audio buses exist.
    void build_menu();

    // == Pages ==
    // A new page and its tab; the page's content column.
    VBoxContainer& option_page(const std::string& title);
    Label& option_text(Control& parent, std::string text, int size);
    HSlider& option_slider(Control& parent, const SliderRow& row);
    Button& make_binding(Control& parent, std::string_view action);
    // The readout beside a slider.
    static std::string slider_label(std::string_view key, double value);

    // == Shown and hidden ==
    // Selects "Music + Sound" and focuses the master volume slider.
    void open();
    void close();
    bool shown() const { return menu_visible; }
    int current_tab() const;
    void show_tab(int index);
    // (current + direction) modulo the tab count; the page's first control takes focus after
    // the frame's work.
    void cycle_settings_tab(int direction);
    // Hides the colour picker's popup, else the shape list, else the track list; false when
    // none was open.
    bool close_open_list();
    void focus_settings_page();
    std::size_t tab_count() const;

    // == Following the options ==
    // Rewrites the binding buttons from the keyboard table and the capture state.
    void update_bindings();
    // Every control back to what the options hold, running no handler.
    void sync_controls();
    void update_crosshair_preview();
    void change_name(const std::string& text);
    // Moves the picker to the options' colour when it shows another one.
    void follow_crosshair_color();
    void return_home();

    // The controls other code and the checks touch.
    std::map<std::string, HSlider*, std::less<>> sliders;
    std::map<std::string, Button*, std::less<>> bind_buttons;
    OptionList* track_select = nullptr;
    CheckButton* fullscreen_box = nullptr;
    CheckButton* auto_aim_box = nullptr;
    LineEdit* name_edit = nullptr;
    CloudPanel* cloud_panel = nullptr;  // on the Account page; none without a cloud client
    OptionList* crosshair_shape_select = nullptr;
    ColorPickerButton* crosshair_color_select = nullptr;
    CrosshairPreview* crosshair_preview = nullptr;
    Label* crosshair_hex = nullptr;
    TabStrip* tab_strip = nullptr;
    Control* menu = nullptr;
    std::unique_ptr<ControllerSettings> pad_settings;
    Button* reset_button = nullptr;
    Button* home_button = nullptr;
    Button* done_button = nullptr;

    Preferences& prefs;

protected:
    void process(double dt) override;

private:
    void build_frame();
    void build_navigation(Control& column);
    Button& tab_bumper(Control& parent, std::string text, std::string hint, int direction);
    void build_actions(Control& column);
    void build_sound_page();
    void build_graphics_page();
    void build_aim_page();
    void build_keyboard_page();
    void build_controller_page();
    void build_player_page();
    void build_crosshair_page();
    void build_crosshair_colors(Control& page);
    void build_account_page();
    void add_sliders(Control& page, std::span<const SliderRow> rows);
    void slider_moved(const std::string& key, double value);
    void sync_notice();
    void toggled(std::string_view key, bool on);

    Control* backdrop = nullptr;
    Control* tabs = nullptr;  // holds one page per tab; only the current one shows
    Label* notice = nullptr;
    std::map<std::string, Label*, std::less<>> readouts;
    bool menu_visible = false;
    bool focus_pending = false;
};
