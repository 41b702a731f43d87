// Buying, selecting and awarding supplies: prices, stock, boosters, the save and the refund.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace fs = std::filesystem;

namespace {
// 9223372036854775807, the highest count a stock can hold.
constexpr std::int64_t LARGEST = std::numeric_limits<std::int64_t>::max();

class SuppliesStore : public ::testing::Test {
protected:
    // The path comes before the two setups, which look for their files beside it. The wallet and
    // the level are high enough that a purchase fails only where a test arranges it.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vk-supplies-store-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        g.cosmetics->path = (folder / "vesk-profile.json").string();
        g.cosmetics->wallet = 10000;
        g.cosmetics->highest_level = 30;
        g.hangar->setup(ComponentLinks::hangar(g));
        g.supplies->setup(ComponentLinks::supplies(g));
    }
    void TearDown() override { fs::remove_all(folder); }

    Supplies& supplies() { return *g.supplies; }
    // Messages about buying and selecting supplies appear in the hangar's notice, not in the one
    // that cosmetics shows for refused files.
    const std::string& notice() const { return g.hangar->notice; }
    std::int64_t wallet() const { return g.cosmetics->wallet; }
    // Reads the saved file into a separate Supplies, so a comparison with it shows what reached
    // the disk and not what the live object holds in memory.
    Supplies loaded() {
        Supplies other;
        other.setup(ComponentLinks::supplies(g));
        return other;
    }

    fs::path folder;
    Main g{GameServices{}};
};
}  // namespace

TEST_F(SuppliesStore, AFreshStoreSelectsTheFreeKindsAndHoldsNoStock) {
    // The 17 entries are the 3 pets and the 14 other supplies that the filter test counts
    // separately.
    EXPECT_EQ(Supplies::CATALOG.size(), 17u);
    EXPECT_EQ(supplies().selected.at("ammo"), "lcb10");
    EXPECT_EQ(supplies().selected.at("rocket"), "rocket_basic");
    EXPECT_EQ(supplies().selected.at("pet"), "pet_none");
    for (const auto& [id, count] : supplies().stock) EXPECT_EQ(count, 0) << id;
}

TEST_F(SuppliesStore, AnEmptyKindIsBoughtAndSelectedAndBuyOnlyRestocks) {
    // With no stock, activate buys a pack of 200 for 140 shards and selects the kind in the same
    // call.
    ASSERT_TRUE(supplies().activate("mcb25"));
    EXPECT_EQ(supplies().stock.at("mcb25"), 200);
    EXPECT_EQ(supplies().selected.at("ammo"), "mcb25");
    EXPECT_EQ(notice(), "MCB-25 / Double equipped / applies to your next run");
    EXPECT_EQ(wallet(), 10000 - 140);

    // Going back to the free ammunition first makes the next step telling: a purchase that also
    // selected would change this entry to mcb25.
    ASSERT_TRUE(supplies().activate("lcb10"));
    // The second argument asks for a purchase even while stock is left. It adds another 200
    // without touching the selection, and the wallet falls to 9720.
    ASSERT_TRUE(supplies().activate("mcb25", true));
    EXPECT_EQ(supplies().stock.at("mcb25"), 400);
    EXPECT_EQ(supplies().selected.at("ammo"), "lcb10");
    EXPECT_EQ(notice(), "MCB-25 / Double restocked");
    EXPECT_EQ(wallet(), 10000 - 280);

    ASSERT_TRUE(supplies().activate("mcb25"));
    EXPECT_EQ(wallet(), 10000 - 280) << "stock left: selecting is free";
    // No save is called in this test, so the count of 400 in a fresh load shows that activate
    // writes the file itself.
    EXPECT_EQ(loaded().stock.at("mcb25"), 400);
}

TEST_F(SuppliesStore, BoostersStackTheirTimeButNeverTheirFactor) {
    // Each purchase adds 600 seconds, so two give 1200. The factor stays 1.1 and does not become
    // 1.1 x 1.1 = 1.21.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(supplies().activate("dmg_b01"));
    ASSERT_TRUE(supplies().activate("shd_b01"));
    EXPECT_EQ(supplies().boosters.at("dmg_b01"), 1200);
    EXPECT_EQ(wallet(), 10000 - 2 * 180 - 160);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("dmg_b01"), 1.1);
    EXPECT_EQ(notice(), "SHD-B01 booster / +10 active minutes / time stacks");

    // The pack of 600 seconds would end one second above the maximum. The purchase is refused
    // outright, not cut to fit.
    supplies().boosters["xp_b01"] = Supplies::MAX_BOOST_SECONDS - 599;
    EXPECT_FALSE(supplies().activate("xp_b01"));
    EXPECT_EQ(notice(), "Booster time storage is full");

    // The shield booster had only 600 seconds left, so the same tick shows that time stops at zero
    // instead of going negative.
    supplies().tick_boosters(1200);
    EXPECT_EQ(supplies().boosters.at("dmg_b01"), 0);
    EXPECT_EQ(supplies().boosters.at("shd_b01"), 0);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("dmg_b01"), 1.0);
    EXPECT_DOUBLE_EQ(supplies().booster_factor("shd_b01"), 1.0);
}

