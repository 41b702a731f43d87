/*
 * Tracks whether the level-clear row is open, which button has focus, and when the pad belongs to
 * the row instead of the ship. sync_run_actions has to run before the row is used: it notices a
 * new cleared room, opens the row and puts the focus index back in step with the current buttons.
 * Pad events then pass through handle_pad_event, whose verdict tells the caller to stop, to let
 * the game have the event, or to go on to menu navigation. The focus lives twice, as a rectangle
 * here and as nav_index in prefs.focus, and focus_run_action ties the two together.
 */
#include "input/run_actions.hpp"

#include <algorithm>
#include <cstdio>

#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"
#include "world/run.hpp"

namespace {
// Any of these still held keeps the pad from counting as at rest, so a button that fires a row
// action cannot reach the ship while it stays down.
constexpr std::string_view HELD_ACTIONS[] = {"confirm", "interact", "fire", "dash", "ability", "rocket"};

std::string first_binding(const Preferences& prefs, std::string_view action) {
    return GamepadMap::describe(GamepadMap::slot(prefs.pad_config, action, 0));
}

// Matches by exact rectangle equality and gives -1 when absent, so callers must handle the
// negative before using it as an index.
int index_of(const std::vector<Rect2>& list, const Rect2& rect) {
    const auto found = std::find(list.begin(), list.end(), rect);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}
}  // namespace

Rect2 RunActions::upgrades_rect() { return Hud::control(Hud::Id::upgrades).rect; }
Rect2 RunActions::continue_rect() { return Hud::control(Hud::Id::next_sector).rect; }
Rect2 RunActions::extract_rect() { return Hud::control(Hud::Id::extract).rect; }

bool RunActions::run_actions_eligible(const Preferences& prefs) {
    const Preferences::Links* game = prefs.links();
    return game && game->screen == Screen::playing && game->level_clear.room_cleared() && !game->coop_guest();
}

bool RunActions::active(const Preferences& prefs) const {
    return run_actions_open && run_actions_eligible(prefs);
}

// The buttons in index order. A cleared room whose row is closed offers none, while a room not yet
// cleared can still offer the upgrades button alone. With upgrades waiting, the open row is
// upgrades 0, continue 1, extract 2; without them, continue is 0 and extract 1.
std::vector<Rect2> RunActions::run_action_targets(const Preferences& prefs) {
    const Preferences::Links* game = prefs.links();
    if (!game) return {};
    const bool cleared = game->level_clear.room_cleared();
    if (cleared && !prefs.run_actions.run_actions_open) return {};
    std::vector<Rect2> targets;
    if (game->level_clear.upgrades_available()) targets.push_back(upgrades_rect());
    if (cleared) {
        targets.push_back(continue_rect());
        targets.push_back(extract_rect());
    }
    return targets;
}

void RunActions::focus_run_action(Preferences& prefs, const Rect2& rect) {
    run_action_focus = rect;
    const std::vector<Rect2> targets = run_action_targets(prefs);
    int index = index_of(targets, rect);
    // A button that has gone falls back to continue, and to 0 if that is missing too, so the index
    // never turns negative.
    if (index < 0) index = std::max(0, index_of(targets, continue_rect()));
    prefs.focus.nav_index = index;
    if (!targets.empty()) run_action_focus = targets[static_cast<std::size_t>(index)];
    prefs.focus.nav_anchor_valid = false;
}

void RunActions::open_row(Preferences& prefs) {
    // Must be set before focus_run_action, because run_action_targets returns an empty list for a
    // cleared room while the row is closed.
    run_actions_open = true;
    run_menu_armed = false;
    // holds_pad leaves the guard standing while the row is active, so it outlasts a confirm that
    // ends the row and still covers the button being held.
    run_input_guard = true;
    focus_run_action(prefs, continue_rect());
}

