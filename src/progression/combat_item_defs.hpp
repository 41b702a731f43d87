#pragma once
// The seven weapons, each described once: the shop's row (name, price, unlock level, card
// text), the numbers a run takes at its start and the trigger pattern the ship fires; and the
// waits of the six abilities. Constant tables; an unknown id falls back to the sidearm or the
// pulse.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

struct WeaponStats {
    std::string_view id;
    double damage = 18;      // per bullet
    double interval = 0.22;  // seconds between trigger pulls
    int pellets = 1;         // bullets per trigger pull
    int pierce = 0;          // targets a bullet passes through; Piercing adds one
    std::string_view role;
    // The trigger pattern: one round along the facing turned by each angle (radians), or two
    // rounds side by side when `twin`.
    std::span<const double> angles;
    double speed = 740;  // units per second
    double life = 2.8;   // seconds
    bool twin = false;
    bool rail = false;  // armour counts half against its rounds
    // The shop's row. The card text is written for players and rounds its numbers.
    std::string_view name;
    int price = 0;
    int unlock = 0;  // equipment unlock level needed
    std::string_view detail;
};

struct AbilityWait {
    std::string_view id;
    double seconds = 6.5;  // before the ability can be used again
    std::string_view effect;
};

// The ids of a table's rows, in order.
template <class Row, std::size_t N>
constexpr std::array<std::string_view, N> ids_of(const std::array<Row, N>& rows) {
    std::array<std::string_view, N> ids{};
    for (std::size_t i = 0; i < N; ++i) ids[i] = rows[i].id;
    return ids;
}

class CombatItemDefs {
public:
    static constexpr std::array<double, 1> STRAIGHT{0.0};
    static constexpr std::array<double, 6> SCATTER_FAN{-0.24, -0.144, -0.048, 0.048, 0.144, 0.24};

    static constexpr std::array<WeaponStats, 7> WEAPONS{{
        {"sidearm", 18, 0.22, 1, 0, "BALANCED", STRAIGHT, 740, 2.8, false, false, "Arc Sidearm", 0, 0,
         "Balanced / 18 damage / 0.23s"},
        {"carbine", 14, 0.125, 1, 0, "RAPID", STRAIGHT, 850, 2.8, false, false, "Vector Carbine", 250, 5,
         "Rapid / 14 damage / 0.13s"},
        {"scatter", 7, 0.62, 6, 0, "CLOSE", SCATTER_FAN, 650, 0.55, false, false, "Scatter Prism", 450, 10,
         "Close range / 6 x 7 damage / 0.7s"},
        {"rail", 60, 0.78, 1, 2, "PIERCING", STRAIGHT, 1200, 2.8, false, true, "Phase Rail", 650, 15,
         "Piercing / 60 damage / 0.85s"},
        {"viper", 9, 0.075, 1, 0, "SMG", STRAIGHT, 900, 2.8, false, false, "Viper SMG", 800, 20,
         "Rapid fire / 9 damage / 0.085s"},
        {"twinfang", 15, 0.27, 2, 0, "PAIRED", STRAIGHT, 800, 0.9, true, false, "Twin Fang", 1000, 25,
         "Paired shots / 2 x 15 / short range"},
        {"lance", 35, 0.4, 1, 1, "PRECISION", STRAIGHT, 1100, 2.8, false, true, "Lance Accelerator", 1200, 30,
         "35 damage / 0.45s / pierces one"},
    }};
    static constexpr std::array<AbilityWait, 6> ABILITY_WAIT{{
        {"pulse", 6.5, "38 DMG PULSE / RADIUS 145"},
        {"mines", 3.6, "62 DMG MINE / 0.5s ARM / MAX 3"},
        {"turret", 12.5, "AUTO TURRET / 10s LIFETIME"},
        {"nanites", 16.0, "HEAL 24 HULL"},
        {"scrambler", 9.0, "CLEAR BULLETS R260 / REPEL R210"},
        {"shardfan", 10.0, "9 SHARDS / 12 DMG EACH"},
    }};
    // What a run or a checkpoint may name as its weapon and its ability.
    static constexpr std::array<std::string_view, WEAPONS.size()> WEAPON_IDS = ids_of(WEAPONS);
    static constexpr std::array<std::string_view, ABILITY_WAIT.size()> ABILITY_IDS = ids_of(ABILITY_WAIT);
    // What a new profile equips and a run flies without an equipped choice.
    static constexpr std::string_view DEFAULT_WEAPON = WEAPONS[0].id;
    static constexpr std::string_view DEFAULT_ABILITY = ABILITY_WAIT[0].id;

    // A copy, so a run can scale it freely.
    static WeaponStats weapon(std::string_view id);
    static double ability_wait(std::string_view id);
    // The weapon's role word; "" for an id that is not a weapon.
    static std::string_view role(std::string_view id);
    // The combat text of the shop cards: an ability's effect and wait, else the weapon's
    // numbers (the sidearm's for an unknown id).
    static std::string detail(std::string_view id);
    // The row of a weapon id, for other constant tables: an id without a row fails to compile.
    static consteval const WeaponStats& row(std::string_view id) {
        for (const WeaponStats& stats : WEAPONS)
            if (stats.id == id) return stats;
        no_weapon_with_this_id();
        return WEAPONS[0];
    }

private:
    static void no_weapon_with_this_id();  // never defined: no constant can call it
};
