/*
 * Checks the rule tables for pilot classes, weapons, abilities and shop entries, and that the
 * texts and lookups built on them agree. Lookups by id fall back to a default row for an unknown
 * id, whereas the validity checks refuse it, so the tests feed unknown ids such as "kite" to both
 * kinds. The shop tests then compare the catalogue with the combat and class tables, whose order
 * and ids have to stay in step. The last test covers choices that arrive as loosely typed values
 * and must be vetted before use.
 */
#include "progression/classes.hpp"

#include <gtest/gtest.h>

#include <set>

#include "progression/combat_item_defs.hpp"
#include "progression/cosmetic_catalog.hpp"
#include "progression/cosmetics.hpp"
#include "world/ship.hpp"

TEST(PilotClasses, ApplyVaultSetsHullArmorAndScalesTheWaits) {
    struct Case {
        const char* id;
        double max_hull, armor, speed, dash, pulse;
    };
    // The expected values are the base values set below times the class factors: bulwark moves at
    // 245 x 0.8 = 196 and waits 1.7 x 1.25 = 2.125 for a dash, and artificer's pulse takes 6.5 x
    // 0.65 = 4.225. The unknown id must give the same row as standard.
    const Case cases[] = {
        {"standard", 100, 0, 245, 1.7, 6.5},       {"bulwark", 150, 0.2, 196, 2.125, 6.5},
        {"ghostrunner", 70, 0, 330.75, 1.19, 6.5}, {"artificer", 85, 0, 245, 1.7, 4.225},
        {"no_such_class", 100, 0, 245, 1.7, 6.5},
    };
    for (const Case& c : cases) {
        Ship ship;
        ship.move_speed = 245;
        ship.dash_cooldown = 1.7;
        ship.pulse_cooldown = CombatItemDefs::ability_wait("pulse");
        // Starting from a damaged hull shows that applying a class also refills it: every case
        // must end at its new maximum, not at 10.
        ship.hull = 10;
        Classes::apply_vault(ship, c.id);
        EXPECT_DOUBLE_EQ(ship.max_hull, c.max_hull) << c.id;
        EXPECT_DOUBLE_EQ(ship.hull, c.max_hull) << c.id;
        EXPECT_DOUBLE_EQ(ship.armor, c.armor) << c.id;
        // The scaled values are products and may carry rounding error, so they get a tolerance.
        EXPECT_NEAR(ship.move_speed, c.speed, 1e-9) << c.id;
        EXPECT_NEAR(ship.dash_cooldown, c.dash, 1e-9) << c.id;
        EXPECT_NEAR(ship.pulse_cooldown, c.pulse, 1e-9) << c.id;
    }
}

TEST(PilotClasses, HudLines) {
    // Classes without a line of their own share the specialist wording, while an unknown id reads
    // as standard.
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
    // stats gives a usable row even for an id that valid refuses, so a caller that must tell the
    // two apart has to ask valid first.
    EXPECT_EQ(Classes::stats("kite").id, "standard");
}

