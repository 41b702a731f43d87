#pragma once
// The events a player's click and Escape key make, handed to the game as its own input is,
// for the checks and tests that drive screens the way a player does.

#include "core/main.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"

namespace PlayerInput {
inline void click(Main& g, Vec2 p) {
    InputEvent event{
        MouseButtonEvent{.button = static_cast<int>(MouseButton::Left), .pressed = true, .position = p}};
    g.unhandled_input(event);
}

inline void press_escape(Main& g) {
    InputEvent event{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
    g.unhandled_input(event);
}
}  // namespace PlayerInput
