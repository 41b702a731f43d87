/*
 * Exercises supplies during a run, then the tables of fixed values, then the saved file. The run
 * tests change stock, boosters and ship values in memory and check what a shot, a tick or a leech
 * does to them. The file tests save or write supplies.json, then set up a second Supplies on the
 * same folder to see what a load makes of it. In both groups the cosmetics fields have to be set
 * before setup is called.
 */
#include "progression/supplies.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "world/records.hpp"

namespace fs = std::filesystem;

namespace {
// Works on the live Main without a folder of its own, so memory_only is set before setup.
class SuppliesInRun : public ::testing::Test {
protected:
    void SetUp() override {
        g.cosmetics->memory_only = true;
        g.supplies->setup(ComponentLinks::supplies(g));
    }
    Supplies& supplies() { return *g.supplies; }

    Main g{GameServices{}};
};

// Points the store at a folder that SetUp removes but does not create. A save creates it; a test
// that writes the file by hand first has to make it itself.
class SuppliesFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vk-supplies-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        g.cosmetics->path = (folder / "vesk-profile.json").string();
        g.supplies->setup(ComponentLinks::supplies(g));
    }
    void TearDown() override { fs::remove_all(folder); }
    // Sets up a second Supplies through the same links, so it reads what is on disk independently
    // of the state of g.supplies.
    Supplies loaded() {
        Supplies other;
        other.setup(ComponentLinks::supplies(g));
        return other;
    }

    fs::path folder;
    Main g{GameServices{}};
};
}  // namespace

TEST_F(SuppliesInRun, TakeDrawsStockAndFallsBackToTheFreeKind) {
    // A single round makes the first take succeed and the second find the stock empty.
    supplies().stock["mcb25"] = 1;
    supplies().stock["pld8"] = 0;
    // take goes by the loadout of the run, not by the selection of the store, so the kinds are set
    // here.
    g.run.run_loadout.set("ammo", Value("mcb25"));
    g.run.run_loadout.set("rocket", Value("pld8"));
    EXPECT_EQ(supplies().take("ammo"), "mcb25");
    EXPECT_EQ(supplies().stock.at("mcb25"), 0);
    // Taking a round changes the stock without saving it; the flag records that a save is due, and
    // a successful save clears it.
    EXPECT_TRUE(supplies().dirty);
    EXPECT_EQ(supplies().take("ammo"), "lcb10");
    EXPECT_EQ(g.run.run_loadout.get("ammo")->as_string(), "lcb10")
        << "the rest of the run uses the free kind";
    EXPECT_EQ(supplies().take("rocket"), "rocket_basic");
    EXPECT_EQ(g.run.run_loadout.get("rocket")->as_string(), "rocket_basic");
    EXPECT_EQ(supplies().take("ammo"), "lcb10");
    // A loadout without the entry also gives the free kind, so take works before a choice has been
    // stored.
    g.run.run_loadout.erase("ammo");
    EXPECT_EQ(supplies().take("ammo"), "lcb10");
    // The value -1 stands for a kind without a count, which keeps it apart from 0, an empty stock.
    EXPECT_EQ(supplies().ammo_stock("lcb10"), -1);
}

TEST_F(SuppliesInRun, DefenceBoostersNeverStack) {
    supplies().boosters["hp_b01"] = 600;
    supplies().boosters["shield_b01"] = 600;
    g.ship.max_hull = 100;
    g.ship.max_shield = 20;
    g.ship.hull = 50;
    g.ship.shield = 5;
    // Each booster raises its maximum by a quarter: 100 to 125 and 20 to 25. The current hull and
    // shield stay as they are, so a booster gives room and not repair.
    supplies().sync_defense_boosters();
    EXPECT_DOUBLE_EQ(g.ship.max_hull, 125);
    EXPECT_DOUBLE_EQ(g.ship.max_shield, 25);
    // Repeated calls must work from the unboosted maximum. Multiplying the current one would give
    // 156.25 on the second call.
    supplies().sync_defense_boosters();
    supplies().sync_defense_boosters();
    EXPECT_DOUBLE_EQ(g.ship.max_hull, 125);
    EXPECT_DOUBLE_EQ(g.ship.max_shield, 25);
    EXPECT_DOUBLE_EQ(g.ship.hull, 50);
    EXPECT_DOUBLE_EQ(g.ship.shield, 5);

    // Filling the hull to the boosted maximum prepares the expiry: when the maximum falls back to
    // 100, the hull has to come down with it.
    g.ship.hull = 125;
    // The tick outlasts the 600 seconds of both boosters. No sync call follows, so tick itself has
    // to bring the maxima up to date.
    supplies().tick(1200);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("hp_b01"), 1.0);
    EXPECT_DOUBLE_EQ(g.ship.max_hull, 100);
    EXPECT_DOUBLE_EQ(g.ship.max_shield, 20);
    EXPECT_DOUBLE_EQ(g.ship.hull, 100) << "hull is lowered to fit, never raised";
}

