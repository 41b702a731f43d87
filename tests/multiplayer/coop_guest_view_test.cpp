// What a co-op guest's own screens read from the host's snapshot: the gate overhealth, the
// shared ammunition stock and the guest ship's own ammunition. Outside a guest's run every
// read is of this computer's own values again.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../core/game_fixture.hpp"
#include "multiplayer/coop_snapshot.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/hud.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;
const std::string MCB25(Supplies::COMBAT_AMMO[1]);

Value loadout_ammo(const Main& g) {
    const Value* ammo = g.run.run_loadout.get("ammo");
    return ammo ? *ammo : Value();
}

class CoopGuestView : public GameFixture {
protected:
    // A same-computer co-op run with this overhealth and MCB25 stock, whose snapshot the same
    // node then takes as an online guest with no run of its own yet.
    Duel& guest_of_host(double over_health, std::int64_t mcb25_stock) {
        Main& g = game();
        g.begin_coop();
        Duel& duel = *g.duel;
        duel.coop_mode = "endless";
        duel.start_local();
        g.gates->over_health = over_health;
        g.supplies->stock[MCB25] = mcb25_stock;
        const std::optional<Bytes> packet = duel.coop.packet();
        const std::optional<Value> record = packet ? CoopSnapshot::decode(*packet) : std::nullopt;
        duel.coop.stop();
        duel.mode = DuelMode::client;
        duel.local_slot = 1;
        duel.coop.reset_tracking();
        EXPECT_TRUE(record && duel.coop.receive(*record));
        EXPECT_TRUE(g.coop_guest());
        return duel;
    }
};

TEST_F(CoopGuestView, TheGuestShowsTheHostsOverhealthNotItsOwn) {
    Main& g = game();
    guest_of_host(12.0, 0);
    g.gates->over_health = 40.0;
    EXPECT_DOUBLE_EQ(g.gates->bonus_health(), 12.0);
    g.end_duel();
    EXPECT_DOUBLE_EQ(g.gates->bonus_health(), std::min(40.0, g.gates->hp_limit()));
}

TEST_F(CoopGuestView, TheGuestCountsChoosesAndPredictsFromTheSharedStock) {
    Main& g = game();
    Duel& duel = guest_of_host(0.0, 7);
    g.supplies->stock[MCB25] = 0;  // the guest's own stock is empty
    EXPECT_EQ(g.supplies->ammo_stock(MCB25), 7);
    EXPECT_EQ(g.supplies->ammo_stock("lcb10"), -1);

    DuelCommand choose;
    choose.aim = {1, 0};
    choose.ammo = 1;
    duel.coop.predict(choose, TICK);
    EXPECT_EQ(duel.coop.guest.ammo, MCB25) << "prediction resolves the index against the shared stock";

    duel.coop.guest.ammo = "lcb10";
    const Value run_ammo = loadout_ammo(g);
    ASSERT_TRUE(g.supplies->select_combat_ammo(1));
    EXPECT_EQ(duel.coop.guest.ammo, MCB25);
    EXPECT_EQ(g.supplies->combat_ammo(), MCB25);
    EXPECT_EQ(loadout_ammo(g), run_ammo) << "the host's loadout is not the guest's";
    EXPECT_NE(g.hud->rocket_line().find("AMMO 7"), std::string::npos) << g.hud->rocket_line();

    g.end_duel();
    EXPECT_EQ(g.supplies->ammo_stock(MCB25), 0);
}

TEST_F(CoopGuestView, TheGuestFindsNoStockOfAKindTheHostHasNone) {
    Main& g = game();
    guest_of_host(0.0, 0);
    g.supplies->stock[MCB25] = 30;
    EXPECT_EQ(g.supplies->ammo_stock(MCB25), 0);
    EXPECT_FALSE(g.supplies->select_combat_ammo(1));
    EXPECT_EQ(g.supplies->combat_ammo(), "lcb10");
}
}  // namespace
