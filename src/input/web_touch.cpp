/*
 * Turns touch samples, from the native controls or from a web page, into ship commands and menu
 * actions. refresh fills the shared sample, and tick, command and active_input each call it before
 * reading. tick then performs queued actions whose screen context still holds, and on the page
 * path it sends a JSON state back. Page requests are cleared from the sample or remembered by id,
 * so one seen again in a later frame does not act twice. tick and perform do nothing until setup
 * has supplied the links.
 */
#include "input/web_touch.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "input/back_chain.hpp"
#include "input/music.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "input/stream_player.hpp"
#include "multiplayer/duel.hpp"
#include "online/cloud_save.hpp"
#include "online/update_checker.hpp"
#include "platform/audio.hpp"
#include "platform/json.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"

namespace {
// The music of this build is generated in code; a page build that plays baked samples
// would report its own number here.
constexpr std::int64_t PLAYBACK_GENERATED = 0;

const char* truth(bool value) { return value ? "true" : "false"; }

std::int64_t seconds_up(double seconds) {
    // Rounding up means 0.2 seconds left shows as 1, and 0 appears only when the wait is over.
    // Negative timers read as 0.
    return static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds)));
}

// The screens that handle Escape themselves (results, shop) get a press of it.
void dispatch_escape(Preferences& options) {
    InputEvent press{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
    options.dispatch_key(press);
}

// A page action that is not a text is performed as its JSON text, which names no action.
std::string action_text(const Value& action) {
    if (action.is_string()) return action.as_string();
    std::string error;
    return Json::write(action, error).value_or("");
}
}  // namespace

void WebTouch::setup(Links game) { links = std::make_unique<const Links>(std::move(game)); }

bool WebTouch::dialog_active() const {
    // Either service may be absent, and an absent one counts as inactive.
    return (links->cloud && links->cloud->active()) || (links->updater && links->updater->active());
}

bool WebTouch::options_active() const { return links->options && links->options->active(); }

// ---- Reading rules ----

Vec2 WebTouch::vector(const Value* value) {
    const Value::Array* items = value ? value->as_array() : nullptr;
    // Anything but exactly two finite numbers reads as the zero vector, which callers treat as an
    // idle stick. The length is not limited here.
    if (!items || items->size() != 2 || !(*items)[0].is_number() || !(*items)[1].is_number()) return {};
    const Vec2 vector{(*items)[0].as_float(), (*items)[1].as_float()};
    return vector.is_finite() ? vector : Vec2{};
}

bool WebTouch::flag(const Value& record, std::string_view key) {
    const Value* value = record.get(key);
    // Only a real boolean counts: a 1 or the text "true" reads as false.
    return value && value->is_bool() && value->as_bool();
}

std::int64_t WebTouch::whole(const Value& record, std::string_view key) {
    const Value* value = record.get(key);
    if (!value || !value->is_number() || !std::isfinite(value->as_float())) return 0;
    // Integers are returned directly, since a trip through a double would lose digits in ids above
    // 2^53. Fractions are cut toward zero, so 7.9 gives 7.
    return value->is_int() ? value->as_int() : static_cast<std::int64_t>(value->as_float());
}

// ---- The sample ----

void WebTouch::refresh() {
    if (native_controls) {
        // The native sample is converted again on every call, so edits made to the copy last only
        // until the next refresh.
        sample = native_controls->sample.to_value();
        return;
    }
    if (!page) return;  // off the web build an assigned sample stands
    const std::int64_t tick = tree ? static_cast<std::int64_t>(tree->physics_tick_count()) : 0;
    // The page is read at most once per physics tick. Later calls in that tick keep the sample as
    // it stands, including the requests already cleared from it.
    if (tick == frame) return;
    frame = tick;
    const std::optional<std::string> text = page->read();
    const std::optional<Value> read = text ? Json::parse(*text) : std::nullopt;
    // A failed read or a text that is not a dictionary gives an empty record. Flags then read
    // false and sticks idle, so no control stays stuck at its last value.
    sample = read && read->is_dictionary() ? *read : Value(Value::Dictionary{});
}

