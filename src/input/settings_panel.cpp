/*
 * Builds the options panel once and then keeps its controls and the stored options in step. A
 * control's handler writes its value into Preferences, applies it where it has an immediate effect
 * and saves; sync_controls carries values the other way, from the options to the controls. Pages
 * sit in one stack, and a page's position there is also its tab index, so the order in which
 * build_menu adds them matters. The showing, syncing and list-closing methods use pointers that
 * build_menu fills without checking them, so it has to run first. The links to the running game
 * can be null, and the code that needs them checks for that.
 */
#include "input/settings_panel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "input/cloud_panel.hpp"
#include "input/controller_settings.hpp"
#include "input/gamepad_map.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "online/account_client.hpp"
#include "platform/os.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/check_button.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/grid_container.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/margin_container.hpp"
#include "platform/ui/option_list.hpp"
#include "platform/ui/panel_container.hpp"
#include "platform/ui/scroll_container.hpp"
#include "platform/ui/tab_strip.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/world.hpp"

namespace {
// A full-canvas veil behind the panel that also keeps the pointer off the game.
class Veil : public Control {
public:
    Veil() : Control(ControlKind::Plain, "Backdrop") {}

protected:
    void draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) override {
        canvas.draw_rect(global_rect(), UiTheme::BACKDROP.with_alpha(SettingsPanel::BACKDROP_OPACITY));
    }
};

// The page column that shows only the current page: a margin box over hidden siblings.
class PageStack : public MarginContainer {
public:
    // The stack adds no margin of its own; option_page gives each page its 16.
    PageStack() : MarginContainer(0, "Tabs") {}
};

// The first field is the option's name in Preferences. It also names the slider node and is the
// key in sliders and readouts, so changing it here cuts the row off from its stored value.
constexpr std::array<SliderRow, 3> SOUND_SLIDERS = {{
    {"master", "Master volume", 0, 1, "Overall loudness"},
    {"effects", "Sound effects", 0, 1, "Weapons, enemies and abilities"},
    {"music", "Music volume", 0, 1, "0 turns music off"},
}};

// frame_limit holds a position in FRAME_RATES, not a rate: 0, 1 and 2 stand for 30, 60 and 120.
// Its range here must keep matching that array.
constexpr std::array<SliderRow, 4> GRAPHICS_SLIDERS = {{
    {"frame_limit", "Frame limit", 0, 2, "30 / 60 / 120 FPS"},
    {"glow", "Vesk glow", 0, 1, "Visual glow only; aiming stays clear"},
    {"particles", "Particle amount", 0, 1, "Reduce for a quieter screen"},
    {"shake", "Screen shake", 0, 1, "0 disables camera shake"},
}};

constexpr std::array<SliderRow, 5> AIM_SLIDERS = {{
    {"sensitivity", "Mouse aim response", 0.25, 2, "Lower = smoother turns"},
    {"deadzone", "Controller deadzone", 0.05, 0.4, "Raise this if a stick drifts"},
    {"aim_assist", "Controller aim assist", 0, 1,
     "Soft target tracking within your aim cone / 0 turns it off"},
    {"pad_speed", "Controller aim response", 0.25, 2, "Higher = quicker turns"},
    {"one_pad_player", "One controller in local co-op / Duel", 0, 1, "Assign your controller to a player"},
}};

// Options whose slider moves in whole steps, and those whose readout is a percentage.
constexpr std::array<std::string_view, 2> WHOLE_STEP_KEYS = {"one_pad_player", "frame_limit"};
// Options found neither here nor in slider_label's own cases are shown with two decimals.
constexpr std::array<std::string_view, 6> PERCENT_KEYS = {"master", "effects",   "music",
                                                          "glow",   "particles", "shake"};
constexpr std::array<int, 3> FRAME_RATES = {30, 60, 120};

