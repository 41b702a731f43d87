#pragma once
// What a step of the world's rules needs of the game around it, given by the game object
// for each step: the run's random sequence, the option factors, the sinks a rule reports
// into and the game's own rules a world rule calls. The rules keep no pointer to it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "world/records.hpp"

class Rng;
class UnitNavigation;

struct StepContext {
    // The run's random sequence; every draw of a step comes from it, in the step's order.
    Rng& rng;
    // The enemies' route cache around cover.
    UnitNavigation& navigation;
    // The particles option: how many of each burst of particles are made.
    double particle_factor = 1.0;
    // Seconds the game has been shown; gunners weave by it.
    double clock_time = 0.0;

    // ---- Reports ----
    // True once something in this step ended the run; the step stops right there.
    std::function<bool()> run_over;
    std::function<void(std::string_view name)> sound;
    std::function<void(std::string text, double seconds)> show_banner;

    // ---- The game's damage rules ----
    // The ship takes a hit: armour, shield, hull and the defeat when the hull is gone. The
    // game object's damage rule, so immunity and the end of the run stay where they are.
    std::function<void(double amount)> hurt_ship;
    std::function<void(Enemy& enemy, double amount, bool rail, std::string_view source)> damage_enemy;
    std::function<void(int index)> defeat_enemy;
    std::function<void(double amount)> heal;
    std::function<void(double amount)> restore_lifesteal;

    // ---- Equipment, supplies, wing and looks ----
    std::function<std::string(std::string_view category)> take_supply;
    std::function<void(Enemy& enemy, double amount)> leech_shield;
    std::function<void(Bullet& rocket, double dt)> steer_missile;
    std::function<Value::Array()> wing_units;
    std::function<void(std::size_t unit, const Bullet& bullet)> hit_wing_unit;
    // The brains of enemy pilots and of roster archetypes and bosses: the motion each wants.
    std::function<Vec2(Enemy& enemy, double dt, Vec2 direction, double distance)> pilot_motion;
    std::function<Vec2(Enemy& enemy, double dt, Vec2 direction, double distance)> roster_motion;
    // A wing unit nearer to the enemy than the ship may lend it its place as the target
    // of that enemy's turn; the release gives it back.
    std::function<void(const Enemy& enemy)> choose_target;
    std::function<void()> release_target;
    // The reach of a contact with the ship or the wing unit standing in for it.
    std::function<double(double ship_radius)> contact_radius;
    // The tint of the player's own rounds, and the pilot's colour.
    std::function<std::string()> round_tint;
    std::function<std::string()> pilot_color;
    // The factor a pilot skill gives this run (1 without it).
    std::function<double(std::string_view skill)> skill_factor;
};
