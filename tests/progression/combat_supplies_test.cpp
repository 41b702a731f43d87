// Ammunition chosen in play and the pets' work during a run.

#include <gtest/gtest.h>

#include "core/main.hpp"
#include "core/component_links.hpp"
#include "world/records.hpp"
#include "input/preferences.hpp"
#include "platform/key_codes.hpp"
#include "presentation/ammo_strip.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"

namespace {
// Shared start for the ammunition and pet tests: a whole game object whose profile stays in
// memory, with the supplies wired to it and the screen set to playing. The last matters because a
// choice of ammunition is refused on other screens, such as upgrade.
class CombatSupplies : public ::testing::Test {
protected:
    void SetUp() override {
        g.cosmetics->memory_only = true;
        g.supplies->setup(ComponentLinks::supplies(g));
        g.state = Screen::playing;
    }
    Supplies& supplies() { return *g.supplies; }
    // Reads the choice from the run's loadout, so a test sees what was stored and not only what
    // the call returned.
    std::string ammo() const { return g.run.run_loadout.get("ammo")->as_string(); }
    // Gives every stocked kind the same count. A test that skips this can still choose "lcb10",
    // the free kind, while "mcb25" is refused as empty.
    void stock_all(std::int64_t count) {
        for (std::string_view id : Supplies::STOCK_IDS) supplies().stock[std::string(id)] = count;
    }
    InputEvent click_at(Vec2 position) const {
        return InputEvent{MouseButtonEvent{static_cast<int>(MouseButton::Left), true, position}};
    }

    Main g{GameServices{}};
};

class Pets : public CombatSupplies {
protected:
    // Starts with half the hull so a repair shows, and with no enemies and no shield delay, the
    // calm in which the mender works. Pickups are cleared so that each test places its own.
    void SetUp() override {
        CombatSupplies::SetUp();
        g.ship.hull = 50;
        g.ship.max_hull = 100;
        g.ship.shield_delay = 0;
        g.world.enemies.clear();
        g.world.pickups.clear();
    }
    void choose(const char* pet) { g.run.run_loadout.set("pet", Value(pet)); }
};
}  // namespace

// The valid indexes are 0 to 4, so -1 and 5 test both edges. Out of range, resolving falls back to
// "lcb10" while selecting refuses and leaves the last good choice, "ucb100" from index 4.
TEST_F(CombatSupplies, EachIndexSelectsItsKindWhileStocked) {
    stock_all(100);
    for (int index = 0; index < 5; ++index) {
        ASSERT_TRUE(supplies().select_combat_ammo(index)) << index;
        EXPECT_EQ(ammo(), Supplies::COMBAT_AMMO[static_cast<std::size_t>(index)]);
        EXPECT_EQ(supplies().resolve_ammo(index), Supplies::COMBAT_AMMO[static_cast<std::size_t>(index)]);
    }
    for (int outside : {-1, 5}) {
        EXPECT_FALSE(supplies().select_combat_ammo(outside)) << outside;
        EXPECT_EQ(supplies().resolve_ammo(outside), "lcb10") << outside;
    }
    EXPECT_EQ(ammo(), "ucb100");
}

TEST_F(CombatSupplies, AnEmptyKindOrAStateOutOfPlayIsRefusedAndTheChoiceStays) {
    ASSERT_TRUE(supplies().select_combat_ammo(0));
    EXPECT_FALSE(supplies().select_combat_ammo(1));
    EXPECT_EQ(g.reroll_notice(), "No MCB25 ammo / earn or buy a pack");
    EXPECT_EQ(supplies().resolve_ammo(1), "lcb10");
    EXPECT_EQ(ammo(), "lcb10");
    // With stock in hand, the screen is the one reason left for the refusal.
    stock_all(100);
    g.state = Screen::upgrade;
    EXPECT_FALSE(supplies().select_combat_ammo(1));
    EXPECT_EQ(ammo(), "lcb10");
}

// Each step goes on from the current choice and wraps at the end: "lcb10" skips the empty "mcb25"
// to "mcb50", then comes "ucb100", then "lcb10" again, which needs no stock.
TEST_F(CombatSupplies, CyclingSkipsEmptyKindsAndPassesThroughTheFreeOne) {
    supplies().stock["mcb50"] = 3;
    supplies().stock["ucb100"] = 1;
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        supplies().cycle_ammo();
        seen.push_back(ammo());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"mcb50", "ucb100", "lcb10", "mcb50"}));
}

