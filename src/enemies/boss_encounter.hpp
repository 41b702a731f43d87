#pragma once
// Three-bar bosses: every kind-3 enemy without an archetype that is not an enemy pilot. A boss
// drains one bar at a time; emptying a bar opens a short break that clears the arena of hostile
// fire, then the boss returns faster with a new attack sequence. The boss state lives in the
// enemy record's extra keys `boss_bars`, `boss_phase`, `boss_transition` and `boss_fragment`.

#include <array>
#include <string_view>

#include "world/records.hpp"

struct EnemyTurn;
struct StepContext;
struct World;

class BossEncounter {
public:
    static constexpr int PHASES = 3;
    static constexpr double BREAK_TIME = 0.9;  // seconds of a phase break
    static constexpr int SPLIT_VARIANT = 12;   // the Fission Empress, whose cores are fragments 1 and 2
    static constexpr int AEGIS_VARIANT = 8;    // starts with a full shield of at least 120
    static constexpr double AEGIS_SHIELD = 120.0;
    static constexpr std::size_t SPLIT_ENEMY_LIMIT = 20;  // the Empress splits only at this many or fewer
    static constexpr double CORE_RADIUS = 26.0;
    static constexpr double LEAD_TIME = 0.18;     // seconds of the target's motion an aim leads by
    static constexpr double AIM_INSET = 45.0;     // a lead point stays this far inside the arena
    static constexpr double HAZARD_INSET = 25.0;  // a boss disk's centre stays this far inside
    static constexpr double LINE_HALF_WIDTH = 9.0, LINE_LIFE = 0.32, LINE_DAMAGE = 24.0;
    static constexpr double DISK_DAMAGE = 25.0;
    // A pounce of the boss's `a` attack charges as long as the roster's own.
    static constexpr double POUNCE_SECONDS = 0.5;
    static constexpr double AFTER_CHARGE_WAIT = 0.75;  // after the shotgun volley that ends a charge

    // By `boss_variant`.
    static constexpr std::array<std::string_view, 16> SIGNATURES = {
        "korvex_ring",   "prism_lattice", "bull_charge",     "null_grid",
        "ember_spiral",  "reaper_blades", "brood_swarm",     "glass_crossfire",
        "aegis_bastion", "seraph_helix",  "gravity_wells",   "siege_barrage",
        "fission_seed",  "oracle_traps",  "storm_conductor", "shade_lunge"};
    // How each boss moves, by `boss_variant`.
    enum class Movement { chase, orbit, reverse, retreat, anchor, bastion, square, weave };
    static constexpr std::array<Movement, 16> MOVEMENT = {
        Movement::orbit,   Movement::reverse, Movement::chase,   Movement::anchor,
        Movement::weave,   Movement::reverse, Movement::retreat, Movement::retreat,
        Movement::bastion, Movement::orbit,   Movement::chase,   Movement::square,
        Movement::weave,   Movement::square,  Movement::orbit,   Movement::weave};

    static bool active(const Enemy& enemy);
    // The boss state of a new boss; with `scale_hull` its hull becomes three bars' worth.
    static void configure(Enemy& enemy, bool scale_hull = true);
    // Gives an older record without boss state its keys, the phase inferred from lost hull.
    static void ensure(Enemy& enemy);
    // Damage left after shield and armour: never past the end of the current bar; emptying a
    // bar that is not the last starts a break. Nothing lands during a break.
    static void damage(World& world, StepContext& context, Enemy& boss, double amount);
    // One step of the boss's brain; returns its wanted velocity.
    static Vec2 movement(const EnemyTurn& turn, Enemy& boss, double dt, Vec2 direction, double distance);
    // The attack of the phase sequence at `pattern_step`; a core fights as phase index 2.
    static std::string_view sequence_attack(const Enemy& boss, int phase);
    static int phase_index(const Enemy& boss);
    // Performs one attack now: the boss's signature, "pressure_fan", or the roster's attack of
    // that name in its heavier form.
    static void execute(const EnemyTurn& turn, Enemy& boss, std::string_view attack, int phase);
    // The boss hazards, within the 64-hazard budget; a disk's centre is kept inside the arena.
    static void line(World& world, Vec2 a, Vec2 b, double delay = 0.95, double damage = LINE_DAMAGE);
    static void disk(World& world, Vec2 point, double radius, double delay = 1.0);
    // A dying Fission Empress splits into its two cores: true when it did (no reward is due).
    static bool split(World& world, StepContext& context, const Enemy& boss);
    // Whether a saved record's boss state is sound.
    static bool valid(const Enemy& enemy);
};
