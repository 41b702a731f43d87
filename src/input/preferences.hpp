#pragma once
// The options node: every player setting (the named option values, the keyboard table, the
// pad binding map, the touch layout and the crosshair colour), read once at start from the
// options file and written whole after every change. It is also the first stop of every input
// event, where it follows the keyboard actions, the pads and the kind of each player's last
// input, and the source of each tick's player command. A child of the game object on layer 20.
//
// The settings panel (SettingsPanel) is built once when the node enters the tree and is only
// shown and hidden afterwards.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "input/gamepad_map.hpp"
#include "input/input_command.hpp"
#include "input/pad_readings.hpp"
#include "input/popup_focus.hpp"
#include "input/run_actions.hpp"
#include "input/screen_focus.hpp"
#include "platform/action_map.hpp"
#include "platform/file_store.hpp"
#include "platform/geometry.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"
#include "world/aim_tracker.hpp"

class AccountClient;
class AudioServer;
class Canvas;
class CloudSave;
class Cosmetics;
class Display;
class Duel;
class GalaxyGates;
class Music;
class NativeTouch;
class ScreenView;
class SettingsPanel;
class TouchLayoutEditor;
class UpdateChecker;
class WebTouch;
struct Ship;
struct World;

// A named option: its default and the range a stored number is clamped to on load.
struct OptionSpec {
    std::string_view name;
    double fallback;
    double min;
    double max;
};

// A keyboard action and its binding: above 0 a physical key code, 0 the left mouse button,
// below 0 the mouse button whose number is its negation. Key codes are USB HID usage numbers
// (SDL's scancodes: A is 4, Space 44, left Shift 225) and mouse buttons the numbers of
// key_codes.hpp (left 1, middle 2, right 3, the side buttons 8 and 9), so -1 also means the
// left button and option files of every build agree.
struct KeyDefault {
    std::string_view action;
    int binding;
};

