#pragma once
// The rig modifiers a run grows through upgrades, and the geometry of the upgrade screen's
// offer cards. The three upgrade tables themselves are the game object's UPGRADE_NAMES,
// UPGRADE_LEVELS and UPGRADE_DETAILS; the operations are the game object's (upgrades.cpp).

#include <array>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

struct Run;

// One rig modifier: its default, its bounds and the change one install of its upgrade makes
// (kind FIRST_RIG_KIND + its index). Shield recovery lowers its key, every other raises.
struct RigKey {
    std::string_view key;
    double default_value;
    double low;
    double high;
    double step;
};

class Upgrades {
public:
    // The upgrade kinds: rows of the upgrade tables. Checkpoints store offers and installs as
    // these whole numbers, so a kind never changes its number.
    static constexpr int OVERCLOCK = 0;
    static constexpr int HEAVY_ROUNDS = 1;
    static constexpr int FIELD_REPAIR = 2;  // always offered, and placed first
    static constexpr int GHOST_DRIVE = 3;
    static constexpr int SPLIT_SHOT = 4;
    static constexpr int PIERCING = 5;
    static constexpr int RICOCHET = 6;
    static constexpr int SIPHON_ROUNDS = 7;
    static constexpr int RUNNER_BOOTS = 8;
    static constexpr int ABILITY_CAPACITOR = 9;
    static constexpr int SHIELD_MATRIX = 10;
    static constexpr int LAYERED_ARMOR = 11;
    // From here on each kind raises (or lowers) one rig modifier: RIG[kind - FIRST_RIG_KIND].
    static constexpr int CRITICAL_CORE = 12;
    static constexpr int RAIL_ACCELERATOR = 13;
    static constexpr int PLASMA_CALIBER = 14;
    static constexpr int RAPID_RECHARGE = 15;
    static constexpr int SHIELD_RECOVERY = 16;
    static constexpr int SALVAGE_MAGNET = 17;
    static constexpr int MED_GEL = 18;
    static constexpr int HUNTER_PROTOCOL = 19;
    static constexpr int POWER_AMPLIFIER = 20;
    static constexpr int AREA_LENS = 21;
    static constexpr int DEPLOY_EXTENDER = 22;
    static constexpr int PHASE_BUFFER = 23;
    static constexpr int COUNT = 24;
    static constexpr int FIRST_RIG_KIND = CRITICAL_CORE;
    static constexpr std::size_t OFFER_COUNT = 3;
    static constexpr std::size_t INSTALLED_LIMIT = 80;  // the oldest install is forgotten first
    static constexpr double EPSILON = 0.00001;
    static constexpr int REROLL_BASE_PRICE = 5;
    static constexpr int REROLL_PRICE_STEP = 30;
    // The most armor a ship reaches (Layered armor stops here); a checkpoint holding more is refused.
    static constexpr double ARMOR_CAP = 0.4;

    static constexpr std::array<RigKey, 12> RIG{{
        {"crit", 0.0, 0.0, 0.5, 0.1},
        {"velocity", 1.0, 1.0, 2.0, 0.2},
        {"caliber", 1.0, 1.0, 2.0, 0.2},
        {"recharge", 1.0, 1.0, 2.0, 0.25},
        {"shield_wait", 5.0, 2.0, 5.0, -0.5},
        {"magnet", 28.0, 28.0, 128.0, 25.0},
        {"healing", 1.0, 1.0, 2.0, 0.25},
        {"kill_heal", 0.0, 0.0, 1.5, 0.5},
        {"power", 1.0, 1.0, 2.0, 0.25},
        {"range", 1.0, 1.0, 1.8, 0.2},
        {"deploy", 1.0, 1.0, 2.0, 0.25},
        {"grace", 0.72, 0.72, 1.2, 0.12},
    }};

    static const RigKey* rig_key(std::string_view key);
    // The run's value of rig modifier `key`, its default while no upgrade has changed it.
    static double rig(const Run& run, std::string_view key);
    // key -> default (a real), and key -> (low, high).
    static Value rig_defaults();
    static Value rig_limits();
    // Offer card `index` of `count`: 300 wide with 20 px gaps, centred on the canvas.
    static Rect2 offer_card(int index, int count);
};
