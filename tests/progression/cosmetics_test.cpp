/*
 * Tests the saved player profile: its wallet, names, models, items, notices and achievement
 * counters, and the file that holds them. Rules that need no file run on profiles kept in memory.
 * The rest use a folder made for each test, where one profile saves and a fresh one loads the same
 * path, so the checks see what reached the disk. A recurring rule is that a change counts once it
 * is saved: when the save fails, the call reports it and the old values return. Shards at risk tie
 * the wallet to the file, since a pool left in a saved profile is charged at the next load.
 */
#include "progression/cosmetics.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json.hpp"

namespace fs = std::filesystem;

namespace {
constexpr const char* FOLDER_NOTICE = "Save folder is not writable. Keep the game in a writable folder.";

// Lifetime starts equal to the wallet, so a test can work out the expected lifetime from the
// wallet it asked for.
Cosmetics memory_profile(std::int64_t wallet = 0) {
    Cosmetics profile;
    profile.memory_only = true;
    profile.wallet = wallet;
    profile.lifetime = wallet;
    return profile;
}

// Binary mode keeps the byte count exact, which the test of the size limit relies on.
std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

class ProfileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders. Anything left there under the same name is removed before the folder is made.
        folder = fs::temp_directory_path() /
                 ("vk-profile-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        profile.path = (folder / "vesk-profile.json").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Reads the file with a new object, so nothing held in the memory of the saving profile can
    // make a check pass. Loading can also write: shards left at risk are charged and the result is
    // saved.
    Cosmetics loaded() const {
        Cosmetics other;
        other.path = profile.path;
        other.load_profile();
        return other;
    }
    // A profile whose folder cannot be made: a plain file stands where it should be.
    Cosmetics unwritable(std::int64_t wallet) const {
        // No folder can be made below a regular file, whatever rights the user has, so the save
        // fails even where permission bits would be ignored.
        write_text(folder / "blocker", "x");
        Cosmetics other;
        other.path = (folder / "blocker" / "vesk-profile.json").string();
        other.wallet = wallet;
        other.lifetime = wallet;
        return other;
    }

    fs::path folder;
    Cosmetics profile;
};
}  // namespace

// Debt takes its part before the wallet does: with a debt of 30, an award of 100 credits 70, yet
// lifetime grows by the full 100. At the limit the surplus is lost to both: from LIMIT - 10, an
// award of 100 adds 10 to the wallet and 10 to lifetime. Zero and negative awards change nothing,
// debt included.
TEST(Wallet, AwardRepaysDebtFirstAndStopsAtTheLimit) {
    struct Case {
        const char* label;
        std::int64_t wallet, debt, amount;
        std::int64_t credited, debt_after, lifetime_gain;
    };
    const Case cases[] = {
        {"plain award", 0, 0, 100, 100, 0, 100},
        {"debt repaid first", 0, 30, 100, 70, 0, 100},
        {"award smaller than the debt", 0, 150, 100, 0, 50, 100},
        {"wallet near its limit", Cosmetics::LIMIT - 10, 0, 100, 10, 0, 10},
        {"wallet full", Cosmetics::LIMIT, 0, 100, 0, 0, 0},
        {"zero", 500, 0, 0, 0, 0, 0},
        {"negative", 500, 20, -40, 0, 20, 0},
    };
    for (const Case& c : cases) {
        Cosmetics profile = memory_profile(c.wallet);
        profile.bank_state.debt = c.debt;
        EXPECT_EQ(profile.award(c.amount), c.credited) << c.label;
        EXPECT_EQ(profile.wallet, c.wallet + c.credited) << c.label;
        EXPECT_EQ(profile.bank_state.debt, c.debt_after) << c.label;
        EXPECT_EQ(profile.lifetime, std::min(Cosmetics::LIMIT, c.wallet + c.lifetime_gain)) << c.label;
    }
}

