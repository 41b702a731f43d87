/*
 * Drives the options, the pad, the sound buses, the home logo and the music loop of the running
 * game, and gathers the outcomes in one report. arenas_options is the entry: it passes one
 * Checklist through the helpers in turn, and those steered by the pad also count themselves in a
 * PadChecklist. The helpers work on the player's own objects, so what they change (pad map, track,
 * bus levels, screen) is remembered first and put back afterwards. The pad map has to stay on its
 * defaults until the panel check is over. The music measurements are judged against limits and
 * also reported as plain numbers.
 */
#include "checks/arena_options_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "checks/checklist.hpp"
#include "checks/duel_checks.hpp"
#include "input/gamepad_map.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/audio.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/h_slider.hpp"
#include "presentation/home_logo.hpp"

namespace {
constexpr int PAD = 0;
constexpr const char* OPTIONS_FILE = "arena-check-options.json";
constexpr double DB_TOLERANCE = 1e-6;
constexpr double AUDIBLE_PEAK = 0.05;  // of full scale; a silent or broken loop stays far below

// One level under its two names: `bus` is looked up on the sound device, `option` in Preferences.
// Writing, reading back and comparing the buses share this table, so a new row is covered by the
// three steps at once.
struct CustomLevel {
    const char* bus;
    const char* option;
    double level;
};
// Levels no default has, so that a read that fell back to the defaults shows.
constexpr CustomLevel CUSTOM_LEVELS[] = {
    {"Master", "master", 0.3},
    {Music::BUS, "music", 0.45},
    {"Effects", "effects", 0.2},
};
constexpr Color CUSTOM_CROSSHAIR = opaque_rgb(0xffdc73);

// Checks made through the pad count toward `controller_checks`.
struct PadChecklist {
    Checklist& list;
    int made = 0;
    // Counts before the outcome is known, so `made` includes failed checks.
    bool check(bool held, const std::string& label) {
        ++made;
        return list.check(held, label);
    }
};

// Sends the press and then the release, so that one call is a whole tap and the next one starts
// with the button up.
void press_pad(Preferences& prefs, int button) {
    for (bool pressed : {true, false}) {
        InputEvent event{PadButtonEvent{PAD, button, pressed}};
        prefs.handle_input(event);
    }
}

void check_dead_zone(const Preferences& prefs, PadChecklist& pad) {
    // The pushes follow the player's own setting. With a dead zone of 0.2 the stick lengths are 0,
    // 0.18, 0.22 and 1, which brackets the edge closely from both sides.
    const double deadzone = prefs.value("deadzone");
    struct Push {
        const char* label;
        double length;
        bool moves;
    };
    const Push pushes[] = {
        {"a stick at rest", 0.0, false},
        {"a stick just inside the dead zone", deadzone * 0.9, false},
        {"a stick just past the dead zone", deadzone + 0.02, true},
        {"a stick pushed fully", 1.0, true},
    };
    for (const Push& push : pushes) {
        // One push serves as both move and aim stick. It points along x while the aim handed in
        // points along -y, so an aim taken from the stick differs from the starting one.
        const Vec2 stick{push.length, 0};
        const InputCommand command = prefs.simulated_pad_command(stick, stick, {0, -1}, false, false, false);
        const bool moved = command.move.length() > 0;
        const bool aim_turned = command.aim != Vec2{0, -1};
        pad.check(moved == push.moves && aim_turned == push.moves,
                  std::string(push.label) + (push.moves ? " moves and aims" : " neither moves nor aims"));
    }
}

bool saved_custom_settings(const std::string& path) {
    Preferences writer;
    writer.path = path;
    for (const CustomLevel& custom : CUSTOM_LEVELS) writer.set_value(custom.option, custom.level);
    writer.crosshair_color = CUSTOM_CROSSHAIR;
    return writer.save();
}

// Compares exactly, without a tolerance: a level such as 0.45 must come back from the file as the
// very same double.
bool reads_custom_settings(const Preferences& options) {
    return std::all_of(
               std::begin(CUSTOM_LEVELS), std::end(CUSTOM_LEVELS),
               [&](const CustomLevel& custom) { return options.value(custom.option) == custom.level; }) &&
           options.crosshair_color == CUSTOM_CROSSHAIR;
}

// Options hold linear levels and buses hold decibels, so the option is converted before comparing.
// Without a sound device the result is false, and the check that uses it fails instead of being
// skipped.
bool buses_at_levels(const AudioServer* server, const Preferences& options) {
    return server &&
           std::all_of(std::begin(CUSTOM_LEVELS), std::end(CUSTOM_LEVELS), [&](const CustomLevel& c) {
               return std::abs(server->bus_volume_db(c.bus) - linear_to_db(options.value(c.option))) <
                      DB_TOLERANCE;
           });
}

bool holds_defaults(const Preferences& options) {
    return std::all_of(
        std::begin(Preferences::DEFAULT_VALUES), std::end(Preferences::DEFAULT_VALUES),
        [&](const OptionSpec& option) { return options.value(option.name) == option.fallback; });
}

// A second options object reads the file the first one wrote, sets the buses from it, and its
// reset writes the defaults back.
void check_round_trip(const ArenaOptionsChecks::Links& game, Checklist& list) {
    const OptionsUnderCheck& options = game.options;
    // Lies in the folder of the player's options file but under its own name, so saving here does
    // not overwrite the player's settings.
    const std::string path =
        (std::filesystem::path(options.options.path).parent_path() / OPTIONS_FILE).string();
    list.check(saved_custom_settings(path), "custom settings save");
    const int track = game.music.current_track;  // a reset picks the default track for the game
    std::unique_ptr<Preferences> made = options.make_second();
    // Path and probe are set before the object joins the game. Nothing here calls load() on it,
    // yet the very next check expects the custom settings to have been read.
    made->path = path;
    made->window_mode_probe = [](bool) {};  // a check never changes the player's window
    // add_child takes over the ownership, so from here the object is reached through the returned
    // reference, which is used until remove_child.
    auto& second = static_cast<Preferences&>(options.game.add_child(std::move(made)));
    list.check(reads_custom_settings(second),
               "a second options object reads the custom levels and crosshair");
    list.check(buses_at_levels(game.audio, second), "the Master, Music and Effects buses take those levels");
    second.reset_defaults();
    Preferences reread;
    reread.path = path;
    list.check(holds_defaults(second) && reread.load() && holds_defaults(reread),
               "reset brings the second object back to the defaults and saves them");
    second.window_mode_probe = nullptr;
    options.game.remove_child(second);
    // The second object changed the track and the buses that the whole game shares. The track is
    // chosen again, and the player's own options then set the buses back to their levels.
    game.music.select_track(track);
    options.options.apply_audio();
    // With an error code, remove reports a failure there instead of throwing, so a leftover file
    // cannot end the run.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Null when there is no focus manager or nothing has the focus.
const Control* focused(const Preferences& prefs) {
    const FocusManager* focus = FocusManager::of(prefs);
    return focus ? focus->focus_owner() : nullptr;
}

// The pad's pause button opens the panel on its first page with the master volume focused;
// back closes it.
void check_panel(Preferences& prefs, PadChecklist& pad) {
    press_pad(prefs, PAD_START);
    const SettingsPanel& panel = *prefs.menu;
    pad.check(panel.shown() && prefs.active() && focused(prefs) == panel.sliders.at("master"),
              "pause opens the panel with the master volume focused");
    press_pad(prefs, PAD_B);
    pad.check(!panel.shown() && !prefs.active(), "back closes the panel");
}

void check_home_logo(const ArenaOptionsChecks::Links& game, Checklist& list) {
    const HomeLogo& logo = game.logo;
    const Rect2 box(HomeLogo::CENTER - HomeLogo::BOX * 0.5, HomeLogo::BOX);
    const Texture& picture = logo.picture();
    const Rect2 placed = HomeLogo::placement(picture.width, picture.height);
    // Fitted means inside the box and touching it in at least one direction. A 400 by 100 picture
    // in a 200 by 200 box would be placed as 200 by 50: the widths agree, the heights need not.
    list.check(picture.valid() && box.encloses(placed) &&
                   (std::abs(placed.w - box.w) < 1e-9 || std::abs(placed.h - box.h) < 1e-9),
               "the home logo has its picture, fitted to its box");
    const Screen was = game.screen;
    game.screen = Screen::menu;
    // The logo follows the screen only when a frame runs, so each change of screen is followed by
    // a step of zero seconds.
    game.frame_step(0);
    const bool shown_home = logo.visible();
    game.screen = Screen::shop;
    game.frame_step(0);
    const bool hidden_elsewhere = !logo.visible();
    game.screen = was;
    // One more frame after the screen is put back, so the logo matches it again.
    game.frame_step(0);
    list.check(shown_home && hidden_elsewhere, "the home logo shows on the home hub only");
}

struct MusicMeasure {
    double peak = 0;  // of full scale
    double seconds = 0;
};

// Prefers the stream already there and loads the current track otherwise. With neither, both
// numbers stay 0 and the checks on them fail.
MusicMeasure measure_music(Music& music) {
    const ClipRef loop = music.stream ? music.stream : music.load_track(music.current_track);
    MusicMeasure measure;
    if (!loop) return measure;
    // The sample is widened to double before abs, so -32768 gives exactly 1.0 and stays within the
    // upper limit of the check.
    for (const std::int16_t sample : loop->samples)
        measure.peak = std::max(measure.peak, std::abs(static_cast<double>(sample)) / 32768.0);
    measure.seconds = loop->duration();
    return measure;
}

void check_music(const MusicMeasure& measure, const Music& music, Checklist& list) {
    // Beats times 60 over the tempo gives seconds: 64 beats at 120 bpm last 32 s.
    const double beats_long = Music::BEATS * 60.0 / Music::TRACKS[music.current_track].bpm;
    list.check(measure.peak > AUDIBLE_PEAK && measure.peak <= 1.0, "the current music loop is audible");
    list.check(std::abs(measure.seconds - beats_long) < 0.01, "the current music loop lasts its 64 beats");
}

Value connected_pads(const Preferences& prefs) {
    Value::Array ids;
    for (const int id : prefs.pad_readings().connected()) ids.push_back(Value(static_cast<std::int64_t>(id)));
    return Value(ids);
}
}  // namespace

Value ArenaOptionsChecks::arenas_options(const Links& links) {
    Checklist list;
    const Value rotation = DuelChecks::arena(links.duel, list);
    Preferences& prefs = links.options.options;
    const Value players_map = prefs.pad_config;
    // PAD_START and PAD_B are pressed by their fixed numbers, so a player's remapped buttons must
    // not be in force during the pad checks.
    prefs.pad_config = GamepadMap::defaults();
    PadChecklist pad{list};
    check_dead_zone(prefs, pad);
    check_round_trip(links, list);
    DuelChecks::menu_focus(links.duel, list);
    check_panel(prefs, pad);
    prefs.pad_config = players_map;
    check_home_logo(links, list);
    const MusicMeasure measure = measure_music(links.music);
    check_music(measure, links.music, list);
    Value report = list.report();
    report.set("rotation", rotation);
    // Read after the last pad check, or the count would fall short.
    report.set("controller_checks", Value(static_cast<std::int64_t>(pad.made)));
    report.set("physical_controllers", connected_pads(prefs));
    report.set("music_peak", Value(measure.peak));
    report.set("music_seconds", Value(measure.seconds));
    return report;
}