TEST_F(CombatSupplies, AClickOnTheStripChoosesItsCell) {
    stock_all(5);
    InputEvent on_third = click_at(Supplies::ammo_rect(2).position() + Vec2{30, 10});
    EXPECT_TRUE(g.ammo_strip->input(on_third));
    EXPECT_EQ(ammo(), "mcb50");
    // An offset of 61 lies just past the right edge of the last cell, so no neighbouring cell can
    // take the click.
    InputEvent beside = click_at(Supplies::ammo_rect(4).position() + Vec2{61, 10});
    EXPECT_FALSE(g.ammo_strip->input(beside));
    g.state = Screen::paused;
    EXPECT_FALSE(g.ammo_strip->input(on_third));
}

TEST_F(CombatSupplies, HotkeysAndThePadButtonChooseInPlay) {
    Preferences prefs;
    prefs.apply_keys();  // the default keys, as start-up binds them
    g.prefs = &prefs;
    supplies().stock["mcb50"] = 5;
    const auto press = [](int key) { return InputEvent{KeyEvent{key, 0, true}}; };
    EXPECT_TRUE(g.ammo_strip->input(press(KEY_3)));
    EXPECT_EQ(ammo(), "mcb50");
    EXPECT_TRUE(g.ammo_strip->input(press(KEY_2))) << "a refused choice still uses its key";
    EXPECT_EQ(ammo(), "mcb50");
    // Cycling from "mcb50" finds no later kind in stock and wraps to the free one.
    EXPECT_TRUE(g.ammo_strip->input(press(KEY_R)));
    EXPECT_EQ(ammo(), "lcb10");
    // The fourth field marks a key held down. A repeat is left unused, so holding a key does not
    // choose again and again.
    InputEvent repeat{KeyEvent{KEY_3, 0, true, true}};
    EXPECT_FALSE(g.ammo_strip->input(repeat));
    EXPECT_FALSE(g.ammo_strip->input(press(KEY_E)));
    EXPECT_TRUE(g.ammo_strip->input(InputEvent{PadButtonEvent{0, 8, true}}));
    EXPECT_EQ(ammo(), "mcb50") << "the pad's cycle button moves to the next stocked kind";
    // The preferences are local to this test while the game object outlives them, so the pointer
    // is cleared before it can dangle.
    g.prefs = nullptr;
}

TEST_F(Pets, TheCollectorFetchesTheFirstRepairInReachOnly) {
    choose("pet_collector");
    const Vec2 ship = g.ship.player;
    g.world.pickups = {Pickup{ship + Vec2{90, 0}}, Pickup{ship + Vec2{100, 0}}};
    supplies().pet_pos = ship + Vec2{90, 0};
    supplies().pet_timer = 0;
    supplies().tick_pet(1.0 / 60);
    EXPECT_DOUBLE_EQ(g.ship.hull, 66);
    ASSERT_EQ(g.world.pickups.size(), 1u);
    const Vec2 left_behind = ship + Vec2{100, 0};
    EXPECT_EQ(g.world.pickups[0].pos, left_behind);
    EXPECT_DOUBLE_EQ(supplies().pet_timer, 3);
    supplies().pet_pos = ship + Vec2{100, 0};
    supplies().tick_pet(0.1);
    EXPECT_DOUBLE_EQ(g.ship.hull, 66);
    EXPECT_EQ(g.world.pickups.size(), 1u);
}

TEST_F(Pets, TheMenderPatchesOnePointBetweenWavesOnly) {
    choose("pet_mender");
    supplies().pet_timer = 0;
    supplies().tick_pet(1.0 / 60);
    EXPECT_DOUBLE_EQ(g.ship.hull, 51);
    EXPECT_DOUBLE_EQ(supplies().pet_timer, 8);
    supplies().tick_pet(1.0);
    EXPECT_DOUBLE_EQ(g.ship.hull, 51);

    // The wait is set to zero so that it cannot be what stops the repair. The enemy and then the
    // shield delay are tried one at a time, and each is enough alone.
    supplies().pet_timer = 0;
    g.world.enemies.push_back(Enemy{});
    supplies().tick_pet(1.0 / 60);
    EXPECT_DOUBLE_EQ(g.ship.hull, 51);
    g.world.enemies.clear();
    g.ship.shield_delay = 2;
    supplies().tick_pet(1.0 / 60);
    EXPECT_DOUBLE_EQ(g.ship.hull, 51);
}

TEST_F(Pets, NoPetHealsAndThePetFollowsItsOrbit) {
    choose("pet_none");
    supplies().pet_pos = {};
    // The pickup lies on the ship itself, so distance cannot explain why it is left.
    g.world.pickups = {Pickup{g.ship.player}};
    supplies().tick_pet(1.0 / 60);
    EXPECT_DOUBLE_EQ(g.ship.hull, 50);
    EXPECT_EQ(g.world.pickups.size(), 1u);
    EXPECT_NEAR(supplies().pet_pos.distance_to(g.ship.player), Supplies::PET_ORBIT, 1e-9)
        << "first placed on its orbit point";
}
