#pragma once
// "--virtual-pad-pilot": plugs a software pad into the running game and, once a run is under
// way, flies the ship with it: a rest with no key touched, then the left stick pushed right
// with RB (fire) held, then the stick let go. A key pressed or let go during the rest starts
// it again, so the stick never moves while the keys are still being tried, however slowly. The desktop play
// test watches the ship move in the real window, so the whole road of a pad (hot-plug, controller events,
// bindings, player command) is tried without a pad on the machine.

#include "core/screen.hpp"
#include "platform/scene.hpp"
#include "platform/virtual_pad.hpp"

class VirtualPadPilot : public Node {
public:
    static constexpr const char* SWITCH = "--virtual-pad-pilot";
    static constexpr double REST_SECONDS = 4.0;  // of play with no key before the stick moves
    static constexpr double PUSH_SECONDS = 1.5;

    // Adds the pilot under the game when the switch is given; it flies while `screen` shows
    // a run in play.
    static void stage(Node& game, const Screen& screen);

    explicit VirtualPadPilot(const Screen& screen) : screen(screen) {}

protected:
    void enter_tree() override;
    void input(InputEvent& event) override;
    void process(double dt) override;

private:
    void push(bool on);

    const Screen& screen;
    VirtualPad pad;
    double rested = 0.0;  // seconds of run since the last key
    bool pushing = false;
    bool done = false;
};
