/*
 * Puts a software joystick in front of SDL: attach registers a virtual device and opens it, the
 * setters write its state, and detach undoes both steps. The open handle doubles as the attached
 * flag, so a second attach succeeds at once, and the setters and detach do nothing without it.
 */
#include "platform/virtual_pad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

VirtualPad::~VirtualPad() { detach(); }

bool VirtualPad::attach(const std::string& name, std::string& status) {
    if (joystick) return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        status = SDL_GetError();
        return false;
    }
    SDL_VirtualJoystickDesc description;
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;  // SDL maps it in the standard order
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = name.c_str();
    device_index = SDL_JoystickAttachVirtualEx(&description);
    if (device_index < 0) {
        status = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    joystick = SDL_JoystickOpen(device_index);
    // A registered device that cannot be opened is of no use to the setters, so the registration
    // and the subsystem hold are given back.
    if (!joystick) {
        status = SDL_GetError();
        SDL_JoystickDetachVirtual(device_index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        device_index = -1;
        return false;
    }
    return true;
}

void VirtualPad::detach() {
    if (!joystick) return;
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device_index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    joystick = nullptr;
    device_index = -1;
}

void VirtualPad::set_axis(int axis, double value) {
    if (!joystick) return;
    // Clamping first keeps the product within Sint16: 0.5 gives 16383.5, rounded to 16384, and -1
    // gives -32767.
    const auto raw = static_cast<Sint16>(std::lround(std::clamp(value, -1.0, 1.0) * SDL_JOYSTICK_AXIS_MAX));
    SDL_JoystickSetVirtualAxis(joystick, axis, raw);
}

void VirtualPad::set_button(int button, bool pressed) {
    if (joystick) SDL_JoystickSetVirtualButton(joystick, button, pressed ? SDL_PRESSED : SDL_RELEASED);
}