// The native record is the bridge's sample itself, so its switch is read where it lives.
bool WebTouch::enabled() const {
    return native_controls ? native_controls->sample.enabled : flag(sample, "enabled");
}

bool WebTouch::active_input() {
    refresh();
    return enabled() && (flag(sample, "held") || vector(sample.get("move")).length() > ACTIVE_LENGTH ||
                         vector(sample.get("aim")).length() > ACTIVE_LENGTH);
}

// Each counted press acts once: its id must differ from the last one taken. Without an id
// the page's flag is a held button.
bool WebTouch::take_action(std::string_view kind) {
    const std::string id_key = std::string(kind) + "_id";
    if (!sample.get(id_key)) return flag(sample, kind);
    const std::int64_t id = whole(sample, id_key);
    auto& last = consumed[std::string(kind)];
    // With 4 taken last, id 5 acts once and then stays quiet while the page repeats it. The test
    // is for a different id, not a higher one, so a page that starts counting again at 1 is still
    // heard after a 4.
    if (id <= 0 || id == last || !flag(sample, kind)) return false;
    last = id;
    if (page) page->acknowledge(kind, id);
    return true;
}

InputCommand WebTouch::command(Vec2 previous_aim) {
    refresh();
    // The aim starts from the previous one, so letting go of the stick keeps the ship's direction.
    InputCommand result{.aim = previous_aim};
    // Only vectors longer than 1 are shortened; a half-pushed stick keeps its half strength.
    result.move = vector(sample.get("move")).limit_length(1.0);
    const Vec2 aim = vector(sample.get("aim"));
    // Taking a press consumes it: a second command for the same counted press sees false.
    result.dash = take_action("dash");
    result.ability = take_action("ability");
    // A dash with an idle move stick goes along the remembered direction.
    const Vec2 dash_direction = vector(sample.get("dash_direction")).limit_length(1.0);
    if (result.dash && result.move.length() < ACTIVE_LENGTH && dash_direction.length() > ACTIVE_LENGTH)
        result.move = dash_direction;
    // Aim is a direction only, so it is scaled to length 1. Below the threshold the stick is too
    // near its centre to give a steady direction.
    if (aim.length() > ACTIVE_LENGTH) result.aim = aim.normalized();
    result.fire = flag(sample, "fire");
    result.rocket = take_action("rocket");
    return result;
}

// ---- The per-frame work ----

void WebTouch::tick() {
    if (!links) return;
    tree = links->game.tree();
    if (native_controls) {
        // The state is synced before the sample is read, and the native path ends here: it uses no
        // settings request, sound check or published state.
        native_controls->sync_state();
        refresh();
        perform_native_actions();
        return;
    }
    if (!page) return;
    refresh();
    // This runs before the action queue. If the request opens or closes the options, the context
    // changes and presses queued for the old screen are dropped.
    take_settings_request();
    if (flag(sample, "sound_enable")) {
        enable_sound();
        // Several frames can share one physics tick and so one sample. Clearing the flag keeps the
        // next of them from enabling the sound again.
        sample.set("sound_enable", Value(false));
    }
    const std::int64_t now = links->clock();
    // The sound state is sampled at intervals; in between, publish reuses the stored status.
    if (now - audio_check_at >= AUDIO_CHECK_MS) {
        audio_check_at = now;
        audio_status = check_audio();
    }
    perform_page_actions();
    // Publishing comes last, so the page gets the state that this frame's actions left behind.
    publish();
}

// A press made for one screen never acts on the next: once an action changes the context,
// the rest of the queue is dropped.
void WebTouch::perform_native_actions() {
    const std::string before = context();
    for (const std::string& action : native_controls->take_actions()) {
        if (context() != before) break;
        perform(action);
    }
}

