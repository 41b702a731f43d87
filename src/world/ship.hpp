#pragma once
// The player's ship in the current run: where it is, its hull and shield, its weapon and
// dash timers and the upgrades' switches. Field names are the checkpoint's keys.

#include "platform/geometry.hpp"

struct Ship {
    static constexpr double RADIUS = 15.0;

    Vec2 player{180, 380};  // the ship's position
    Vec2 facing{1, 0};
    Vec2 visual_move{};
    double hull = 100.0, max_hull = 100.0;
    double shield = 0.0, max_shield = 0.0, shield_delay = 0.0;
    double armor = 0.0;
    double booster_hull_bonus = 0.0, booster_shield_bonus = 0.0;
    double damage = 18.0, fire_interval = 0.23, fire_timer = 0.0;
    double dash_cooldown = 1.7, dash_timer = 0.0, dash_left = 0.0;
    Vec2 dash_direction{1, 0};
    double invulnerable = 0.0;
    bool split_shot = false, piercing = false, ricochet = false, siphon = false;
    double move_speed = 245.0;
    double pulse_cooldown = 7.0, pulse_timer = 0.0, pulse_ring = 0.0;
    double rocket_timer = 0.0, drone_timer = 0.0;
};
