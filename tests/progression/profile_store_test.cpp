// The profile store and its wallet: the wallet rules as one table of operation scripts, the
// crew-bank record, failed saves that must say what failed, and a corpus of profile files
// with what each loads as and where a refused one is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/temp_folder.hpp"
#include "progression/cosmetics.hpp"
#include "progression/profile_file.hpp"

namespace fs = std::filesystem;

namespace {
// These texts must match the store's wording exactly. The write notice is compared whole, the
// backup notice as the beginning of a longer text.
constexpr const char* WRITE_NOTICE = "Could not save cosmetic progress.";
constexpr const char* BACKUP_NOTICE = "Recovered saved cosmetics from backup.";

// Binary mode keeps the platform from translating line ends, so the tests can compare files byte
// for byte. A file that cannot be opened reads as empty text.
std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream closes on return, so the bytes are in the file before the caller loads it.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// The files beside the profile that hold a refused copy, oldest name first.
std::vector<fs::path> kept_aside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(FileStore::REFUSED_SUFFIX) != std::string::npos)
            found.push_back(entry.path());
    // A directory is listed in no fixed order. Sorting puts a plain name ahead of the same name
    // with "-2" added, because a prefix sorts first.
    std::sort(found.begin(), found.end());
    return found;
}

// == Wallet rules ==

enum class Op { award, award_run, award_duel, spend, secure_run, finish_duel, run_penalty, duel_penalty };

// One call in a script with the result it must give. The amount is ignored by secure_run,
// finish_duel and the two penalties, which work on the whole pool.
struct Step {
    Op op;
    std::int64_t amount;
    std::int64_t returns;  // shards credited or lost; for a spend 1 when spent, else 0
};

// The balances that the wallet rules may change, in the order the tables write them. Trailing
// zeros are left out, so {0, 0, 0, 0, 30} is a debt of 30 and {1000, 1000, 100, 10} has both pools
// filled.
struct Purse {
    std::int64_t wallet = 0, lifetime = 0, run_at_risk = 0, duel_at_risk = 0, debt = 0;
    bool operator==(const Purse&) const = default;
};

// Lets a failed comparison print the balances by name.
std::ostream& operator<<(std::ostream& out, const Purse& p) {
    return out << "{wallet " << p.wallet << ", lifetime " << p.lifetime << ", run " << p.run_at_risk
               << ", duel " << p.duel_at_risk << ", debt " << p.debt << "}";
}

Purse purse_of(const Cosmetics& profile) {
    return {profile.wallet, profile.lifetime, profile.run_at_risk, profile.duel_at_risk,
            profile.bank_state.debt};
}

// Runs one step and folds the different result types into a single number that the table can hold.
std::int64_t apply(Cosmetics& profile, const Step& step) {
    switch (step.op) {
        case Op::award:
            return profile.award(step.amount);
        case Op::award_run:
            return profile.award_run(step.amount);
        case Op::award_duel:
            return profile.award_duel(step.amount);
        case Op::spend:
            return profile.spend(step.amount) == SpendResult::spent ? 1 : 0;
        case Op::secure_run:
            // Securing returns a bool, so success becomes 0 and failure -1, a value that no step
            // expects. Finishing a duel works the same way.
            return profile.secure_run() ? 0 : -1;
        case Op::finish_duel:
            return profile.finish_duel() ? 0 : -1;
        case Op::run_penalty:
            return profile.run_disconnect_penalty();
        case Op::duel_penalty:
            return profile.disconnect_penalty();
    }
    return -1;
}

// Sets the balances directly instead of through award, which would itself repay debt and raise the
// lifetime total. With memory_only set, the rules run without a file.
Cosmetics memory_profile(const Purse& start) {
    Cosmetics profile;
    profile.memory_only = true;
    profile.wallet = start.wallet;
    profile.lifetime = start.lifetime;
    profile.run_at_risk = start.run_at_risk;
    profile.duel_at_risk = start.duel_at_risk;
    profile.bank_state.debt = start.debt;
    return profile;
}
}  // namespace