constexpr double SLIDER_TITLE_WIDTH = 260;
constexpr Vec2 SLIDER_SIZE{380, 26};
constexpr double READOUT_WIDTH = 85;
constexpr int HINT_SIZE = 13;

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The names are printed with an explicit length because a string_view need not end in a null. Text
// too long for the buffer is cut, not overrun.
std::string track_text(const MusicTrack& track) {
    char text[160];
    std::snprintf(text, sizeof text, "%.*s / %.*s / %d BPM", static_cast<int>(track.name.size()),
                  track.name.data(), static_cast<int>(track.mood.size()), track.mood.data(),
                  static_cast<int>(track.bpm));
    return text;
}

const char* save_place_text() {
    if (Os::is_web()) return "Your name and progress save in this browser.";
    if (Os::is_android()) return "Your name and progress save on this device.";
    return "Your name and progress save on this PC.";
}

StyleBox style_of(const StyleRef& style) { return style->to_style_box(); }
}  // namespace

// The second and third fields are action names, used to look up both prefs.keys and bind_buttons.
// An empty third field means that player 2 has no such action, and the page shows a dash there.
const std::array<KeyRow, 15> SettingsPanel::KEY_ROWS = {{
    {"Move left", "left", "p2_left"},
    {"Move right", "right", "p2_right"},
    {"Move up", "up", "p2_up"},
    {"Move down", "down", "p2_down"},
    {"Basic fire", "fire", "p2_fire"},
    {"Dash", "dash", "p2_dash"},
    {"Equipped ability", "ability", "p2_ability"},
    {"Rocket launcher", "rocket", "p2_rocket"},
    {"Saved upgrades anytime / continue cleared level", "interact", ""},
    {"Ammo: LCB-10", "ammo_1", ""},
    {"Ammo: MCB-25", "ammo_2", ""},
    {"Ammo: MCB-50", "ammo_3", ""},
    {"Ammo: SAB-50", "ammo_4", ""},
    {"Ammo: UCB-100 x4", "ammo_5", ""},
    {"Cycle available ammo", "ammo_cycle", "p2_ammo_cycle"},
}};

// Only stores the reference and sets the area; no control exists until build_menu runs. The
// options must outlive the panel, since its handlers reach them through prefs.
SettingsPanel::SettingsPanel(Preferences& owner)
    : Control(ControlKind::Plain, "SettingsPanel"), prefs(owner) {
    set_rect({{0, 0}, CANVAS_SIZE});
    // The panel's own rectangle covers the whole canvas, so it lets the pointer through and leaves
    // blocking to the backdrop.
    set_mouse_filter(MouseFilter::Ignore);
}

// Defined here because the header only declares ControllerSettings, and unique_ptr needs the
// complete type to delete it.
SettingsPanel::~SettingsPanel() = default;

// ==== Building ====

void SettingsPanel::build_menu() {
    // Comes first: it creates tabs and tab_strip, and option_page adds to both.
    build_frame();
    build_sound_page();
    build_graphics_page();
    build_aim_page();
    build_keyboard_page();
    build_controller_page();
    build_player_page();
    build_crosshair_page();
    // The optional page comes after those with a fixed index in the header, so its presence moves
    // only Account, from 7 to 8.
    if (Preferences::mobile_supported()) prefs.build_mobile_page();
    build_account_page();
    show_tab(SOUND_TAB);
    // Needs the sound, graphics, aim and crosshair pages to be finished, because it writes to
    // their controls without null checks.
    sync_controls();
    notice = &add<Label>("", "Notice");
    notice->set_position(NOTICE_POSITION);
    notice->override_font_size(NOTICE_FONT_SIZE);
    notice->set_mouse_filter(MouseFilter::Ignore);
    // The panel starts hidden, and shown() is false until open() is called.
    close();
}

