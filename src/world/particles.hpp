#pragma once
// The arena's particles: short-lived sparks that fly apart and slow down. They are only a
// picture, but their random draws are part of the run's random sequence.

#include <cstddef>

#include "platform/geometry.hpp"

class Rng;
struct StepContext;
struct World;

class Particles {
public:
    static constexpr std::size_t LIMIT = 450;  // the oldest go first

    // A burst of `count` particles, scaled by the particles option `factor`.
    static void emit(World& world, Rng& rng, double factor, Vec2 pos, Color colour, int count, double speed);
    // The same with the step's random sequence and option.
    static void burst(World& world, const StepContext& context, Vec2 pos, Color colour, int count,
                      double speed);
    static void update(World& world, double dt);
};
