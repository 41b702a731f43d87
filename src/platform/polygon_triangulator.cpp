#include "platform/polygon_triangulator.hpp"

#include <cmath>
#include <numeric>

namespace {
// Relative to the lengths of the two edges, so that the test does not depend on the scale.
constexpr double COLLINEAR_TOLERANCE = 1e-9;

struct Corner {
    Vec2 prev, at, next;
};

// Positive for a convex corner of an outline with the given winding, negative for a reflex one.
double turn(const Corner& c, double winding) { return (c.at - c.prev).cross(c.next - c.at) * winding; }

bool is_collinear(const Corner& c) {
    const double scale = (c.at - c.prev).length_squared() + (c.next - c.at).length_squared();
    return std::abs((c.at - c.prev).cross(c.next - c.at)) <= COLLINEAR_TOLERANCE * scale;
}

// Edges count as inside, so a vertex touching the cut-off diagonal blocks the ear.
bool in_triangle(Vec2 p, const Corner& c, double winding) {
    return (c.at - c.prev).cross(p - c.prev) * winding >= 0 &&
           (c.next - c.at).cross(p - c.at) * winding >= 0 &&
           (c.prev - c.next).cross(p - c.next) * winding >= 0;
}

class EarClipper {
public:
    explicit EarClipper(std::span<const Vec2> points) : points(points), ring(points.size()) {
        std::iota(ring.begin(), ring.end(), 0);
        winding = PolygonTriangulator::signed_area(points) < 0 ? -1.0 : 1.0;
        triangles.reserve(3 * (points.size() - 2));
    }

    std::vector<int> run() {
        std::size_t at = 0, misses = 0;
        while (ring.size() > 3) {
            at %= ring.size();
            // A full lap without an ear happens only when the outline crosses itself; clipping
            // anyway keeps the triangle count right and guarantees the loop ends.
            if (misses >= ring.size() || is_ear(at)) {
                clip(at);
                misses = 0;
            } else {
                ++at;
                ++misses;
            }
        }
        triangles.insert(triangles.end(), ring.begin(), ring.end());
        return std::move(triangles);
    }

private:
    std::size_t prev_of(std::size_t at) const { return (at + ring.size() - 1) % ring.size(); }
    std::size_t next_of(std::size_t at) const { return (at + 1) % ring.size(); }
    Corner corner(std::size_t at) const {
        return {points[ring[prev_of(at)]], points[ring[at]], points[ring[next_of(at)]]};
    }

    bool is_ear(std::size_t at) const {
        const Corner c = corner(at);
        // Removing a straight or spiked corner changes no area, so it is always safe.
        if (is_collinear(c)) return true;
        if (turn(c, winding) < 0) return false;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Vec2 p = points[ring[i]];
            if (p == c.prev || p == c.at || p == c.next) continue;
            if (in_triangle(p, c, winding)) return false;
        }
        return true;
    }

    void clip(std::size_t at) {
        triangles.insert(triangles.end(), {ring[prev_of(at)], ring[at], ring[next_of(at)]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(at));
    }

    std::span<const Vec2> points;
    std::vector<int> ring;  // indices of the corners not yet clipped, in outline order
    std::vector<int> triangles;
    double winding = 1.0;
};
}  // namespace

std::vector<int> PolygonTriangulator::triangulate(std::span<const Vec2> points) {
    if (points.size() < 3) return {};
    return EarClipper(points).run();
}

double PolygonTriangulator::signed_area(std::span<const Vec2> points) {
    double twice_area = 0.0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) twice_area += points[i].cross(points[(i + 1) % n]);
    return twice_area * 0.5;
}