void SettingsPanel::build_frame() {
    backdrop = &add<Veil>();
    backdrop->set_rect({{0, 0}, CANVAS_SIZE});
    auto& panel = add<PanelContainer>("Settings");
    menu = &panel;
    panel.set_rect(PANEL_RECT);
    panel.set_theme(UiTheme::create());
    panel.override_style(ThemeStyle::Panel, style_of(UiTheme::margins(UiTheme::SURFACE, UiTheme::EDGE,
                                                                      UiTheme::PANEL_RADIUS, 22, 16)));
    auto& column = panel.add<VBoxContainer>("Column");
    column.set_separation(12);
    // The size already gives the heading colour; the title then replaces it with the theme's text
    // colour.
    option_text(column, "SETTINGS", 28).override_color(ThemeColor::Text, UiTheme::TEXT);
    // Children are laid out in the order they are added, so navigation, page stack and action row
    // must be built in this order to appear from top to bottom.
    build_navigation(column);
    auto& stack = column.add<PageStack>();
    stack.set_custom_minimum_size({950, 454});
    stack.set_v_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    tabs = &stack;
    build_actions(column);
}

void SettingsPanel::build_navigation(Control& column) {
    auto& row = column.add<HBoxContainer>("Navigation");
    row.set_separation(8);
    tab_bumper(row, "< LB", "Previous settings tab", -1);
    tab_strip = &row.add<TabStrip>("TabStrip");
    tab_strip->set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    tab_strip->set_tab_alignment(HAlign::Center);
    tab_strip->override_font_size(16);
    const auto tab_style = [](Color fill, Color edge) {
        return style_of(UiTheme::margins(fill, edge, UiTheme::BUTTON_RADIUS, 10, 7));
    };
    tab_strip->override_style(ThemeStyle::TabSelected, tab_style(opaque_rgb(0x1f3338), opaque_rgb(0x4f9e98)));
    tab_strip->override_style(ThemeStyle::TabUnselected,
                              tab_style(opaque_rgb(0x111a22), opaque_rgb(0x2a3741)));
    tab_strip->override_style(ThemeStyle::TabHovered, tab_style(opaque_rgb(0x1b2730), opaque_rgb(0x3c4d58)));
    tab_strip->override_color(ThemeColor::Text, UiTheme::TEXT);
    tab_strip->override_color(ThemeColor::TextUnselected, UiTheme::MUTED);
    // Clicking a tab goes through show_tab, the same way as the bumpers and open(), so strip and
    // page change together.
    tab_strip->on_tab_changed = [this](int index) { show_tab(index); };
    tab_bumper(row, "RB >", "Next settings tab", 1);
}

// Builds one of the two buttons beside the tab strip; direction is -1 for the previous tab and 1
// for the next.
Button& SettingsPanel::tab_bumper(Control& parent, std::string text, std::string hint, int direction) {
    auto& bumper = parent.add<Button>(std::move(text));
    bumper.set_tooltip(std::move(hint));
    // A bumper never takes key focus. After a press the focus goes to the new page instead,
    // through cycle_settings_tab.
    bumper.set_focus_mode(FocusMode::None);
    bumper.set_custom_minimum_size({52, 30});
    bumper.set_v_size_flags(SizeFlags::ShrinkCenter);
    bumper.override_font_size(14);
    const StyleBox rest =
        style_of(UiTheme::margins(UiTheme::RAISED, UiTheme::EDGE, UiTheme::BUTTON_RADIUS, 7, 4));
    const StyleBox lit = style_of(UiTheme::margins(opaque_rgb(0x1f3338), UiTheme::ACCENT.with_alpha(0.55f),
                                                   UiTheme::BUTTON_RADIUS, 7, 4));
    bumper.override_style(ThemeStyle::Normal, rest);
    // Hover and both pressed states share one look, so the button doesn't flicker between styles
    // during a click.
    for (ThemeStyle slot : {ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::HoverPressed})
        bumper.override_style(slot, lit);
    bumper.on_pressed = [this, direction] { cycle_settings_tab(direction); };
    return bumper;
}

void SettingsPanel::build_actions(Control& column) {
    auto& row = column.add<HBoxContainer>("Actions");
    row.set_separation(18);
    // Captures row by reference, which is fine as the helper is used only within this function.
    const auto action = [&row](const char* text, Vec2 size) -> Button& {
        auto& button = row.add<Button>(text);
        button.set_custom_minimum_size(size);
        button.set_focus_mode(FocusMode::All);
        return button;
    };
    reset_button = &action("RESET SETTINGS", {240, 40});
    reset_button->on_pressed = [this] { prefs.reset_defaults(); };
    home_button = &action("RETURN HOME", {220, 40});
    home_button->on_pressed = [this] { return_home(); };
    done_button = &action("DONE / ESC", {420, 40});
    // Closes by way of the options rather than close(), so that their active state changes along
    // with the panel.
    done_button->on_pressed = [this] { prefs.toggle(); };
}

