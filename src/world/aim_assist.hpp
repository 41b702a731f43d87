#pragma once
// Aiming aids. This holds the one line-of-sight test of the game: whether cover stands
// between two points. Rocket blasts, the hangar's rockets and drones, wingmen and the HUD's
// target scanner all ask it.

#include <vector>

#include "platform/geometry.hpp"

class AimAssist {
public:
    // True when the origin or the target lies inside a cover rectangle (left and top edges
    // inside, right and bottom outside), or the segment between them crosses an edge of
    // one. A segment of zero length, or one running along an edge, crosses nothing.
    static bool blocked(Vec2 origin, Vec2 target, const std::vector<Rect2>& cover);
};
