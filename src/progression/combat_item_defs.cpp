/*
 * Finds weapon and ability rows by id and formats their numbers for the shop cards. The private
 * finders return null for an unknown id, and each public method then picks its own fallback: a
 * default row, or an empty role.
 */
#include "progression/combat_item_defs.hpp"

#include <charconv>

namespace {
const WeaponStats* find_weapon(std::string_view id) {
    for (const WeaponStats& stats : CombatItemDefs::WEAPONS)
        if (stats.id == id) return &stats;
    return nullptr;
}

const AbilityWait* find_ability(std::string_view id) {
    for (const AbilityWait& wait : CombatItemDefs::ABILITY_WAIT)
        if (wait.id == id) return &wait;
    return nullptr;
}

// 0.62 stays 0.62 and 16.0 becomes 16: the shortest text that reads back as the same number.
std::string shortest_decimal(double number) {
    char text[32];
    // `to_chars` writes no terminating zero, so the string is cut at `written.ptr`; 32 characters
    // hold any double in this form.
    const auto written = std::to_chars(text, text + sizeof text, number);
    return std::string(text, written.ptr);
}
}  // namespace

WeaponStats CombatItemDefs::weapon(std::string_view id) {
    const WeaponStats* stats = find_weapon(id);
    return stats ? *stats : WEAPONS[0];
}

double CombatItemDefs::ability_wait(std::string_view id) {
    const AbilityWait* wait = find_ability(id);
    return wait ? wait->seconds : ABILITY_WAIT[0].seconds;
}

std::string_view CombatItemDefs::role(std::string_view id) {
    const WeaponStats* stats = find_weapon(id);
    return stats ? stats->role : std::string_view();
}

std::string CombatItemDefs::detail(std::string_view id) {
    if (const AbilityWait* ability = find_ability(id))
        return std::string(ability->effect) + " / " + shortest_decimal(ability->seconds) + "s CD";
    const WeaponStats stats = weapon(id);
    // The cast drops any fraction, so a damage of 7.5 would read "7 DMG". Scatter gives "7 DMG x6
    // / 0.62s", rail "60 DMG / 0.78s / PIERCE 2".
    std::string text = std::to_string(static_cast<long long>(stats.damage)) + " DMG";
    if (stats.pellets > 1) text += " x" + std::to_string(stats.pellets);
    text += " / " + shortest_decimal(stats.interval) + "s";
    if (stats.pierce > 0) text += " / PIERCE " + std::to_string(stats.pierce);
    return text;
}