// ==== Page-building operations ====

VBoxContainer& SettingsPanel::option_page(const std::string& title) {
    // The page and its tab are added as a pair. show_tab relies on this: child number n of the
    // stack belongs to tab number n.
    auto& page = tabs->add<MarginContainer>(16, title);
    tab_strip->add_tab(title);
    auto& scroll = page.add<ScrollContainer>("Scroll");
    // Scrolls to the focused control, so that moving through a long page by keys or controller
    // doesn't leave the focus out of sight.
    scroll.set_follow_focus(true);
    auto& content = scroll.add<VBoxContainer>("Content");
    content.set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    content.set_separation(12);
    return content;
}

Label& SettingsPanel::option_text(Control& parent, std::string text, int size) {
    auto& label = parent.add<Label>(std::move(text));
    label.override_font_size(size);
    // The size alone picks the colour: 20, as in "DUEL CHAT", gives a heading, and 17 gives body
    // text.
    label.override_color(ThemeColor::Text, size >= HEADING_SIZE ? HEADING_COLOR : BODY_COLOR);
    label.set_wrap(true);
    return label;
}

// Adds a line with title, slider and readout, and the hint below it. The slider and readout are
// also filed under the option's key, where slider_moved and sync_controls find them.
HSlider& SettingsPanel::option_slider(Control& parent, const SliderRow& row) {
    const std::string key(row.key);
    auto& line = parent.add<HBoxContainer>(key + "Row");
    line.set_separation(12);
    auto& title = line.add<Label>(std::string(row.title));
    title.set_custom_minimum_size({SLIDER_TITLE_WIDTH, 0});
    title.set_v_size_flags(SizeFlags::ShrinkCenter);
    auto& slider = line.add<HSlider>(key);
    slider.set_custom_minimum_size(SLIDER_SIZE);
    slider.set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    slider.set_focus_mode(FocusMode::All);
    // The range and step are set before the value, so that the stored value is placed on the final
    // scale.
    slider.set_range(row.minimum, row.maximum);
    slider.set_step(listed(WHOLE_STEP_KEYS, row.key) ? 1.0 : 0.01);
    slider.set_value(prefs.value(row.key));
    // Reads the value back from the slider, so the text agrees with the knob even if the stored
    // number was adjusted.
    auto& readout = line.add<Label>(slider_label(row.key, slider.value()));
    readout.set_custom_minimum_size({READOUT_WIDTH, 0});
    readout.set_v_size_flags(SizeFlags::ShrinkCenter);
    auto& hint = parent.add<Label>(std::string(row.hint));
    hint.override_font_size(HINT_SIZE);
    hint.override_color(ThemeColor::Text, HINT_COLOR);
    sliders[key] = &slider;
    readouts[key] = &readout;
    // Connected last, so that placing the knob at the stored value saves nothing.
    slider.on_value_changed = [this, key](double value) { slider_moved(key, value); };
    return slider;
}

void SettingsPanel::add_sliders(Control& page, std::span<const SliderRow> rows) {
    for (const SliderRow& row : rows) option_slider(page, row);
}

// Runs on every change of a slider. The value is stored first because the calls after it take no
// value and have to find it in the options.
void SettingsPanel::slider_moved(const std::string& key, double value) {
    prefs.set_value(key, value);
    update_crosshair_preview();
    readouts[key]->set_text(slider_label(key, value));
    // Audio and display are both applied whichever slider moved, so a new sound or graphics row
    // needs no extra case here.
    prefs.apply_audio();
    prefs.apply_display();
    prefs.save();
}