TEST_F(SuppliesStore, RefusalsChangeNothing) {
    supplies().stock["ucb100"] = 0;
    // A level of 5 is too low for the mender, which needs 10, but not for the collector, whose
    // refusal is about shards alone.
    g.cosmetics->highest_level = 5;
    struct Case {
        const char* id;
        std::int64_t wallet;
        const char* notice;
    };
    // UCB-100 is refused with a full wallet because an empty stock of it cannot be bought, only
    // earned. The other two fail on the level and on the price.
    const Case cases[] = {
        {"ucb100", 10000, "Complete an Alpha, Beta or Gamma gate for UCB-100"},
        {"pet_mender", 10000, "Reach equipment unlock level 10"},
        {"pet_collector", 499, "Not enough shards"},
    };
    for (const Case& c : cases) {
        g.cosmetics->wallet = c.wallet;
        // The snapshot covers stock, owned pets, selection and boosters at once, so a refusal that
        // altered one of them would show. The wallet lies outside it and is checked separately.
        const Value before = supplies().profile_data();
        EXPECT_FALSE(supplies().activate(c.id)) << c.id;
        EXPECT_EQ(notice(), c.notice) << c.id;
        EXPECT_EQ(supplies().profile_data(), before) << c.id;
        EXPECT_EQ(wallet(), c.wallet) << c.id;
    }
    EXPECT_FALSE(supplies().activate("kite"));

    // Stock that is already held can be selected although the kind is not for sale. The wallet
    // still has the 499 shards left by the last case, so nothing was charged.
    supplies().stock["ucb100"] = 5;
    ASSERT_TRUE(supplies().activate("ucb100"));
    EXPECT_EQ(supplies().selected.at("ammo"), "ucb100");
    EXPECT_EQ(wallet(), 499);
}

TEST_F(SuppliesStore, AFailedSaveRefundsThePriceAndPutsTheStoreBack) {
    // Bought while saving still works, so the pet is owned for the last step of the test.
    ASSERT_TRUE(supplies().activate("pet_collector"));
    const Value before = supplies().profile_data();
    const std::int64_t wallet_before = wallet();
    std::ofstream(folder / "blocker") << "x";
    // The path now runs through an ordinary file, which makes each save fail without touching the
    // store's real file.
    supplies().path = (folder / "blocker" / "supplies.json").string();
    // A pet, a booster and a rocket change different parts of the store, namely the owned list,
    // the boosters and the stock, so each of them has to be put back.
    for (const char* id : {"pet_mender", "hp_b01", "plt2026"}) {
        EXPECT_FALSE(supplies().activate(id)) << id;
        EXPECT_EQ(notice(), "Could not save supplies / purchase refunded") << id;
        EXPECT_EQ(supplies().profile_data(), before) << id;
        EXPECT_EQ(wallet(), wallet_before) << id;
    }
    EXPECT_FALSE(supplies().activate("pet_collector"));
    EXPECT_EQ(notice(), "Could not save supplies") << "an owned pet is only selected: nothing to refund";
}

