#pragma once
// Self-check scenarios of enemies in motion, moving cover, aiming aids and unit navigation.
// Each drives the live game object (starts a run, stages enemies and cover, steps the enemy
// tick or the world) and returns a report {checks, passed, failures}. What a scenario covers
// beyond this build is reported as a named failure, never as passed.

#include <cstdint>

#include "platform/value.hpp"

class Main;

class EnemyChecks {
public:
    static constexpr std::int64_t SEED = 74192;

    // "--enemy-combat-test": charger wind-up and commitment, swept shots against enemies
    // and cover, piercing, ricochet, rival sidesteps.
    static Value enemy_combat(Main& g);
    // "--actor-collision-test" and "--collision-test": ship and enemy overlap, dashes
    // against cover, hulls inside corners and clear of cover, contact damage and grace.
    static Value actor_collision(Main& g);
    // "--auto-aim-test": the aim tracker, stepped with fixed ticks, so it needs no frames.
    static Value auto_aim(Main& g);
    // "--world-navigation-test": moving cover and energy gates, enemy and wing steering.
    static Value world_navigation(Main& g);
    // "--map-objects-test": the moving platforms of each room, room cover and spawn placement,
    // the jump gate's clearances and the sector cover formations.
    static Value map_objects(Main& g);
};