// Turns a raw option value into its readout. For example, frame_limit 1 gives "60 FPS",
// one_pad_player 0 gives "CYAN", glow 0.5 gives "50%" and sensitivity 0.25 gives "0.25".
std::string SettingsPanel::slider_label(std::string_view key, double value) {
    if (key == "frame_limit") {
        // The clamp keeps the array access in bounds for a stored value outside 0 to 2: 7 would
        // read as 120 FPS.
        const int index = std::clamp(static_cast<int>(std::trunc(value)), 0, 2);
        return std::to_string(FRAME_RATES[static_cast<std::size_t>(index)]) + " FPS";
    }
    if (key == "one_pad_player") return value < 0.5 ? "CYAN" : "ORANGE";
    if (listed(PERCENT_KEYS, key)) return std::to_string(static_cast<int>(std::trunc(value * 100))) + "%";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The button starts without text; update_bindings fills it in. It is filed under the action's
// name, so a second button for the same action would replace the first in the map.
Button& SettingsPanel::make_binding(Control& parent, std::string_view action) {
    auto& button = parent.add<Button>("", std::string(action));
    button.set_custom_minimum_size({230, 32});
    button.set_focus_mode(FocusMode::All);
    // Pressing only marks the action as the one waiting for input. There is a single listening
    // name, so pressing another button moves the wait there, and the refresh gives the first its
    // key label back.
    button.on_pressed = [this, name = std::string(action)] {
        prefs.listening = name;
        update_bindings();
    };
    bind_buttons[std::string(action)] = &button;
    return button;
}

// ==== The pages ====

void SettingsPanel::build_sound_page() {
    VBoxContainer& page = option_page("Music + Sound");
    option_text(page, "Choose your mood", 23);
    option_text(page, "Duzidav Avozure / main theme. Seven tracks available; your choice is saved.", 16);
    track_select = &page.add<OptionList>("Track");
    track_select->set_custom_minimum_size({865, 42});
    track_select->set_h_size_flags(SizeFlags::ShrinkBegin);
    track_select->set_focus_mode(FocusMode::All);
    // Items are added in the order of Music::TRACKS, so a list index is also a track index, for
    // the stored option and for select_track alike.
    for (const MusicTrack& track : Music::TRACKS) track_select->add_item(track_text(track));
    track_select->on_item_selected = [this](int index) {
        prefs.set_value("track", index);
        // Without a running game or its music the choice is still stored and saved below; only the
        // immediate switch is left out.
        if (const Preferences::Links* game = prefs.links(); game && game->music)
            game->music->select_track(index);
        prefs.save();
    };
    add_sliders(page, SOUND_SLIDERS);
    option_text(page, "M: mute all / F8: music on-off / minus and plus: music volume", 16);
}

void SettingsPanel::build_graphics_page() {
    VBoxContainer& page = option_page("Graphics");
    option_text(page, "Presentation", 23);
    fullscreen_box = &page.add<CheckButton>("Fullscreen", "Fullscreen");
    fullscreen_box->set_h_size_flags(SizeFlags::ShrinkBegin);
    // The box is created on all platforms, because sync_controls always writes to it. On web and
    // Android it is hidden and refuses focus instead.
    const bool windowed_build = !Os::is_web() && !Os::is_android();
    fullscreen_box->set_visible(windowed_build);
    fullscreen_box->set_focus_mode(windowed_build ? FocusMode::All : FocusMode::None);
    fullscreen_box->on_toggled = [this](bool on) { toggled("fullscreen", on); };
    if (Os::is_web())
        option_text(page,
                    "Fullscreen: use the Fullscreen button above the game. Controller settings keep your "
                    "current screen mode.",
                    15);
    add_sliders(page, GRAPHICS_SLIDERS);
}

void SettingsPanel::build_aim_page() {
    VBoxContainer& page = option_page("Aim");
    option_text(page, "Movement and aiming", 23);
    auto_aim_box = &page.add<CheckButton>("Auto Aim / directional assist", "AutoAim");
    auto_aim_box->set_h_size_flags(SizeFlags::ShrinkBegin);
    auto_aim_box->set_focus_mode(FocusMode::All);
    auto_aim_box->on_toggled = [this](bool on) { toggled("auto_aim", on); };
    option_text(page,
                "OFF by default / smooth tracking near the direction you aim while firing.\n"
                "Stable targets / narrow forward cone. Mouse, touch and controller.",
                15);
    add_sliders(page, AIM_SLIDERS);
    option_text(page,
                "Move, aim and trigger bindings are customizable in Controller settings\n"
                "Two controllers: first = Cyan, second = Orange.\n"
                "Switch freely between controller and keyboard + mouse. Last input takes control.",
                17);
}

// Shared by the two check boxes. The value is stored before apply_fullscreen, which takes no
// argument and so depends on the options for the new state.
void SettingsPanel::toggled(std::string_view key, bool on) {
    if (key == "auto_aim") prefs.forget_auto_aim();
    prefs.set_value(key, on ? 1 : 0);
    if (key == "fullscreen") prefs.apply_fullscreen();
    prefs.save();
}

void SettingsPanel::build_keyboard_page() {
    VBoxContainer& page = option_page("Keyboard");
    option_text(page, "Click a key, then press its replacement", 22);
    // Three columns filled from left to right, so the headings and each key row must add exactly
    // three children. One more or less would shift the cells after it.
    auto& grid = page.add<GridContainer>(3, "Bindings");
    grid.set_separation(18, 7);
    for (const char* heading : {"Action", "Player 1 / Vault / Online", "Player 2 / Same PC"})
        option_text(grid, heading, 17).set_wrap(false);
    for (const KeyRow& row : KEY_ROWS) {
        Label& label = option_text(grid, std::string(row.label), 17);
        label.set_wrap(false);
        label.set_v_size_flags(SizeFlags::ShrinkCenter);
        make_binding(grid, row.player_one);
        if (row.player_two.empty())
            option_text(grid, NO_ACTION_TEXT, 17).set_v_size_flags(SizeFlags::ShrinkCenter);
        else
            make_binding(grid, row.player_two);
    }
    option_text(page,
                "Aim: mouse for Player 1 / I J K L for Player 2.\n"
                "ESC: options or back / ENTER: select / TAB: Duel or Shop page.\n"
                "Reset restores left mouse button for Player 1 fire.",
                15);
}

void SettingsPanel::build_controller_page() {
    VBoxContainer& page = option_page("Controller");
    // Created before the panel's first refresh; update_bindings skips it while it is null.
    pad_settings = std::make_unique<ControllerSettings>(prefs);
    pad_settings->build(*this, page);
}

void SettingsPanel::build_player_page() {
    VBoxContainer& page = option_page("Player");
    option_text(page, "Your runner name", 24);
    option_text(page, "Displayed in Duel lobbies, above your runner and in chat.", 17);
    name_edit = &page.add<LineEdit>("Name");
    name_edit->set_custom_minimum_size({860, 44});
    name_edit->set_h_size_flags(SizeFlags::ShrinkBegin);
    name_edit->set_max_length(NAME_LENGTH);
    name_edit->set_focus_mode(FocusMode::All);
    // Without links the box stays empty, and change_name then ignores whatever is entered.
    if (const Preferences::Links* game = prefs.links()) name_edit->set_text(game->profile.username);
    // Enter and the save button both lead to change_name, so a name is checked the same way from
    // either.
    name_edit->on_text_submitted = [this](const std::string& text) { change_name(text); };
    auto& save = page.add<Button>("SAVE NAME", "SaveName");
    save.set_custom_minimum_size({300, 42});
    save.set_h_size_flags(SizeFlags::ShrinkBegin);
    save.set_focus_mode(FocusMode::All);
    save.on_pressed = [this] { change_name(name_edit->text()); };
    // The literal is split after the dash because a hex escape takes in all hex digits that
    // follow: joined up, the 2 and 0 of "20" would become part of \x93.
    option_text(page,
                std::string("1\xE2\x80\x93"
                            "20 letters, numbers, spaces, underscores or hyphens.\n") +
                    save_place_text(),
                16);
    option_text(page, "DUEL CHAT", 20);
    option_text(page,
                "T opens chat \xC2\xB7 ENTER sends \xC2\xB7 ESC closes\n"
                "Online matches continue while you type.",
                16);
}

void SettingsPanel::change_name(const std::string& text) {
    const Preferences::Links* game = prefs.links();
    // A refused name leaves the profile and the typed text as they are, so the player can correct
    // it.
    if (!game || !game->profile.set_username(text)) return;
    // Shows the name as the profile holds it, which need not be exactly what was typed.
    name_edit->set_text(game->profile.username);
    prefs.show_notice("Player name saved: " + game->profile.username);
    // Tells the duel chat after the profile has changed, so that it can pick up the new name.
    if (game->duel) game->duel->chat->identity_changed();
}

// The account client and cloud sync add their forms here.
void SettingsPanel::build_account_page() {
    // The page and tab are added even with neither client, in which case the page has no content.
    VBoxContainer& page = option_page("Account");
    const Preferences::Links* game = prefs.links();
    if (game && game->account) game->account->build_ui(page);
    if (game && game->cloud) cloud_panel = &page.add<CloudPanel>(game->cloud, game->account);
}

// ==== Shown and hidden ====

std::size_t SettingsPanel::tab_count() const { return tab_strip->tab_count(); }

int SettingsPanel::current_tab() const { return tab_strip->current(); }

// Shows the page at index, hides the others and then marks the tab. An index outside 0 to
// tab_count() - 1 matches no page, so all of them would be hidden.
void SettingsPanel::show_tab(int index) {
    int page_index = 0;
    for (const auto& child : tabs->children()) {
        // The count goes up only for children that are controls; focus_settings_page counts the
        // same way, and the two must agree.
        if (auto* page = dynamic_cast<Control*>(child.get())) page->set_visible(page_index++ == index);
    }
    tab_strip->select(index);
}

void SettingsPanel::cycle_settings_tab(int direction) {
    const int count = static_cast<int>(tab_count());
    // In C++ the remainder of a negative number is negative or zero, so count is added before the
    // second remainder. With 8 tabs, going back from 0 gives -1, then 7; going on from 7 gives 8,
    // then 0.
    show_tab(((current_tab() + direction) % count + count) % count);
    // Focus is left to the next process() call rather than moved in the middle of the input that
    // changed the tab.
    focus_pending = true;
}

bool SettingsPanel::close_open_list() {
    // The casts give the three popups one common type for the list. The first open one is hidden
    // and the search ends, so a call closes at most one.
    for (PopupWindow* window : {static_cast<PopupWindow*>(&crosshair_color_select->popup()),
                                static_cast<PopupWindow*>(&crosshair_shape_select->list()),
                                static_cast<PopupWindow*>(&track_select->list())})
        if (window->is_open()) {
            window->hide();
            return true;
        }
    return false;
}

void SettingsPanel::focus_settings_page() {
    // The panel may have been closed between the request and this call; a hidden page must not
    // take focus.
    if (!menu_visible) return;
    int page_index = 0;
    Control* page = nullptr;
    for (const auto& child : tabs->children()) {
        auto* control = dynamic_cast<Control*>(child.get());
        if (control && page_index++ == current_tab()) page = control;
    }
    if (!page) return;
    // Depth first, children in order: the first visible control that takes full focus.
    std::vector<Node*> pending{page};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        auto* control = dynamic_cast<Control*>(node);
        // Skips the page container itself and scroll bars, so focus lands on a control the player
        // can set.
        if (control && control != page && control->kind() != ControlKind::ScrollBar &&
            control->accepts_key_focus()) {
            control->grab_focus();
            return;
        }
        // The vector is used as a stack, so children go on in reverse: the first child is pushed
        // last and visited next.
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it)
            pending.push_back(it->get());
    }
}

