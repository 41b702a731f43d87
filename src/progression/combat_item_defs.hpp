#pragma once
// Combat numbers of the seven weapons and the waits of the six abilities, which a run takes
// at its start. Constant tables; an unknown id falls back to the sidearm or the pulse.

#include <array>
#include <string_view>

struct WeaponStats {
    std::string_view id;
    double damage = 18;      // per bullet
    double interval = 0.22;  // seconds between trigger pulls
    int pellets = 1;         // bullets per trigger pull
    int pierce = 0;          // targets a bullet passes through
    std::string_view role;
};

struct AbilityWait {
    std::string_view id;
    double seconds = 6.5;
};

class CombatItemDefs {
public:
    static constexpr std::array<WeaponStats, 7> WEAPONS{{
        {"sidearm", 18, 0.22, 1, 0, "BALANCED"},
        {"carbine", 14, 0.125, 1, 0, "RAPID"},
        {"scatter", 7, 0.62, 6, 0, "CLOSE"},
        {"rail", 60, 0.78, 1, 2, "PIERCING"},
        {"viper", 9, 0.075, 1, 0, "SMG"},
        {"twinfang", 15, 0.27, 2, 0, "PAIRED"},
        {"lance", 35, 0.4, 1, 1, "PRECISION"},
    }};
    static constexpr std::array<AbilityWait, 6> ABILITY_WAIT{{
        {"pulse", 6.5},
        {"mines", 3.6},
        {"turret", 12.5},
        {"nanites", 16.0},
        {"scrambler", 9.0},
        {"shardfan", 10.0},
    }};

    // A copy, so a run can scale it freely.
    static WeaponStats weapon(std::string_view id);
    static double ability_wait(std::string_view id);
};