TEST(WalletRules, PayAtRiskSecurePenaliseAndLimits) {
    constexpr std::int64_t L = Cosmetics::LIMIT;
    struct Case {
        const char* label;
        Purse start;
        std::vector<Step> steps;
        Purse end;
    };
    // A penalty is 35 percent of the pool, rounded down and at most the wallet, and it empties the
    // pool. In the third case 90 of the 100 at risk are spent, so 10 remain and cost 3: 1100 - 90
    // - 3 = 1007. An award pays debt first: 100 against a debt of 30 credits 70, while the
    // lifetime total still grows by 100. Only what the wallet accepts joins a pool.
    const Case cases[] = {
        {"a run award is at risk; leaving early loses 35 %",
         {1000, 1000},
         {{Op::award_run, 100, 100}, {Op::run_penalty, 0, 35}, {Op::run_penalty, 0, 0}},
         {1065, 1100}},
        {"secured run shards are never charged",
         {1000, 1000},
         {{Op::award_run, 100, 100}, {Op::secure_run, 0, 0}, {Op::run_penalty, 0, 0}},
         {1100, 1100}},
        {"a spend leaves the at-risk pool first",
         {1000, 1000},
         {{Op::award_run, 100, 100}, {Op::spend, 90, 1}, {Op::run_penalty, 0, 3}},
         {1007, 1100}},
        {"duel pool: round rewards at risk, the disconnect charges once",
         {1000, 1000},
         {{Op::award_duel, 100, 100}, {Op::duel_penalty, 0, 35}, {Op::duel_penalty, 0, 0}},
         {1065, 1100}},
        {"a finished duel keeps all its shards",
         {1000, 1000},
         {{Op::award_duel, 100, 100}, {Op::finish_duel, 0, 0}, {Op::duel_penalty, 0, 0}},
         {1100, 1100}},
        {"a spend never lowers the duel pool",
         {1000, 1000},
         {{Op::award_duel, 100, 100}, {Op::spend, 50, 1}},
         {1050, 1100, 0, 100}},
        {"the pools are charged apart",
         {1000, 1000, 100, 10},
         {{Op::run_penalty, 0, 35}},
         {965, 1000, 0, 10}},
        {"the penalty never takes more than the wallet", {20, 20, 100}, {{Op::run_penalty, 0, 20}}, {0, 20}},
        {"a pool of 10 loses 3, the fraction dropped",
         {1000, 1000, 10},
         {{Op::run_penalty, 0, 3}},
         {997, 1000}},
        {"a debt is repaid before the wallet", {0, 0, 0, 0, 30}, {{Op::award, 100, 70}}, {70, 100}},
        {"only credited shards join the pool", {0, 0, 0, 0, 30}, {{Op::award_run, 100, 70}}, {70, 100, 70}},
        {"an award below the debt credits nothing and still repays",
         {0, 0, 0, 0, 150},
         {{Op::award, 100, 0}},
         {0, 100, 0, 0, 50}},
        {"shards past the limit are dropped", {L - 10, L - 10}, {{Op::award, 100, 10}}, {L, L}},
        {"a full wallet takes nothing", {L, L}, {{Op::award_run, 100, 0}}, {L, L}},
        {"the lifetime total stops at the limit",
         {0, L - 5, 0, 0, 10},
         {{Op::award, 100, 90}},
         {90, L, 0, 0, 0}},
        {"awards of 0 or less change nothing",
         {500, 500, 0, 0, 20},
         {{Op::award, 0, 0}, {Op::award, -40, 0}, {Op::award_run, -1, 0}},
         {500, 500, 0, 0, 20}},
        {"refused spends change nothing",
         {100, 100, 40},
         {{Op::spend, 0, 0}, {Op::spend, -5, 0}, {Op::spend, 101, 0}},
         {100, 100, 40}},
        {"sums past 2^31 stay exact",
         {L - 1, L - 1, L - 1},
         {{Op::award_run, 5, 1}, {Op::run_penalty, 0, L * 35 / 100}},
         {L - L * 35 / 100, L}},
    };
    for (const Case& c : cases) {
        Cosmetics profile = memory_profile(c.start);
        // The steps of a case share one profile, so each starts from the balances that the one
        // before left.
        for (const Step& step : c.steps)
            EXPECT_EQ(apply(profile, step), step.returns) << c.label << ", step " << (&step - c.steps.data());
        EXPECT_EQ(purse_of(profile), c.end) << c.label;
    }
}

