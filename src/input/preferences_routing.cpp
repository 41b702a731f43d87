// The options node's input switchboard and its focus ring. Every event runs down one fixed
// order of stages; the first stage that takes an event marks it handled, so neither the
// form controls nor the game object's handler see it. One pad button may carry several
// actions (A confirms and dashes), and this order decides which meaning an event takes.

#include <array>

#include "input/back_chain.hpp"
#include "input/focus_targets.hpp"
#include "input/gamepad_map.hpp"
#include "input/menu_tabs.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "multiplayer/duel.hpp"
#include "online/cloud_save.hpp"
#include "online/update_checker.hpp"
#include "platform/canvas.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/focus_manager.hpp"
#include "presentation/ui_theme.hpp"

namespace {
struct MenuKey {
    std::string_view action;
    int physical;
    int logical;
};
constexpr std::array<MenuKey, 5> MENU_KEYS = {{
    {"up", KEY_UP, 0},
    {"down", KEY_DOWN, 0},
    {"left", KEY_LEFT, 0},
    {"right", KEY_RIGHT, 0},
    {"confirm", KEY_ENTER, LOGICAL_ENTER},
}};

constexpr std::array<std::pair<std::string_view, Vec2>, 4> DIRECTIONS = {{
    {"up", {0, -1}},
    {"down", {0, 1}},
    {"left", {-1, 0}},
    {"right", {1, 0}},
}};

bool is_pad_event(const InputEvent& event) { return event.is<PadButtonEvent>() || event.is<PadAxisEvent>(); }

bool escape_press(const InputEvent& event) {
    const auto* key = event.as<KeyEvent>();
    return key && key->pressed && !key->echo && key->logical == LOGICAL_ESCAPE;
}

bool pad_release(const InputEvent& event) {
    const auto* button = event.as<PadButtonEvent>();
    return button && !button->pressed;
}
}  // namespace

bool Preferences::pad_matches(std::string_view action, const InputEvent& event) const {
    return GamepadMap::event_matches(pad_config, action, event);
}

void Preferences::handle_input(InputEvent& event) {
    record_input(event);
    readings.handle(event);
    actions.handle(event);
    note_pad_connection(event);
    if (popups.ignore_event(event)) {
        event.handled = true;
        return;
    }
    popups.observe_event(event);
    if (popups.active()) {
        if (popups.handle_input(event)) event.handled = true;
        return;
    }
    if (pieces && pieces->cloud && pieces->cloud->active()) return;
    if (pieces && pieces->updater && pieces->updater->active()) return;
    if (pad_release(event)) focus.release();
    if (pad_capture) {
        if (capture_pad_event(event)) event.handled = true;
        return;
    }
    if (!listening.empty()) {
        if (capture_key_event(event)) event.handled = true;
        return;
    }
    if (escape_press(event) && BackChain::options_or_back(*this)) {
        event.handled = true;
        return;
    }
    for (const auto& [action, direction] : {std::pair{"tab_previous", -1}, std::pair{"tab_next", 1}})
        if (pad_matches(action, event) && MenuTabs::cycle(*this, direction)) {
            event.handled = true;
            return;
        }
    if (pad_matches("pause", event)) {
        // Out of an open chat the pause opens the options menu in its place.
        Duel* duel = pieces ? pieces->duel : nullptr;
        if (duel && duel->chat_open() && !(menu && menu->shown())) duel->close_chat();
        toggle();
        event.handled = true;
        return;
    }
    if (menu && menu->shown()) {
        if (route_panel_event(event)) event.handled = true;
        return;
    }
    if (is_pad_event(event) && route_pad_event(event)) event.handled = true;
}

// Inside the panel the pad drives the focused control as the arrow keys and Enter would.
bool Preferences::route_panel_event(const InputEvent& event) {
    if (pad_matches("back", event)) {
        toggle();
        return true;
    }
    return drive_standard_focus(event);
}

bool Preferences::drive_standard_focus(const InputEvent& event) {
    FocusManager* manager = FocusManager::of(*this);
    if (!manager || !is_pad_event(event)) return false;
    for (const MenuKey& key : MENU_KEYS)
        if (pad_matches(key.action, event)) {
            manager->press_key(key.physical, key.logical);
            return true;
        }
    return false;
}

// Pad events outside the panel and the popups: the level-clear row, interact, back, the
// focus moves and confirm. True when consumed.
bool Preferences::route_pad_event(const InputEvent& event) {
    run_actions.sync_run_actions(*this, true);
    if (RunActions::run_actions_eligible(*this)) {
        const RunActions::Verdict verdict = run_actions.handle_pad_event(*this, event);
        if (verdict != RunActions::Verdict::menu) return verdict == RunActions::Verdict::consumed;
    }
    if (pad_matches("interact", event) && pieces && pieces->screen == Screen::playing) {
        pieces->interact_run();
        return true;
    }
    if (pad_matches("back", event)) {
        if (!BackChain::options_or_back(*this)) {
            InputEvent escape{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
            dispatch_key(escape);
        }
        return true;
    }
    for (const auto& [action, direction] : DIRECTIONS)
        if (pad_matches(action, event)) {
            focus.press_direction(*this, direction);
            return true;
        }
    if (pad_matches("confirm", event)) {
        FocusTargets::activate_focused(*this);
        return true;
    }
    return false;
}

void Preferences::dispatch_key(InputEvent& event) {
    if (pieces) pieces->unhandled_input(event);
}

void Preferences::draw(Canvas& canvas) {
    if (!focus.ring_visible) return;
    StyleBox ring;
    ring.bg_color = {0, 0, 0, 0};
    ring.border_color = UiTheme::ACCENT;
    ring.border_width = 2;
    ring.corner_radius = UiTheme::BUTTON_RADIUS;
    ring.draw_center = false;
    canvas.draw_style_box(ring, focus.ring);
}