TEST(Wallet, RunAwardPutsOnlyCreditedShardsAtRisk) {
    Cosmetics profile = memory_profile();
    profile.bank_state.debt = 30;
    // The 30 that repaid the debt never entered the wallet, so an early exit must not charge for
    // it.
    EXPECT_EQ(profile.award_run(100), 70);
    EXPECT_EQ(profile.run_at_risk, 70);
    EXPECT_EQ(profile.award_run(0), 0);
    EXPECT_EQ(profile.run_at_risk, 70);
}

// A refused amount must leave the pool at risk alone as well as the wallet, since spending draws
// on both.
TEST(Wallet, SpendRefusesWithoutAnyChange) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"zero", 0}, {"negative", -5}, {"more than held", 101}};
    for (const auto& [label, amount] : cases) {
        Cosmetics profile = memory_profile(100);
        profile.run_at_risk = 40;
        // The reason for a refusal can differ between the cases, so the check is only that it was
        // not spent.
        EXPECT_NE(profile.spend(amount), SpendResult::spent) << label;
        EXPECT_EQ(profile.wallet, 100) << label;
        EXPECT_EQ(profile.run_at_risk, 40) << label;
    }
}

// The run brings the wallet to 1100 with 100 at risk. Spending 90 lowers both, to 1010 and 10, and
// the exit then costs 35 percent of 10, which is 3.5 and drops to 3.
TEST(Wallet, SpendTakesFromTheAtRiskPoolFirst) {
    Cosmetics profile = memory_profile(1000);
    profile.award_run(100);
    ASSERT_EQ(profile.spend(90), SpendResult::spent);
    EXPECT_EQ(profile.wallet, 1010);
    EXPECT_EQ(profile.run_at_risk, 10);
    EXPECT_EQ(profile.run_disconnect_penalty(), 3);
}

// The loss is a share of the pool at risk, not of the wallet, and never more than the wallet
// holds: a pool of 100 would cost 35, but a wallet of 20 loses 20. A pool of 1 gives 0.35 and
// costs nothing.
TEST(Wallet, DisconnectPenaltiesLoseThirtyFivePercentWithTheFractionDropped) {
    struct Case {
        const char* label;
        std::int64_t wallet, risk, lost;
    };
    const Case cases[] = {
        {"pool of 100", 1100, 100, 35},
        {"pool of 10", 1000, 10, 3},
        {"pool of 1", 1000, 1, 0},
        {"wallet smaller than the share", 20, 100, 20},
    };
    for (const Case& c : cases) {
        Cosmetics run = memory_profile(c.wallet);
        run.run_at_risk = c.risk;
        EXPECT_EQ(run.run_disconnect_penalty(), c.lost) << c.label;
        EXPECT_EQ(run.wallet, c.wallet - c.lost) << c.label;
        EXPECT_EQ(run.run_at_risk, 0) << c.label;
        // The first charge empties the pool, which is what makes a repeated exit free.
        EXPECT_EQ(run.run_disconnect_penalty(), 0) << c.label << ": a second exit costs nothing";

        // Duels keep a pool of their own, charged by the same rule through a separate call.
        Cosmetics duel = memory_profile(c.wallet);
        duel.duel_at_risk = c.risk;
        EXPECT_EQ(duel.disconnect_penalty(), c.lost) << c.label;
        EXPECT_EQ(duel.duel_at_risk, 0) << c.label;
    }
    Cosmetics run = memory_profile(1100);
    run.run_at_risk = 100;
    run.run_disconnect_penalty();
    // The kept amount is the rest of the pool, 100 - 35 = 65, and not the 1065 left in the wallet.
    EXPECT_EQ(run.notice(), "Early exit: lost 35 shards / kept 65. Cleared sectors stay banked.");
    Cosmetics duel = memory_profile(1100);
    duel.duel_at_risk = 100;
    duel.disconnect_penalty();
    EXPECT_EQ(duel.notice(), "Duel disconnect: lost 35 shards / kept 65");
}

