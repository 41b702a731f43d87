#pragma once
// A game pad that exists only in software, seen by the game like any other: it arrives and
// leaves with hot-plug notices and reports its buttons and axes through the same controller
// events, in the standard button and axis order (key_codes.hpp). Plays and tests that must
// fly with a pad on a machine without one use it. Needs the display open; it holds the joystick
// subsystem itself, which the display starts for pads only after its first frame.

#include <string>

struct _SDL_Joystick;

class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attach(const std::string& name, std::string& status);
    void detach();
    bool attached() const { return joystick != nullptr; }
    // -1..1 (triggers 0..1); the controller event follows with the next poll.
    void set_axis(int axis, double value);
    void set_button(int button, bool pressed);

private:
    _SDL_Joystick* joystick = nullptr;
    int device_index = -1;
};
