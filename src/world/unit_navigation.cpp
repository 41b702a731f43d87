/*
 * Bends a unit's wished motion around walls in three stages, each tried only when the one before
 * fails: keep the motion, follow a cached route, or pick a heading from a fan. All three rest on
 * clear(), the sweep test of a round body against walls and arena limits. Routes come from a
 * shortest-path search over wall corners, and route_for() keeps them in `routes`, the only state
 * held between calls. steer() consumes a route's waypoints in place as the unit advances.
 */
#include "world/unit_navigation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "world/arena_bodies.hpp"
#include "world/world.hpp"

namespace {
constexpr double INFINITE_COST = std::numeric_limits<double>::infinity();
// Earlier than any run time, 0 included, so a route marked with it is planned anew.
constexpr double STALE = -std::numeric_limits<double>::infinity();
// A speed of 200 probes 80 units ahead; the limits take over below 120 and above 300.
constexpr double PROBE_SHARE = 0.4;  // of the speed, for the look-ahead probe
constexpr double PROBE_MIN = 48.0;
constexpr double PROBE_MAX = 120.0;
constexpr double FAN_SHARE = 0.25;  // of the speed, for each fan probe
constexpr double FAN_MIN = 32.0;
constexpr double FAN_MAX = 80.0;

// Coinciding points give the zero vector, so a zero length is never normalised.
Vec2 unit_toward(Vec2 from, Vec2 to) {
    const Vec2 offset = to - from;
    return offset.length_squared() > 0.0 ? offset.normalized() : Vec2{};
}

// Strict crossing only; touching and collinear segments are caught by the end-point
// distances, which are 0 for them.
bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // d1 and d2 tell on which side of line c-d the points a and b lie, d3 and d4 the same for c
    // and d against a-b. A crossing needs opposite signs in both pairs.
    const double d1 = (d - c).cross(a - c), d2 = (d - c).cross(b - c);
    const double d3 = (b - a).cross(c - a), d4 = (b - a).cross(d - a);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Shared edges count as touching.
bool touches(const Rect2& a, const Rect2& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// Top-left, top-right, bottom-right, bottom-left.
std::array<Vec2, 4> corners(const Rect2& rect) {
    return {Vec2{rect.x, rect.y}, Vec2{rect.x + rect.w, rect.y}, Vec2{rect.x + rect.w, rect.y + rect.h},
            Vec2{rect.x, rect.y + rect.h}};
}

bool outside_by_more_than(Vec2 p, const Rect2& area, double slack) {
    return p.x < area.x - slack || p.x > area.x + area.w + slack || p.y < area.y - slack ||
           p.y > area.y + area.h + slack;
}

// The origin must stay at index 0 and the goal at index 1, because shortest_route finds them by
// position. Corners beyond the arena are pulled inside first and tested afterwards, since the pull
// can move them into another wall's reach.
std::vector<Vec2> route_nodes(const World& world, Vec2 origin, Vec2 goal, double radius) {
    std::vector<Vec2> nodes{origin, goal};
    const Rect2 inner = World::ARENA.grown(-(radius + UnitNavigation::CORNER_INSET));
    for (const Rect2& wall : world.walls)
        for (const Vec2 corner : corners(wall.grown(radius + UnitNavigation::CORNER_MARGIN))) {
            const Vec2 placed = inner.clamp_point(corner);
            if (ArenaBodies::clear_at(world, placed, radius)) nodes.push_back(placed);
        }
    return nodes;
}

// Dijkstra's method from node 0 to node 1; ties of cost go to the lower index.
std::vector<Vec2> shortest_route(const World& world, const std::vector<Vec2>& nodes, double radius) {
    const std::size_t n = nodes.size();
    std::vector<double> cost(n, INFINITE_COST);
    std::vector<int> previous(n, -1);
    std::vector<bool> visited(n, false);
    cost[0] = 0.0;
    for (std::size_t round = 0; round < n; ++round) {
        int best = -1;
        for (std::size_t i = 0; i < n; ++i)
            if (!visited[i] && cost[i] < INFINITE_COST &&
                (best < 0 || cost[i] < cost[static_cast<std::size_t>(best)]))
                best = static_cast<int>(i);
        // The nodes left have no clear connection to the origin, so the search ends with an empty
        // route.
        if (best < 0) break;
        const auto from = static_cast<std::size_t>(best);
        // Edge lengths are never negative, so the goal's cost is final once it is the cheapest
        // unvisited node. The walk back through `previous` stops before node 0, which leaves the
        // origin out.
        if (from == 1) {
            std::vector<Vec2> route;
            for (int at = 1; at != 0; at = previous[static_cast<std::size_t>(at)])
                route.push_back(nodes[static_cast<std::size_t>(at)]);
            std::reverse(route.begin(), route.end());
            return route;
        }
        visited[from] = true;
        for (std::size_t to = 0; to < n; ++to) {
            if (visited[to]) continue;
            const double through = cost[from] + nodes[from].distance_to(nodes[to]);
            // The sweep test is the expensive part: only for edges that would shorten a route.
            if (through < cost[to] && UnitNavigation::clear(world, nodes[from], nodes[to], radius)) {
                cost[to] = through;
                previous[to] = best;
            }
        }
    }
    return {};
}
}  // namespace

double UnitNavigation::point_segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 span = b - a;
    const double length_squared = span.length_squared();
    if (length_squared <= 0.0) return p.distance_to(a);
    // Clamping keeps the nearest point on the segment. For a (0, 0) and b (10, 0), p (13, 4) gives
    // 1.3, cut to 1, and a distance of 5 from b.
    const double t = std::clamp((p - a).dot(span) / length_squared, 0.0, 1.0);
    return p.distance_to(a + span * t);
}