// Securing empties the pool but leaves the shards in the wallet, so the whole 1100 survives the
// exit.
TEST(Wallet, SecuredShardsAreNeverCharged) {
    Cosmetics profile = memory_profile(1000);
    profile.award_run(100);
    profile.secure_run();
    EXPECT_EQ(profile.run_disconnect_penalty(), 0);
    EXPECT_EQ(profile.wallet, 1100);
}

// Each call changes the profile and then tries to save, so a failure has to restore every field it
// touched. The penalty is undone too: the 100 stay at risk and can still be charged later.
TEST_F(ProfileOnDisk, FailedSavesUndoEveryWalletChange) {
    Cosmetics broken = unwritable(500);
    broken.run_at_risk = 100;
    EXPECT_EQ(broken.award(50), 0);
    EXPECT_EQ(broken.notice(), FOLDER_NOTICE);
    EXPECT_EQ(broken.award_run(50), 0);
    EXPECT_EQ(broken.spend(50), SpendResult::not_saved);
    EXPECT_EQ(broken.run_disconnect_penalty(), 0);
    EXPECT_EQ(broken.wallet, 500);
    EXPECT_EQ(broken.lifetime, 500);
    EXPECT_EQ(broken.run_at_risk, 100);
    EXPECT_FALSE(broken.set_username("Kestrel"));
    EXPECT_EQ(broken.username, "Runner");
}

TEST_F(ProfileOnDisk, EachFailedSaveStepHasItsNotice) {
    // Puts a main file in place first, because the backup step copies the file that is already
    // there.
    ASSERT_TRUE(profile.save());
    const std::pair<const char*, const char*> cases[] = {
        {".tmp", "Could not save cosmetic progress."},
        {".bak", "Could not back up cosmetic progress."},
    };
    for (const auto& [suffix, expected] : cases) {
        // A save goes through a ".tmp" file and a ".bak" copy beside the profile. Blocking one
        // name at a time shows which step failed by its notice, and the award is undone in both
        // cases.
        const fs::path in_the_way = profile.path + suffix;
        fs::create_directory(in_the_way);  // a folder where the file step writes
        EXPECT_EQ(profile.award(5), 0) << suffix;
        EXPECT_EQ(profile.notice(), expected) << suffix;
        EXPECT_EQ(profile.wallet, 0) << suffix;
        fs::remove_all(in_the_way);
    }
    EXPECT_EQ(loaded().wallet, 0);
}

// Two levels of the path are missing, so the save has to create the whole chain and not only the
// last folder.
TEST_F(ProfileOnDisk, SaveMakesAMissingFolder) {
    profile.path = (folder / "slot" / "nested" / "vesk-profile.json").string();
    EXPECT_EQ(profile.award(40), 40);
    EXPECT_EQ(loaded().wallet, 40);
}

TEST(Wallet, MemoryOnlyProfileWritesNothing) {
    // The path leads to a folder that does not exist. A single write would have to create it, so
    // its absence at the end proves that none took place.
    const fs::path path = fs::temp_directory_path() /
                          ("vk-profile-memory-only-" + std::to_string(::getpid())) / "vesk-profile.json";
    fs::remove_all(path.parent_path());
    Cosmetics profile = memory_profile();
    profile.path = path.string();
    EXPECT_TRUE(profile.save());
    EXPECT_EQ(profile.award(10), 10);
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

// Characters are dropped one by one and tags are not understood, so the letters inside "<b>" stay.
// Spaces are trimmed at the ends and kept within, 24 digits are cut to 20, and a name with nothing
// left becomes "Runner". The "ë" goes entirely, leaving no half of its bytes behind.
TEST(Names, CleanNameKeepsTheAllowedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "Runner"},
        {"   ", "Runner"},
        {"<b>!!</b>", "bb"},
        {"  Ace_Pilot-7  ", "Ace_Pilot-7"},
        {"  <i>Nova</i> Star  ", "iNovai Star"},
        {"123456789012345678901234", "12345678901234567890"},
        {"Zoë", "Zo"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Cosmetics::clean_name(input), expected) << input;
}

