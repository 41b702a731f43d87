#pragma once
// The Hexanest mothership and its Shardling escorts as drawn: a mothership is a cube seen
// corner-on with its core lit once engaged, an escort a small arrow along its heading.

#include "platform/geometry.hpp"
#include "world/records.hpp"

class Canvas;
class Main;

class DedevizArt {
public:
    // Either archetype at the drawn point `p`; white while the record's `flash` runs.
    static void draw(const Main& g, Canvas& canvas, const Enemy& enemy, Vec2 p);
};
