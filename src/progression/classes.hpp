#pragma once
// The pilot classes' numbers: what each class does to a run's hull, armor, movement, dash,
// ability wait, gun damage and ability power. Constant tables; the shop entries of the
// classes live with the other catalogues (`CosmeticCatalog::CLASSES`).

#include <array>
#include <string>
#include <string_view>

struct Ship;

struct ClassStats {
    std::string_view id;
    std::string_view name;  // the short name the HUD, home button and unlock notices show
    double hull = 100;      // replaces the base 100 as the run's starting and maximum hull
    double armor = 0;       // share of hostile damage removed, 0..1
    double speed = 1;       // multipliers of movement speed, dash wait, ability wait,
    double dash = 1;        // gun damage and ability power
    double cooldown = 1;
    double weapon = 1;
    double power = 1;
};

class Classes {
public:
    static constexpr std::array<ClassStats, 11> SPECS{{
        {"standard", "Standard", 100, 0, 1, 1, 1, 1, 1},
        {"bloodrunner", "Bloodrunner", 100, 0, 1, 1, 1, 1, 1},
        {"bulwark", "Bulwark", 150, 0.2, 0.8, 1.25, 1, 1, 1},
        {"ghostrunner", "Ghostrunner", 70, 0, 1.35, 0.7, 1, 1, 1},
        {"artificer", "Artificer", 85, 0, 1, 1, 0.65, 0.8, 1.3},
        {"vanguard", "Vanguard", 125, 0.1, 0.95, 1.1, 1.1, 1.1, 0.9},
        {"deadeye", "Deadeye", 80, 0, 0.9, 1.1, 1.2, 1.35, 1},
        {"stormcaller", "Stormcaller", 75, 0, 0.95, 1, 0.8, 0.7, 1.65},
        {"pathfinder", "Pathfinder", 85, 0, 1.15, 0.55, 1.05, 0.9, 0.85},
        {"siegebreaker", "Siegebreaker", 135, 0.08, 0.72, 1.4, 1.3, 1.25, 1.1},
        {"aegis", "Aegis", 115, 0.3, 0.9, 1.15, 0.85, 0.8, 0.8},
    }};

    static bool valid(std::string_view id);
    // The standard class's numbers for an id not in the table.
    static const ClassStats& stats(std::string_view id);
    // The run's class on a new run: hull, armor and the speed, dash and ability waits.
    static void apply_vault(Ship& ship, std::string_view run_class);
    static std::string hud(std::string_view id);
};
