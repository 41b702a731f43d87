/*
 * Finds what a round touches on its straight path from `old` to `pos` within one tick, without
 * changing the world or the round. Each contact carries `t`, the fraction of that path at which it
 * happens, and a negative fraction from the helpers means a miss. Targets are tested as circles
 * widened by the round's radius, cover as rectangles against a bare line; both go into one list
 * that is then put in path order. The caller must have set `old` and `pos` to the clipped segment
 * beforehand.
 */
#include "world/projectile_sweep.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/guest_body.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
struct Edge {
    Vec2 from;
    Vec2 to;
    Vec2 normal;
};

// Normals point outward with y growing downward, so the top edge has {0, -1}. The order of the
// edges matters: `edge_crossing` keeps the earlier one on an exact tie.
std::array<Edge, 4> edges_of(const Rect2& r) {
    const Vec2 top_left{r.x, r.y}, top_right{r.x + r.w, r.y};
    const Vec2 bottom_left{r.x, r.y + r.h}, bottom_right{r.x + r.w, r.y + r.h};
    return {{{top_left, top_right, {0, -1}},
             {top_right, bottom_right, {1, 0}},
             {bottom_left, bottom_right, {0, 1}},
             {top_left, bottom_left, {-1, 0}}}};
}

// The point where segment a -> b meets the edge, both ends of both included.
std::optional<Vec2> crossing_point(Vec2 a, Vec2 b, const Edge& edge) {
    const Vec2 along = b - a;
    const Vec2 side = edge.to - edge.from;
    const double denominator = along.cross(side);
    if (denominator == 0.0) return std::nullopt;  // parallel, or a segment of zero length
    const Vec2 offset = edge.from - a;
    // `u` is the fraction along a -> b, `v` the fraction along the edge. From (0, 5) to (10, 5)
    // against an edge from (4, 0) to (4, 10), the denominator is 100, u = 0.4 and v = 0.5, so they
    // meet at (4, 5).
    const double u = offset.cross(side) / denominator;
    const double v = offset.cross(along) / denominator;
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0) return std::nullopt;
    return a + along * u;
}

// A segment on the line of an edge only skims the rectangle; without this it would count
// as crossing the perpendicular edges at their corners.
bool along_an_edge(Vec2 a, Vec2 b, const Rect2& r) {
    const bool horizontal = a.y == b.y && (a.y == r.y || a.y == r.y + r.h);
    const bool vertical = a.x == b.x && (a.x == r.x || a.x == r.x + r.w);
    return horizontal || vertical;
}

// Edges included, as the clipping counts them.
bool inside(Vec2 p, const Rect2& r) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// Keeps a piercing round from hitting the same enemy again on a later tick while it is still
// inside its circle.
bool in_hit_list(const Bullet& bullet, RecordId id) {
    return std::find(bullet.hit_targets.begin(), bullet.hit_targets.end(), id) != bullet.hit_targets.end();
}
}  // namespace

Vec2 ProjectileSweep::arena_interval(Vec2 a, Vec2 b, const Rect2& bounds) {
    // Most rounds lie wholly inside, where the clipping below gives exactly (0, 1); its
    // divisions are most of a step's sweep cost.
    if (inside(a, bounds) && inside(b, bounds)) return {0, 1};
    // Both parts negative, so a caller can tell a miss by testing x < 0 alone.
    const Vec2 none{-1, -1};
    double entry = 0.0, exit = 1.0;
    const std::array<std::array<double, 4>, 2> axes = {
        {{a.x, b.x, bounds.x, bounds.x + bounds.w}, {a.y, b.y, bounds.y, bounds.y + bounds.h}}};
    for (const auto& [from, to, low, high] : axes) {
        const double delta = to - from;
        // With no real movement on this axis the division would blow up; the axis then either
        // rules the path out or sets no limit.
        if (std::abs(delta) < EPSILON) {
            if (from < low || from > high) return none;
            continue;
        }
        // For x from -10 to 30 and bounds 0 to 100, first = 0.25 and last = 2.75, so the path is
        // inside from 0.25 to its end at 1. Moving the other way swaps the two, hence the min and
        // max.
        const double first = (low - from) / delta, last = (high - from) / delta;
        entry = std::max(entry, std::min(first, last));
        exit = std::min(exit, std::max(first, last));
        if (entry > exit) return none;
    }
    return {entry, exit};
}

double ProjectileSweep::circle(Vec2 a, Vec2 b, Vec2 center, double radius) {
    const Vec2 o = a - center;
    const Vec2 d = b - a;
    const double start_inside = o.length_squared() - radius * radius;
    // Tested before the length, so a round that does not move still hits a circle it is already
    // in.
    if (start_inside < 0.0) return 0.0;
    const double dd = d.length_squared();
    if (dd < EPSILON) return -1.0;
    const double od = o.dot(d);
    const double discriminant = od * od - dd * start_inside;
    // Zero means the path only grazes the circle, which counts as a miss.
    if (discriminant <= 0.0) return -1.0;
    // The smaller root is the point of entry. From (0, 0) to (10, 0) with a circle of radius 2 at
    // (6, 0): od = -60, dd = 100, discriminant 400, so t = (60 - 20) / 100 = 0.4.
    const double t = (-od - std::sqrt(discriminant)) / dd;
    return t >= 0.0 && t <= 1.0 ? t : -1.0;
}

