/*
 * Moves circular bodies through the arena in short steps and keeps them off cover. A move first
 * frees the body with constrain, which clamps it into the arena and lets push_out look for a clear
 * side; it then repeats short move_body slides and keeps each result that passes clear_at. The
 * same radius has to serve the whole move, because the arena limits and the wall tests both derive
 * from it.
 */
#include "world/arena_bodies.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "world/world.hpp"

namespace {
constexpr double PUSH_GAP = 2.0;      // a pushed body ends this far clear of the box
constexpr double PUSH_REACH = 1.0;    // bodies this close to a box are pushed too
constexpr double PILOT_MARGIN = 5.0;  // an enemy pilot's body beyond its ship's hull

// Hull radius of an enemy pilot's ship. The ship art owns these numbers; they sit here
// until it exists, and only the three ships enemy pilots fly are needed.
double pilot_hull_radius(std::string_view ship) {
    if (ship == "rezuze") return 26.0;
    if (ship == "goliath") return 32.0;
    return 28.0;  // "vadovu"
}

double clamp_axis(double value, double low, double high) { return std::clamp(value, low, high); }

Vec2 clamp_into_arena(Vec2 p, double radius) {
    const Rect2& arena = World::ARENA;
    return {clamp_axis(p.x, arena.x + radius, arena.x + arena.w - radius),
            clamp_axis(p.y, arena.y + radius, arena.y + arena.h - radius)};
}

}  // namespace

double ArenaBodies::player_radius() { return PLAYER_BODY_RADIUS; }

// Clamped in reals before the conversion, so a huge or non-finite motion cannot reach it.
int ArenaBodies::sweep_steps(Vec2 motion, double longest) {
    const double steps = std::ceil(motion.length() / longest);
    // The negated comparison also sends NaN to the cap, where a plain >= would let it through to
    // the integer conversion.
    if (!(steps < MAX_SWEEP_STEPS)) return MAX_SWEEP_STEPS;
    // Zero motion still gives one step, since callers divide by the count. A motion of 14 with
    // steps of at most 6 gives 3.
    return std::max(1, static_cast<int>(steps));
}

double ArenaBodies::enemy_radius(const Enemy& enemy) {
    const double r = enemy.radius + 4.0;
    const Value* fragment = enemy.extra.get("boss_fragment");
    // Each case sets a minimum, so a larger enemy.radius + 4 still wins. A boss fragment is
    // decided first, before the pilot and kind rules.
    if (fragment && fragment->as_int() > 0) return std::max(r, 40.0);
    const Value* pilot = enemy.extra.get("enemy_pilot");
    if (pilot && pilot->as_bool()) {
        const Value* ship = enemy.extra.get("pilot_ship");
        // A "goliath" pilot gets at least 32 + 5 = 37.
        return std::max(r, pilot_hull_radius(ship ? ship->as_string() : "") + PILOT_MARGIN);
    }
    static constexpr std::array<double, ENEMY_KIND_COUNT> FLOOR_BY_KIND = {21.0, 32.0, 34.0, 51.0};
    const double floor = FLOOR_BY_KIND[kind_index(enemy.kind)];
    return std::max(r, floor);
}

bool ArenaBodies::circle_intersects_rect(Vec2 p, double radius, const Rect2& rect) {
    // A centre inside the rectangle is its own nearest point, so its distance is 0 and any
    // positive radius overlaps.
    const Vec2 nearest = rect.clamp_point(p);
    return (p - nearest).length_squared() < radius * radius;
}

bool ArenaBodies::inside_wall(const World& world, Vec2 p, double radius) {
    return std::any_of(world.walls.begin(), world.walls.end(),
                       [&](const Rect2& wall) { return circle_intersects_rect(p, radius, wall); });
}

