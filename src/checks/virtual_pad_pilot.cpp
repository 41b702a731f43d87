#include "checks/virtual_pad_pilot.hpp"

#include <iostream>

#include "core/main.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"

void VirtualPadPilot::stage(Main& g) {
    if (Os::has_argument(SWITCH)) g.add<VirtualPadPilot>();
}

void VirtualPadPilot::enter_tree() {
    g = dynamic_cast<Main*>(parent());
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
    if (!pushing && event.as<KeyEvent>()) rested = 0.0;
}

void VirtualPadPilot::process(double dt) {
    if (done || !g || g->state != Screen::playing) return;
    rested += dt;
    if (!pushing && rested >= REST_SECONDS) push(true);
    if (pushing && rested >= REST_SECONDS + PUSH_SECONDS) {
        push(false);
        done = true;
    }
}
