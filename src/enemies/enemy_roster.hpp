#pragma once
// The enemy roster: the 22 archetypes and the 16 bosses, the keys every new enemy receives,
// enemy names, the drawn sway and the hazards laid on the arena floor. It keeps no state:
// everything it touches lives in the game object's arrays.
//
// The archetypes' brains (pattern motion, telegraphs and the named attacks) are not in this
// build: `movement` asks for no motion, so the game object's own chase code moves them.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "platform/geometry.hpp"

class Canvas;
class Main;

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
    static constexpr double SHIELD_ATTACKER_SHIELD = 55.0;
    static constexpr double SWAY_FULL_SPEED = 170.0;  // the sway is at full strength from here

    // The boss of a boss room: entry (floor(room / 6) - 1) wrapped into 0..15.
    static int boss_for_room(int room);

    // Completes a new enemy record (called before the Nightmare and gate scaling).
    void configure(Main& g, Enemy& enemy, int archetype, int boss_variant);
    // The enemy's wanted velocity: zero, because the archetypes' brains are not built yet.
    Vec2 movement(Main& g, Enemy& enemy, double dt, Vec2 direction, double distance);

    // Ages the hazards; returns the damage of every touch of the ship this step, for the game
    // object to deal through its own damage rules (grace time, shields, armour).
    std::vector<double> update_hazards(Main& g, double dt);
    static std::vector<double> update_hazards(std::vector<Hazard>& hazards, Vec2 target, double dt);

    // What a death leaves behind: a slime's two Riftlet Scouts (kind chaser, archetype SCOUT, at its
    // position + (35, 20) and + (-35, 20)), for the game object to spawn and move off cover;
    // nothing for other enemies.
    std::vector<WaveSpawn> on_death(const Main& g, const Enemy& enemy) const;

    static std::string display_name(const Enemy& enemy);

    Vec2 render_offset(const Main& g, const Enemy& enemy) const;
    static Vec2 render_offset(double clock_time, const Enemy& enemy);

    // The bottom of the entity layer: every hazard (a warning while arming, bright once
    // armed), then per enemy the boss warnings, the ring of a cast under way and the aim line
    // of the aimed attacks.
    static void draw_hazards(Main& g, Canvas& canvas);

private:
    static bool touches(const Hazard& hazard, Vec2 target);
};
