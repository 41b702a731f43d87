#pragma once
// The jump gate on the arena: the portals with their labels, then the centre gate and its
// label, dim until the room is cleared and lit after. Nothing when the gate is not visible.

#include "platform/canvas.hpp"

class GalaxyGates;
struct Run;

class JumpGateArt {
public:
    // `ready`: the room is cleared and the gate can be used.
    static void draw(Canvas& canvas, const Run& run, const GalaxyGates& gates, bool ready, double clock_time);
};
