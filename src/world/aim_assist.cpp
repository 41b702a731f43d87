/*
 * Checks the cover rectangles in order and stops at the first that blocks; an empty list blocks
 * nothing.
 */
#include "world/aim_assist.hpp"

#include "world/projectile_sweep.hpp"

bool AimAssist::blocked(Vec2 origin, Vec2 target, const std::vector<Rect2>& cover) {
    for (const Rect2& rect : cover) {
        if (rect.contains(origin) || rect.contains(target)) return true;
        if (ProjectileSweep::edge_crossing(origin, target, rect)) return true;
    }
    return false;
}
