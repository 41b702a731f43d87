#pragma once
// The Hexanest mothership and its Shardling escorts as drawn: a mothership is a cube seen
// corner-on with its core lit once engaged, an escort a small arrow along its heading.

#include "platform/geometry.hpp"
#include "world/records.hpp"

class Canvas;

class DedevizArt {
public:
    // Either archetype at the drawn point `p`; white while the record's `flash` runs. A still
    // escort points at `target`; the mothership's core pulses and its arc turns by the clock.
    static void draw(Canvas& canvas, const Enemy& enemy, Vec2 p, Vec2 target, double clock_time);
};