TEST(WalletRules, SpendSaysWhyItRefused) {
    Cosmetics profile = memory_profile({100, 100});
    EXPECT_EQ(profile.spend(0), SpendResult::bad_amount);
    EXPECT_EQ(profile.spend(101), SpendResult::short_of_shards);
    // An empty notice is part of the contract: the store reports a short wallet through the result
    // alone.
    EXPECT_EQ(profile.notice(), "") << "the caller words a short wallet";
    // Exactly the whole wallet may be spent.
    EXPECT_EQ(profile.spend(100), SpendResult::spent);
}

TEST(WalletRules, ClearBonus) {
    struct Case {
        const char* label;
        double health, maximum, seconds;
        bool boss;
        std::int64_t health_part, speed, clear, total, percent;
    };
    // The total is the sum of the three parts, as in 20 + 36 + 10 = 66, and a boss room raises the
    // clear part from 10 to 50. In the last case 5 of a maximum of 1 is held to 100 percent, and
    // the negative time earns the full 60 for speed and no more.
    const Case cases[] = {
        {"half hull after 30 s", 50, 100, 30, false, 20, 36, 10, 66, 50},
        {"full hull at once in a boss room", 100, 100, 0, true, 40, 60, 50, 150, 100},
        {"a quarter hull after the target time", 25, 100, 100, false, 10, 0, 10, 20, 25},
        {"no maximum counts as 1", 5, 0, -3, false, 40, 60, 10, 110, 100},
    };
    for (const Case& c : cases) {
        const Value bonus = Cosmetics::bonus(c.health, c.maximum, c.seconds, c.boss);
        EXPECT_EQ(bonus.get("health")->as_int(), c.health_part) << c.label;
        EXPECT_EQ(bonus.get("speed")->as_int(), c.speed) << c.label;
        EXPECT_EQ(bonus.get("clear")->as_int(), c.clear) << c.label;
        EXPECT_EQ(bonus.get("total")->as_int(), c.total) << c.label;
        EXPECT_EQ(bonus.get("health_percent")->as_int(), c.percent) << c.label;
        // The time is handed back as it came in, so -3 stays -3 although the speed part treats it
        // as no time at all.
        EXPECT_DOUBLE_EQ(bonus.get("seconds")->as_float(), c.seconds) << c.label;
    }
}

// == Crew bank ==

namespace {
const std::string ACCOUNT(32, 'a');

// The revision and total are passed as Values so that a case can supply a real such as 100.5 or
// 2e15. The record carries no debt, which the profile keeps for itself.
Value bank_record(const std::string& account, Value revision, Value total) {
    return Value(Value::Dictionary{{"account_id", Value(account)}, {"revision", revision}, {"total", total}});
}
}  // namespace

TEST(CrewBank, TransfersBindTheAccountAndAShortfallBecomesDebt) {
    Cosmetics profile = memory_profile({});
    // The profile has no account yet, so this first record binds one and its whole total of 120
    // counts as new shards.
    ASSERT_TRUE(profile.apply_bank_wallet(bank_record(ACCOUNT, Value(1), Value(120))));
    EXPECT_EQ(profile.wallet, 120);
    EXPECT_EQ(profile.bank_state.account_id, ACCOUNT);
    EXPECT_EQ(profile.notice(), "CREW BANK / +120 SHARDS");

    // Leaves 40 shards, as if 80 had been spent, all of them at risk, so that the next record asks
    // for more than the wallet holds.
    profile.wallet = 40;
    profile.run_at_risk = 40;
    // What moves is the difference between totals: 50 - 120 = -70. The wallet covers 40 and the
    // other 30 become debt.
    ASSERT_TRUE(profile.apply_bank_wallet(bank_record(ACCOUNT, Value(2), Value(50))));
    EXPECT_EQ(profile.wallet, 0);
    EXPECT_EQ(profile.bank_state.debt, 30);
    EXPECT_EQ(profile.run_at_risk, 0) << "a pool never holds more than the wallet";
    // The notice gives the full transfer of 70, not just the 40 that left the wallet.
    EXPECT_EQ(profile.notice(), "CREW BANK / -70 SHARDS");
    // The debt of 30 is repaid first, so 70 of the 100 are credited.
    EXPECT_EQ(profile.award(100), 70);
}

