#pragma once
// Pad use of the toolkit's popup windows (dialogs, drop-down lists, the colour picker): pad
// back closes the top window as Escape does, the pad's menu directions and confirm drive its
// focused control, and a window closed by a pad press swallows the rest of that press (every
// pad event up to the button's release) so that it never acts on the screen below. The focus
// manager moves the keyboard focus into a window and back when it closes.

#include <cstddef>
#include <cstdint>

class FocusManager;
class Preferences;
struct InputEvent;

class PopupFocus {
public:
    // A window hidden this soon after a pad press that is still held was closed by it.
    static constexpr std::int64_t CLOSE_SWALLOW_MS = 250;

    explicit PopupFocus(Preferences& owner) : prefs(owner) {}

    bool active() const;
    bool ignore_event(const InputEvent& event);
    void observe_event(const InputEvent& event);
    // Pad back or Escape closes the top window; pad menu input drives its focus. True when it acted.
    bool handle_input(const InputEvent& event);
    // Every frame while a window is open: the focus stays in the top window, on a ring through
    // its controls in reading order with OK and Cancel last.
    void ensure_focus();

private:
    std::size_t open_count() const;
    void window_hidden();
    FocusManager* manager() const;

    Preferences& prefs;
    int last_button = -1;
    std::int64_t last_press_ms = 0;
    int closing_button = -1;
};