TEST_F(SuppliesStore, AwardsAddExactlyPastTwoToTheFiftyThreeAndRefuseOverflow) {
    // This is 2^53, from where a double can no longer hold every whole number. The sum has to be
    // done in integers, and the file carries the count as text.
    supplies().stock["ucb100"] = 9'007'199'254'740'992;
    ASSERT_TRUE(supplies().award("ucb100", 10'000));
    EXPECT_EQ(supplies().stock.at("ucb100"), 9'007'199'254'750'992);
    const Value written = supplies().profile_data();
    EXPECT_EQ(*written.get("stock")->get("ucb100"), Value("9007199254750992"));
    EXPECT_TRUE(Supplies::valid(written));
    EXPECT_EQ(loaded().stock.at("ucb100"), 9'007'199'254'750'992);

    // Adding 10 to LARGEST - 5 would pass the limit by 5, so the award is refused and the count
    // stays. Adding 5 lands exactly on the limit and is allowed.
    supplies().stock["pld8"] = LARGEST - 5;
    EXPECT_FALSE(supplies().award("pld8", 10));
    EXPECT_EQ(supplies().stock.at("pld8"), LARGEST - 5);
    ASSERT_TRUE(supplies().award("pld8", 5));
    EXPECT_EQ(loaded().stock.at("pld8"), LARGEST) << "the largest count round-trips as text";
    EXPECT_FALSE(supplies().activate("pld8", true)) << "a pack would overflow the count";
    EXPECT_EQ(supplies().stock.at("pld8"), LARGEST);

    // The free ammunition has no stock to add to, and an award must be greater than zero.
    const std::pair<const char*, std::int64_t> refused[] = {{"lcb10", 5}, {"mcb25", 0}, {"mcb25", -3}};
    for (const auto& [id, amount] : refused)
        EXPECT_FALSE(supplies().award(id, amount)) << id << " " << amount;
    EXPECT_EQ(supplies().stock.at("mcb25"), 0);
}

// The count rises before the save is known to have worked, or at least must not stay raised: after
// a failed save it is 7 again, not 107.
TEST_F(SuppliesStore, AFailedAwardKeepsTheOldCount) {
    supplies().stock["mcb50"] = 7;
    std::ofstream(folder / "blocker") << "x";
    supplies().path = (folder / "blocker" / "supplies.json").string();
    EXPECT_FALSE(supplies().award("mcb50", 100));
    EXPECT_EQ(supplies().stock.at("mcb50"), 7);
}

// Stock counts above the largest 64-bit value, written with all 19 digits, are refused in a
// file as they are in a single count.
TEST_F(SuppliesStore, NineteenDigitCountsAboveTheLargestAreRefusedInAFile) {
    // The first two differ by one across the 64-bit limit. The third also has 19 digits, so
    // counting digits would let it through; the last has 20.
    const std::pair<const char*, bool> counts[] = {
        {"9223372036854775807", true},
        {"9223372036854775808", false},
        {"9999999999999999999", false},
        {"10000000000000000000", false},
    };
    for (const auto& [text, accepted] : counts) {
        Value file = supplies().profile_data();
        file.get("stock")->set("sab50", Value(text));
        EXPECT_EQ(Supplies::valid(file), accepted) << text;
        std::string error, reason;
        const std::string json = Json::write(file, error).value();
        // The same count goes through the text parser as well, since a check on a value in memory
        // alone would not show how a file is judged.
        EXPECT_EQ(Supplies::parse(byte_view(json), reason).has_value(), accepted) << text;
    }
}

TEST(SupplyTexts, BoosterTimeRoundsUpToWholeSeconds) {
    // 0.2 seconds shows as 00:01, so 00:00 means that no time is left. 3599.5 rounds up to 3600
    // and switches to the hour form, which drops the seconds: 4975 is 1 h 22 min 55 s and shows as
    // 1h 22m.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},     {0.2, "00:01"},           {59, "00:59"}, {600, "10:00"}, {3599.5, "1h 00m"},
        {4975, "1h 22m"}, {3'600'000, "1000h 00m"},
    };
    Supplies supplies;
    for (const auto& [seconds, text] : cases) {
        supplies.boosters["hp_b01"] = seconds;
        EXPECT_EQ(supplies.booster_time("hp_b01"), text) << seconds;
    }
}

TEST(SupplyTexts, TheFilterPicksCategoriesInCatalogueOrder) {
    Supplies supplies;
    // Captures supplies by reference, so the changes to filter further down take effect in later
    // calls.
    const auto ids = [&](bool pets_only) {
        std::vector<std::string_view> list;
        for (const SupplyEntry* entry : supplies.filtered(pets_only)) list.push_back(entry->id);
        return list;
    };
    EXPECT_EQ(ids(true), (std::vector<std::string_view>{"pet_none", "pet_collector", "pet_mender"}));
    // With the filter untouched, the other list holds everything that is not a pet: 5 kinds of
    // ammunition, 3 rockets and 6 boosters.
    EXPECT_EQ(ids(false).size(), 14u);
    supplies.filter = "rocket";
    EXPECT_EQ(ids(false), (std::vector<std::string_view>{"rocket_basic", "plt2026", "pld8"}));
    supplies.filter = "booster";
    EXPECT_EQ(ids(false).size(), 6u);
}
