// The bindings of the options node: installing the keyboard table and the pad map's menu
// bindings as input actions, and capturing a new key or pad binding. A capture never stores
// a binding another action already holds: the player is told which one, and nothing is saved.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "input/preferences.hpp"
#include "platform/key_codes.hpp"

namespace {
// Keys the menus and the audio shortcuts need (Enter, F8, M, Minus, Equal, Tab).
constexpr int RESERVED_KEYS[] = {KEY_ENTER, KEY_F8, KEY_M, KEY_MINUS, KEY_EQUALS, KEY_TAB};
// Mouse buttons a keyboard capture takes; the wheel is not a binding.
constexpr int CAPTURED_MOUSE_BUTTONS[] = {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE, MOUSE_EXTRA_1,
                                          MOUSE_EXTRA_2};

// 0 and minus the left button's number both mean the left button.
int normalized_binding(int binding) { return binding == -MOUSE_LEFT ? 0 : binding; }

InputBinding action_binding(int binding) {
    // A key code of 4 binds that key, 0 binds the left button, and -3 negates back to mouse button
    // 3, the right one.
    if (binding > 0) return InputBinding::key(binding);
    return InputBinding::mouse_button(binding == 0 ? MOUSE_LEFT : -binding);
}

InputBinding pad_event_binding(const Value& slot) {
    // The members are read without a null check, so a caller passes only a binding that is valid
    // and not empty. Any type other than "button" is taken as an axis, whose sign picks the
    // direction.
    const int index = static_cast<int>(slot.get("index")->as_int());
    if (slot.get("type")->as_string() == "button") return InputBinding::pad_button(index);
    return InputBinding::pad_axis(index, static_cast<int>(slot.get("sign")->as_int()));
}

// A key event's code: the physical key, or the key the logical code names when the event
// carries no physical one.
int captured_code(const KeyEvent& key) {
    return key.physical != 0 ? key.physical : physical_from_logical(key.logical);
}
}  // namespace

void Preferences::apply_keys() {
    for (const KeyDefault& key : DEFAULT_KEYS) {
        const std::string action = "vesk_" + std::string(key.action);
        // Clearing first lets this run again after each captured key: the old binding goes and the
        // action ends up with just the new one.
        actions.clear(action);
        actions.bind(action, action_binding(keys[std::string(key.action)]));
    }
    install_menu_actions();
}

