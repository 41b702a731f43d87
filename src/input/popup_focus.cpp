/*
 * Follows a pad press across the closing of a popup window. Each press is remembered with its
 * time; when handling an event lowers the number of open windows, that press, if recent and still
 * held, is marked as the closing one. From then on pad events are reported as ignored until the
 * marked button is released.
 */
#include "input/popup_focus.hpp"

#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/popup_window.hpp"

FocusManager* PopupFocus::manager() const { return FocusManager::of(prefs); }

std::size_t PopupFocus::open_count() const {
    const FocusManager* focus = manager();
    return focus ? focus->open_windows().size() : 0;
}

bool PopupFocus::active() const {
    const FocusManager* focus = manager();
    return focus && focus->top_window();
}

bool PopupFocus::ignore_event(const InputEvent& event) {
    if (closing_button < 0) return false;
    const auto* button = event.as<PadButtonEvent>();
    if (!button && !event.is<PadAxisEvent>()) return false;
    // The closing button's own release is swallowed too, but resets the state, so the next pad
    // event passes. Releases of other buttons are swallowed without ending the wait.
    if (button && !button->pressed && button->button == closing_button) {
        closing_button = -1;
        last_button = -1;
    }
    return true;
}

void PopupFocus::observe_event(const InputEvent& event) {
    const auto* button = event.as<PadButtonEvent>();
    if (!button) return;
    if (button->pressed) {
        last_button = button->button;
        last_press_ms = static_cast<std::int64_t>(Os::ticks_msec());
    } else if (button->button == last_button) {
        last_button = -1;
    }
}

// A press still held that closed the window: the rest of it belongs to nothing below.
void PopupFocus::window_hidden() {
    // No pad button is held, as when Escape closed the window, so there is nothing to swallow.
    if (last_button < 0) return;
    // A press at 1000 ms counts for a window closed at 1249 ms, but no longer at 1250 ms.
    if (static_cast<std::int64_t>(Os::ticks_msec()) - last_press_ms >= CLOSE_SWALLOW_MS) return;
    closing_button = last_button;
    prefs.run_actions.run_input_guard = true;
}

void PopupFocus::ensure_focus() {
    if (FocusManager* focus = manager()) focus->ensure_window_focus();
}

bool PopupFocus::handle_input(const InputEvent& event) {
    FocusManager* focus = manager();
    PopupWindow* top = focus ? focus->top_window() : nullptr;
    if (!top) return false;
    ensure_focus();
    const auto* key = event.as<KeyEvent>();
    // Key repeats are left out, so holding Escape does not cancel one window after another.
    const bool escape = key && key->pressed && !key->echo && key->logical == LOGICAL_ESCAPE;
    // Taken before acting, since both branches below may close a window.
    const std::size_t before = open_count();
    bool acted = true;
    if (escape || GamepadMap::event_matches(prefs.pad_config, "back", event))
        top->cancel();
    else
        acted = prefs.drive_standard_focus(event);
    if (open_count() < before) window_hidden();
    return acted;
}