TEST_F(SuppliesInRun, BoostersCountDownAndStopAtZero) {
    supplies().boosters["dmg_b01"] = 1200;
    EXPECT_DOUBLE_EQ(supplies().booster_factor("dmg_b01"), 1.1);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("xp_b01"), 1.0);
    // Half a second remains, and the factor is still the full 1.1: it does not fade with the time
    // left.
    supplies().tick_boosters(1199.5);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("dmg_b01"), 1.1);
    // One second is taken from the remaining half, and the result is 0, not -0.5.
    supplies().tick_boosters(1.0);
    EXPECT_DOUBLE_EQ(supplies().boosters.at("dmg_b01"), 0.0);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("dmg_b01"), 1.0);
}

TEST_F(SuppliesInRun, LeechDrainsShieldOnlyAndReturnsHalf) {
    Enemy enemy;
    enemy.hp = 40;
    enemy.shield = 10;
    g.ship.shield = 4;
    g.ship.max_shield = 8;
    // Six points leave the enemy's shield, 10 to 4, and half of them reach the ship, 4 + 3 = 7.
    supplies().leech(enemy, 6);
    EXPECT_DOUBLE_EQ(enemy.shield, 4);
    EXPECT_DOUBLE_EQ(enemy.hp, 40);
    EXPECT_DOUBLE_EQ(g.ship.shield, 7);
    // Only the 4 points still there can be drained, whatever amount is asked for. Half of that
    // would lift the ship to 9, above its maximum of 8, and the excess does not spill into the
    // enemy's hp.
    supplies().leech(enemy, 100);
    EXPECT_DOUBLE_EQ(enemy.shield, 0);
    EXPECT_DOUBLE_EQ(g.ship.shield, 8) << "capped at the maximum";
    // A negative amount has no effect, so it cannot take shield away from the ship.
    supplies().leech(enemy, -5);
    EXPECT_DOUBLE_EQ(g.ship.shield, 8);
}

TEST(SupplyTables, AmmoFactorsAndColours) {
    // The last id is not in the catalogue and gets the factor and colour of lcb10, so an unknown
    // id still yields usable values.
    const std::tuple<const char*, double, const char*> cases[] = {
        {"lcb10", 1, "ff4949"},  {"mcb25", 2, "448dff"}, {"mcb50", 3, "51ed75"},
        {"ucb100", 4, "ffffff"}, {"sab50", 1, "cd8cff"}, {"kite", 1, "ff4949"},
    };
    for (const auto& [id, factor, color] : cases) {
        EXPECT_DOUBLE_EQ(Supplies::ammo_factor(id), factor) << id;
        EXPECT_EQ(Supplies::ammo_color(id), color) << id;
    }
}

TEST(SupplyTables, StockCountsAcceptOnlyPlainWholeNumbers) {
    // A count may be text up to the 64-bit limit or a number up to 2^53 - 1. 7.0 passes because it
    // is whole, even though it is a floating-point value.
    for (const Value& good : {Value("0"), Value("200"), Value("9223372036854775807"), Value(5), Value(7.0),
                              Value(9007199254740991.0)})
        EXPECT_TRUE(Supplies::valid_stock(good));
    // Text has to be in its one plain form, without a sign or leading zeros, so each count can be
    // written in only one way. The number 9007199254740992.0 is refused although the same digits
    // as text would pass.
    for (const Value& bad : {Value("007"), Value("-5"), Value(""), Value("+5"), Value("9223372036854775808"),
                             Value("12345678901234567890"), Value("9999999999999999999"), Value(1.5),
                             Value(-1), Value(9007199254740992.0), Value(true)})
        EXPECT_FALSE(Supplies::valid_stock(bad));
}

