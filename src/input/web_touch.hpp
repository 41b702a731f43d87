#pragma once
// The touch bridge: the one place where touch input becomes a player command and where touch
// buttons act on the game. Its sample comes from the native touch node when one exists, else
// from the web page's touch controls through a TouchPage. This desktop build has no page, so
// touch is off unless the native controls exist or a check attaches a page or assigns the
// sample itself.
//
// The sample is the keyed record the page sends as JSON, so every field is read by one rule
// whatever its source: a flag counts only when it is exactly true, a vector only as two finite
// numbers, an id as a whole number (0 when missing); anything else is neutral, never an error.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/screen.hpp"
#include "input/input_command.hpp"
#include "input/run_actions.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

class AudioServer;
class CloudSave;
class Duel;
class Music;
class NativeTouch;
class Node;
class Preferences;
class SceneTree;
class UpdateChecker;
struct Ship;

// The page objects `window.veskTouchControls` and `window.veskSettingsControls` of the web
// build. Each call is a no-op when its page object is missing.
class TouchPage {
public:
    virtual ~TouchPage() = default;
    // The page's sample as JSON text; nothing when the page object is missing.
    virtual std::optional<std::string> read() = 0;
    virtual void acknowledge(std::string_view kind, std::int64_t id) = 0;
    // The page state as a JSON object text.
    virtual void update(const std::string& state) = 0;
    virtual void acknowledge_settings(std::int64_t id) = 0;
};

class WebTouch {
public:
    // The parts of the game the bridge reads for the page and acts on for a touch action. The
    // nodes are the game's pointers, null until they are made.
    struct Links {
        const Node& game;  // its tree counts the fixed-rate ticks the page is read on
        const Screen& screen;
        const Ship& ship;
        const std::string& selected_difficulty;
        bool& muted;
        Preferences* const& options;
        Music* const& music;
        Duel* const& duel;
        CloudSave* const& cloud;
        UpdateChecker* const& updater;
        AudioServer* audio = nullptr;
        RunActions::Links level_clear;        // the run, its cleared room and its upgrades
        std::function<std::int64_t()> clock;  // monotonic ms
        std::function<bool()> coop_guest;
        std::function<bool()> gameplay_cursor_hidden;
        std::function<void(const std::string&)> select_difficulty;
    };
    // Sticks pushed less than this are at rest.
    static constexpr double ACTIVE_LENGTH = 0.13;
    static constexpr std::int64_t AUDIO_CHECK_MS = 200;
    static constexpr std::size_t PAGE_ACTION_LIMIT = 8;  // page actions performed per read
    static constexpr double SILENT_PEAK_DB = -100;       // published for a peak that is not finite

    NativeTouch* native_controls = nullptr;  // set by the game object when that node exists
    TouchPage* page = nullptr;               // the web page; none on this desktop build
    Value sample = Value(Value::Dictionary{});
    std::int64_t frame = -1;  // the fixed-rate tick of the last page read
    std::string published;    // the JSON text of the last page state sent
    std::map<std::string, std::int64_t, std::less<>> consumed{{"dash", 0}, {"ability", 0}, {"rocket", 0}};
    std::int64_t audio_check_at = -1000;
    bool audio_debug_sent = false;
    Value audio_status = Value(Value::Dictionary{});
    std::int64_t settings_consumed = 0;

    void setup(Links game);

    // Brings `sample` up to date: the native record, or one page read per fixed-rate tick.
    void refresh();
    // The command of the touch sample; the aim stays `previous_aim` while the aim stick rests.
    InputCommand command(Vec2 previous_aim);
    // Whether the command fires that counted action now.
    bool take_action(std::string_view kind);
    // The sample says the touch controls are on (no refresh).
    bool enabled() const;
    // Touch is in use right now: a finger holds a control or a stick is pushed.
    bool active_input();
    // The per-frame work, first of the frame; nothing before `setup`.
    void tick();
    Value check_audio();
    // Unmutes, turns the music on and brings silent volumes back to their defaults.
    void enable_sound();
    // A touch action: "back", "difficulty", "interact", "continue", "bank"; none before `setup`.
    void perform(std::string_view action);

    // The next two need `setup`.
    // "state:settings-open", plus ":screen:overlay:chat" while a duel node exists.
    std::string context() const;
    // The record published to the page.
    Value page_state(const Value& audio) const;
    // The reading rules.
    static Vec2 vector(const Value* value);
    static bool flag(const Value& record, std::string_view key);
    static std::int64_t whole(const Value& record, std::string_view key);

private:
    void perform_native_actions();
    void take_settings_request();
    void perform_page_actions();
    void publish();
    bool dialog_active() const;
    bool options_active() const;

    std::unique_ptr<const Links> links;  // set by `setup`
    const SceneTree* tree = nullptr;     // the fixed-rate tick count comes from it
};