class Preferences : public Node {
public:
    static constexpr int LAYER = 20;
    static constexpr const char* FILE_NAME = "vesk-options.json";
    // Where a run with user arguments (self-checks, captures) keeps its options instead, under
    // the per-user data area.
    static constexpr const char* VERIFICATION_FILE = "verification/test-options.json";
    // A few kilobytes in practice; anything far larger is not an options file.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 256u << 10;
    static constexpr double NOTICE_SECONDS = 4.0;
    static constexpr const char* DEFAULT_CROSSHAIR_COLOR = "60eadf";
    // The crosshair's preset colours, by name.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> CROSSHAIR_COLORS = {{
        {"White", "f4fbff"},
        {"Cyan", "60eadf"},
        {"Pink", "ff729d"},
        {"Violet", "bb98ff"},
        {"Lime", "aaff69"},
        {"Gold", "ffdc73"},
        {"Blue", "78bfff"},
        {"Orange", "ff9862"},
    }};
    static constexpr const char* START_NOTICE_PAD = "Controller ready / START settings";
    static constexpr const char* START_NOTICE_KEYBOARD = "ESC options / controller hotplug supported";
    static constexpr const char* PAD_CONNECTED_NOTICE = "Controller connected";
    static constexpr const char* PAD_DISCONNECTED_NOTICE =
        "Controller disconnected / keyboard still available";
    static constexpr const char* SAVE_FAILED_NOTICE =
        "Settings could not be saved. The previous options file is kept.";
    static constexpr const char* RESERVED_KEY_NOTICE =
        "That key is reserved for menus/audio. Choose another key.";
    // A pad axis pushed further than this when a pad capture starts is ignored until it
    // comes back inside it, so a resting trigger or a drifting stick never becomes the binding.
    static constexpr double CAPTURE_REST = 0.25;
    // The platform's standard menu actions, fed by the pad map's six menu bindings.
    static constexpr std::array<std::pair<const char*, std::string_view>, 6> MENU_ACTIONS = {{
        {"ui_accept", "confirm"},
        {"ui_cancel", "back"},
        {"ui_up", "up"},
        {"ui_down", "down"},
        {"ui_left", "left"},
        {"ui_right", "right"},
    }};

    static const std::array<OptionSpec, 18> DEFAULT_VALUES;
    static const std::array<KeyDefault, 24> DEFAULT_KEYS;
    static const PadTable DEFAULT_PAD;

    // What the game's options node and its panel work with: the profile (the player's name),
    // the screen shown, the ship, the room's records and the gates (aiming and leaving a run),
    // the pointer and the page's touch controls, the nodes the game object adds after it (the
    // music, the native touch controls, a duel, the account, and the cloud save and update
    // checker whose dialogs hold the input), the window and the sound device, the level-clear
    // row's part of the game, and the game's checkpoint, run exit, co-op seats, current
    // screen, run interaction and key handler.
    struct Links {
        Cosmetics& profile;
        Screen& screen;
        const Ship& ship;
        World& world;
        GalaxyGates& gates;
        const Vec2& pointer;
        WebTouch& web_touch;
        Music* const& music;
        NativeTouch* const& native_touch;
        Duel* const& duel;
        AccountClient* const& account;
        CloudSave* const& cloud;
        UpdateChecker* const& updater;
        Display* display = nullptr;
        AudioServer* audio = nullptr;
        bool headless = true;
        RunActions::Links level_clear;
        std::function<bool()> save_checkpoint;
        std::function<int()> apply_run_exit;
        std::function<bool()> coop_active;
        std::function<bool()> coop_guest;
        std::function<ScreenView*()> current_screen;
        std::function<void()> interact_run;
        std::function<void(InputEvent&)> unhandled_input;
    };

    // An options file alone, outside the game.
    Preferences();
    // The game's options node.
    explicit Preferences(Links pieces);
    ~Preferences() override;

    // ==== The store ====
    // 0 for a name that is not an option.
    double value(std::string_view name) const;
    // False, and nothing changes, for a name that is not an option.
    bool set_value(std::string_view name, double number);

    std::map<std::string, int, std::less<>> keys;  // keyboard action -> binding
    PadTable pads;                                 // legacy pad table, mirrors slot 0 of the pad map
    Value pad_config;                              // the pad binding map (GamepadMap)
    Value mobile_layout;                           // the touch layout record (TouchLayout)
    Color crosshair_color;                         // always opaque
    int keyboard_defaults_version = 0;
    // The options file; chosen on entering the tree unless set before.
    std::string path;
    // How the folders made for `path` are kept.
    FileStore::Access folder_access = FileStore::Access::shared;
    // The frames per second that `frame_limit` asks for, set by `apply_display`; the loop
    // that drives the tree paces itself by it.
    int frame_cap = 60;

    struct Location {
        std::filesystem::path file;
        FileStore::Access folders;  // owner_only in the per-user data area
    };
    // "<executable dir>/user-data/vesk-options.json"; with user arguments the verification file
    // in the per-user data area, so runs at once, each given a data area of its own, never
    // share one.
    static Location default_location();
    // Starts from the defaults and takes the file at `path`, or its .bak when the file is
    // missing, unreadable or not one JSON object, member by member: a bad member keeps its
    // default. A refused copy is moved aside as every store does; with no usable copy every
    // default stays (false).
    bool load();
    // Replaces the file whole through the atomic write; on failure the previous file stays
    // as it was, the notice says so and the result is false.
    bool save();
    void reset_defaults();
    // Files from before Shift became the dash key had dash on Space and rockets on R.
    void migrate_keyboard_defaults();
    void sync_legacy_pads();
    // Installs the keyboard table as the input actions "vesk_" + action, then the pad map's
    // menu bindings into the standard menu actions.
    void apply_keys();
    void install_menu_actions();
    static std::string binding_label(int binding);
    // "p2_dash" -> "Player 2 Dash", "ammo_cycle" -> "Ammo Cycle".
    static std::string action_title(std::string_view action);

    // ==== Capturing bindings ====
    struct PadCapture {
        std::string action;
        int slot = 0;
        std::set<std::pair<int, int>> blocked;  // device, axis pushed when the capture began
    };
    // The keyboard action being captured, "" when none (the Keyboard page's binding buttons
    // set it).
    std::string listening;
    std::optional<PadCapture> pad_capture;
    // Stores the binding unless another action holds it (notice, nothing stored or saved);
    // ends the capture either way.
    void capture_key(int binding);
    void begin_pad_binding(std::string_view action, int slot);
    void cancel_pad_binding();
    // True when stored; an invalid slot or one held within the action's conflict group is
    // refused and the capture stays armed.
    bool assign_pad_binding(std::string_view action, int slot, const Value& binding);
    // The pad capture's look at an event; true when it consumed it.
    bool capture_pad_event(const InputEvent& event);
    // The keyboard capture's look at an event; true when it consumed it.
    bool capture_key_event(const InputEvent& event);
    // Stored opaque and saved; the panel's picker follows unless the change came from it.
    void set_crosshair_color(Color color, bool update_picker = true);
    // The reticle at `position` in the stored shape, colour and size.
    void draw_crosshair(Canvas& canvas, Vec2 position) const;

    // ==== The panel and the notice line ====
    // Null until the node has entered the tree.
    SettingsPanel* menu = nullptr;
    bool active() const;
    // Writes the run checkpoint and ends a key capture; then opens the panel on its first
    // page, or closes it and saves.
    void toggle();
    // The panel on the Player tab with the name field focused.
    void open_player();
    // Null for an options file alone.
    const Links* links() const { return pieces.get(); }
    // The screen shown, null outside the game.
    ScreenView* screen_view() const;
    void show_notice(std::string text);
    void advance_notice(double dt);
    const std::string& notice() const { return notice_text; }
    double notice_alpha() const;  // fades out over the last second

    // ==== The Mobile page and the touch layout editor (settings_mobile_page.cpp) ====
    static constexpr int MOBILE_TAB = 7;  // right after the Crosshair page
    // Phones, and the touch self-checks and captures that edit the layout.
    static bool mobile_supported();
    void build_mobile_page();
    // Without native touch controls nothing happens.
    void open_mobile_editor();
    // Sanitised, made active and saved; a failed save brings the previous layout back (false).
    bool apply_mobile_layout(const Value& layout);
    bool mobile_editing() const;
    // Closes the open editor, saving its draft first with commit; true when it closed.
    bool mobile_editor_finish(bool commit);
    TouchLayoutEditor* mobile_editor = nullptr;  // child node, made on first use

    // ==== Display and audio ====
    void apply_display();
    // The window mode the `fullscreen` value asks for; never with a headless display or any
    // user argument (self-checks and captures keep their window), and only when it differs.
    void apply_fullscreen();
    // Set by a self-check: takes the window mode asked for instead of the display.
    std::function<void(bool)> window_mode_probe;
    // The "Music" and "Effects" buses, each sending to "Master", when missing.
    void create_buses();
    // Bus levels from `master`, `music` and `effects`; then the music node's volume.
    void apply_audio();

    // ==== Input ====
    // The node's input handler, also for events made up by touch (preferences_routing.cpp):
    // follows the actions, the pads and the input kinds, then hands the event down a fixed
    // order of stages (popups, captures, the back chain, tab bumpers, pause, the panel, the
    // level-clear row, pad focus); what a stage takes is marked handled.
    void handle_input(InputEvent& event);
    // A made-up key press straight to the duel node's or the game object's key handler.
    void dispatch_key(InputEvent& event);
    // A pad menu press turned into the key the focused form control understands; true when taken.
    bool drive_standard_focus(const InputEvent& event);

    // Pad focus over the canvas screens, the level-clear row and the popup windows.
    ScreenFocus focus;
    RunActions run_actions;
    PopupFocus popups{*this};
    const ActionMap& input_actions() const { return actions; }
    const PadReadings& pad_readings() const { return readings; }

    InputCommand keyboard_command(Vec2 ship, Vec2 previous_aim, int slot = 0) const;
    InputCommand pad_command(int device, Vec2 previous_aim, int slot = 0) const;
    InputCommand simulated_pad_command(Vec2 move_stick, Vec2 aim_stick, Vec2 previous_aim, bool fire,
                                       bool dash, bool ability, int slot = 0) const;
    InputCommand auto_aim_command(const InputCommand& command, int slot = 0);
    // Every slot's remembered manual aim and aim tracker.
    void forget_auto_aim();
    Vec2 manual_direction(Vec2 fallback, int slot = 0) const;

    // Where a slot's crosshair goes: 110 units ahead along the unit aim for a stick (pad,
    // touch, page touch, or the second player on one machine), else at the pointer.
    static constexpr double CROSSHAIR_REACH = 110;
    Vec2 crosshair_position(Vec2 position, Vec2 direction, int slot = 0, bool local_players = false) const;

    // "keyboard" (also before any input), "pad" or "touch".
    std::string input_kind(int slot = 0) const;
    bool wants_pad(int device, int slot = 0) const;
    // The pad that drives the slot, or -1.
    int pad_for(int slot, bool local_two_player) const;
    int local_input_slot() const;
    int controller_input_slot(int device) const;
    void record_input(const InputEvent& event);

    std::map<int, std::string> input_kinds;  // slot -> kind of its last counted input
    std::map<int, Vec2> manual_directions;   // slot -> its own aim before auto aim bent it
    std::map<int, AimTracker> aim_trackers;  // slot -> its auto-aim tracker, made on demand
    std::string aim_context_key;             // the situation the trackers belong to
    // Last counted value of each pad axis: device, axis -> value.
    std::map<std::pair<int, int>, double> pad_axis_values;