TEST(CrewBank, RecordsThatDoNotFitChangeNothing) {
    struct Case {
        const char* label;
        Value record;
        bool result;
    };
    // Against revision 5 with total 100, a record that was already applied returns true so that
    // repeating it does no harm. The same revision with another total contradicts it and returns
    // false. A total of LIMIT would add LIMIT - 100 to a wallet of 500 and pass the limit by 400.
    const Case cases[] = {
        {"an older revision is already applied", bank_record(ACCOUNT, Value(4), Value(10)), true},
        {"the same revision again", bank_record(ACCOUNT, Value(5), Value(100)), true},
        {"the same revision with another total", bank_record(ACCOUNT, Value(5), Value(101)), false},
        {"another account", bank_record(std::string(32, 'b'), Value(6), Value(100)), false},
        {"more than the wallet may hold", bank_record(ACCOUNT, Value(6), Value(Cosmetics::LIMIT)), false},
        {"an upper-case account id", bank_record(std::string(32, 'A'), Value(6), Value(100)), false},
        {"no account", bank_record("", Value(6), Value(100)), false},
        {"a revision past its limit", bank_record(ACCOUNT, Value(2e15), Value(100)), false},
        {"a fractional total", bank_record(ACCOUNT, Value(6), Value(100.5)), false},
        {"not a record", Value(3), false},
    };
    for (const Case& c : cases) {
        Cosmetics profile = memory_profile({500, 500, 20});
        profile.bank_state = {ACCOUNT, 5, 100, 0};
        // The whole saved record is compared, so a partial change to any key it holds would show,
        // not just one to the wallet.
        const Value before = profile.profile_data();
        EXPECT_EQ(profile.apply_bank_wallet(c.record), c.result) << c.label;
        EXPECT_EQ(profile.profile_data(), before) << c.label;
        EXPECT_EQ(profile.notice(), "") << c.label;
    }
}

TEST(CrewBank, StateAndNumberChecksForCloudSync) {
    // The total may be negative, and a real such as -40.0 is accepted because it is whole.
    const Value linked = Value(Value::Dictionary{
        {"account_id", Value(ACCOUNT)}, {"revision", Value(3)}, {"total", Value(-40.0)}, {"debt", Value(0)}});
    EXPECT_TRUE(Cosmetics::valid_bank_state(linked));
    // An empty record stands for a profile that was never linked.
    EXPECT_TRUE(Cosmetics::valid_bank_state(Value(Value::Dictionary{})));
    Value five = linked;
    five.set("extra", Value(1));
    Value no_debt = linked;
    no_debt.erase("debt");
    Value big_debt = linked;
    // A double holds 1e12 + 1 exactly, so it is the size and not a fraction that refuses this
    // debt.
    big_debt.set("debt", Value(1e12 + 1));
    for (const Value& bad : {five, no_debt, big_debt, Value(Value::Array{})})
        EXPECT_FALSE(Cosmetics::valid_bank_state(bad));
    // Negative numbers pass only when the third argument allows them; the same -5 is refused
    // without it.
    EXPECT_TRUE(Cosmetics::bank_number(Value(-5), 10, true));
    EXPECT_FALSE(Cosmetics::bank_number(Value(-5)));
    EXPECT_FALSE(Cosmetics::bank_number(Value(11), 10));
}

// == Saving ==

namespace {
class ProfileStore : public ::testing::Test {
protected:
    ProfileStore() { profile.path = file().string(); }

