/*
 * Spawns, ages and trims the sparks in `world.particles`. New ones are appended and `update`
 * removes dead ones without reordering the rest, so the front of the list holds the oldest, which
 * trimming relies on.
 */
#include "world/particles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rng.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

void Particles::emit(World& world, Rng& rng, double factor, Vec2 pos, Color colour, int count, double speed) {
    // Rounded to nearest: count 3 at factor 0.5 gives 1.5 and so 2 particles. A factor of 0 spawns
    // none and draws nothing from `rng`.
    const int total = static_cast<int>(std::round(count * factor));
    for (int i = 0; i < total; ++i) {
        // Four draws per particle in this order: the run's random sequence depends on it.
        const double angle = rng.randf_range(0.0, 2.0 * std::numbers::pi);
        const double velocity = rng.randf_range(0.2 * speed, speed);
        Particle particle;
        particle.pos = pos;
        particle.vel = Vec2::from_angle(angle) * velocity;
        particle.life = rng.randf_range(0.2, 0.55);
        particle.size = rng.randf_range(2.0, 5.0);
        particle.max_life = 0.55;
        particle.color = colour;
        world.particles.push_back(particle);
    }
    // The size test also keeps `end() - LIMIT` from falling before `begin()`.
    if (world.particles.size() > LIMIT)
        world.particles.erase(world.particles.begin(),
                              world.particles.end() - static_cast<std::ptrdiff_t>(LIMIT));
}

void Particles::burst(World& world, const StepContext& context, Vec2 pos, Color colour, int count,
                      double speed) {
    emit(world, context.rng, context.particle_factor, pos, colour, count, speed);
}

void Particles::update(World& world, double dt) {
    // Clamped at 0, since a dt above 1/3 would otherwise reverse the velocity.
    const double drag = std::max(0.0, 1.0 - 3.0 * dt);
    for (Particle& particle : world.particles) {
        particle.life -= dt;
        particle.pos += particle.vel * dt;
        particle.vel *= drag;
    }
    std::erase_if(world.particles, [](const Particle& p) { return p.life <= 0.0; });
}