TEST(CombatItems, UnknownIdsFallBackToSidearmAndPulse) {
    EXPECT_DOUBLE_EQ(CombatItemDefs::weapon("scatter").damage, 7);
    EXPECT_EQ(CombatItemDefs::weapon("scatter").pellets, 6);
    EXPECT_EQ(CombatItemDefs::weapon("rail").pierce, 2);
    EXPECT_EQ(CombatItemDefs::weapon("kite").id, "sidearm");
    EXPECT_DOUBLE_EQ(CombatItemDefs::ability_wait("turret"), 12.5);
    // 6.5 is the wait of pulse, so an unknown ability never ends up with a zero cooldown.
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
    // The last column is the row in GEAR. It jumps from 3 to 7 because other gear stands between
    // the weapons, so a weapon's place in WEAPON_IDS is not its row in the shop: viper is at index
    // 4 there and in row 7 here.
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

TEST(CombatItems, CardTextsAndRolesComeFromTheTables) {
    // Parts appear only when they matter: "x6" for several pellets, "PIERCE 2" for a shot that
    // goes through targets. One function serves weapons and abilities, and an unknown id gets the
    // sidearm's text.
    const std::pair<const char*, const char*> cases[] = {
        {"sidearm", "18 DMG / 0.22s"},
        {"scatter", "7 DMG x6 / 0.62s"},
        {"rail", "60 DMG / 0.78s / PIERCE 2"},
        {"twinfang", "15 DMG x2 / 0.27s"},
        {"viper", "9 DMG / 0.075s"},
        {"kite", "18 DMG / 0.22s"},
        {"pulse", "38 DMG PULSE / RADIUS 145 / 6.5s CD"},
        {"nanites", "HEAL 24 HULL / 16s CD"},
        {"turret", "AUTO TURRET / 10s LIFETIME / 12.5s CD"},
        {"shardfan", "9 SHARDS / 12 DMG EACH / 10s CD"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(CombatItemDefs::detail(id), text) << id;
    EXPECT_EQ(CombatItemDefs::role("lance"), "PRECISION");
    EXPECT_EQ(CombatItemDefs::role("pulse"), "");
    // Unlike detail, role has no fallback: an unknown id gives an empty text, just as pulse does.
    EXPECT_EQ(CombatItemDefs::role("kite"), "");
}

TEST(Catalogue, SeventyOneDistinctIdsAndEveryClassCardSaysWhatItCosts) {
    std::set<std::string_view> ids;
    std::size_t rows = 0;
    // Ids go into a set while rows are counted separately. An id used twice, even in two different
    // tables, would leave the set smaller than the row count.
    const auto count = [&](const auto& table) {
        for (const CatalogEntry& entry : table) ids.insert(entry.id);
        rows += table.size();
    };
    count(CosmeticCatalog::CATALOG);
    count(CosmeticCatalog::SHOTS);
    count(CosmeticCatalog::GEAR);
    count(CosmeticCatalog::CLASSES);
    // Classes cost nothing, so each card has to state its trade-off through perks and a downside.
    for (const CatalogEntry& entry : CosmeticCatalog::CLASSES) {
        EXPECT_FALSE(entry.perks.empty()) << entry.id;
        EXPECT_FALSE(entry.downside.empty()) << entry.id;
        EXPECT_EQ(entry.price, 0) << entry.id;
    }
    EXPECT_EQ(rows, 71u);
    EXPECT_EQ(ids.size(), 71u);
    // Both tables are walked by the same index, so a class inserted or moved in one has to be
    // moved in the other too.
    for (std::size_t i = 0; i < Classes::SPECS.size(); ++i)
        EXPECT_EQ(CosmeticCatalog::CLASSES[i].id, Classes::SPECS[i].id)
            << "the shop lists the classes in order";
}

TEST(Catalogue, PeerChoicesArePairsOfKnownIds) {
    const auto list = [](std::initializer_list<const char*> ids) {
        Value::Array items;
        for (const char* id : ids) items.push_back(Value(id));
        return Value(items);
    };
    EXPECT_TRUE(Cosmetics::valid_bullet_styles(list({"mint_rounds", "rose_rounds"})));
    // "mint" is a catalogue id but not a bullet style, so being known is not enough: the id must
    // be of the right kind.
    EXPECT_FALSE(Cosmetics::valid_bullet_styles(list({"mint_rounds", "mint"})));
    EXPECT_FALSE(Cosmetics::valid_bullet_styles(list({"mint_rounds"})));
    EXPECT_TRUE(Cosmetics::valid_models(list({"diamond", "orb"})));
    EXPECT_FALSE(Cosmetics::valid_models(list({"diamond", "kite"})));
    EXPECT_TRUE(Cosmetics::valid_classes(list({"bulwark", "artificer"})));
    EXPECT_FALSE(Cosmetics::valid_classes(list({"bulwark", "kite"})));
    // All three ids are valid here, so it is the length that fails; a list must hold exactly two.
    EXPECT_FALSE(Cosmetics::valid_classes(list({"bulwark", "artificer", "aegis"})));
    EXPECT_FALSE(Cosmetics::valid_class(Value("kite")));
    // A value that is not text is refused instead of being converted.
    EXPECT_FALSE(Cosmetics::valid_class(Value(3)));
}