TEST(Models, UnlockAndRequirementFollowTheCounters) {
    Cosmetics profile = memory_profile();
    EXPECT_TRUE(profile.model_unlocked("runner"));
    EXPECT_TRUE(profile.model_unlocked("diamond"));
    EXPECT_FALSE(profile.model_unlocked("orb"));
    // An id that names no model counts as locked, so choosing it later is refused and the current
    // model stays.
    EXPECT_FALSE(profile.model_unlocked("kite"));
    EXPECT_EQ(profile.model_requirement("runner"), "Free starter model / cosmetic only");
    EXPECT_EQ(profile.model_requirement("orb"), "Defeat 100 enemies / 0 of 100");
    EXPECT_FALSE(profile.select_model("orb"));
    EXPECT_EQ(profile.notice(), "MODEL LOCKED / Defeat 100 enemies / 0 of 100");
    EXPECT_EQ(profile.model_id, "runner");

    // The order is kills, sectors, bosses, banks. Progress is shown no higher than its goal, so
    // 150 kills read "100 of 100", while 11 sectors leave the sentinel one short of 12.
    profile.achievements = {150, 11, 2, 6};
    EXPECT_EQ(profile.model_requirement("orb"), "Defeat 100 enemies / 100 of 100 / UNLOCKED");
    EXPECT_EQ(profile.model_requirement("sentinel"), "Clear 12 sectors / 11 of 12");
    EXPECT_EQ(profile.model_requirement("warden"), "Defeat 2 bosses / 2 of 2 / UNLOCKED");
    EXPECT_EQ(profile.model_requirement("lancer"), "Bank 6 runs / 6 of 6 / UNLOCKED");
    EXPECT_FALSE(profile.model_unlocked("sentinel"));
    EXPECT_TRUE(profile.select_model("warden"));
    EXPECT_EQ(profile.model_id, "warden");
    EXPECT_EQ(profile.notice(), "Warden shape selected. Cosmetic only.");
    EXPECT_FALSE(profile.select_model("kite"));
    EXPECT_EQ(profile.model_id, "warden");
}

// Purchases pass several gates: the equipment level, the goal of a class, a known id and the
// price. None of the refusals touches the wallet. The prices show in the balance: 100 for the rose
// rounds takes 2000 to 1900, and 80 for mint takes it to 1820.
TEST(Items, AcquireGatesByLevelWalletAndClassGoal) {
    Cosmetics profile = memory_profile(2000);
    EXPECT_FALSE(profile.acquire("carbine"));
    EXPECT_EQ(profile.notice(), "Reach equipment unlock level 5 to unlock Vector Carbine.");
    EXPECT_FALSE(profile.acquire("bulwark"));
    EXPECT_EQ(profile.notice(), "CLASS LOCKED / Bank 3 cleared runs / 0 of 3");
    EXPECT_FALSE(profile.acquire("no_such_item"));
    EXPECT_EQ(profile.wallet, 2000);

    ASSERT_TRUE(profile.acquire("rose_rounds"));
    EXPECT_EQ(profile.wallet, 1900);
    EXPECT_EQ(profile.bullet_color(), "ff92d5");
    EXPECT_EQ(profile.notice(), "Rose Tracers equipped. Cosmetic only.");
    ASSERT_TRUE(profile.acquire("mint"));
    ASSERT_TRUE(profile.acquire("mint"));
    EXPECT_EQ(profile.wallet, 1820) << "an owned item costs nothing again";
    EXPECT_EQ(profile.color(), "8cffa9");
    // The palette and the bullets are separate slots, so equipping mint leaves the rose bullets in
    // place.
    EXPECT_EQ(profile.bullet_color(), "ff92d5");

    Cosmetics poor = memory_profile(50);
    // The notice gives the gap and not the price: 220 - 50 = 170.
    EXPECT_FALSE(poor.acquire("gold"));
    EXPECT_EQ(poor.notice(), "Need 170 more Vesk Shards.");

    // Resetting only changes what is equipped. Bought items stay owned and nothing is paid back.
    profile.reset_look();
    EXPECT_EQ(profile.color(), "60eadf");
    EXPECT_EQ(profile.bullet_color(), "60eadf");
    EXPECT_TRUE(profile.owns("rose_rounds"));
    EXPECT_EQ(profile.wallet, 1820);
}