Vec2 ArenaBodies::move_body(const World& world, Vec2 p, Vec2 motion, double radius) {
    const int n = sweep_steps(motion, SLIDE_STEP);
    const Vec2 step = motion / n;
    const Vec2 low{World::ARENA.x + radius, World::ARENA.y + radius};
    const Vec2 high{World::ARENA.x + World::ARENA.w - radius, World::ARENA.y + World::ARENA.h - radius};
    for (int i = 0; i < n; ++i) {
        // The axes are accepted separately: when cover stops x, y can still advance, which makes
        // the body slide. The y test starts from the x just accepted, so the pair is never placed
        // on an untested corner.
        const Vec2 across{clamp_axis(p.x + step.x, low.x, high.x), p.y};
        if (!inside_wall(world, across, radius)) p.x = across.x;
        const Vec2 down{p.x, clamp_axis(p.y + step.y, low.y, high.y)};
        if (!inside_wall(world, down, radius)) p.y = down.y;
    }
    return p;
}

Vec2 ArenaBodies::push_out(const World& world, Vec2 position, const Rect2& box, double radius) {
    if (!box.grown(radius + PUSH_REACH).contains(position)) return position;
    // The gap is wider than the reach tested above (2 against 1), so a body pushed clear of a box
    // is not pushed by it again.
    const double gap = radius + PUSH_GAP;
    // Left, right, top, bottom: the order that breaks ties between equally near sides.
    std::array<Vec2, 4> sides = {Vec2{box.x - gap, position.y}, Vec2{box.x + box.w + gap, position.y},
                                 Vec2{position.x, box.y - gap}, Vec2{position.x, box.y + box.h + gap}};
    // The sort is stable so that equal distances keep the listed order and the same position gives
    // the same side.
    std::stable_sort(sides.begin(), sides.end(),
                     [&](Vec2 a, Vec2 b) { return position.distance_to(a) < position.distance_to(b); });
    const Rect2 room = World::ARENA.grown(-radius);
    for (const Vec2 side : sides)
        if (room.contains(side) && !inside_wall(world, side, radius)) return side;
    return position;
}

// A push only lands inside the arena and clear of all walls, so no second clamp is needed. If no
// side qualifies, the body can still overlap on return; callers that need a clear spot must ask
// clear_at.
Vec2 ArenaBodies::constrain(const World& world, Vec2 p, double radius) {
    p = clamp_into_arena(p, radius);
    for (int pass = 0; pass < CONSTRAIN_PASSES; ++pass)
        for (const Rect2& wall : world.walls)
            if (circle_intersects_rect(p, radius, wall)) p = push_out(world, p, wall, radius);
    return p;
}

bool ArenaBodies::clear_at(const World& world, Vec2 p, double radius) {
    const Rect2& arena = World::ARENA;
    if (p.x < arena.x + radius || p.x > arena.x + arena.w - radius) return false;
    if (p.y < arena.y + radius || p.y > arena.y + arena.h - radius) return false;
    return !inside_wall(world, p, radius);
}

Vec2 ArenaBodies::recover(const World& world, Vec2 p, double radius) { return constrain(world, p, radius); }

Vec2 ArenaBodies::move(const World& world, Vec2 p, Vec2 motion, double radius) {
    p = constrain(world, p, radius);
    const double length = motion.length();
    // Shortens the motion along its own direction. The finite test keeps an infinite length from
    // scaling it by zero.
    if (length > LONGEST_MOVE && std::isfinite(length)) motion = motion * (LONGEST_MOVE / length);
    const int n = sweep_steps(motion, MOVE_STEP);
    const Vec2 step = motion / n;
    for (int i = 0; i < n; ++i) {
        // Each step is at most 6 units, under SLIDE_STEP, so move_body makes one sub-step of it.
        const Vec2 candidate = move_body(world, p, step, radius);
        if (clear_at(world, candidate, radius)) p = candidate;
    }
    return p;
}

Vec2 ArenaBodies::move_player(const World& world, Vec2 p, Vec2 motion) {
    return move(world, p, motion, player_radius());
}

// Returns the new centre without writing enemy.pos; storing it is up to the caller.
Vec2 ArenaBodies::move_enemy(const World& world, const Enemy& enemy, Vec2 motion) {
    return move(world, enemy.pos, motion, enemy_radius(enemy));
}
