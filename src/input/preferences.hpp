#pragma once
// The options node: every player setting (the named option values, the keyboard table, the
// pad binding map, the touch layout and the crosshair colour), read once at start from the
// options file and written whole after every change. It is also the first stop of every input
// event, where it follows the keyboard actions, the pads and the kind of each player's last
// input, and the source of each tick's player command. A child of the game object on layer 20.
//
// The settings panel is not part of this build yet: `active` stays false and `toggle` says so.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "input/gamepad_map.hpp"
#include "input/input_command.hpp"
#include "input/pad_readings.hpp"
#include "platform/action_map.hpp"
#include "platform/file_store.hpp"
#include "platform/geometry.hpp"
#include "platform/json.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class AudioServer;
class Canvas;
class Main;

// A named option: its default and the range a stored number is clamped to on load.
struct OptionSpec {
    std::string_view name;
    double fallback;
    double min;
    double max;
};

// A keyboard action and its binding: above 0 a physical key code, 0 the left mouse button,
// below 0 the mouse button whose number is its negation.
struct KeyDefault {
    std::string_view action;
    int binding;
};

class Preferences : public Node {
public:
    static constexpr int LAYER = 20;
    static constexpr const char* FILE_NAME = "vesk-options.json";
    // Where a run with user arguments (self-checks, captures) keeps its options instead.
    static constexpr const char* VERIFICATION_FILE = "verification/test-options.json";
    // A few kilobytes in practice; anything far larger is not an options file.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 256u << 10;
    static constexpr double NOTICE_SECONDS = 4.0;
    static constexpr const char* DEFAULT_CROSSHAIR_COLOR = "60eadf";
    static constexpr const char* PANEL_UNAVAILABLE_NOTICE =
        "The settings panel is not available in this build yet.";
    static constexpr const char* START_NOTICE_PAD = "Controller ready / START settings";
    static constexpr const char* START_NOTICE_KEYBOARD = "ESC options / controller hotplug supported";
    static constexpr const char* PAD_CONNECTED_NOTICE = "Controller connected";
    static constexpr const char* PAD_DISCONNECTED_NOTICE =
        "Controller disconnected / keyboard still available";

    static const std::array<OptionSpec, 18> DEFAULT_VALUES;
    static const std::array<KeyDefault, 24> DEFAULT_KEYS;
    static const PadTable DEFAULT_PAD;

    Preferences();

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
    // The frames per second that `frame_limit` asks for, set by `apply_display`; the loop
    // that drives the tree paces itself by it.
    int frame_cap = 60;

    // "<executable dir>/user-data/vesk-options.json", or the verification file with user arguments.
    static std::filesystem::path default_path();
    // Starts from the defaults and takes the file at `path` member by member: a bad member
    // keeps its default; a file that is missing, unreadable or not one JSON object leaves
    // every default (false). Never writes.
    bool load();
    // Rewrites the file in place; false when it could not be written.
    bool save();
    void reset_defaults();
    // Files from before Shift became the dash key had dash on Space and rockets on R.
    void migrate_keyboard_defaults();
    void sync_legacy_pads();
    // Installs the keyboard table as the input actions "vesk_" + action.
    void apply_keys();
    static std::string binding_label(int binding);
    void set_crosshair_color(Color color);
    // The reticle at `position` in the stored shape, colour and size.
    void draw_crosshair(Canvas& canvas, Vec2 position) const;

    // ==== The panel and the notice line ====
    bool active() const { return false; }
    // Writes the run checkpoint, then tells the player the panel is not available.
    void toggle();
    void show_notice(std::string text);
    void advance_notice(double dt);
    const std::string& notice() const { return notice_text; }
    double notice_alpha() const;  // fades out over the last second

    // ==== Display and audio ====
    void apply_display();
    // The "Music" and "Effects" buses, each sending to "Master", when missing.
    void create_buses();
    // Bus levels from `master`, `music` and `effects`; then the music node's volume.
    void apply_audio();

    // ==== Input ====
    // The node's input handler, also for events made up by touch: follows the actions, the
    // pads and the input kinds. It never marks an event handled.
    void handle_input(const InputEvent& event);
    const ActionMap& input_actions() const { return actions; }
    const PadReadings& pad_readings() const { return readings; }

    InputCommand keyboard_command(Vec2 ship, Vec2 previous_aim, int slot = 0) const;
    InputCommand pad_command(int device, Vec2 previous_aim, int slot = 0) const;
    InputCommand simulated_pad_command(Vec2 move_stick, Vec2 aim_stick, Vec2 previous_aim, bool fire,
                                       bool dash, bool ability, int slot = 0) const;
    InputCommand auto_aim_command(const InputCommand& command, int slot = 0);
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

protected:
    void enter_tree() override;
    void process(double dt) override;
    void input(InputEvent& event) override { handle_input(event); }
    void notification(Notice notice) override;

private:
    // preferences_file.cpp
    void read_document(const Json::Document& document);
    void read_values(const Json::Document& document);
    void read_crosshair_color(const Json::Document& document);
    void read_track(const Json::Document& document);
    void read_keys(const Json::Document& document);
    void read_pads(const Json::Document& document);
    Json::Document document() const;

    // player_commands.cpp
    std::string kind_of(const InputEvent& event, int& slot);
    bool counts_pad_motion(const PadAxisEvent& motion, const InputEvent& event);
    int key_slot(const InputEvent& event) const;
    bool local_two_player() const;
    Vec2 pointer() const;

    void restore_defaults();
    void note_pad_connection(const InputEvent& event);
    AudioServer* audio() const;
    std::size_t option_index(std::string_view name) const;

    Main* g = nullptr;
    FileStore store;
    std::array<double, 18> option_values{};
    ActionMap actions;
    PadReadings readings;
    std::map<std::pair<int, int>, double> pad_axis_values;  // device, axis -> last counted value
    std::string notice_text;
    double notice_left = 0.0;
};