// An item is paid as every store's purchase is: from the run's shards at risk first, so an
// early exit cannot charge shards that were already spent.
TEST(Items, AcquireSpendsTheShardsAtRiskFirst) {
    Cosmetics profile = memory_profile(1000);
    profile.award_run(100);
    ASSERT_TRUE(profile.acquire("rose_rounds"));
    // The run raised the wallet to 1100. The price of 100 took it back to 1000 and used up the
    // whole pool, so the exit finds nothing to charge.
    EXPECT_EQ(profile.wallet, 1000);
    EXPECT_EQ(profile.run_at_risk, 0);
    EXPECT_EQ(profile.run_disconnect_penalty(), 0);
}

// Payment, ownership and equipping succeed or fail together: if the save fails, the item is
// neither owned nor worn and the price is back.
TEST_F(ProfileOnDisk, AFailedSaveLeavesAnItemUnboughtAndTheWalletWhole) {
    Cosmetics broken = unwritable(500);
    EXPECT_FALSE(broken.acquire("rose_rounds"));
    EXPECT_EQ(broken.wallet, 500);
    EXPECT_FALSE(broken.owns("rose_rounds"));
    EXPECT_NE(broken.bullet_color(), "ff92d5");
}

TEST(Notice, ShowsForFourSecondsAndFadesInTheLast) {
    Cosmetics profile = memory_profile();
    profile.notice("hello");
    profile.advance_notice(3.5);
    EXPECT_DOUBLE_EQ(profile.notice_alpha(), 0.5);
    profile.notice("hello");
    EXPECT_DOUBLE_EQ(profile.notice_alpha(), 1.0);
    profile.advance_notice(4.0);
    EXPECT_EQ(profile.notice(), "");
    EXPECT_DOUBLE_EQ(profile.notice_seconds(), 0.0);
}

// A report holds the run's totals so far, not an increase. The profile remembers the last totals
// for each run key and adds only the growth, so a repeated or late report cannot count twice.
TEST(Achievements, RunReportsCountOnlyWhatGrew) {
    Cosmetics profile = memory_profile();
    const std::string key = "00112233445566aa";
    ASSERT_TRUE(profile.record_run_progress(key, 100, 0, 0, false));
    EXPECT_EQ(profile.notice(), "UNLOCKED / Orb, Bloodrunner class");
    // The total of 50 is below the 100 already counted for this key. The report is accepted but
    // adds nothing.
    ASSERT_TRUE(profile.record_run_progress(key, 50, 0, 0, false));
    EXPECT_EQ(profile.achievements.kills, 100);
    // This key has 15 digits where 16 are required. The next call fails because a count is
    // negative.
    EXPECT_FALSE(profile.record_run_progress("00112233445566a", 1, 0, 0, false));
    EXPECT_FALSE(profile.record_run_progress(key, -1, 0, 0, false));

    profile.achievements.sectors = 6;
    profile.achievements.bosses = 1;
    const std::string legacy = "ffeeddccbbaa9988";
    // Priming marks 6 sectors and 1 boss of this run as already counted. The report that follows
    // therefore adds only its 50 kills, taking 100 to 150.
    profile.prime_legacy_run(legacy, 6, 1);
    ASSERT_TRUE(profile.record_run_progress(legacy, 50, 6, 1, false));
    EXPECT_EQ(profile.achievements, (AchievementCounters{150, 6, 1, 0}));

    // Twelve letters and a number from 1000 to 1069 make a valid key of 16 hex digits. The ledger
    // drops its oldest entries past the limit and keeps the newest at the back.
    for (int run = 0; run < 70; ++run)
        profile.prime_legacy_run("aaaaaaaaaaaa" + std::to_string(1000 + run), 0, 0);
    EXPECT_EQ(profile.achievement_runs.size(), Cosmetics::RUN_LEDGER_LIMIT);
    EXPECT_EQ(profile.achievement_runs.back().first, "aaaaaaaaaaaa1069");
}