// A refused request (a dialog is up) is still acknowledged, so the page stops asking.
void WebTouch::take_settings_request() {
    if (!flag(sample, "settings_request")) return;
    sample.set("settings_request", Value(false));
    const std::int64_t id = whole(sample, "settings_id");
    // Ids must rise here: after request 3, another 3 or a lower number is ignored.
    if (id <= settings_consumed) return;
    settings_consumed = id;
    page->acknowledge_settings(id);
    if (!dialog_active() && links->options) links->options->toggle();
}

void WebTouch::perform_page_actions() {
    const Value* shown = sample.get("context");
    // The page sends back the context its buttons were drawn for. Presses count only if that text
    // still equals the current one.
    if (!enabled() || !shown || !shown->is_string() || shown->as_string() != context()) return;
    if (const Value::Array* list = sample.get("actions") ? sample.get("actions")->as_array() : nullptr) {
        // The list is copied because the pointer leads into sample, which a refresh during an
        // action would replace.
        const Value::Array pending = *list;
        for (std::size_t i = 0; i < std::min(pending.size(), PAGE_ACTION_LIMIT); ++i)
            perform(action_text(pending[i]));
    }
    // Emptying the queue stops a second frame on the same sample from repeating it. Entries beyond
    // the limit are dropped with it.
    sample.set("actions", Value(Value::Array{}));
}

void WebTouch::publish() {
    std::string error;
    const std::optional<std::string> written = Json::write(page_state(audio_status), error);
    if (!written) return;
    const std::string& text = *written;
    // The page is called only when the text differs from the last one sent. A failed write leaves
    // that record alone, so the next frame tries again.
    if (text == published) return;
    published = text;
    page->update(text);
}

std::string WebTouch::context() const {
    // Without a duel this is the screen's name and the options flag, as in a name followed by
    // ":true" while the options are open. A duel adds its screen, overlay and chat flags, so
    // opening the chat also outdates presses queued before it.
    std::string context = std::string(screen_name(links->screen)) + ":" + truth(options_active());
    if (const Duel* duel = links->duel)
        context += ":" + std::string(duel_screen_name(duel->screen)) + ":" + truth(duel->overlay) + ":" +
                   truth(duel->chat_open());
    return context;
}

// The duel node keeps no per-player cooldowns yet, so the page shows the run ship's.
Value WebTouch::page_state(const Value& audio) const {
    const Links& game = *links;
    const bool open = options_active();
    // A co-op guest does not control the run, so interact, continue and bank are all withheld from
    // it.
    const bool own_run = !game.coop_guest();
    const bool cleared =
        game.screen == Screen::playing && game.level_clear.room_cleared() && !open && own_run;
    const char* back = open ? "Done" : game.screen == Screen::upgrade ? "Later" : "Settings / Back";
    // Values that drift every frame belong here only in rounded form, as the cooldowns are. A raw
    // timer would change the text each frame and defeat the comparison in publish.
    return Value(Value::Dictionary{
        {"ready", Value(true)},
        {"combat", Value(game.gameplay_cursor_hidden())},
        {"context", Value(context())},
        {"interact", Value(game.level_clear.upgrades_available() && !open && own_run)},
        {"chat", Value(game.duel && game.duel->chat_available() && !open)},
        {"lobby", Value(game.duel && game.duel->screen == DuelScreen::lobby && !open)},
        {"back", Value(back)},
        {"dash", Value(seconds_up(game.ship.dash_timer))},
        {"ability", Value(seconds_up(game.ship.pulse_timer))},
        {"rocket", Value(seconds_up(game.ship.rocket_timer))},
        {"rockets", Value(game.gameplay_cursor_hidden())},
        {"upgrade_count", Value(static_cast<std::int64_t>(game.level_clear.run.pending_upgrades))},
        {"home", Value(game.screen == Screen::menu && !open)},
        {"settings_open", Value(open)},
        {"settings_allowed", Value(!dialog_active())},
        {"difficulty", Value(game.selected_difficulty)},
        {"continue", Value(cleared)},
        {"bank", Value(cleared)},
        {"audio", audio},
    });
}

