#pragma once
// Unit navigation: turns a unit's wished motion into one that does not run it into cover.
// The motion is kept while the way ahead is free; a unit whose target is out of straight
// reach follows a route planned over the corners of the cover (grown by its radius); failing
// both, it takes the freest heading of a fixed fan. Routes are cached per unit for a short
// time, so a unit plans at most once per ROUTE_LIFETIME of run time while its route holds.

#include <array>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "world/records.hpp"
#include "platform/geometry.hpp"

struct World;

// Who a route belongs to: an enemy by its record id, or a wing unit by its wingman id.
// Identity, not equal content, finds a unit's route.
struct NavUnit {
    RecordId enemy = 0;
    std::string wing;
    bool operator==(const NavUnit&) const = default;

    static NavUnit of(const Enemy& enemy) { return {enemy.id, {}}; }
    static NavUnit wing_unit(std::string id) { return {0, std::move(id)}; }
};

struct RouteEntry {
    NavUnit unit;
    Vec2 target{};             // where the route was planned toward
    double radius = 0;         // the body radius it was planned for
    double until = 0;          // run time (`elapsed`) after which it is stale
    std::vector<Vec2> points;  // waypoints still ahead, the goal last; empty when none was found
};

class UnitNavigation {
public:
    static constexpr double ROUTE_LIFETIME = 0.4;    // seconds of run time
    static constexpr double REPLAN_DISTANCE = 64.0;  // the target moved this far: plan anew
    static constexpr std::size_t MAX_ROUTES = 32;    // the oldest entry goes first
    static constexpr double WAYPOINT_REACHED = 12.0;
    static constexpr double CORNER_MARGIN = 5.0;   // route corners stand this far beyond the radius
    static constexpr double CORNER_INSET = 0.25;   // and this far inside the arena's limit
    static constexpr double SWEEP_SLACK = 0.05;    // a sweep may graze cover by this much
    static constexpr double ARENA_SLACK = 0.01;    // ends this far outside the arena still count
    static constexpr double TARGET_WEIGHT = 0.15;  // pull of the target in the fan
    static constexpr std::array<double, 10> FAN_ANGLES = {0.0, 0.45, -0.45, 0.9,  -0.9,
                                                          1.4, -1.4, 1.9,   -1.9, std::numbers::pi};

    // Cached routes, oldest first; the room builder empties them at every new room.
    std::vector<RouteEntry> routes;

    // A body of `radius` can travel straight from a to b without touching cover, and both
    // ends lie inside the arena.
    static bool clear(const World& world, Vec2 a, Vec2 b, double radius);
    // Waypoints of the shortest route to the legal place nearest the target, origin
    // excluded, goal last; empty when there is none.
    static std::vector<Vec2> path(const World& world, Vec2 origin, Vec2 target, double radius);
    // The motion to use this tick: as long as the wished one, or zero when every direction is
    // blocked. `pos` is the unit's centre; it is read, never changed. `now` is the run time
    // that ages the cached routes.
    Vec2 steer(const World& world, double now, const NavUnit& unit, Vec2 pos, Vec2 target, Vec2 motion,
               double radius);
    Vec2 steer(const World& world, double now, const Enemy& enemy, Vec2 target, Vec2 motion, double radius);

    // Shortest distance between segments a-b and c-d, and from p to segment a-b.
    static double segment_distance(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
    static double point_segment_distance(Vec2 p, Vec2 a, Vec2 b);

private:
    RouteEntry& route_for(const World& world, double now, const NavUnit& unit, Vec2 origin, Vec2 target,
                          double radius);
    struct FanQuery {
        Vec2 heading;       // the wished direction
        Vec2 toward;        // unit vector to the target
        bool target_clear;  // the target is in straight reach
        double speed;
        double radius;
    };
    // The first clear fan direction of strictly the best value, times the speed; zero when
    // no direction is clear.
    static Vec2 fan_heading(const World& world, Vec2 origin, const FanQuery& query);
};