    fs::path file() const { return scratch.path() / "vesk-profile.json"; }
    // Reads the file into a new profile the way the next start would. Loading also charges a pool
    // that the file still shows at risk, so what comes back may hold less than what was saved.
    Cosmetics loaded() const {
        Cosmetics other;
        other.path = profile.path;
        other.load_profile();
        return other;
    }
    // A folder where the save writes its ".tmp": every save fails at its first write.
    void block_saves() const { fs::create_directory(file().string() + ".tmp"); }
    void unblock_saves() const { fs::remove_all(file().string() + ".tmp"); }

    // Declared before the profile, so the folder is there first and is removed only after the
    // profile is gone.
    TempFolder scratch{"profile-store"};
    Cosmetics profile;
};
}  // namespace

TEST_F(ProfileStore, ASpendWhoseSaveFailsSaysSoAndKeepsTheShards) {
    profile.wallet = 300;
    // Puts a sound file in place first, so that blocking the saves is the only thing that can go
    // wrong below.
    ASSERT_TRUE(profile.save());
    block_saves();
    EXPECT_EQ(profile.spend(100), SpendResult::not_saved);
    EXPECT_EQ(profile.notice(), WRITE_NOTICE);
    // The price is put back when the save fails, because the caller is told that nothing was
    // bought.
    EXPECT_EQ(profile.wallet, 300);
}

TEST_F(ProfileStore, AFailedSecureIsRetriedUntilThePoolIsSafeOnDisk) {
    profile.wallet = profile.lifetime = 1100;
    profile.run_at_risk = 100;
    // The file now says that 100 shards are at risk, which is what a later start would charge.
    ASSERT_TRUE(profile.save());
    block_saves();
    // The pool is emptied in memory even though the write fails. The file still has the old pool,
    // so the save stays pending until a retry gets through.
    EXPECT_FALSE(profile.secure_run());
    EXPECT_EQ(profile.run_at_risk, 0);
    EXPECT_TRUE(profile.save_pending());
    EXPECT_EQ(profile.notice(), WRITE_NOTICE);

    // The elapsed time adds up over calls: this half of the interval is too short, and the second
    // half completes it and writes.
    profile.retry_pending_save(Cosmetics::SAVE_RETRY_SECONDS / 2);
    unblock_saves();
    EXPECT_TRUE(profile.save_pending()) << "no retry before its time";
    profile.retry_pending_save(Cosmetics::SAVE_RETRY_SECONDS / 2);
    EXPECT_FALSE(profile.save_pending());

    const Cosmetics next_start = loaded();
    // Had the file kept its pool of 100, this start would have taken 35 and left 1065.
    EXPECT_EQ(next_start.wallet, 1100) << "secured shards are not charged at the next start";
    EXPECT_EQ(next_start.notice(), "");
}

TEST_F(ProfileStore, ASecureThatSavesLeavesNothingPending) {
    profile.award_run(50);
    EXPECT_TRUE(profile.secure_run());
    EXPECT_FALSE(profile.save_pending());
    EXPECT_EQ(loaded().run_at_risk, 0);
}

// == A corpus of profile files ==

namespace {
// The refused files hold 900 or 5, so a wallet of 27 shows that the sound copy was the one read.
constexpr const char* GOOD_27 = R"({"version":1,"wallet":27,"lifetime":27})";

std::string oversized_file() {
    std::string text = R"({"version":1,"wallet":900,"lifetime":900,"username":")";
    // The name alone is as long as the cap, so the text around it takes the file over. The result
    // is still well-formed JSON.
    text += std::string(Cosmetics::MAX_FILE_BYTES, 'x');
    return text + "\"}";
}
}  // namespace

