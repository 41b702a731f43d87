// Each seat of a same-computer co-op run chooses its own ammunition: the first player's
// choice is the run loadout's, the second player's the guest ship's. Solo play is unchanged.

#include <gtest/gtest.h>

#include <string>

#include "../core/game_fixture.hpp"
#include "../input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "presentation/ammo_strip.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;
constexpr int PAD_CYCLE_BUTTON = 8;  // the pad's default "ammo_cycle" button

InputEvent press(int key) { return InputEvent{KeyEvent{key, 0, true}}; }
// The offset of 30, 10 moves the click off the cell's corner and into its interior. The index is
// the ammunition kind's position in the strip, so 4 is ucb100.
InputEvent click_cell(int index) {
    return InputEvent{MouseButtonEvent{static_cast<int>(MouseButton::Left), true,
                                       Supplies::ammo_rect(index).position() + Vec2{30, 10}}};
}

class CoopAmmoSeats : public GameFixture {
protected:
    // The base SetUp must run first, because game() is used straight after it. If prefs is
    // missing, the ASSERT ends SetUp and GoogleTest skips the test body.
    void SetUp() override {
        GameFixture::SetUp();
        Main& g = game();
        ASSERT_TRUE(g.prefs);
        g.prefs->apply_keys();  // the default keys, as start-up binds them
        // With mcb25 and sab50 empty, cycling has gaps to jump over: lcb10, mcb50, ucb100, then
        // lcb10 again. The tests rely on this order, so changing a stock here changes their
        // expected values.
        g.supplies->stock["mcb25"] = 0;
        g.supplies->stock["mcb50"] = 3;
        g.supplies->stock["sab50"] = 0;
        g.supplies->stock["ucb100"] = 2;
    }

    Duel& local_coop() {
        Main& g = game();
        g.begin_coop();
        Duel& duel = *g.duel;
        // The mode is set before start_local, which begins the run.
        duel.coop_mode = "endless";
        duel.start_local();
        g.state = Screen::playing;
        EXPECT_TRUE(g.coop_active() && duel.mode == DuelMode::local);
        return duel;
    }
    void connect_two_pads() {
        for (int device : {0, 1}) {
            // Pads are announced through the preferences' own input handler. Device 0 then serves
            // the first seat and device 1 the second.
            InputEvent plugged = input_test::pad_connected(device);
            game().prefs->handle_input(plugged);
        }
    }
    std::string loadout_ammo() { return game().supplies->combat_ammo(0); }
    // Writes the loadout directly, past the stock check that select_combat_ammo makes, so a test
    // can start from a chosen kind.
    void set_loadout_ammo(const char* id) { game().run.run_loadout.set("ammo", Value(id)); }
};
}  // namespace

TEST_F(CoopAmmoSeats, EachSeatsInputChangesOnlyItsOwnAmmunition) {
    Main& g = game();
    Duel& duel = local_coop();
    connect_two_pads();
    const struct {
        const char* label;
        InputEvent event;
        const char* seat_one;
        const char* seat_two;
    } cases[] = {
        {"first player's cycle key", press(KEY_R), "mcb50", "lcb10"},
        {"second player's cycle key", press(KEY_PERIOD), "lcb10", "mcb50"},
        {"first player's hotkey", press(KEY_5), "ucb100", "lcb10"},
        {"first pad's cycle button", input_test::pad_button(0, PAD_CYCLE_BUTTON), "mcb50", "lcb10"},
        {"second pad's cycle button", input_test::pad_button(1, PAD_CYCLE_BUTTON), "lcb10", "mcb50"},
        {"click on a strip cell", click_cell(4), "ucb100", "lcb10"},
    };
    for (const auto& c : cases) {
        // Both seats go back to lcb10 before each event. A change that landed in the wrong seat,
        // or was left over from the previous case, would then fail the comparison.
        set_loadout_ammo("lcb10");
        duel.coop.guest.ammo = "lcb10";
        EXPECT_TRUE(g.ammo_strip->input(c.event)) << c.label;
        EXPECT_EQ(loadout_ammo(), c.seat_one) << c.label;
        EXPECT_EQ(duel.coop.guest.ammo, c.seat_two) << c.label;
        EXPECT_EQ(g.supplies->combat_ammo(), loadout_ammo()) << "the host is the local slot: " << c.label;
    }
}

TEST_F(CoopAmmoSeats, TheSecondSeatCyclesPastEmptyKindsAndKeepsItsChoiceThroughSteps) {
    Main& g = game();
    Duel& duel = local_coop();
    set_loadout_ammo("mcb50");
    duel.coop.guest.ammo = "lcb10";
    std::vector<std::string> seen;
    // Four presses go once round the three usable kinds and one further, which also covers the
    // wrap from ucb100 back to lcb10.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(g.ammo_strip->input(press(KEY_PERIOD)));
        seen.push_back(g.supplies->combat_ammo(1));
        // The neutral command carries no ammunition choice. If the step took that as a choice, the
        // seat would lose what the key press had just selected.
        duel.coop.step(TICK, DuelMatch::neutral_command(), DuelMatch::neutral_command());
        EXPECT_EQ(duel.coop.guest.ammo, seen.back()) << "a command without a choice keeps the seat's own";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"mcb50", "ucb100", "lcb10", "mcb50"}));
    EXPECT_EQ(loadout_ammo(), "mcb50");

    // The first argument is the kind's index and the second the seat. Kind 1 is mcb25, whose stock
    // is 0, so the call returns false and leaves a notice.
    EXPECT_FALSE(g.supplies->select_combat_ammo(1, 1));
    EXPECT_EQ(g.reroll_notice(), "No MCB25 ammo / earn or buy a pack");
    EXPECT_EQ(duel.coop.guest.ammo, "mcb50") << "a refused choice keeps the seat's current one";
    ASSERT_TRUE(g.supplies->select_combat_ammo(4, 1));
    EXPECT_EQ(duel.coop.guest.ammo, "ucb100");
    EXPECT_EQ(loadout_ammo(), "mcb50");
}

TEST_F(CoopAmmoSeats, SoloAndOnlineHostsHaveNoSecondSeatKey) {
    Main& g = game();
    g.state = Screen::playing;
    set_loadout_ammo("lcb10");
    EXPECT_FALSE(g.ammo_strip->input(press(KEY_PERIOD)));
    EXPECT_EQ(g.supplies->combat_ammo(1), "lcb10") << "solo play has no guest ship";
    EXPECT_TRUE(g.ammo_strip->input(InputEvent{PadButtonEvent{0, PAD_CYCLE_BUTTON, true}}));
    EXPECT_EQ(loadout_ammo(), "mcb50");
    // Seat 1 has no ship of its own here, so the call moves the run loadout on from mcb50 to
    // ucb100.
    g.supplies->cycle_ammo(1);
    EXPECT_EQ(loadout_ammo(), "ucb100") << "without co-op every slot is the run loadout";

    Duel& duel = local_coop();
    // The run is the same local one with its mode switched to host, so the mode alone decides that
    // the second seat's key goes unhandled.
    duel.mode = DuelMode::host;
    duel.coop.guest.ammo = "lcb10";
    set_loadout_ammo("lcb10");
    EXPECT_FALSE(g.ammo_strip->input(press(KEY_PERIOD))) << "the online guest chooses at its own computer";
    EXPECT_EQ(duel.coop.guest.ammo, "lcb10");
    EXPECT_TRUE(g.ammo_strip->input(press(KEY_R)));
    EXPECT_EQ(loadout_ammo(), "mcb50");
    EXPECT_EQ(duel.coop.guest.ammo, "lcb10");
    g.end_duel();
}
