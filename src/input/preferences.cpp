// The options node: the store, bindings, audio, display, notices and its node callbacks. The
// options file is read and written in preferences_file.cpp, the player commands and input
// kinds live in player_commands.cpp.

#include "input/preferences.hpp"

#include <algorithm>
#include <cmath>

#include "input/music.hpp"
#include "input/settings_panel.hpp"
#include "input/touch_layout.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/crosshair.hpp"
#include "progression/cosmetics.hpp"

// A row's position is also the index of its value in `option_values`, so that array needs at least
// as many places as this table has rows.
const std::array<OptionSpec, 18> Preferences::DEFAULT_VALUES = {{
    {"master", 0.8, 0, 2},
    {"effects", 0.55, 0, 2},
    {"music", 0.35, 0, 2},
    {"sensitivity", 1.0, 0, 2},
    {"deadzone", 0.18, 0, 2},
    {"aim_assist", 0.55, 0, 2},
    {"auto_aim", 0, 0, 2},
    {"pad_speed", 1.0, 0, 2},
    {"one_pad_player", 1, 0, 2},
    {"track", Music::DEFAULT_TRACK, 0, static_cast<double>(Music::TRACKS.size() - 1)},
    {"fullscreen", 0, 0, 2},
    {"frame_limit", 1, 0, 2},
    {"difficulty", 0, 0, 2},
    {"glow", 0.8, 0, 2},
    {"particles", 1.0, 0, 2},
    {"shake", 0.65, 0, 2},
    {"crosshair_shape", 0, 0, 5},
    {"crosshair_size", 1.0, 0.65, 1.65},
}};

// A binding above 0 is a key code, 0 is the left mouse button and a negative number is a mouse
// button, as `binding_label` reads them.
const std::array<KeyDefault, 24> Preferences::DEFAULT_KEYS = {{
    {"left", KEY_A},       {"right", KEY_D},        {"up", KEY_W},         {"down", KEY_S},
    {"fire", 0},           {"dash", KEY_SHIFT},     {"ability", KEY_Q},    {"rocket", KEY_SPACE},
    {"interact", KEY_E},   {"ammo_1", KEY_1},       {"ammo_2", KEY_2},     {"ammo_3", KEY_3},
    {"ammo_4", KEY_4},     {"ammo_5", KEY_5},       {"ammo_cycle", KEY_R}, {"p2_ammo_cycle", KEY_PERIOD},
    {"p2_left", KEY_LEFT}, {"p2_right", KEY_RIGHT}, {"p2_up", KEY_UP},     {"p2_down", KEY_DOWN},
    {"p2_fire", KEY_O},    {"p2_dash", KEY_U},      {"p2_ability", KEY_P}, {"p2_rocket", KEY_Y},
}};

// `sync_legacy_pads` looks its fallbacks up here with `at`, so each legacy action needs a row.
const PadTable Preferences::DEFAULT_PAD = {
    {"fire", PAD_RIGHT_SHOULDER}, {"dash", PAD_A}, {"ability", PAD_LEFT_SHOULDER}, {"interact", PAD_Y}};

namespace {
constexpr std::array<int, 3> FRAME_CAPS = {30, 60, 120};  // by `frame_limit` 0, 1, 2

struct BusLevel {
    const char* bus;
    std::string_view option;  // a linear level
};
// The names must match the buses that `create_buses` adds, as `apply_audio` addresses them by
// these strings.
constexpr std::array<BusLevel, 3> BUS_LEVELS = {
    {{"Master", "master"}, {"Music", "music"}, {"Effects", "effects"}}};
}  // namespace

// The defaults are in place from construction on, so `value` gives usable numbers before any file
// is loaded.
Preferences::Preferences() : Node("Preferences") {
    set_layer(LAYER);
    restore_defaults();
}

// Delegates first, so the defaults are set before the links arrive. Without links `pieces` stays
// null, which the methods that reach into the game check for.
Preferences::Preferences(Links game_pieces) : Preferences() {
    pieces = std::make_unique<const Links>(std::move(game_pieces));
}

Preferences::~Preferences() = default;

ScreenView* Preferences::screen_view() const { return pieces ? pieces->current_screen() : nullptr; }

// ==== The store ====

std::size_t Preferences::option_index(std::string_view name) const {
    for (std::size_t i = 0; i < DEFAULT_VALUES.size(); ++i)
        if (DEFAULT_VALUES[i].name == name) return i;
    // One past the last row means the name is unknown; `value` and `set_value` test for it.
    return DEFAULT_VALUES.size();
}

// An unknown name reads as 0.0, the same as an option that is switched off.
double Preferences::value(std::string_view name) const {
    const std::size_t index = option_index(name);
    return index < option_values.size() ? option_values[index] : 0.0;
}

// Stores the number as given, without limiting it, and returns false for an unknown name. Applying
// it is left to the caller.
bool Preferences::set_value(std::string_view name, double number) {
    const std::size_t index = option_index(name);
    if (index >= option_values.size()) return false;
    option_values[index] = number;
    return true;
}