// Options can change while the panel is hidden, so the controls are synced at each opening, before
// the player sees old values.
void SettingsPanel::open() {
    menu_visible = true;
    set_visible(true);
    show_tab(SOUND_TAB);
    sync_controls();
    if (sliders.contains("master")) sliders["master"]->grab_focus();
}

void SettingsPanel::close() {
    menu_visible = false;
    set_visible(false);
    if (FocusManager* focus = focus_manager(); focus && focus->focus_owner()) {
        Control* owner = focus->focus_owner();
        // Walks up from the focused control and releases the focus only if this panel is among its
        // ancestors or is the control itself. Focus held elsewhere is left alone.
        for (Node* node = owner; node; node = node->parent())
            if (node == this) {
                owner->release_focus();
                break;
            }
    }
}

void SettingsPanel::process(double /*dt*/) {
    if (focus_pending) {
        // Cleared before the call, so one tab change moves the focus once and later frames leave
        // the player's own choice alone.
        focus_pending = false;
        focus_settings_page();
    }
    // Refreshed each frame, so a captured key or a reset shows up without the options having to
    // notify the panel.
    update_bindings();
    sync_notice();
}

void SettingsPanel::sync_notice() {
    // The label is created near the end of build_menu and is null until then.
    if (!notice) return;
    notice->set_text(prefs.notice());
    // The fade is done through the text colour's alpha, taken again from the options each frame.
    notice->override_color(ThemeColor::Text,
                           UiTheme::TEXT.with_alpha(static_cast<float>(prefs.notice_alpha())));
    notice->set_visible(!prefs.notice().empty());
}