// Only the pad events of the menu actions are replaced; their keyboard events stay.
void Preferences::install_menu_actions() {
    // In the order of MENU_ACTIONS, since both tables are read with the same index.
    static constexpr int MENU_KEYS[] = {KEY_ENTER, KEY_ESCAPE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
    for (std::size_t i = 0; i < MENU_ACTIONS.size(); ++i) {
        const auto& [action, pad_action] = MENU_ACTIONS[i];
        // A copy, because the unbind and bind calls below change the action's own list while the
        // loop still walks the old one.
        const std::vector<InputBinding> old(actions.bindings(action).begin(), actions.bindings(action).end());
        if (old.empty()) actions.bind(action, InputBinding::key(MENU_KEYS[i]));
        for (const InputBinding& binding : old)
            if (binding.kind == InputBinding::Kind::PadButton || binding.kind == InputBinding::Kind::PadAxis)
                actions.unbind(action, binding);
        for (int slot = 0; slot < 2; ++slot) {
            // Both slots can feed the same menu action. An empty slot adds nothing, and the check
            // also keeps pad_event_binding from reading members that are not there.
            const Value bound = GamepadMap::slot(pad_config, pad_action, slot);
            if (GamepadMap::valid_binding(bound) && bound.size() > 0)
                actions.bind(action, pad_event_binding(bound));
        }
    }
}

std::string Preferences::action_title(std::string_view action) {
    std::string title;
    if (action.starts_with("p2_")) {
        title = "Player 2 ";
        action.remove_prefix(3);
    }
    bool word_start = true;
    for (char c : action) {
        if (c == '_') {
            title += ' ';
            word_start = true;
            continue;
        }
        // toupper is undefined for a negative char, hence the cast to unsigned char first.
        title += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        word_start = false;
    }
    return title;
}

// ==== Keyboard capture ====

bool Preferences::capture_key_event(const InputEvent& event) {
    if (listening.empty()) return false;
    if (const auto* button = event.as<MouseButtonEvent>()) {
        // Releases and wheel steps are not consumed and leave the capture armed.
        const bool taken = button->pressed && std::ranges::find(CAPTURED_MOUSE_BUTTONS, button->button) !=
                                                  std::end(CAPTURED_MOUSE_BUTTONS);
        // Negated to match the keyboard table: the right button, 3, becomes -3, and the left
        // button's -1 is turned into 0 by capture_key.
        if (taken) capture_key(-button->button);
        return taken;
    }
    const auto* key = event.as<KeyEvent>();
    if (!key || !key->pressed) return false;
    const int code = captured_code(*key);
    if (code == KEY_ESCAPE) {
        listening.clear();
    } else if (std::ranges::find(RESERVED_KEYS, code) != std::end(RESERVED_KEYS)) {
        show_notice(RESERVED_KEY_NOTICE);
        listening.clear();
    } else if (code != 0) {
        // A key with no known code skips every branch: it is consumed, but the capture goes on
        // waiting.
        capture_key(code);
    }
    return true;
}

void Preferences::capture_key(int binding) {
    // Copied before the clear, which would otherwise empty the name being looked up.
    const std::string action = listening;
    listening.clear();
    const auto own = keys.find(action);
    if (own == keys.end()) return;
    binding = normalized_binding(binding);
    // Pressing the key the action already has skips the search for another holder, so it is
    // accepted even when the options file gave two actions the same key.
    if (binding != normalized_binding(own->second)) {
        for (const KeyDefault& other : DEFAULT_KEYS) {
            if (other.action == action || normalized_binding(keys[std::string(other.action)]) != binding)
                continue;
            show_notice(binding_label(binding) + " is already used for " + action_title(other.action) +
                        ". Choose another key.");
            return;
        }
    }
    own->second = binding;
    apply_keys();
    save();
}

// ==== Pad capture ====

void Preferences::begin_pad_binding(std::string_view action, int slot) {
    // Only one kind of capture is armed at a time.
    listening.clear();
    PadCapture capture{std::string(action), slot, {}};
    for (int device : readings.connected())
        for (int axis = 0; axis <= GamepadMap::MAX_AXIS; ++axis)
            if (std::abs(readings.axis(device, axis)) > CAPTURE_REST) capture.blocked.insert({device, axis});
    pad_capture = std::move(capture);
}

void Preferences::cancel_pad_binding() { pad_capture.reset(); }

bool Preferences::capture_pad_event(const InputEvent& event) {
    if (!pad_capture) return false;
    if (const auto* key = event.as<KeyEvent>()) {
        if (!key->pressed || captured_code(*key) != KEY_ESCAPE) return false;
        cancel_pad_binding();
        return true;
    }
    if (const auto* motion = event.as<PadAxisEvent>()) {
        // With a stick at 0.8 when the capture began, a later 0.5 is swallowed. A 0.1 lifts the
        // block but is swallowed too, so only the next movement can become the binding.
        const auto blocked = pad_capture->blocked.find({motion->device, motion->axis});
        if (blocked != pad_capture->blocked.end()) {
            if (std::abs(motion->value) < CAPTURE_REST) pad_capture->blocked.erase(blocked);
            return true;
        }
    }
    if (!event.is<PadButtonEvent>() && !event.is<PadAxisEvent>()) return false;
    const Value binding = GamepadMap::event_binding(event);
    // A refused binding is still consumed, so the press does not reach the menus behind the
    // capture.
    if (binding.size() > 0) assign_pad_binding(pad_capture->action, pad_capture->slot, binding);
    return true;
}

bool Preferences::assign_pad_binding(std::string_view action, int slot, const Value& binding) {
    if (!GamepadMap::valid_binding(binding) || (slot != 0 && slot != 1) || GamepadMap::label(action).empty())
        return false;
    const std::string holder = GamepadMap::conflict(pad_config, action, slot, binding);
    if (!holder.empty()) {
        show_notice("Already assigned to " + holder + ". Clear that slot or choose another input.");
        return false;
    }
    GamepadMap::assign(pad_config, action, slot, binding);
    // The legacy table and the menu actions both derive from pad_config, so they follow the
    // assignment. The table must be synced before the save, which writes it beside the map.
    sync_legacy_pads();
    install_menu_actions();
    save();
    // Last, because capture_pad_event passes the action as a view into this very capture, and the
    // reset would leave it dangling.
    pad_capture.reset();
    return true;
}
