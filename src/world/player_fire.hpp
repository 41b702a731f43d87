#pragma once
// The ship's trigger pull, the creation of every round, the per-tick sweep of all rounds
// and rocket blasts.

#include "platform/geometry.hpp"

struct Bullet;
struct Run;
struct Ship;
struct StepContext;
struct World;

class PlayerFire {
public:
    static constexpr double ROUND_SPEED = 740.0;

    // One pull: the weapon's pattern, split shots and the ammunition's tint and factor.
    static void shoot(World& world, Ship& ship, Run& run, StepContext& context);
    // The record stays valid until `bullets` next changes.
    static Bullet& add_bullet(World& world, const Ship& ship, Run& run, StepContext& context, Vec2 p,
                              Vec2 direction, bool friendly, double power, double speed = ROUND_SPEED);
    static void update_bullets(World& world, Ship& ship, Run& run, StepContext& context, double dt);
};
