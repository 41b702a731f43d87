#pragma once
// What a step of the world's rules needs of the game around it, given by the game object
// for each step: the run's random sequence, the option factors, the sinks a rule reports
// into and the game's own rules a world rule calls. The rules keep no pointer to it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "world/records.hpp"

class Rng;
class UnitNavigation;
struct GuestBody;

struct StepContext {
    // The run's random sequence; every draw of a step comes from it, in the step's order.
    Rng& rng;
    // The enemies' route cache around cover.
    UnitNavigation& navigation;
    // The particles option: how many of each burst of particles are made.
    double particle_factor = 1.0;
    // Seconds the game has been shown; gunners weave by it.
    double clock_time = 0.0;
    // The co-op guest's ship while a co-op run is active, else null.
    GuestBody* guest = nullptr;

    // ---- Reports ----
    // True once something in this step ended the run; the step stops right there.
    std::function<bool()> run_over;
    std::function<void(std::string_view name)> sound;
    std::function<void(std::string text, double seconds)> show_banner;

    // The game's effects: the screen shake and the red flash of a hit on the ship.
    std::function<void(double strength)> shake;
    std::function<void(double seconds)> hit_flash;
    // The run's checkpoint, written after every hit on the ship and every defeat.
    std::function<void()> save_checkpoint;
    // The end of a ship whose hull is gone: the career, the supplies, and a gate's life or
    // the end of the run (the run over report). True when the run is over.
    std::function<bool()> lose_ship;

    // ---- Factors ----
    // The active gate's strength, 1 outside gate runs.
    std::function<int()> gate_factor;
    // The factor a pilot skill gives this run (1 without it), and its bonus in percent.
    std::function<double(std::string_view skill)> skill_factor;
    std::function<double(std::string_view skill)> skill_bonus;
    std::function<double(std::string_view booster)> booster_factor;

    // ---- Kills and their rewards ----
    // Pays shards into the run; the amount actually paid.
    std::function<std::int64_t(std::int64_t shards)> award_shards;
    std::function<void()> record_model_progress;
    std::function<void(int level)> record_level;
    // The hangar's and the career's count of a defeat, and the roster's rule on a death.
    std::function<void(const Enemy& enemy)> record_defeat;
    std::function<void(const Enemy& enemy)> enemy_died;

    // A new enemy of the room: the room's numbers, the roster's archetype
    // and the run's factors. The record stays valid until `enemies` next changes.
    std::function<Enemy&(EnemyKind kind, Vec2 position, int archetype)> spawn_enemy;

    // ---- Bosses and gates ----
    std::function<void(Enemy& boss, double amount)> boss_damage;
    // True when the boss leaves its cores instead of dying.
    std::function<bool(const Enemy& boss)> boss_split;
    std::function<bool(const Enemy& enemy)> protected_enemy;
    // The part of a hit on the hull that a gate's shelter leaves.
    std::function<double(double amount)> absorb_damage;

    // ---- The turns of the game's other parts in the world step ----
    // The screen shake, the hit flash and the banner fade: seconds, and the shake's decay.
    std::function<void(double dt, double shake_decay)> fade_effects;
    // The player's cosmetic trail follows the ship.
    std::function<void(double dt)> advance_trail;
    // The equipment (rockets, drones) and the supplies; the equipment knows the trigger.
    std::function<void(double dt, bool shooting)> equipment_tick;
    std::function<void(double dt)> supplies_tick;
    // The wing's own turn (the co-op guest's wing records come from the host's snapshots).
    std::function<void(double dt)> wing_tick;
    // The roster's hazards; the hits they deal the ship this step.
    std::function<std::vector<double>(double dt)> hazards_tick;
    // The room's wave rules: the pressure timer, the next wave and the clear.
    std::function<void(double dt)> wave_pressure;
    std::function<void()> spawn_wave;
    std::function<void()> announce_level_clear;
    // The jump gate's turn, and the gate run's exit: open once its room is cleared.
    std::function<void()> jump_gate_tick;
    std::function<bool()> gate_exit_open;
    std::function<void()> continue_sector;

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
    // A wing unit standing in for the ship takes a contact meant for it (with the Nightmare
    // factor already); false without one.
    std::function<bool(double amount)> redirect_contact;
    // The tint of the player's own rounds, and the pilot's colour.
    std::function<std::string()> round_tint;
    std::function<std::string()> pilot_color;
};
