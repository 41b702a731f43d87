#pragma once
// Splits a filled outline into triangles by ear clipping, so that the canvas can fill concave
// polygons: Dear ImGui 1.86 only fills convex ones.

#include <span>
#include <vector>

#include "platform/geometry.hpp"

class PolygonTriangulator {
public:
    // Index triples into `points`: exactly n - 2 triangles for n >= 3 points, none for fewer.
    // Either winding. Collinear and repeated points become zero-area triangles; an outline
    // that crosses itself still ends after n - 2 triangles (their area is then unspecified).
    static std::vector<int> triangulate(std::span<const Vec2> points);
    // Shoelace area; positive when the outline runs clockwise on screen (y grows downward).
    static double signed_area(std::span<const Vec2> points);
};
