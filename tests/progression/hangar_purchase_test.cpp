// Buying and equipping ships and pieces: the unlock gate, the price, the save and the refund.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "core/main.hpp"
#include "core/component_links.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace fs = std::filesystem;

namespace {
// The game object with its profile and hangar in a folder of this test's own, shards to spend
// and every piece unlocked unless a test lowers the level.
class HangarPurchase : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vk-purchase-" + std::to_string(Os::process_id()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The paths come before the hangar's setup, so the tests work only in this folder. The
        // hangar keeps its file there too, as "hangar.json".
        g.cosmetics->path = (folder / "vesk-profile.json").string();
        g.cosmetics->wallet = 10000;
        g.cosmetics->highest_level = 25;
        g.hangar->setup(ComponentLinks::hangar(g));
    }
    void TearDown() override { fs::remove_all(folder); }

    // A regular file where the hangar's folder should be: its save cannot make the folder.
    void break_hangar_folder() {
        std::ofstream(folder / "blocker") << "x";
        g.hangar->path = (folder / "blocker" / "hangar.json").string();
    }

    Hangar& hangar() { return *g.hangar; }
    std::int64_t wallet() const { return g.cosmetics->wallet; }

    fs::path folder;
    Main g{GameServices{}};
};
}  // namespace

// At level 1 the refusal has to come before payment, so the wallet is checked as well as the
// notice. At level 25 each ship is bought in turn, and the total paid must equal the sum of the
// listed prices.
TEST_F(HangarPurchase, TheUnlockLevelGatesEveryShipAndNothingIsPaid) {
    g.cosmetics->highest_level = 1;
    EXPECT_FALSE(hangar().acquire("goliath"));
    EXPECT_EQ(hangar().notice, "Reach equipment unlock level 25 to unlock Zivivaz");
    EXPECT_EQ(wallet(), 10000);
    EXPECT_FALSE(hangar().owns("goliath"));

    g.cosmetics->highest_level = 25;
    std::int64_t paid = 0;
    for (const HangarEntry& ship : Hangar::SHIPS) {
        ASSERT_TRUE(hangar().acquire(ship.id)) << ship.id;
        EXPECT_EQ(hangar().ship, ship.id);
        EXPECT_EQ(hangar().notice, std::string(ship.name) + " equipped / applies on your next run");
        paid += ship.price;
    }
    EXPECT_EQ(wallet(), 10000 - paid);
    // A second hangar reads the file from disk, which shows that the last ship equipped and the
    // full list of owned pieces were saved.
    Hangar reloaded;
    reloaded.setup(ComponentLinks::hangar(g));
    EXPECT_EQ(reloaded.ship, "vengeance");
    EXPECT_EQ(reloaded.owned, hangar().owned);
}

TEST_F(HangarPurchase, TheWingOfFourCostsTheDifferenceToPairOwners) {
    ASSERT_TRUE(hangar().acquire("drone_iris_quad"));
    EXPECT_EQ(wallet(), 10000 - 2200);

    g.cosmetics->wallet = 10000;
    // Replaces the owned list with one that has the pair but not the four, so the same purchase is
    // priced anew: 1100 in place of 2200. The pair stays owned after the upgrade.
    hangar().owned = {"phoenix", "drone_iris"};
    ASSERT_TRUE(hangar().acquire("drone_iris_quad"));
    EXPECT_EQ(wallet(), 10000 - 1100);
    EXPECT_TRUE(hangar().owns("drone_iris"));
    EXPECT_TRUE(hangar().owns("drone_iris_quad"));
    EXPECT_EQ(hangar().equipped.at("drones"), "drone_iris_quad");
}

TEST_F(HangarPurchase, ReequippingCostsNothingAndStillWritesTheFile) {
    ASSERT_TRUE(hangar().acquire("laser_focus"));
    const std::int64_t after_purchase = wallet();
    for (const char* id : {"laser_focus", "laser_stock", "phoenix"}) {
        // Deleting the file before each call means that its presence afterwards can only come from
        // a new write. "laser_stock" and "phoenix" were never bought here, yet they cost nothing
        // either.
        fs::remove(folder / "hangar.json");
        ASSERT_TRUE(hangar().acquire(id)) << id;
        EXPECT_EQ(wallet(), after_purchase) << id;
        EXPECT_TRUE(fs::exists(folder / "hangar.json")) << id;
    }
    EXPECT_FALSE(hangar().acquire("kite"));
}

// The level is high enough here, so only the price stands in the way, and the ship in use must
// stay the same.
TEST_F(HangarPurchase, TooFewShardsBuysNothing) {
    g.cosmetics->wallet = 100;
    EXPECT_FALSE(hangar().acquire("radavu"));
    EXPECT_EQ(hangar().notice, "Not enough shards");
    EXPECT_EQ(wallet(), 100);
    EXPECT_EQ(hangar().ship, "phoenix");
}

TEST_F(HangarPurchase, AFailedSaveRefundsThePriceAndPutsEverythingBack) {
    // One real purchase comes first, so the state to be restored differs from a fresh hangar and a
    // reset to defaults would be noticed.
    ASSERT_TRUE(hangar().acquire("laser_focus"));
    const Value before = hangar().profile_data();
    const std::int64_t wallet_before = wallet();
    break_hangar_folder();
    // A ship and a piece are both tried, since each changes a different part of the loadout.
    for (const char* id : {"goliath", "gen_shield"}) {
        EXPECT_FALSE(hangar().acquire(id)) << id;
        EXPECT_EQ(hangar().notice, "Could not save loadout / purchase refunded") << id;
        EXPECT_EQ(hangar().profile_data(), before) << id;
        EXPECT_EQ(wallet(), wallet_before) << id;
    }
    // Only the hangar's folder is broken, so the profile can still be saved. Reading it from disk
    // shows that the price did not stay charged there, where a restart would have made the loss
    // last.
    Cosmetics on_disk;
    on_disk.path = g.cosmetics->path;
    on_disk.load_profile();
    EXPECT_EQ(on_disk.wallet, wallet_before) << "the refund reached the profile file";

    // This piece is already owned, so the notice must not speak of a refund.
    EXPECT_FALSE(hangar().acquire("laser_stock"));
    EXPECT_EQ(hangar().notice, "Could not save loadout") << "nothing was bought, so nothing is refunded";
}

// Neither "new" nor "slot" exists yet, so a first save has to create both levels.
TEST_F(HangarPurchase, TheHangarMakesItsOwnFolder) {
    hangar().path = (folder / "new" / "slot" / "hangar.json").string();
    ASSERT_TRUE(hangar().acquire("gen_shield"));
    EXPECT_TRUE(fs::exists(folder / "new" / "slot" / "hangar.json"));
}