TEST_F(SuppliesFile, SavedStoreLoadsTheSame) {
    Supplies& supplies = *g.supplies;
    // Above 2^53, so the count has to travel as text to come back exactly.
    supplies.stock["ucb100"] = 9007199254750992;
    supplies.owned.push_back("pet_mender");
    supplies.selected["pet"] = "pet_mender";
    supplies.selected["ammo"] = "mcb50";
    // The fraction .25 is exact in binary, so the comparison of the whole profile can demand
    // equality.
    supplies.boosters["xp_b01"] = 512.25;
    ASSERT_TRUE(supplies.save());
    EXPECT_FALSE(supplies.dirty);
    const Supplies other = loaded();
    EXPECT_EQ(other.profile_data(), supplies.profile_data());
    EXPECT_EQ(other.stock.at("ucb100"), 9007199254750992);
}

TEST_F(SuppliesFile, BadFilesAreRefusedWhole) {
    // Both values differ from those of a fresh store. If a refused file were taken over in part,
    // they would show up in the checks at the end.
    g.supplies->stock["sab50"] = 50;
    g.supplies->selected["ammo"] = "sab50";
    ASSERT_TRUE(g.supplies->save());
    // Shows that the unchanged file loads, so the failures below come from the single change in
    // each case.
    ASSERT_EQ(loaded().stock.at("sab50"), 50);
    const Value good = g.supplies->profile_data();
    // Applies one change to a copy of the good file and returns it as JSON text, leaving the
    // original ready for the next case.
    const auto with = [&](const std::function<void(Value&)>& change) {
        Value file = good;
        change(file);
        std::string error;
        return Json::write(file, error).value();
    };
    const std::pair<const char*, std::string> cases[] = {
        {"count with leading zeros", with([](Value& f) { f.get("stock")->set("mcb25", Value("007")); })},
        {"negative count", with([](Value& f) { f.get("stock")->set("mcb25", Value("-5")); })},
        {"fractional count", with([](Value& f) { f.get("stock")->set("mcb25", Value(1.5)); })},
        {"missing stock id", with([](Value& f) { f.get("stock")->erase("pld8"); })},
        {"owned id not a pet", with([](Value& f) {
             f.set("owned", Value(Value::Array{Value("pet_none"), Value("mcb25")}));
         })},
        {"selected pet not owned",
         with([](Value& f) { f.get("selected")->set("pet", Value("pet_mender")); })},
        {"rocket as ammunition", with([](Value& f) { f.get("selected")->set("ammo", Value("pld8")); })},
        {"booster beyond its storage",
         with([](Value& f) { f.get("boosters")->set("hp_b01", Value(3600001.0)); })},
    };
    for (const auto& [label, text] : cases) {
        {
            // The inner block closes the stream, and so flushes it, before loaded() opens the
            // file.
            std::ofstream file(folder / "supplies.json", std::ios::trunc);
            file << text;
        }
        // A good backup would serve in place of the refused file and hide the refusal. Removing
        // one that does not exist is no error.
        fs::remove(folder / "supplies.json.bak");
        Supplies other = loaded();
        EXPECT_EQ(other.selected.at("ammo"), "lcb10") << label;
        EXPECT_EQ(other.stock.at("sab50"), 0) << label;
    }
}

TEST_F(SuppliesFile, ABoosterMissingFromTheFileHasNoTimeLeft) {
    // Two boosters are set and only one is erased: the one that stays shows that the file was
    // accepted, not refused and replaced by defaults.
    g.supplies->boosters["dmg_b01"] = 120.0;
    g.supplies->boosters["xp_b01"] = 30.0;
    Value file = g.supplies->profile_data();
    file.get("boosters")->erase("dmg_b01");
    std::string error;
    // No save has run in this test, so the folder does not exist yet and the stream could not
    // create the file.
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "supplies.json", std::ios::trunc);
        out << Json::write(file, error).value();
    }
    Supplies other;
    // The old value has to be overwritten by the load. If setup only copied the entries it found,
    // these 99 seconds would remain.
    other.boosters["dmg_b01"] = 99.0;
    other.setup(ComponentLinks::supplies(g));
    EXPECT_EQ(other.boosters.at("dmg_b01"), 0.0);
    EXPECT_EQ(other.boosters.at("xp_b01"), 30.0);
}
