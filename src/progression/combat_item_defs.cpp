#include "progression/combat_item_defs.hpp"

WeaponStats CombatItemDefs::weapon(std::string_view id) {
    for (const WeaponStats& stats : WEAPONS)
        if (stats.id == id) return stats;
    return WEAPONS[0];
}

double CombatItemDefs::ability_wait(std::string_view id) {
    for (const AbilityWait& wait : ABILITY_WAIT)
        if (wait.id == id) return wait.seconds;
    return ABILITY_WAIT[0].seconds;
}
