#pragma once
// The jump gate on the arena: the portals with their labels, then the centre gate and its
// label, dim until the room is cleared and lit after. Nothing when the gate is not visible.

#include "platform/canvas.hpp"

class Main;

class JumpGateArt {
public:
    static void draw(const Main& g, Canvas& canvas);
};
