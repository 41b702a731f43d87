#include "progression/classes.hpp"

#include <gtest/gtest.h>

#include "core/main.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetic_catalog.hpp"

TEST(PilotClasses, ApplyVaultSetsHullArmorAndScalesTheWaits) {
    struct Case {
        const char* id;
        double max_hull, armor, speed, dash, pulse;
    };
    const Case cases[] = {
        {"standard", 100, 0, 245, 1.7, 6.5},       {"bulwark", 150, 0.2, 196, 2.125, 6.5},
        {"ghostrunner", 70, 0, 330.75, 1.19, 6.5}, {"artificer", 85, 0, 245, 1.7, 4.225},
        {"no_such_class", 100, 0, 245, 1.7, 6.5},
    };
    for (const Case& c : cases) {
        Main g{GameServices{}};
        g.run.run_class = c.id;
        g.ship.move_speed = 245;
        g.ship.dash_cooldown = 1.7;
        g.ship.pulse_cooldown = CombatItemDefs::ability_wait("pulse");
        g.ship.hull = 10;
        Classes::apply_vault(g);
        EXPECT_DOUBLE_EQ(g.ship.max_hull, c.max_hull) << c.id;
        EXPECT_DOUBLE_EQ(g.ship.hull, c.max_hull) << c.id;
        EXPECT_DOUBLE_EQ(g.ship.armor, c.armor) << c.id;
        EXPECT_NEAR(g.ship.move_speed, c.speed, 1e-9) << c.id;
        EXPECT_NEAR(g.ship.dash_cooldown, c.dash, 1e-9) << c.id;
        EXPECT_NEAR(g.ship.pulse_cooldown, c.pulse, 1e-9) << c.id;
    }
}

TEST(PilotClasses, HudLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"bloodrunner", "BLOODRUNNER / -2 HP SHOT / +1 HIT / +6 KILL"},
        {"artificer", "ARTIFICER / STRONGER ABILITIES / WEAKER GUNS"},
        {"vanguard", "VANGUARD / SPECIALIST RIG"},
        {"siegebreaker", "SIEGEBREAKER / SPECIALIST RIG"},
        {"standard", "CLASS / STANDARD"},
        {"kite", "CLASS / STANDARD"},
    };
    for (const auto& [id, line] : cases) EXPECT_EQ(Classes::hud(id), line) << id;
    EXPECT_TRUE(Classes::valid("aegis"));
    EXPECT_FALSE(Classes::valid("kite"));
    EXPECT_EQ(Classes::stats("kite").id, "standard");
}

TEST(CombatItems, UnknownIdsFallBackToSidearmAndPulse) {
    EXPECT_DOUBLE_EQ(CombatItemDefs::weapon("scatter").damage, 7);
    EXPECT_EQ(CombatItemDefs::weapon("scatter").pellets, 6);
    EXPECT_EQ(CombatItemDefs::weapon("rail").pierce, 2);
    EXPECT_EQ(CombatItemDefs::weapon("kite").id, "sidearm");
    EXPECT_DOUBLE_EQ(CombatItemDefs::ability_wait("turret"), 12.5);
    EXPECT_DOUBLE_EQ(CombatItemDefs::ability_wait("kite"), 6.5);
}

// The shop reads each weapon's row from the combat table: its texts, prices and unlock levels
// must come out as the shop has always shown them, in the shop's order among the abilities.
TEST(CombatItems, TheShopShowsEachWeaponsRow) {
    struct Case {
        std::string_view id;
        std::string_view name;
        int price;
        int unlock;
        std::string_view detail;
        std::size_t gear_row;
    };
    const Case cases[] = {
        {"sidearm", "Arc Sidearm", 0, 0, "Balanced / 18 damage / 0.23s", 0},
        {"carbine", "Vector Carbine", 250, 5, "Rapid / 14 damage / 0.13s", 1},
        {"scatter", "Scatter Prism", 450, 10, "Close range / 6 x 7 damage / 0.7s", 2},
        {"rail", "Phase Rail", 650, 15, "Piercing / 60 damage / 0.85s", 3},
        {"viper", "Viper SMG", 800, 20, "Rapid fire / 9 damage / 0.085s", 7},
        {"twinfang", "Twin Fang", 1000, 25, "Paired shots / 2 x 15 / short range", 8},
        {"lance", "Lance Accelerator", 1200, 30, "35 damage / 0.45s / pierces one", 9},
    };
    for (const Case& c : cases) {
        const CatalogEntry& entry = CosmeticCatalog::GEAR[c.gear_row];
        EXPECT_EQ(entry.id, c.id);
        EXPECT_EQ(entry.name, c.name) << c.id;
        EXPECT_EQ(entry.kind, "weapon") << c.id;
        EXPECT_EQ(entry.price, c.price) << c.id;
        EXPECT_EQ(entry.unlock, c.unlock) << c.id;
        EXPECT_EQ(entry.detail, c.detail) << c.id;
    }
    EXPECT_EQ(CombatItemDefs::WEAPON_IDS,
              (std::array<std::string_view, 7>{"sidearm", "carbine", "scatter", "rail", "viper", "twinfang",
                                               "lance"}));
}
