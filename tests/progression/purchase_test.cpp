// One purchase: pay, change, save, and on a failed save undo the change and refund the shards.

#include "progression/purchase.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
// A profile in a folder of this test's own with shards to spend, and a store that holds one
// count whose save succeeds unless the test says otherwise.
class PurchaseTest : public ::testing::Test {
protected:
    // The process id and the test name in the folder's name keep tests that run at the same time
    // apart. A folder left by an earlier run is removed first, so a profile file found later was
    // written by this test.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vk-purchase-outcome-" + std::to_string(Os::process_id()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        profile.path = (folder / "vesk-profile.json").string();
        profile.wallet = 1000;
        profile.run_at_risk = 30;
    }
    void TearDown() override { fs::remove_all(folder); }

    // A regular file where the profile's folder should be: its save cannot make the folder.
    void break_profile_folder() {
        // The temporary stream closes at the end of the statement, so the blocker is on disk
        // before the path below it is used.
        std::ofstream(folder / "blocker") << "x";
        profile.path = (folder / "blocker" / "vesk-profile.json").string();
    }

    // Runs a whole purchase against count: change adds one and undo takes it away, so count is 0
    // again after a purchase that was taken back. The save step reads store_saves when it is
    // called, so a test sets that flag before it calls buy.
    Purchase::Outcome buy(std::int64_t price) {
        const Purchase::Steps steps{
            .change = [&] { ++count; },
            .save = [&] { return store_saves; },
            .undo = [&] { --count; },
        };
        return Purchase(profile).buy(price, steps);
    }

    fs::path folder;
    Cosmetics profile;
    int count = 0;
    bool store_saves = true;
};
}  // namespace

TEST_F(PurchaseTest, APaidPurchaseTakesThePriceAndKeepsTheChange) {
    EXPECT_EQ(buy(100), Purchase::Outcome::paid);
    EXPECT_EQ(profile.wallet, 900);
    // Paying 100 also brings run_at_risk from 30 down to 0, which is why a refund has two numbers
    // to restore.
    EXPECT_EQ(profile.run_at_risk, 0);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(fs::exists(profile.path)) << "the spend was saved";
}

TEST_F(PurchaseTest, AFreeChangeIsMadeWithoutTouchingTheWallet) {
    EXPECT_EQ(buy(0), Purchase::Outcome::paid);
    EXPECT_EQ(profile.wallet, 1000);
    EXPECT_EQ(count, 1);
}

TEST_F(PurchaseTest, TooFewShardsChangeNothing) {
    // 1001 is one shard more than the wallet holds, the smallest price that must be turned down.
    EXPECT_EQ(buy(1001), Purchase::Outcome::too_few_shards);
    EXPECT_EQ(profile.wallet, 1000);
    EXPECT_EQ(count, 0);
}

TEST_F(PurchaseTest, AWalletThatCannotBeSavedBuysNothing) {
    // The path is broken before buying, so saving the payment is what fails. The 100 shards are
    // back in the wallet and count is still 0.
    break_profile_folder();
    EXPECT_EQ(buy(100), Purchase::Outcome::wallet_not_saved);
    EXPECT_EQ(profile.wallet, 1000);
    EXPECT_EQ(count, 0);
}

TEST_F(PurchaseTest, AFailedStoreSaveUndoesTheChangeAndRefunds) {
    store_saves = false;
    // A debt is set so that a refund booked as income would show, either as a smaller debt or as a
    // wallet below 1000.
    profile.bank_state.debt = 50;
    EXPECT_EQ(buy(100), Purchase::Outcome::refunded);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(profile.wallet, 1000);
    EXPECT_EQ(profile.run_at_risk, 30);
    EXPECT_EQ(profile.bank_state.debt, 50) << "the refund repays no crew-bank debt";
}

TEST_F(PurchaseTest, AFailedStoreSaveOfAFreeChangeHasNothingToRefund) {
    store_saves = false;
    // At price 0 nothing was paid, so the outcome is not_saved and not refunded, though the change
    // is still undone.
    EXPECT_EQ(buy(0), Purchase::Outcome::not_saved);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(profile.wallet, 1000);
}

// Calls pay and refund directly because the folder has to break between the two saves. The wallet
// goes from 1000 to 900 and back to 1000 in memory even though the second save fails; a second
// refund adds nothing, so it cannot reach 1100.
TEST_F(PurchaseTest, TheShardsAreBackEvenWhenTheRefundCannotBeSaved) {
    Purchase purchase(profile);
    ASSERT_EQ(purchase.pay(100), Purchase::Outcome::paid);
    EXPECT_EQ(profile.wallet, 900);
    break_profile_folder();
    EXPECT_EQ(purchase.refund(), Purchase::Outcome::refund_not_saved);
    EXPECT_EQ(profile.wallet, 1000);
    EXPECT_EQ(profile.run_at_risk, 30);
    EXPECT_EQ(purchase.refund(), Purchase::Outcome::not_saved) << "a refund is made once";
    EXPECT_EQ(profile.wallet, 1000);
}
