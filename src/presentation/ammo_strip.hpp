#pragma once
// The HUD's five ammunition cells: the current one lit, an empty one dimmed. The ammunition
// hotkeys, the cycle keys, each pad's cycle button and clicks on the cells choose among them,
// in play only, each for its own player.

#include "platform/canvas.hpp"
#include "platform/input_event.hpp"

class Main;

class AmmoStrip {
public:
    static void draw(Main& g, Canvas& canvas);
    // True when the event chose (or tried to choose) an ammunition kind.
    static bool input(Main& g, const InputEvent& event);

private:
    static bool ammo_key(Main& g, const InputEvent& event);  // the hotkeys and both cycle keys
};
