/*
 * Splits outlines into triangles and checks the result by count and by area. The triangulator
 * gives a flat list of point indices, three to a triangle, and n points, from three up, give n - 2
 * triangles whichever way round they run. The signed area tells that direction by its sign. The
 * shapes are kept as constants and reversed where the other direction is wanted.
 */
#include "platform/polygon_triangulator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
std::vector<Vec2> reversed(std::vector<Vec2> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

// Outer and inner points take turns at steps of pi / tips. Five tips give ten points 36 degrees
// apart, the first an outer one at angle 0.
std::vector<Vec2> star(int tips, double outer, double inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < 2 * tips; ++i)
        points.push_back(Vec2::from_angle(std::numbers::pi * i / tips) * (i % 2 == 0 ? outer : inner));
    return points;
}

// Half the cross product of two edges. Dropping the sign makes triangles of either direction add
// to the total.
double triangle_area(Vec2 a, Vec2 b, Vec2 c) { return std::abs((b - a).cross(c - a)) * 0.5; }

const std::vector<Vec2> SQUARE = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::vector<Vec2> L_SHAPE = {{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}};
// A comb: three teeth hanging from a bar, so most corners are reflex.
const std::vector<Vec2> COMB = {{0, 0},   {100, 0}, {100, 60}, {80, 60}, {80, 20}, {60, 20},
                                {60, 60}, {40, 60}, {40, 20},  {20, 20}, {20, 60}, {0, 60}};
}  // namespace

// Unsigned areas must add up exactly: a wrongly clipped reflex corner gives a triangle outside
// the outline, which adds area, while the signed sum would hide it.
TEST(PolygonTriangulator, SimpleOutlinesSplitIntoNMinusTwoTrianglesCoveringTheirArea) {
    const std::vector<Vec2> star_points = star(5, 100, 40);
    // The expected areas come from cutting each shape by hand. The L is a 200 by 50 bar and a 50
    // by 150 leg, 17500. The star is ten triangles about its centre, each half of 100 * 40 *
    // sin(36 degrees), about 11756 in all. The comb is a bar of 2000 and three teeth of 800, 4400.
    const struct {
        const char* label;
        std::vector<Vec2> points;
        double area;
    } cases[] = {
        {"convex, clockwise", SQUARE, 10000},
        {"convex, counter-clockwise", reversed(SQUARE), 10000},
        {"L, clockwise", L_SHAPE, 200 * 50 + 50 * 150},
        {"L, counter-clockwise", reversed(L_SHAPE), 200 * 50 + 50 * 150},
        {"star", star_points, 5 * 100 * 40 * std::sin(std::numbers::pi / 5)},
        {"star, reversed", reversed(star_points), 5 * 100 * 40 * std::sin(std::numbers::pi / 5)},
        {"comb", COMB, 100 * 20 + 3 * 20 * 40},
        {"collinear points along the edges",
         {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}, {0, 50}},
         10000},
        {"a repeated point", {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}}, 10000},
        {"all points on one line", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 0},
        {"a triangle", {{0, 0}, {10, 0}, {0, 10}}, 50},
    };
    for (const auto& c : cases) {
        const std::vector<int> triangles = PolygonTriangulator::triangulate(c.points);
        // Repeated points and points on one line still count: four on a line give two triangles of
        // no area. The subtraction is unsigned, so a case added here needs at least two points.
        ASSERT_EQ(triangles.size(), 3 * (c.points.size() - 2)) << c.label;
        double total = 0;
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            // The indices are checked before they are used, because operator[] on a vector does
            // not check its range.
            for (std::size_t k = 0; k < 3; ++k)
                ASSERT_LT(static_cast<std::size_t>(triangles[i + k]), c.points.size());
            total +=
                triangle_area(c.points[triangles[i]], c.points[triangles[i + 1]], c.points[triangles[i + 2]]);
        }
        // The tolerance grows with the area, 0.01 for 10000, and stays at 1e-6 for small ones, so
        // an area of zero can be compared too.
        EXPECT_NEAR(total, c.area, 1e-6 * std::max(1.0, c.area)) << c.label;
        EXPECT_NEAR(std::abs(PolygonTriangulator::signed_area(c.points)), c.area,
                    1e-6 * std::max(1.0, c.area))
            << c.label;
    }
}

TEST(PolygonTriangulator, DegenerateInputEndsWithoutHanging) {
    const struct {
        const char* label;
        std::vector<Vec2> points;
        std::size_t triangles;
    } cases[] = {
        {"no points", {}, 0},
        {"two points", {{0, 0}, {5, 5}}, 0},
        {"every point the same", {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 3},
        {"a bow tie crossing itself", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 2},
        {"a figure eight", {{0, 0}, {50, 50}, {100, 0}, {100, 100}, {50, 50}, {0, 100}, {20, 50}}, 5},
    };
    // Only the count is checked, since an outline that crosses itself has no plain area to compare
    // with. Seven points must still give five triangles, and fewer than three give none.
    for (const auto& c : cases)
        EXPECT_EQ(PolygonTriangulator::triangulate(c.points).size(), 3 * c.triangles) << c.label;
}

TEST(PolygonTriangulator, ClockwiseOnScreenHasPositiveArea) {
    EXPECT_GT(PolygonTriangulator::signed_area(SQUARE),
              0);  // right along the top, then down: clockwise with y down
    EXPECT_LT(PolygonTriangulator::signed_area(reversed(SQUARE)), 0);
}