// Counters are raised to the hangar's numbers, with limits: 30 bosses count as 10, and the 4 banks
// are not taken over at all.
TEST(Achievements, ReconcileRaisesToTheHangarCountersWithinCaps) {
    Cosmetics profile = memory_profile();
    profile.reconcile_class_progress({{"kills", 120}, {"sectors", 9}, {"boss_kills", 30}, {"banks", 4}});
    EXPECT_EQ(profile.achievements, (AchievementCounters{120, 9, 10, 0}));
}

// A run key is 16 hex digits and a tint is 6 without "#", in either letter case. An integer must
// be a number, whole, and between 0 and LIMIT, so 7.0 passes while the text "7" does not.
TEST(Checks, RunKeysTintsAndIntegers) {
    EXPECT_TRUE(Cosmetics::valid_run_key("0123456789abcDEF"));
    EXPECT_FALSE(Cosmetics::valid_run_key("0123456789abcde"));
    EXPECT_FALSE(Cosmetics::valid_run_key("0123456789abcdeg"));
    EXPECT_TRUE(Cosmetics::valid_tint("A0b1C2"));
    EXPECT_FALSE(Cosmetics::valid_tint("#a0b1c2"));
    EXPECT_FALSE(Cosmetics::valid_tint("a0b1c"));
    for (const Value& good : {Value(0), Value(Cosmetics::LIMIT), Value(7.0)})
        EXPECT_TRUE(Cosmetics::valid_integer(good));
    for (const Value& bad :
         {Value(-1), Value(1.5), Value(Cosmetics::LIMIT + 1), Value(std::nan("")), Value("7")})
        EXPECT_FALSE(Cosmetics::valid_integer(bad));
}

TEST_F(ProfileOnDisk, FileRoundTripKeepsEveryField) {
    profile.wallet = 1000;
    profile.lifetime = 1200;
    profile.highest_level = 12;
    profile.highest_clear = 7;
    // These counters meet the goals of the bloodrunner class and the warden model, which are
    // chosen below.
    profile.achievements = {80, 8, 2, 3};
    profile.record_run_progress("0011223344556677", 1, 1, 0, true);
    ASSERT_TRUE(profile.acquire("violet_rounds"));
    ASSERT_TRUE(profile.acquire("bloodrunner"));
    ASSERT_TRUE(profile.set_username("  Kestrel <3 "));
    ASSERT_TRUE(profile.select_model("warden"));

    const Cosmetics other = loaded();
    // Comparing the whole saved form covers fields that have no check of their own below.
    EXPECT_EQ(other.profile_data(), profile.profile_data());
    EXPECT_EQ(other.wallet, 860);
    EXPECT_EQ(other.equipped.at("bullet"), "violet_rounds");
    EXPECT_EQ(other.selected_class(), "bloodrunner");
    EXPECT_EQ(other.username, "Kestrel 3");
    EXPECT_EQ(other.notice(), "");
}

// The backup is one save behind, so 27 comes back and not 30. The broken file is kept under a new
// name, so its contents are not lost to the next save.
TEST_F(ProfileOnDisk, BrokenMainFileFallsBackToBackup) {
    profile.award(27);
    profile.award(3);  // the second save copies the first file to ".bak"
    write_text(profile.path, "{not json");
    const Cosmetics other = loaded();
    EXPECT_EQ(other.wallet, 27);
    EXPECT_TRUE(
        other.notice().starts_with("Recovered saved cosmetics from backup. Unusable profile kept as "
                                   "vesk-profile.json.refused-"))
        << other.notice();
}