// A run with any user argument gets a file of its own in the user data folder, so it leaves the
// options beside the executable alone.
Preferences::Location Preferences::default_location() {
    if (Os::user_arguments().empty())
        return {Os::executable_dir() / "user-data" / FILE_NAME, FileStore::Access::shared};
    return {Os::user_data_dir() / VERIFICATION_FILE, FileStore::Access::owner_only};
}

// Everything but the keyboard-defaults version, which records a migration already done.
void Preferences::restore_defaults() {
    for (std::size_t i = 0; i < DEFAULT_VALUES.size(); ++i) option_values[i] = DEFAULT_VALUES[i].fallback;
    // Emptied first, so that actions missing from the default table do not survive a reset.
    keys.clear();
    for (const KeyDefault& key : DEFAULT_KEYS) keys[std::string(key.action)] = key.binding;
    pads = DEFAULT_PAD;
    pad_config = GamepadMap::defaults();
    mobile_layout = TouchLayout::defaults();
    crosshair_color = Color::hex(DEFAULT_CROSSHAIR_COLOR);
}

// The store is restored before the apply calls because they read their values from it; the panel
// is then synced to the result and the file saved last.
void Preferences::reset_defaults() {
    forget_auto_aim();
    pad_capture.reset();
    restore_defaults();
    if (pieces && pieces->music) pieces->music->select_track(Music::DEFAULT_TRACK);
    apply_keys();
    apply_audio();
    apply_display();
    apply_fullscreen();
    if (menu) menu->sync_controls();
    save();
}

void Preferences::migrate_keyboard_defaults() {
    if (keyboard_defaults_version >= 1) return;
    // Both keys must still hold the old pair. Dash on Space with rocket on R becomes Shift and
    // Space, but dash on Space with rocket on another key is the player's own choice and stays.
    if (keys["dash"] == KEY_SPACE && keys["rocket"] == KEY_R) {
        keys["dash"] = KEY_SHIFT;
        keys["rocket"] = KEY_SPACE;
    }
    // Raised even when nothing was moved, so a player who later picks the old pair keeps it.
    keyboard_defaults_version = 1;
}

// Derives the plain button table from the first slot of each legacy action in `pad_config`. A slot
// that is not a button, such as an axis, cannot be written as a button number, so the action gets
// its default there.
void Preferences::sync_legacy_pads() {
    for (std::string_view action : GamepadMap::LEGACY_ACTIONS) {
        const Value slot = GamepadMap::slot(pad_config, action, 0);
        const Value* type = slot.get("type");
        const bool button = type && type->as_string() == "button";
        pads[std::string(action)] =
            button ? static_cast<int>(slot.get("index")->as_int()) : DEFAULT_PAD.at(std::string(action));
    }
}

std::string Preferences::binding_label(int binding) {
    if (binding == 0 || binding == -MOUSE_LEFT) return "Left mouse button";
    if (binding == -MOUSE_RIGHT) return "Right mouse button";
    if (binding == -MOUSE_MIDDLE) return "Middle mouse button";
    // Widened before the sign change, because the lowest int has no positive counterpart:
    // -2147483648 would overflow.
    if (binding < 0) return "Mouse button " + std::to_string(-static_cast<long long>(binding));
    return key_name(binding);
}

void Preferences::set_crosshair_color(Color color, bool update_picker) {
    // Channels are limited to 0 to 1, so 1.2 becomes 1, and the alpha is fixed at 1 whatever was
    // passed in.
    crosshair_color = {std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
                       std::clamp(color.b, 0.0f, 1.0f), 1.0f};
    if (menu) {
        // With `update_picker` false the picker keeps its own state, while the preview is redrawn
        // either way.
        if (update_picker) menu->follow_crosshair_color();
        menu->update_crosshair_preview();
    }
    save();
}

void Preferences::draw_crosshair(Canvas& canvas, Vec2 position) const {
    Crosshair::draw_reticle(canvas, position, static_cast<int>(value("crosshair_shape")), crosshair_color,
                            value("crosshair_size"));
}

// ==== The panel and the notice line ====

bool Preferences::active() const { return (menu && menu->shown()) || popups.active() || mobile_editing(); }

// While the layout editor is open, toggling cancels it and does nothing else.
void Preferences::toggle() {
    if (mobile_editing()) {
        mobile_editor_finish(false);
        return;
    }
    // Runs for closing as well as opening, and even when no panel has been built.
    if (pieces) pieces->save_checkpoint();
    listening.clear();
    if (!menu) return;
    if (menu->shown()) {
        menu->close();
        save();
    } else {
        menu->open();
    }
}