TEST_F(ProfileStore, EachFileOfTheCorpusLoadsAsItShouldAndNoRefusedFileIsLost) {
    struct Case {
        const char* label;
        std::string main;  // "" for no file
        std::string backup;
        std::int64_t wallet;
        std::vector<std::string> refused;  // the copies that must be kept aside, byte for byte
    };
    const std::string version_2 = R"({"version":2,"wallet":900,"lifetime":900})";
    // The outcomes follow one order: a main file that fits is used, then a sound backup, then an
    // empty profile with 0 shards. A strict key that does not fit refuses the whole file, as the
    // wallet "900" does although its digits make sense. The model "kite" is lenient and costs only
    // the model. Keys missing from the older file take their defaults.
    const Case cases[] = {
        {"a sound file", GOOD_27, "", 27, {}},
        {"one byte over the cap", oversized_file(), "", 0, {oversized_file()}},
        {"a newer version", version_2, "", 0, {version_2}},
        {"a wrong kind", R"([{"version":1,"wallet":900}])", "", 0, {R"([{"version":1,"wallet":900}])"}},
        {"a wallet written as text",
         R"({"version":1,"wallet":"900","lifetime":900})",
         "",
         0,
         {R"({"version":1,"wallet":"900","lifetime":900})"}},
        {"not JSON, with a sound backup", "{ not a profile", GOOD_27, 27, {"{ not a profile"}},
        {"a newer version over a sound backup", version_2, GOOD_27, 27, {version_2}},
        {"both copies refused", version_2, "[]", 0, {version_2, "[]"}},
        {"only a refused backup", "", "[]", 0, {"[]"}},
        {"an older file: whole numbers as reals, no achievements, model or bank",
         R"({"version":1.0,"wallet":27.0,"lifetime":3})",
         "",
         27,
         {}},
        {"a best level below 0, with a sound backup", R"({"version":1,"wallet":5,"lifetime":5,"highest_level":-1})",
         GOOD_27, 27, {R"({"version":1,"wallet":5,"lifetime":5,"highest_level":-1})"}},
        {"a best level past any count, with a sound backup",
         R"({"version":1,"wallet":5,"lifetime":5,"highest_level":1e308})", GOOD_27, 27,
         {R"({"version":1,"wallet":5,"lifetime":5,"highest_level":1e308})"}},
        {"a best level as text, with a sound backup", R"({"version":1,"wallet":5,"lifetime":5,"highest_level":"x"})",
         GOOD_27, 27, {R"({"version":1,"wallet":5,"lifetime":5,"highest_level":"x"})"}},
        {"a lenient key that does not fit",
         R"({"version":1,"wallet":27,"lifetime":27,"model":"kite"})",
         "",
         27,
         {}},
    };
    for (const Case& c : cases) {
        // The folder starts empty for each case; otherwise copies kept from an earlier case would
        // be counted again below.
        fs::remove_all(scratch.path());
        fs::create_directories(scratch.path());
        if (!c.main.empty()) write_text(file(), c.main);
        if (!c.backup.empty()) write_text(file().string() + ".bak", c.backup);

        Cosmetics other = loaded();
        EXPECT_EQ(other.wallet, c.wallet) << c.label;
        EXPECT_EQ(other.model_id, "runner") << c.label;
        // In this table a sound backup is always paired with a refused main file, so having one
        // means that it was the copy loaded.
        const bool from_backup = c.backup == GOOD_27;
        // Only the beginning is compared, because the notice goes on to name the files that were
        // kept.
        EXPECT_EQ(other.notice().starts_with(BACKUP_NOTICE), from_backup)
            << c.label << ": " << other.notice();
        const std::vector<fs::path> aside = kept_aside(scratch.path());
        // The count must match exactly: a sound file must not be set aside, and two refused copies
        // need two names.
        ASSERT_EQ(aside.size(), c.refused.size()) << c.label;
        for (const fs::path& path : aside)
            EXPECT_NE(other.notice().find(path.filename().string()), std::string::npos)
                << c.label << ": the notice names " << path.filename() << ", not only " << other.notice();

        // Two saves would have replaced the file and then its ".bak": the refused bytes stay.
        other.award(1);
        other.award(1);
        // Reading the file again shows that both awards reached the disk, so a refusal does not
        // stop later saves.
        EXPECT_EQ(loaded().wallet, c.wallet + 2) << c.label;
        std::vector<std::string> kept_texts;
        // Read only now, after the two saves, since those are what could have overwritten the
        // refused bytes.
        for (const fs::path& path : aside) kept_texts.push_back(read_text(path));
        for (const std::string& text : c.refused)
            EXPECT_NE(std::find(kept_texts.begin(), kept_texts.end(), text), kept_texts.end())
                << c.label << ": a refused copy is kept whole";
    }
}

