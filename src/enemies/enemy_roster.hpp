#pragma once
// The enemy roster: the 22 archetypes and the 16 bosses, the keys every new enemy receives,
// enemy names, the drawn sway, the archetypes' brains (pattern motion, telegraphed attacks,
// charges), every named attack and the hazards laid on the arena floor. It keeps no state:
// everything it touches lives in the world's arrays.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "world/records.hpp"
#include "platform/geometry.hpp"

struct Run;
struct Ship;
struct StepContext;
struct World;

// The pieces of the game an enemy's turn takes: the world it acts in, the ship it hunts, the
// run and the step's sinks.
struct EnemyTurn {
    World& world;
    const Ship& ship;
    Run& run;
    StepContext& context;
};

class EnemyRoster {
public:
    struct Archetype {
        std::string_view name;
        EnemyKind role = EnemyKind::chaser;  // the base kind it spawns as
        std::string_view attack;
        double speed = 0.0;  // pattern speed, units per second
        double hp = 1.0;     // factor on the base hull
    };
    // Waves make archetype k available from room k + 2; 20 and 21 belong to the mothership.
    static constexpr std::array<Archetype, 22> ENEMIES = {{
        {"Riftlet Scout", EnemyKind::chaser, "flank", 175, 0.7},
        {"Gloamstalker", EnemyKind::chaser, "orbit", 135, 0.9},
        {"Vexfang Hunter", EnemyKind::charger, "pounce", 95, 0.8},
        {"Cindermaw Gunner", EnemyKind::gunner, "burst", 85, 0.8},
        {"Dreadmantle", EnemyKind::gunner, "fan", 70, 1.0},
        {"Glass Sniper", EnemyKind::gunner, "sniper", 45, 0.7},
        {"Ring Sentinel", EnemyKind::gunner, "ring", 35, 1.3},
        {"Shardwisp", EnemyKind::gunner, "spiral", 100, 0.8},
        {"Crossfire Node", EnemyKind::gunner, "cross", 0, 1.4},
        {"Ironhowl Brawler", EnemyKind::charger, "shotgun", 95, 1.0},
        {"Blast Courier", EnemyKind::chaser, "bomb", 145, 0.8},
        {"Ashrunner Runner", EnemyKind::chaser, "trail", 125, 1.0},
        {"Tripwire Layer", EnemyKind::gunner, "mine", 85, 1.0},
        {"Mortar Walker", EnemyKind::charger, "mortar", 35, 1.2},
        {"Repair Medic", EnemyKind::gunner, "heal", 80, 1.0},
        {"Broodveil Carrier", EnemyKind::charger, "shield", 65, 1.0},
        {"Brood Terminal", EnemyKind::gunner, "summon", 0, 1.8},
        {"Fission Slime", EnemyKind::chaser, "split", 80, 1.8},
        {"Return Disc", EnemyKind::gunner, "return", 110, 1.0},
        {"Laser Lancer", EnemyKind::charger, "beam", 65, 1.0},
        {"Hexanest", EnemyKind::boss, "deploy_vezovadis", 9, 1.75},
        {"Shardling", EnemyKind::chaser, "vezovadi_burst", 165, 0.6},
    }};

    struct Boss {
        std::string_view name;
        std::string_view a;  // the two roster attacks mixed with the boss's signature
        std::string_view b;
    };
    static constexpr std::array<Boss, 16> BOSSES = {{
        {"THE WARDEN", "ring", "fan"},
        {"PRISM REGENT", "fan", "cross"},
        {"CHROME BULL", "pounce", "shotgun"},
        {"NULL ARCHITECT", "beam", "mine"},
        {"EMBER MATRIARCH", "trail", "mortar"},
        {"ORBIT REAPER", "return", "ring"},
        {"BROOD SOVEREIGN", "summon", "burst"},
        {"GLASS EXECUTIONER", "sniper", "beam"},
        {"AEGIS TITAN", "shield", "cross"},
        {"SPIRAL SERAPH", "spiral", "fan"},
        {"GRAVITY MAW", "bomb", "ring"},
        {"MORTAR MONARCH", "mortar", "cross"},
        {"FISSION EMPRESS", "summon", "return"},
        {"TRIPWIRE ORACLE", "mine", "beam"},
        {"STORM CONDUCTOR", "burst", "spiral"},
        {"HYPERDRIVE SHADE", "pounce", "mortar"},
    }};