std::optional<EdgeCrossing> ProjectileSweep::edge_crossing(Vec2 a, Vec2 b, const Rect2& rect) {
    if (along_an_edge(a, b, rect)) return std::nullopt;
    std::optional<EdgeCrossing> nearest;
    const double length = std::max(EPSILON, (b - a).length());
    for (const Edge& edge : edges_of(rect)) {
        const std::optional<Vec2> point = crossing_point(a, b, edge);
        if (!point) continue;
        const double t = (*point - a).length() / length;
        // The nearest crossing is the side the path enters by, and its normal is the one a bounce
        // reflects on.
        if (!nearest || t < nearest->t) nearest = EdgeCrossing{t, edge.normal};
    }
    return nearest;
}

std::vector<SweepContact> ProjectileSweep::contacts(const Targets& targets, const Bullet& bullet) {
    std::vector<SweepContact> list;
    contacts(targets, bullet, list);
    return list;
}

void ProjectileSweep::contacts(const Targets& targets, const Bullet& bullet, std::vector<SweepContact>& out) {
    // Clearing keeps the capacity, so a caller that passes the same vector for every round avoids
    // repeated allocation.
    out.clear();
    add_targets(targets, bullet, out);
    add_walls(targets.world, bullet, out);
    order(out);
}

void ProjectileSweep::add_targets(const Targets& targets, const Bullet& bullet,
                                  std::vector<SweepContact>& out) {
    const Vec2 a = bullet.old, b = bullet.pos;
    if (bullet.friendly) {
        for (const Enemy& enemy : targets.world.enemies) {
            if (in_hit_list(bullet, enemy.id)) continue;
            const double t = circle(a, b, enemy.pos, enemy.radius + bullet.radius);
            if (t >= 0.0) out.push_back({t, SweepContact::Kind::Enemy, enemy.id, -1, {}});
        }
        // Friendly rounds stop here: they never touch the ship, the guest or the wing units.
        return;
    }
    const double ship = circle(a, b, targets.ship.player, SHIP_TARGET_RADIUS + bullet.radius);
    if (ship >= 0.0) out.push_back({ship, SweepContact::Kind::Player, 0, -1, {}});
    // A dashing guest is out of reach: the round flies on.
    if (targets.guest && !targets.guest->dashing()) {
        const double guest = circle(a, b, targets.guest->pos, SHIP_TARGET_RADIUS + bullet.radius);
        if (guest >= 0.0) out.push_back({guest, SweepContact::Kind::Guest, 0, -1, {}});
    }
    const Value::Array& units = targets.wing_units;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Value* hp = units[i].get("hp");
        const Value* pos = units[i].get("pos");
        if (!hp || hp->as_float() <= 0.0 || !pos) continue;
        const double t = circle(a, b, pos->as_vec2(), WING_UNIT_RADIUS + bullet.radius);
        // The index into `wing_units` is the unit's only identity in the contact, so skipped units
        // must still count towards it.
        if (t >= 0.0) out.push_back({t, SweepContact::Kind::Crew, 0, static_cast<int>(i), {}});
    }
}

// Cover is tested against the round's centre line; its radius does not count.
void ProjectileSweep::add_walls(const World& world, const Bullet& bullet, std::vector<SweepContact>& out) {
    const Vec2 a = bullet.old, b = bullet.pos;
    for (const Rect2& wall : world.walls) {
        if (wall.contains(a)) {
            // Caught inside: a bounce reverses the larger component of the velocity.
            const Vec2 normal = std::abs(bullet.vel.x) > std::abs(bullet.vel.y) ? Vec2{-1, 0} : Vec2{0, -1};
            // At t = 0 this sorts to the front of the list. The sign of the normal is irrelevant,
            // because reflecting on it or on its opposite gives the same velocity.
            out.push_back({0.0, SweepContact::Kind::Wall, 0, -1, normal});
            continue;
        }
        if (const std::optional<EdgeCrossing> hit = edge_crossing(a, b, wall))
            out.push_back({hit->t, SweepContact::Kind::Wall, 0, -1, hit->normal});
    }
}

void ProjectileSweep::order(std::vector<SweepContact>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const SweepContact& x, const SweepContact& y) { return x.t < y.t; });
    // Walls go first among contacts at practically the same moment, so cover shields a target that
    // touches it. Each contact is compared with its neighbour, not with the first of the group, so
    // a chain of close ones forms a single group. Stable sorting and partitioning keep the order
    // of insertion among equals, which makes the outcome repeatable.
    const auto is_wall = [](const SweepContact& c) { return c.kind == SweepContact::Kind::Wall; };
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = start + 1;
        while (end < list.size() && list[end].t - list[end - 1].t < SAME_TIME) ++end;
        std::stable_partition(list.begin() + static_cast<std::ptrdiff_t>(start),
                              list.begin() + static_cast<std::ptrdiff_t>(end), is_wall);
        start = end;
    }
}
