#pragma once
// The events a player's click, Escape key and pad buttons make, handed to the game as its
// own input is, for the checks and tests that drive screens the way a player does.

#include <algorithm>
#include <functional>
#include <vector>

#include "input/focus_targets.hpp"
#include "input/preferences.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"

namespace PlayerInput {
// The game's own input, the options node that takes the pad (null when the game made none)
// and the game's placing of the pad focus.
struct Links {
    std::function<void(InputEvent&)> unhandled_input;
    Preferences* const& options;
    std::function<void(int index)> reset_focus;
};

inline void click(const Links& game, Vec2 p) {
    InputEvent event{
        MouseButtonEvent{.button = static_cast<int>(MouseButton::Left), .pressed = true, .position = p}};
    game.unhandled_input(event);
}

inline void press_escape(const Links& game) {
    InputEvent event{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
    game.unhandled_input(event);
}

// A pad button pressed and let go, through the options node as the platform sends it.
inline void press_pad(const Links& game, int button) {
    for (bool pressed : {true, false}) {
        InputEvent event{PadButtonEvent{0, button, pressed}};
        game.options->handle_input(event);
    }
}

// The target the pad focus is on, or an empty rectangle when the screen offers none.
inline Rect2 focused_target(Preferences& prefs) {
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    return targets.empty() ? Rect2{} : targets[static_cast<std::size_t>(prefs.focus.focused(targets.size()))];
}

// The pad focus put on that target of the current screen, then confirm pressed. False when
// the screen offers no such target (or there is no options node to take the pad).
inline bool confirm_on(const Links& game, const Rect2& target) {
    if (!game.options) return false;
    const std::vector<Rect2> targets = FocusTargets::targets(*game.options);
    const auto found = std::find(targets.begin(), targets.end(), target);
    if (found == targets.end()) return false;
    game.reset_focus(static_cast<int>(found - targets.begin()));
    press_pad(game, PAD_A);
    return true;
}
}  // namespace PlayerInput
