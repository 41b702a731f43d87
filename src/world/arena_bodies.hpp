#pragma once
// Arena bodies: every ship, enemy and wing unit is a circle that stays inside the arena and
// outside the cover rectangles. Bodies never block one another; only the arena edge and
// cover stop them. No state: every rule reads the world's `ARENA` and the room's current
// `walls`, and returns a new centre for the caller to store.

#include "platform/geometry.hpp"

struct Enemy;
struct World;

class ArenaBodies {
public:
    // Every ship and cosmetic: at least 1 more than the largest drawn hull (34), so the whole
    // hull stays inside the arena and clear of cover.
    static constexpr double PLAYER_BODY_RADIUS = 40.0;
    // Steps of at most 6 units (and sliding sub-steps of at most 7) are what keep a dashing
    // ship, about 14 units a tick, from passing through cover.
    static constexpr double MOVE_STEP = 6.0;
    static constexpr double SLIDE_STEP = 7.0;
    static constexpr int CONSTRAIN_PASSES = 3;
    // A sweep's steps stop here: some 6000 units a move, five arena widths, where the fastest
    // dash moves 14 a tick.
    static constexpr int MAX_SWEEP_STEPS = 1'000;
    // A move is cut to what its steps cover, so each step stays one sliding sub-step long and
    // a move costs at most MAX_SWEEP_STEPS sub-steps whatever the speed.
    static constexpr double LONGEST_MOVE = MAX_SWEEP_STEPS * MOVE_STEP;

    static double player_radius();
    static double enemy_radius(const Enemy& enemy);
    // Steps of at most `longest` that cover `motion`: at least 1, at most MAX_SWEEP_STEPS.
    static int sweep_steps(Vec2 motion, double longest);

    // The circle overlaps the rectangle: the nearest point of the rectangle lies strictly
    // inside the radius, so a circle that only touches does not overlap.
    static bool circle_intersects_rect(Vec2 p, double radius, const Rect2& rect);
    static bool inside_wall(const World& world, Vec2 p, double radius);
    // Slides along cover: each sub-step tries x, then y, each clamped into the arena.
    static Vec2 move_body(const World& world, Vec2 p, Vec2 motion, double radius);

    // p clamped into the arena and pushed out of the cover it overlaps.
    static Vec2 constrain(const World& world, Vec2 p, double radius);
    static bool clear_at(const World& world, Vec2 p, double radius);
    static Vec2 recover(const World& world, Vec2 p, double radius);
    // Travels by `motion` (already scaled by the tick) in steps that only count when they end
    // clear of cover, so a body caught in cover stays put until a way out opens.
    static Vec2 move(const World& world, Vec2 p, Vec2 motion, double radius);
    static Vec2 move_player(const World& world, Vec2 p, Vec2 motion);
    static Vec2 move_enemy(const World& world, const Enemy& enemy, Vec2 motion);

    // The nearest side of `box` (grown by the radius) where the body stands inside the arena
    // and clear of all cover; the position itself when it is not near the box or no side
    // qualifies. The moving cover uses it too: it needs none of the machinery's state.
    static Vec2 push_out(const World& world, Vec2 position, const Rect2& box, double radius);
};
