#pragma once
// The sweep of one round's path in one tick: the path is clipped to the arena and tested
// against cover and targets, and the contacts come back in the order they lie along it.
// That is what lets fast rounds hit thin targets and stop at thin cover. No state.

#include <optional>
#include <vector>

#include "world/records.hpp"
#include "platform/geometry.hpp"

struct GuestBody;
struct Ship;
struct World;

struct SweepContact {
    enum class Kind { Enemy, Player, Guest, Crew, Wall };
    double t = 0.0;  // fraction 0..1 along the swept segment where the contact begins
    Kind kind = Kind::Wall;
    RecordId enemy = 0;  // kind Enemy
    int unit = -1;       // kind Crew: index in the wing's unit list
    Vec2 normal{};       // kind Wall: outward unit normal of the face hit
};

// Where a segment first crosses a rectangle's edge, and that edge's outward normal.
struct EdgeCrossing {
    double t = 0.0;
    Vec2 normal{};
};

class ProjectileSweep {
public:
    static constexpr double EPSILON = 0.000001;
    // Contacts nearer than this along the path count as simultaneous; a wall then wins, so a
    // round that reaches cover and a target at once stops at the cover.
    static constexpr double SAME_TIME = 0.00001;
    static constexpr double SHIP_TARGET_RADIUS = 15.0;
    static constexpr double WING_UNIT_RADIUS = 13.0;

    // (entry, exit) fractions of segment a -> b inside the bounds, or (-1, -1) when none.
    // Only the round's centre is clipped.
    static Vec2 arena_interval(Vec2 a, Vec2 b, const Rect2& bounds);
    // Fraction of a -> b where it enters the circle: 0 when it starts inside, -1 when it
    // misses or only grazes.
    static double circle(Vec2 a, Vec2 b, Vec2 center, double radius);
    // The crossing nearest to a among the edges top, right, bottom, left (that order breaks
    // ties). A touching end point counts; a parallel edge, a segment lying along an edge and
    // a zero-length segment do not.
    static std::optional<EdgeCrossing> edge_crossing(Vec2 a, Vec2 b, const Rect2& rect);

    // What a round can meet: the room's enemies and cover, the ship, the wing's units
    // (records with "hp" and "pos") and the co-op guest's ship when there is one.
    struct Targets {
        const World& world;
        const Ship& ship;
        const Value::Array& wing_units;
        const GuestBody* guest = nullptr;
    };

    // The contacts of the bullet's segment `old` -> `pos`, in path order.
    static std::vector<SweepContact> contacts(const Targets& targets, const Bullet& bullet);
    // The same, into a list the caller reuses from round to round.
    static void contacts(const Targets& targets, const Bullet& bullet, std::vector<SweepContact>& out);
    // Sorts by exact path fraction, then puts walls first inside every run of contacts whose
    // neighbours lie within SAME_TIME of each other. Sorting with the tolerance itself would
    // not be a strict ordering.
    static void order(std::vector<SweepContact>& list);

private:
    static void add_targets(const Targets& targets, const Bullet& bullet, std::vector<SweepContact>& out);
    static void add_walls(const World& world, const Bullet& bullet, std::vector<SweepContact>& out);
};