    // The archetypes the game singles out, by their row in ENEMIES (a record's `archetype`;
    // -1 is none). Checkpoints store the row number, so rows never move.
    static constexpr int SCOUT = 0;               // what a slime splits into
    static constexpr int STALKER = 1;             // "Gloamstalker": its waves start the stalker countdown
    static constexpr int SLIME = 17;              // "Fission Slime": splits into two scouts on death
    static constexpr int HEXANEST = 20;           // the mothership of the Hexanest maps (kind boss)
    static constexpr int SHARDLING = 21;          // the mothership's escort (kind chaser)
    static constexpr int SPLIT_ENEMY_LIMIT = 20;  // a slime splits only below this many enemies
    static constexpr std::size_t SUMMON_ENEMY_LIMIT = 20;  // a summon works only below this many
    static constexpr double SHIELD_ATTACKER_SHIELD = 55.0;
    static constexpr double SWAY_FULL_SPEED = 170.0;  // the sway is at full strength from here

    // Brain timing, seconds.
    static constexpr double CYCLE_WAIT = 2.4;      // after an attack, or a cycle without one
    static constexpr double SUPPORT_WAIT = 4.5;    // after healing, shielding or summoning
    static constexpr double POUNCE_SECONDS = 0.5;  // how long a pounce charges
    static constexpr double AFTER_CHARGE_WAIT = 2.2;
    static constexpr double LONG_TELEGRAPH = 0.9;  // the aimed and the heavy attacks
    static constexpr double SHORT_TELEGRAPH = 0.65;
    static constexpr double CHARGE_SPEED = 420.0;
    static constexpr int UPGRADES_FROM_ROOM = 3;  // every third cycle from here swaps the attack
    // Hazards.
    static constexpr double DISK_LIFE = 0.6;       // seconds a disk lasts once armed
    static constexpr double BEAM_LIFE = 0.35;      // seconds a roster beam lasts once armed
    static constexpr double BEAM_LENGTH = 1300.0;  // past the far side of the arena from anywhere in it

    // The boss of a boss room: entry (floor(room / 6) - 1) wrapped into 0..15.
    static int boss_for_room(int room);

    // Completes a new enemy record (called before the Nightmare and gate scaling); it first
    // aims at the ship.
    void configure(const Ship& ship, const Run& run, Enemy& enemy, int archetype, int boss_variant);
    // One step of an enemy's brain; returns its wanted velocity. `direction` is the unit vector
    // to the target held in the ship's `player`, `distance` the distance to it. Bosses and the
    // Hexanest pair are handed to their encounters.
    Vec2 movement(const EnemyTurn& turn, Enemy& enemy, double dt, Vec2 direction, double distance);
    // The attack a cycle starts: the row's, swapped for its upgrade on every third cycle from
    // room 3 on.
    static std::string_view chosen_attack(const Enemy& enemy, int room);
    static std::string_view upgraded(std::string_view attack);

    // Performs the named attack now, along `locked_aim` and at `locked_pos`; the boss flag
    // chooses the heavier form. An unknown name does nothing. Summons may move `enemies`:
    // look the attacker up again by id afterwards.
    static void execute(const EnemyTurn& turn, Enemy& enemy, std::string_view attack, bool boss);
    // One hostile round from the enemy's rim; nothing (null) while 400 rounds exist. The round
    // stays valid until `bullets` next changes.
    static Bullet* fire(const EnemyTurn& turn, const Enemy& enemy, Vec2 direction, double damage = 12.0,
                        double speed = 300.0);
    // One disk or line hazard; nothing while 64 hazards exist.
    static void disk(World& world, Vec2 position, double radius, double delay, double damage);
    static void line(World& world, Vec2 from, Vec2 to, double half_width, double delay, double life,
                     double damage);

    // Ages the hazards; returns the damage of every touch of the target this step, for the
    // damage rules to deal (grace time, shields, armour).
    static std::vector<double> update_hazards(std::vector<Hazard>& hazards, Vec2 target, double dt);

    // What a death leaves behind, after the record was removed: a slime's two Riftlet Scouts
    // beside where it died; nothing for other enemies.
    void on_death(World& world, StepContext& context, const Enemy& enemy);

    static std::string display_name(const Enemy& enemy);

    static Vec2 render_offset(double clock_time, const Enemy& enemy);

private:
    static bool touches(const Hazard& hazard, Vec2 target);
    static Vec2 pattern_velocity(double clock_time, const Enemy& enemy, Vec2 direction, double distance);
    static void finish_telegraph(const EnemyTurn& turn, Enemy& enemy);
    static void start_cycle(Enemy& enemy, std::string_view attack, Vec2 direction, Vec2 target);
};
