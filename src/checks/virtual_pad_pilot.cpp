/*
 * Counts seconds of play and turns them into two moves of the software pad, stick and fire on,
 * then both off.
 */
#include "checks/virtual_pad_pilot.hpp"

#include <iostream>

#include "platform/key_codes.hpp"
#include "platform/os.hpp"

void VirtualPadPilot::stage(Node& game, const Screen& screen) {
    if (Os::has_argument(SWITCH)) game.add<VirtualPadPilot>(screen);
}

void VirtualPadPilot::enter_tree() {
    std::string status;
    if (!pad.attach("Vesk virtual pad", status))
        std::cerr << "The virtual pad is off: " << status << std::endl;
}

void VirtualPadPilot::push(bool on) {
    pushing = on;
    pad.set_axis(PAD_AXIS_LEFT_X, on ? 1.0 : 0.0);
    pad.set_button(PAD_RIGHT_SHOULDER, on);
}

void VirtualPadPilot::input(InputEvent& event) {
    // Ignored once the push is on, since a reset then would hold the stick longer than
    // PUSH_SECONDS.
    if (!pushing && event.as<KeyEvent>()) rested = 0.0;
}

void VirtualPadPilot::process(double dt) {
    if (done || screen != Screen::playing) return;
    // One clock serves both phases: the push starts at 4.0 s and ends at 5.5 s.
    rested += dt;
    if (!pushing && rested >= REST_SECONDS) push(true);
    if (pushing && rested >= REST_SECONDS + PUSH_SECONDS) {
        push(false);
        done = true;
    }
}