void Preferences::open_player() {
    if (!menu) return;
    // `toggle` would close a panel that is already showing, hence the test.
    if (!menu->shown()) toggle();
    menu->show_tab(SettingsPanel::PLAYER_TAB);
    // A name typed and left unsaved gives way to the profile's, selected whole so typing replaces it.
    if (pieces) menu->name_edit->set_text(pieces->profile.username);
    menu->name_edit->grab_focus();
    menu->name_edit->select_all();
}

void Preferences::show_notice(std::string text) {
    notice_text = std::move(text);
    notice_left = NOTICE_SECONDS;
}

// The time left stops at 0, and the text is dropped in the same step, so an expired notice leaves
// no text behind.
void Preferences::advance_notice(double dt) {
    notice_left = std::max(0.0, notice_left - dt);
    if (notice_left <= 0.0) notice_text.clear();
}

// The seconds left double as the opacity: fully opaque until the last second, then fading, with
// 0.4 s left giving 0.4.
double Preferences::notice_alpha() const { return std::clamp(notice_left, 0.0, 1.0); }

// ==== Display and audio ====

void Preferences::apply_display() {
    // The clamp keeps the table index valid whatever was stored: 1.9 is cut to 1 and gives 60,
    // while 7 is held at 2 and gives 120.
    const int limit = std::clamp(static_cast<int>(std::trunc(value("frame_limit"))), 0, 2);
    frame_cap = FRAME_CAPS[static_cast<std::size_t>(limit)];
}

void Preferences::apply_fullscreen() {
    // A probe, when set, receives the wanted mode in place of the window, even without a display.
    if (window_mode_probe) {
        window_mode_probe(value("fullscreen") > 0.0);
        return;
    }
    Display* display = pieces ? pieces->display : nullptr;
    // Headless runs and runs with user arguments leave the window mode as it is.
    if (!display || pieces->headless || !Os::user_arguments().empty()) return;
    const bool wanted = value("fullscreen") > 0.0;
    if (display->fullscreen() != wanted) display->set_fullscreen(wanted);
}

AudioServer* Preferences::audio() const { return pieces ? pieces->audio : nullptr; }

// Comes before `apply_audio` on entering the tree, so the buses exist when their volumes are set.
// Buses already there are kept, so a repeated call adds none.
void Preferences::create_buses() {
    AudioServer* server = audio();
    if (!server) return;
    for (const char* bus : {"Music", "Effects"})
        if (!server->has_bus(bus)) server->add_bus(bus, "Master");
}

void Preferences::apply_audio() {
    if (AudioServer* server = audio()) {
        for (const BusLevel& entry : BUS_LEVELS) {
            const double level = value(entry.option);
            server->set_bus_volume_db(entry.bus, linear_to_db(level));
            // Level 1 is 0 dB and 0.5 about -6 dB, but 0 has no finite decibel value, so the mute
            // provides the silence.
            server->set_bus_mute(entry.bus, level <= 0.0);
        }
    }
    if (pieces && pieces->music) {
        pieces->music->volume = value("music");
        pieces->music->update_volume();
    }
}

// ==== Node callbacks ====

void Preferences::enter_tree() {
    // A path set beforehand is kept, along with its folder access; the default location fills in
    // only for an empty one.
    if (path.empty()) {
        const Location location = default_location();
        path = location.file.string();
        folder_access = location.folders;
    }
    // The checks keep their scratch files beside the options, so the folder is there from the
    // start.
    std::string error;
    store.ensure_dir(std::filesystem::path(path).parent_path(), error, folder_access);
    load();
    // The order matters from here: the migration works on the loaded keys, the pad table is
    // derived from the loaded pad configuration, and the apply calls then use the settled values.
    migrate_keyboard_defaults();
    sync_legacy_pads();
    apply_keys();
    create_buses();
    apply_audio();
    apply_display();
    apply_fullscreen();
    // Entering the tree again reuses the panel built the first time.
    if (!menu) {
        menu = &add<SettingsPanel>(*this);
        menu->build_menu();
    }
    show_notice(readings.connected().empty() ? START_NOTICE_KEYBOARD : START_NOTICE_PAD);
}

void Preferences::process(double dt) {
    advance_notice(dt);
    // Repeated each frame while a popup is open, which brings the focus back if it has strayed
    // from the window.
    if (popups.active()) popups.ensure_focus();
    focus.poll(*this, dt);
}

// The releases of keys held while the window lost focus never arrive.
void Preferences::notification(Notice notice) {
    if (notice == Notice::FocusOut) actions.release_all();
}

// A device number that comes back belongs to another pad, whose stick starts at rest.
void Preferences::note_pad_connection(const InputEvent& event) {
    const auto* connection = event.as<PadConnectionEvent>();
    if (!connection) return;
    // Runs on connecting and on leaving. With its entry gone, an axis is compared with 0.0 in
    // `counts_pad_motion`, not with the former pad's last position.
    std::erase_if(pad_axis_values,
                  [device = connection->device](const auto& entry) { return entry.first.first == device; });
    show_notice(connection->connected ? PAD_CONNECTED_NOTICE : PAD_DISCONNECTED_NOTICE);
}