protected:
    void enter_tree() override;
    void process(double dt) override;
    void input(InputEvent& event) override { handle_input(event); }
    void draw(Canvas& canvas) override;  // the focus ring
    void notification(Notice notice) override;

private:
    // preferences_file.cpp
    void read_document(const Value& document);
    void read_values(const Value& document);
    void read_crosshair_color(const Value& document);
    void read_track(const Value& document);
    void read_keys(const Value& document);
    void read_pads(const Value& document);
    Value document() const;

    // player_commands.cpp
    struct AimContext {
        Vec2 origin{};
        std::vector<AimTarget> targets;
        std::vector<Rect2> cover;
    };
    AimContext aim_context(int slot) const;
    std::string aim_context_text() const;
    std::string kind_of(const InputEvent& event, int& slot);
    bool counts_pad_motion(const PadAxisEvent& motion, const InputEvent& event);
    int key_slot(const InputEvent& event) const;
    bool local_two_player() const;
    Vec2 pointer() const;

    void restore_defaults();
    void note_pad_connection(const InputEvent& event);
    // preferences_routing.cpp
    bool route_pad_event(const InputEvent& event);
    bool route_panel_event(const InputEvent& event);
    bool pad_matches(std::string_view action, const InputEvent& event) const;
    AudioServer* audio() const;
    std::size_t option_index(std::string_view name) const;

    std::unique_ptr<const Links> pieces;
    FileStore store;
    // Members of the file this build does not know, perhaps a later build's: written back as read.
    Value::Dictionary unknown_members;
    std::array<double, 18> option_values{};
    ActionMap actions;
    PadReadings readings;
    std::string notice_text;
    double notice_left = 0.0;
};