// ---- Sound ----

Value WebTouch::check_audio() {
    const Preferences* options = links->options;
    // The defaults the options node starts from, for a bridge asked before it exists.
    const double master = options ? options->value("master") : 0.8;
    const double music = options ? options->value("music") : 0.35;
    const double effects = options ? options->value("effects") : 0.55;
    const double peak = links->audio ? links->audio->bus_peak_db("Master", 0) : SILENT_PEAK_DB;
    const StreamPlayer* player = links->music ? links->music->player : nullptr;
    const bool started = player && player->playing();
    const bool paused = player && player->paused();
    // Music at 0 alone is not silent while effects can be heard; both must be 0, or the master, or
    // the mute on. An infinite peak, which decibels give for digital silence, has no JSON form, so
    // the fixed floor replaces it. Rounding keeps small level changes out of the published text.
    Value status = Value(Value::Dictionary{
        {"silent", Value(links->muted || master <= 0 || (music <= 0 && effects <= 0))},
        {"peak_db", Value(std::isfinite(peak) ? std::round(peak) : SILENT_PEAK_DB)},
        {"music_playing", Value(started && !paused)},
        {"music_started", Value(started)},
        {"music_paused", Value(paused)},
        {"music_volume", Value(music)},
        {"master_volume", Value(master)},
        {"playback", Value(PLAYBACK_GENERATED)},
    });
    if (!audio_debug_sent && Os::has_argument("--web-qa")) {
        // Set before the write, so the line is attempted once per bridge.
        audio_debug_sent = true;
        std::string error;
        if (const auto text = Json::write(status, error)) std::cout << "VESK_AUDIO_QA=" << *text << std::endl;
    }
    return status;
}

// Volumes the player had turned down stay; only silent ones come back to their defaults.
void WebTouch::enable_sound() {
    links->muted = false;
    if (links->music) {
        links->music->all_muted = false;
        links->music->music_enabled = true;
    }
    Preferences* options = links->options;
    // Without options there are no volumes to restore, so lifting the mutes is all that happens.
    if (!options) return;
    for (const OptionSpec& option : Preferences::DEFAULT_VALUES) {
        if (option.name != "master" && option.name != "music" && option.name != "effects") continue;
        // With master at 0 and music at 0.2, master returns to its fallback and music stays at
        // 0.2.
        if (options->value(option.name) <= 0) options->set_value(option.name, option.fallback);
    }
    // The menu, the audio and the music volume follow only after all values are final, and the
    // save comes last.
    if (options->menu) options->menu->sync_controls();
    options->apply_audio();
    if (links->music) links->music->update_volume();
    options->save();
}

// ---- Actions ----

void WebTouch::perform(std::string_view action) {
    if (!links) return;
    const Links& game = *links;
    const bool open = options_active();
    if (action == "back") {
        // Back undoes the innermost thing first: an open duel chat, then whatever BackChain
        // handles. Only when that reports nothing done does the current screen get an Escape
        // press.
        if (game.duel && game.duel->chat_open())
            game.duel->close_chat();
        else if (game.options && !BackChain::options_or_back(*game.options))
            dispatch_escape(*game.options);
    } else if (action == "chat" && game.duel && game.duel->chat_available() && !open) {
        game.duel->toggle_chat();
    } else if (action == "difficulty" && game.screen == Screen::menu && !open) {
        // A switch between two values: anything other than "nightmare" becomes "nightmare".
        game.select_difficulty(game.selected_difficulty == "nightmare" ? "normal" : "nightmare");
    } else if (action == "interact" && game.level_clear.upgrades_available() && !open && !game.coop_guest()) {
        // These are the conditions page_state uses to offer the button, checked again because the
        // game may have moved on since the press. An action whose condition fails does nothing.
        game.level_clear.open_saved_upgrades();
    } else if (action == "continue" && !open) {
        game.level_clear.continue_sector();
    } else if (action == "bank" && !open) {
        game.level_clear.extract_run();
    }
}