// ==== Following the options ====

void SettingsPanel::update_bindings() {
    for (const auto& [action, button] : bind_buttons) {
        // Controller bindings share the map but not the keyboard table; pad_settings refreshes
        // those below.
        if (action.starts_with(ControllerSettings::PAD_PREFIX)) continue;
        const auto key = prefs.keys.find(action);
        // An action without an entry in the table keeps the text it has.
        if (key == prefs.keys.end()) continue;
        button->set_text(prefs.listening == action ? LISTENING_TEXT
                                                   : Preferences::binding_label(key->second));
    }
    if (pad_settings) pad_settings->refresh();
}

void SettingsPanel::sync_controls() {
    for (const auto& [key, slider] : sliders) {
        // The stored value is already right: placing the knob must not save.
        auto handler = std::move(slider->on_value_changed);
        // A moved-from handler isn't guaranteed to be empty, so it is cleared explicitly before
        // the value changes.
        slider->on_value_changed = nullptr;
        slider->set_value(prefs.value(key));
        // Must be put back after set_value, or the slider would stop storing what the player does.
        slider->on_value_changed = std::move(handler);
        readouts[key]->set_text(slider_label(key, slider->value()));
    }
    track_select->select(
        std::clamp(static_cast<int>(prefs.value("track")), 0, static_cast<int>(Music::TRACKS.size()) - 1));
    fullscreen_box->set_pressed(prefs.value("fullscreen") > 0);
    auto_aim_box->set_pressed(prefs.value("auto_aim") > 0);
    // Shapes run from 0 to 5, so a stored 9 would select 5.
    crosshair_shape_select->select(std::clamp(static_cast<int>(prefs.value("crosshair_shape")), 0, 5));
    follow_crosshair_color();
    update_bindings();
    // Comes last, when the shape and colour controls already match the options.
    update_crosshair_preview();
}

// Leaves whatever is being played. The checkpoint is saved while the run is still intact, before
// the exit is applied and the world is cleared.
void SettingsPanel::return_home() {
    if (const Preferences::Links* game = prefs.links()) {
        game->save_checkpoint();
        game->apply_run_exit();
        // Exactly one way out is taken: a duel comes before an active gate, and only a plain run
        // switches to the menu screen and clears its bullets and deployables here.
        if (game->duel) {
            game->duel->leave_duel();
        } else if (game->gates.active()) {
            game->gates.leave();
        } else {
            game->screen = Screen::menu;
            game->world.bullets.clear();
            game->world.deployables.clear();
        }
    }
    // toggle() flips the state, so it is called only while the options are active; otherwise it
    // would open them.
    if (prefs.active()) prefs.toggle();
}