void RunActions::sync_run_actions(Preferences& prefs, bool controller_present) {
    const Preferences::Links* game = prefs.links();
    // The upgrade screen is not eligible either, but returning here keeps the key and the open
    // state. Clearing them would make the row open afresh on the way back to the same room.
    if (!game || game->screen == Screen::upgrade) return;
    if (!run_actions_eligible(prefs)) {
        run_actions_key.clear();
        run_actions_open = false;
        run_actions_pad_seen = false;
        return;
    }
    const Run& run = game->level_clear.run;
    // Run "a" in room 3 gives "a/3"; moving to room 4 changes the key and resets the row.
    const std::string key = run.run_achievement_id + "/" + std::to_string(run.room);
    if (key != run_actions_key) {
        run_actions_key = key;
        run_actions_open = false;
        run_actions_pad_seen = false;
        run_action_focus = continue_rect();
    }
    if (controller_present && !run_actions_pad_seen) {
        // Latched until the key changes, so a row closed with back stays closed although later
        // calls still report a controller.
        run_actions_pad_seen = true;
        open_row(prefs);
    }
    // Looks the focus up again by rectangle, since the upgrades button may come or go: continue
    // moves from index 0 to 1 when it appears.
    if (active(prefs)) focus_run_action(prefs, run_action_focus);
}

bool RunActions::pad_inputs_neutral(const Preferences& prefs, int device) {
    const PadReadings& pads = prefs.pad_readings();
    if (GamepadMap::menu_vector(prefs.pad_config, pads, device).length() > REST_VECTOR) return false;
    if (GamepadMap::stick(prefs.pad_config, "move", pads, device).length() > prefs.value("deadzone"))
        return false;
    return std::none_of(std::begin(HELD_ACTIONS), std::end(HELD_ACTIONS), [&](std::string_view action) {
        return GamepadMap::held(prefs.pad_config, action, pads, device);
    });
}

bool RunActions::holds_pad(const Preferences& prefs, int device) const {
    if (active(prefs)) return true;
    if (!run_input_guard) return false;
    if (pad_inputs_neutral(prefs, device)) run_input_guard = false;
    return true;
}

std::string RunActions::run_action_hint(const Preferences& prefs) const {
    char text[160];
    if (active(prefs)) {
        std::snprintf(text, sizeof text, ACTIVE_HINT, first_binding(prefs, "confirm").c_str(),
                      first_binding(prefs, "back").c_str());
    } else {
        std::snprintf(text, sizeof text, CLOSED_HINT, first_binding(prefs, "interact").c_str());
    }
    return text;
}

// Needs a non-empty list and a valid current index. The target is picked by rule and then looked
// up, so a move to an absent button, such as up with no upgrades waiting, leaves the focus where
// it is.
int RunActions::move(const std::vector<Rect2>& targets, int current, Vec2 direction) const {
    const Rect2 from = targets[static_cast<std::size_t>(current)];
    Rect2 to = from;
    if (direction.y < 0)
        to = upgrades_rect();
    else if (direction.y > 0 && from == upgrades_rect())
        to = continue_rect();
    else if (direction.x > 0 && from == continue_rect())
        to = extract_rect();
    else if (direction.x < 0 && from == extract_rect())
        to = continue_rect();
    const int index = index_of(targets, to);
    return index < 0 ? current : index;
}

// Reads the links without a null check, so run_actions_eligible must hold first. Back and interact
// are tested before the armed check and therefore work even while the press that opened the row is
// still held.
RunActions::Verdict RunActions::handle_pad_event(Preferences& prefs, const InputEvent& event) {
    const RunActions::Links& game = prefs.links()->level_clear;
    const auto matches = [&](std::string_view action) {
        return GamepadMap::event_matches(prefs.pad_config, action, event);
    };
    if (run_actions_open && matches("back")) {
        run_actions_open = false;
        run_input_guard = true;
        return Verdict::consumed;
    }
    if (matches("interact")) {
        if (game.upgrades_available())
            game.open_saved_upgrades();
        else
            open_row(prefs);
        return Verdict::consumed;
    }
    if (!run_actions_open) return Verdict::fly;
    return run_menu_armed ? Verdict::menu : Verdict::consumed;
}

void RunActions::activate(Preferences& prefs, int index) {
    const RunActions::Links& game = prefs.links()->level_clear;
    const std::vector<Rect2> targets = run_action_targets(prefs);
    if (targets.empty()) return;
    // Clamped because the list may have shrunk since the index was taken.
    const Rect2 chosen = targets[static_cast<std::size_t>(std::clamp(index, 0, int(targets.size()) - 1))];
    if (chosen == upgrades_rect())
        game.open_saved_upgrades();
    else if (chosen == continue_rect())
        game.continue_sector();
    else
        game.extract_run();
}