TEST_F(ProfileStore, RefusalsWithinOneSecondKeepEveryCopy) {
    for (const char* text : {R"({"version":2,"wallet":1})", R"({"version":3,"wallet":2})"}) {
        write_text(file(), text);
        // With the backup gone, each pass has just the newly written main file to judge.
        fs::remove(file().string() + ".bak");
        FileStore files;
        // Both passes give the same time stamp, so the second copy would take the name of the
        // first if the store did not look for a free one.
        ProfileFile::load(files, file().string(), "20261231-121500");
    }
    const std::vector<fs::path> aside = kept_aside(scratch.path());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0].filename(), "vesk-profile.json.refused-20261231-121500");
    // The first copy keeps its own bytes; the later one gets the name ending in "-2" instead of
    // replacing it.
    EXPECT_EQ(read_text(aside[0]), R"({"version":2,"wallet":1})");
    EXPECT_EQ(aside[1].filename(), "vesk-profile.json.refused-20261231-121500-2");
}

TEST_F(ProfileStore, AShortWriteNeverReplacesTheFileOrItsBackup) {
    // On /dev/full opening works and writing fails for lack of space. That is a later failure than
    // the one block_saves() causes, where the file cannot be opened at all.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full to fill the disk";
    profile.award(10);
    profile.award(20);  // the file holds 30, its ".bak" 10
    const std::string file_before = read_text(file());
    const std::string backup_before = read_text(file().string() + ".bak");
    // A save writes the new profile and the new backup each to a staging file of its own. Filling
    // one at a time shows that each is checked and has its own notice.
    const struct {
        const char* staging;
        const char* notice;
    } cases[] = {
        {".tmp", "Could not save cosmetic progress."},
        {".bak.tmp", "Could not back up cosmetic progress."},
    };
    for (const auto& c : cases) {
        // The link sits where the staging file will be opened, so the bytes go to the full device.
        fs::create_symlink("/dev/full", file().string() + c.staging);
        // The award returns 0 because credited shards are taken back when they cannot be saved.
        EXPECT_EQ(profile.award(5), 0) << c.staging;
        EXPECT_EQ(profile.notice(), c.notice) << c.staging;
        EXPECT_EQ(read_text(file()), file_before) << c.staging;
        EXPECT_EQ(read_text(file().string() + ".bak"), backup_before) << c.staging;
        // symlink_status looks at the link itself. A plain exists() would follow it to /dev/full,
        // which is there whether or not the staging name was cleaned up.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file().string() + c.staging))) << c.staging;
    }
    // 10 + 20: neither failed award of 5 left a trace in the file.
    EXPECT_EQ(loaded().wallet, 30);
}

TEST_F(ProfileStore, ABackupLeftMidRunIsChargedAndTheNoticeTellsBoth) {
    write_text(file(), "{ not a profile");
    // The backup was written with 100 shards still at risk, so loading it has to charge them like
    // a main file left in the same state: 35 lost, 1100 - 35 = 1065.
    write_text(file().string() + ".bak", R"({"version":1,"wallet":1100,"lifetime":1100,"run_at_risk":100})");
    const Cosmetics other = loaded();
    EXPECT_EQ(other.wallet, 1065);
    // One load has three things to tell, and all must fit into a single notice: the recovery comes
    // first, the name of the kept file follows, and the penalty ends it.
    EXPECT_TRUE(other.notice().starts_with(BACKUP_NOTICE)) << other.notice();
    EXPECT_NE(other.notice().find("kept as vesk-profile.json.refused-"), std::string::npos) << other.notice();
    EXPECT_TRUE(
        other.notice().ends_with("Early exit: lost 35 shards / kept 65. Cleared sectors stay banked."))
        << other.notice();
}