// Segments that do not cross are closest at an end point of one of them, so four point distances
// are enough.
double UnitNavigation::segment_distance(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    if (segments_cross(a, b, c, d)) return 0.0;
    return std::min({point_segment_distance(a, c, d), point_segment_distance(b, c, d),
                     point_segment_distance(c, a, b), point_segment_distance(d, a, b)});
}

bool UnitNavigation::clear(const World& world, Vec2 a, Vec2 b, double radius) {
    // The shrunken arena is a rectangle, so when both ends lie inside it the whole line does.
    const Rect2 area = World::ARENA.grown(-radius);
    if (outside_by_more_than(a, area, ARENA_SLACK) || outside_by_more_than(b, area, ARENA_SLACK))
        return false;
    // This box around the swept body cheaply skips walls too far away to matter.
    const Rect2 sweep =
        Rect2{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}.grown(radius);
    const double reach = std::max(0.0, radius - SWEEP_SLACK);
    for (const Rect2& wall : world.walls) {
        if (!touches(wall, sweep)) continue;
        // A line lying wholly inside a large wall may be far from its edges, so the edge distances
        // below would miss it.
        if (wall.contains(a) || wall.contains(b)) return false;
        const std::array<Vec2, 4> c = corners(wall);
        for (std::size_t i = 0; i < c.size(); ++i)
            if (segment_distance(a, b, c[i], c[(i + 1) % c.size()]) < reach) return false;
    }
    return true;
}

std::vector<Vec2> UnitNavigation::path(const World& world, Vec2 origin, Vec2 target, double radius) {
    // The goal is moved to a place the body can stand, so a target close to a wall can still be
    // routed to.
    const Vec2 goal = ArenaBodies::recover(world, target, radius);
    if (clear(world, origin, goal, radius)) return {goal};
    return shortest_route(world, route_nodes(world, origin, goal, radius), radius);
}

Vec2 UnitNavigation::steer(const World& world, double now, const Enemy& enemy, Vec2 target, Vec2 motion,
                           double radius) {
    return steer(world, now, NavUnit::of(enemy), enemy.pos, target, motion, radius);
}

Vec2 UnitNavigation::steer(const World& world, double now, const NavUnit& unit, Vec2 pos, Vec2 target,
                           Vec2 motion, double radius) {
    const double speed = motion.length();
    // Returning here also keeps the division by speed below away from zero.
    if (speed < 1.0) return motion;
    const Vec2 origin = ArenaBodies::recover(world, pos, radius);
    const Vec2 heading = motion / speed;
    const Vec2 probe = origin + heading * std::clamp(PROBE_SHARE * speed, PROBE_MIN, PROBE_MAX);
    const bool target_clear = clear(world, origin, target, radius);
    // Both tests are needed: the wished motion need not point at the target, so a free line to the
    // target says nothing about the way ahead.
    if (target_clear && clear(world, origin, probe, radius)) return motion;
    if (!target_clear) {
        RouteEntry& entry = route_for(world, now, unit, origin, target, radius);
        std::vector<Vec2>& points = entry.points;
        // Drops waypoints already reached, or made needless by a clear line to the next one. The
        // last point is always kept, and the erasing changes the cached entry, so later ticks do
        // not turn back.
        while (points.size() > 1 &&
               (origin.distance_to(points[0]) <= WAYPOINT_REACHED || clear(world, origin, points[1], radius)))
            points.erase(points.begin());
        if (!points.empty() && clear(world, origin, points[0], radius))
            return unit_toward(origin, points[0]) * speed;
        // No usable waypoint is left, so the next call needing a route plans again instead of
        // waiting out the lifetime; this tick falls through to the fan.
        entry.until = STALE;
    }
    return fan_heading(world, origin, {heading, unit_toward(origin, target), target_clear, speed, radius});
}

RouteEntry& UnitNavigation::route_for(const World& world, double now, const NavUnit& unit, Vec2 origin,
                                      Vec2 target, double radius) {
    auto found =
        std::find_if(routes.begin(), routes.end(), [&](const RouteEntry& e) { return e.unit == unit; });
    // A route planned at 10.0 serves until 10.4, unless the target drifts more than 64 units from
    // where it was at planning. Small drifts do not add up unseen, as the stored target stays
    // unchanged.
    const bool usable = found != routes.end() && found->until >= now &&
                        found->target.distance_to(target) <= REPLAN_DISTANCE && found->radius == radius;
    if (usable) return *found;
    // Removing the old entry first keeps one route per unit and puts the new one at the back, so
    // trimming from the front drops the oldest plan. The returned reference holds only until
    // `routes` next changes.
    if (found != routes.end()) routes.erase(found);
    routes.push_back({unit, target, radius, now + ROUTE_LIFETIME, path(world, origin, target, radius)});
    while (routes.size() > MAX_ROUTES) routes.erase(routes.begin());
    return routes.back();
}

Vec2 UnitNavigation::fan_heading(const World& world, Vec2 origin, const FanQuery& query) {
    const double reach = std::clamp(FAN_SHARE * query.speed, FAN_MIN, FAN_MAX);
    Vec2 best{};
    double best_value = -INFINITE_COST;
    for (const double angle : FAN_ANGLES) {
        const Vec2 direction = query.heading.rotated(angle);
        if (!clear(world, origin, origin + direction * reach, query.radius)) continue;
        double value = direction.dot(query.heading);
        // The pull settles near-ties between left and right. With the target at a right angle to
        // the heading, turns of 0.45 toward and away from it both start at about 0.90 and end near
        // 0.97 and 0.84.
        if (!query.target_clear) value += TARGET_WEIGHT * direction.dot(query.toward);
        if (value > best_value) {
            best_value = value;
            best = direction;
        }
    }
    return best * query.speed;
}
