// The run loadout: what a new run takes from the hangar and the supplies, the stats it sets,
// and the check that refuses a bad one whole.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
// Works with the game's own hangar and supplies and reads the result from the run after start_run.
// The wallet and the level are set high for the test that acquires pieces.
class RunLoadout : public ::testing::Test {
protected:
    void SetUp() override {
        g.cosmetics->memory_only = true;
        g.cosmetics->wallet = 100000;
        g.cosmetics->highest_level = 30;
        fresh_stores();
    }
    // Each case of a table starts from an empty hangar and store.
    void fresh_stores() {
        *g.hangar = Hangar();
        // The assignment replaces the whole component, its links included, so setup has to run
        // again before the hangar is used. The same holds for the supplies below.
        g.hangar->setup(ComponentLinks::hangar(g));
        *g.supplies = Supplies([this](std::string text) { g.hangar->tell(std::move(text)); });
        g.supplies->setup(ComponentLinks::supplies(g));
    }
    // Writes the ship and its pieces straight into the hangar, with no purchase, so it has to run
    // before start_run to count. The slot comes from the catalogue entry, which is dereferenced
    // unchecked: pass only known pieces.
    void equip(std::string_view ship, std::initializer_list<const char*> pieces) {
        g.hangar->ship = std::string(ship);
        g.hangar->owned.emplace_back(ship);
        for (const char* piece : pieces) {
            g.hangar->equipped[std::string(Hangar::item(piece)->slot)] = piece;
            g.hangar->owned.push_back(piece);
        }
    }
    std::string loadout_text(const char* key) const { return g.run.run_loadout.get(key)->as_string(); }

    Main g{GameServices{}};
};
}  // namespace

TEST_F(RunLoadout, ShipAndEquipmentSetTheRunsStats) {
    struct Case {
        const char* ship;
        std::initializer_list<const char*> pieces;
        double max_hull, max_shield, move_speed, damage_factor;
    };
    // Factors for speed and damage multiply. The vadovu row, for example, gives 245 * 1.08 * 1.1 =
    // 291.06 speed and 0.95 * 1.12 = 1.064 damage. A drone piece can add shield too: phoenix has 0
    // without one and 20 with drone_iris_quad.
    const Case cases[] = {
        {"phoenix", {}, 100, 0, 245, 1},
        {"goliath", {"gen_shield", "drone_iris"}, 145, 60, 245 * 0.94 * 0.96, 1.2},
        {"phoenix", {"drone_iris_quad"}, 100, 20, 245, 1},
        {"phoenix", {"cpu_target"}, 100, 0, 237.65, 1},
        {"radavu", {"gen_shield", "drone_iris_quad"}, 170, 75, 245 * 0.82 * 0.96, 1.08},
        {"vadovu", {"gen_engine", "laser_focus"}, 100, 5, 245 * 1.08 * 1.1, 0.95 * 1.12},
        {"rezuze", {"laser_burst"}, 125, 15, 245 * 0.98, 1.05 * 0.94},
    };
    // A run with the untouched hangar gives the damage that the factors in the table are measured
    // against, so the table does not depend on its value.
    g.start_run(1, RunMode::endless);
    const double base_damage = g.ship.damage;
    for (const Case& c : cases) {
        fresh_stores();
        equip(c.ship, c.pieces);
        g.start_run(1, RunMode::endless);
        SCOPED_TRACE(c.ship);
        EXPECT_EQ(loadout_text("ship"), c.ship);
        EXPECT_DOUBLE_EQ(g.ship.max_hull, c.max_hull);
        // Hull and shield start full, so a bonus raises the starting value along with the maximum.
        EXPECT_DOUBLE_EQ(g.ship.hull, c.max_hull);
        EXPECT_DOUBLE_EQ(g.ship.max_shield, c.max_shield);
        EXPECT_DOUBLE_EQ(g.ship.shield, c.max_shield);
        EXPECT_NEAR(g.ship.move_speed, c.move_speed, 1e-9);
        EXPECT_NEAR(g.ship.damage, base_damage * c.damage_factor, 1e-9);
        EXPECT_TRUE(Hangar::valid_loadout(g.run.run_loadout));
    }
}

TEST_F(RunLoadout, ChangesInTheHangarDuringARunWaitForTheNextRun) {
    // Ammunition other than the default lcb10 is chosen before the start, so the check for mcb25
    // further down shows that the run took the choice and kept it.
    ASSERT_TRUE(g.supplies->activate("mcb25"));
    g.start_run(1, RunMode::endless);
    const Value started = g.run.run_loadout;
    const double max_hull = g.ship.max_hull;
    // The ship, the launcher and the rocket kind all change while the run is on. The radavu row
    // above has 170 hull, so a change that leaked into the run would show in max_hull.
    ASSERT_TRUE(g.hangar->acquire("radavu"));
    ASSERT_TRUE(g.hangar->acquire("launcher_siege"));
    ASSERT_TRUE(g.supplies->activate("pld8"));
    EXPECT_EQ(g.run.run_loadout, started);
    EXPECT_DOUBLE_EQ(g.ship.max_hull, max_hull);
    EXPECT_EQ(loadout_text("ammo"), "mcb25");
    EXPECT_EQ(loadout_text("launcher"), "launcher_stock");
}

// A hangar or supplies choice that fails the check never reaches a run: the run flies the
// default loadout, not the good half of a bad one.
TEST_F(RunLoadout, ABadLoadoutIsRefusedWholeAtRunStart) {
    // Each case spoils one entry of a build that is otherwise good. A missing choice, as with the
    // pet, counts as bad just like a wrong one.
    const std::pair<const char*, std::function<void(Main&)>> cases[] = {
        {"a piece of another slot", [](Main& game) { game.hangar->equipped["laser"] = "gen_shield"; }},
        {"an unknown piece", [](Main& game) { game.hangar->equipped["cpu"] = "cpu_kite"; }},
        {"a rocket as ammunition", [](Main& game) { game.supplies->selected["ammo"] = "pld8"; }},
        {"no pet chosen", [](Main& game) { game.supplies->selected.erase("pet"); }},
    };
    for (const auto& [label, spoil] : cases) {
        fresh_stores();
        // Goliath with gen_shield differs from the default in ship, generator, hull and shield, so
        // any part of it that survived the refusal would fail a check below.
        equip("goliath", {"gen_shield", "laser_focus"});
        spoil(g);
        // The run still starts. Its loadout is valid again because the default took the place of
        // the refused one: phoenix, gen_stock and lcb10, with 100 hull and no shield.
        g.start_run(1, RunMode::endless);
        SCOPED_TRACE(label);
        EXPECT_TRUE(Hangar::valid_loadout(g.run.run_loadout));
        EXPECT_EQ(loadout_text("ship"), "phoenix");
        EXPECT_EQ(loadout_text("generator"), "gen_stock");
        EXPECT_EQ(loadout_text("ammo"), "lcb10");
        EXPECT_DOUBLE_EQ(g.ship.max_hull, 100);
        EXPECT_DOUBLE_EQ(g.ship.max_shield, 0);
    }
}