TEST_F(ProfileOnDisk, BadFilesAreRefusedWhole) {
    profile.award(500);
    const std::string good = read_text(profile.path);
    std::string oversized = good;
    // The padding is spaces before the last byte, so the text is still valid JSON and only its
    // length, MAX_FILE_BYTES + 1, can cause the refusal.
    oversized.insert(oversized.size() - 1, std::string(Cosmetics::MAX_FILE_BYTES + 1 - good.size(), ' '));
    const std::pair<const char*, std::string> cases[] = {
        {"one byte too long", oversized},
        {"version 2", R"({"version":2,"wallet":500,"lifetime":500})"},
        {"no version", R"({"wallet":500,"lifetime":500})"},
        {"negative wallet", R"({"version":1,"wallet":-1,"lifetime":500})"},
        {"fractional lifetime", R"({"version":1,"wallet":5,"lifetime":5.5})"},
        {"bank state with five keys",
         R"({"version":1,"wallet":5,"lifetime":5,"bank_state":{"account_id":"","revision":0,"total":0,"debt":0,"x":1}})"},
        {"not an object", "[1,2]"},
    };
    for (const auto& [label, text] : cases) {
        // Without a backup there is nothing to recover from, so a refused file must give a fresh
        // profile with an empty wallet.
        fs::remove(profile.path + ".bak");
        write_text(profile.path, text);
        EXPECT_EQ(loaded().wallet, 0) << label;
    }
}

// An older file is repaired key by key instead of refused. Repeated and unknown items are dropped,
// and missing slots get their defaults. The bulwark stays owned but is not worn, because its class
// goal of 3 banked runs is not met.
TEST_F(ProfileOnDisk, OlderFilesLoadWithDefaultsForMissingKeys) {
    write_text(
        profile.path,
        R"({"version":1.0,"wallet":27,"lifetime":20,"owned":["bulwark","mint","mint","nope"],)"
        R"("equipped":{"palette":"classic","weapon":"sidearm","class":"bulwark","trail":"mint"},"highest_clear":13})");
    const Cosmetics other = loaded();
    EXPECT_EQ(other.wallet, 27);
    EXPECT_EQ(other.lifetime, 27) << "raised to the wallet without a bank state";
    EXPECT_EQ(other.owned, (std::vector<std::string>{"bulwark", "mint"}));
    EXPECT_EQ(other.equipped.at("bullet"), "rig_rounds");
    EXPECT_EQ(other.equipped.at("trail"), "none") << "an item of another kind is not taken";
    EXPECT_EQ(other.selected_class(), "standard");
    EXPECT_EQ(other.equipped.at("class"), "standard");
    EXPECT_EQ(other.achievements, (AchievementCounters{0, 12, 2, 0})) << "seeded from the best room";
    EXPECT_EQ(other.model_id, "runner");
}

// A pool still in the file means the last run was never secured, so loading charges it: 35 of 100,
// from 1100 to 1065. The emptied pool must be saved during that load, or the second one would
// charge again.
TEST_F(ProfileOnDisk, ShardsLeftAtRiskAreChargedOnceAtLoad) {
    profile.wallet = 1100;
    profile.lifetime = 1100;
    profile.run_at_risk = 100;
    ASSERT_TRUE(profile.save());
    const Cosmetics first = loaded();
    EXPECT_EQ(first.wallet, 1065);
    EXPECT_EQ(first.run_at_risk, 0);
    EXPECT_EQ(first.notice(), "Early exit: lost 35 shards / kept 65. Cleared sectors stay banked.");
    const Cosmetics second = loaded();
    EXPECT_EQ(second.wallet, 1065);
    EXPECT_EQ(second.notice(), "");
}
