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
        int role = 0;  // the base kind it spawns as: 0 chaser, 1 gunner, 2 charger, 3 boss
        std::string_view attack;
        double speed = 0.0;  // pattern speed, units per second
        double hp = 1.0;     // factor on the base hull
    };
    // Waves make archetype k available from room k + 2; 20 and 21 belong to the mothership.
    static constexpr std::array<Archetype, 22> ENEMIES = {{
        {"Riftlet Scout", 0, "flank", 175, 0.7},      {"Gloamstalker", 0, "orbit", 135, 0.9},
        {"Vexfang Hunter", 2, "pounce", 95, 0.8},     {"Cindermaw Gunner", 1, "burst", 85, 0.8},
        {"Dreadmantle", 1, "fan", 70, 1.0},           {"Glass Sniper", 1, "sniper", 45, 0.7},
        {"Ring Sentinel", 1, "ring", 35, 1.3},        {"Shardwisp", 1, "spiral", 100, 0.8},
        {"Crossfire Node", 1, "cross", 0, 1.4},       {"Ironhowl Brawler", 2, "shotgun", 95, 1.0},
        {"Blast Courier", 0, "bomb", 145, 0.8},       {"Ashrunner Runner", 0, "trail", 125, 1.0},
        {"Tripwire Layer", 1, "mine", 85, 1.0},       {"Mortar Walker", 2, "mortar", 35, 1.2},
        {"Repair Medic", 1, "heal", 80, 1.0},         {"Broodveil Carrier", 2, "shield", 65, 1.0},
        {"Brood Terminal", 1, "summon", 0, 1.8},      {"Fission Slime", 0, "split", 80, 1.8},
        {"Return Disc", 1, "return", 110, 1.0},       {"Laser Lancer", 2, "beam", 65, 1.0},
        {"Hexanest", 3, "deploy_vezovadis", 9, 1.75}, {"Shardling", 0, "vezovadi_burst", 165, 0.6},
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

    static constexpr int SLIME = 17;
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

    // What a death leaves behind: a slime's two Riftlet Scouts (kind 0, archetype 0, at its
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
