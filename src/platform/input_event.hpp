#pragma once
// Input events as the game sees them. The display turns the platform's events into these,
// and the scene tree delivers them; whoever uses one marks it handled so that nodes later
// in the delivery order skip it.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/geometry.hpp"

// Physical key codes name a key by its place on the keyboard (the USB usage numbers SDL
// calls scancodes); logical codes are what the layout prints on it. Both are kept.
struct KeyEvent {
    int physical = 0;  // SDL_Scancode value
    int logical = 0;   // SDL_Keycode value
    bool pressed = false;
    bool echo = false;  // auto-repeat
    bool shift = false, ctrl = false, alt = false;
};

enum class MouseButton : int { Left = 1, Middle = 2, Right = 3, WheelUp = 4, WheelDown = 5 };

struct MouseButtonEvent {
    int button = 1;  // MouseButton values; other buttons keep their platform numbers
    bool pressed = false;
    Vec2 position{};  // canvas units
    bool double_click = false;
    bool from_touch = false;  // made up by the platform from a finger
};

struct MouseMotionEvent {
    Vec2 position{};  // canvas units
    Vec2 relative{};
    bool from_touch = false;  // made up by the platform from a finger
};

struct PadButtonEvent {
    int device = 0;
    int button = 0;  // SDL_GameControllerButton value
    bool pressed = false;
};

struct PadAxisEvent {
    int device = 0;
    int axis = 0;        // SDL_GameControllerAxis value
    double value = 0.0;  // -1..1
};

struct PadConnectionEvent {
    int device = 0;
    bool connected = false;
    std::string name;
};

struct TouchEvent {
    int finger = 0;
    Vec2 position{};  // canvas units
    bool pressed = false;
    bool canceled = false;  // the system took the finger away (a call, a gesture of its own)
};

struct TouchDragEvent {
    int finger = 0;
    Vec2 position{};
    Vec2 relative{};
};

// Text typed into a focused line edit (UTF-8), separate from the key that produced it.
struct TextInputEvent {
    std::string text;
};

using InputPayload = std::variant<KeyEvent, MouseButtonEvent, MouseMotionEvent, PadButtonEvent, PadAxisEvent,
                                  PadConnectionEvent, TouchEvent, TouchDragEvent, TextInputEvent>;

struct InputEvent {
    InputPayload payload;
    bool handled = false;

    template <class T>
    const T* as() const {
        return std::get_if<T>(&payload);
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(payload);
    }
};

// Window and application notices, sent to every node of the tree.
enum class Notice { CloseRequest, FocusIn, FocusOut, AppPaused, AppResumed, GoBack };
