// The profile file: the keys that refuse a file name themselves, and a lenient key that does
// not fit is dropped alone.

#include "progression/profile_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {
// Run keys are 16 characters long; the other keys that the cases below build to that length follow
// the same form.
constexpr std::string_view RUN_KEY = "0011223344556677";

// Only the kills vary. run_counters(1) equals the {1, 1, 0, 1} entry that profile_file() writes,
// so storing it again under RUN_KEY changes nothing.
Value run_counters(std::int64_t kills) {
    return Value(Value::Dictionary{
        {"kills", Value(kills)}, {"sectors", Value(1)}, {"bosses", Value(0)}, {"banks", Value(1)}});
}

// What the profile held before the read, away from the defaults so that a key that keeps the
// current value and one that falls back to its default tell apart.
ProfileFields current() {
    ProfileFields fields = Cosmetics{};
    fields.model_id = "warden";
    fields.duel_at_risk = 9;
    fields.run_at_risk = 8;
    fields.highest_clear = 4;
    fields.highest_level = 5;
    fields.owned = {"bulwark"};
    fields.achievement_runs = {{std::string(16, 'f'), {2, 2, 2, 2}}};
    return fields;
}

// A file with every key away from its default.
Value profile_file() {
    ProfileFields fields = current();
    fields.wallet = 500;
    fields.lifetime = 600;
    fields.bank_state = {std::string(32, 'a'), 3, 100, 5};
    fields.highest_clear = 7;
    fields.highest_level = 9;
    fields.username = "Kestrel";
    fields.model_id = "orb";
    fields.achievements = {120, 8, 2, 3};
    fields.achievement_runs = {{std::string(RUN_KEY), {1, 1, 0, 1}}};
    // Both equipped items below must be in this list, since an item that is not owned does not
    // stay equipped when the file is read.
    fields.owned = {"violet_rounds", "mint"};
    fields.equipped["bullet"] = "violet_rounds";
    fields.equipped["palette"] = "mint";
    fields.duel_at_risk = 4;
    fields.run_at_risk = 6;
    return ProfileFile::record(fields);
}

// Changes one key of an otherwise sound file, so that whatever the read does differently is due to
// that key.
Value with(std::string_view key, Value value) {
    Value file = profile_file();
    file.set(std::string(key), std::move(value));
    return file;
}

// A nil value removes the entry instead of storing it, which is how a case asks for a bank record
// with a key missing.
Value with_bank(std::string_view key, Value value) {
    // The file is a temporary that ends with this statement, so the bank is taken as a Value and
    // not kept as a pointer into it.
    Value bank = *profile_file().get("bank_state");
    if (value.is_nil())
        bank.erase(key);
    else
        bank.set(std::string(key), std::move(value));
    return with("bank_state", bank);
}
}  // namespace

TEST(ProfileFileKeys, ASoundFileReadsBackAsWritten) {
    std::string reason;
    ASSERT_TRUE(ProfileFile::valid(profile_file(), reason)) << reason;
    // The file and current() hold different values, so a key that the read passed over would show
    // up here with its current value.
    EXPECT_EQ(ProfileFile::record(ProfileFile::fields_from(profile_file(), current())), profile_file());
}

TEST(ProfileFileKeys, ARefusedFileNamesItsKey) {
    Value no_wallet = profile_file();
    no_wallet.erase("wallet");
    // The message is the key, then the reason, with a dotted path inside the bank record. The
    // value 1e308 is whole but beyond a 64-bit integer, so the limit has to be tested on the real
    // number before it is converted.
    const std::pair<Value, std::string> cases[] = {
        {with("version", Value(2)), "version: above its limit"},
        {no_wallet, "wallet: missing"},
        {with("wallet", Value(-1)), "wallet: below its limit"},
        {with("lifetime", Value(5.5)), "lifetime: not a whole number"},
        {with("bank_state", Value(3)), "bank_state: not a record"},
        {with_bank("debt", Value()), "bank_state.debt: missing"},
        {with_bank("extra", Value(1)), "bank_state: holds other entries"},
        {with_bank("account_id", Value(std::string(32, 'A'))),
         "bank_state.account_id: not 32 lower-case hex digits"},
        {with_bank("total", Value(-2e15)), "bank_state.total: below its limit"},
        {with_bank("debt", Value(2e12)), "bank_state.debt: above its limit"},
        {with("highest_level", Value(-1)), "highest_level: below its limit"},
        {with("highest_level", Value(1e308)), "highest_level: above its limit"},
        {with("highest_level", Value("x")), "highest_level: not a number"},
        {with("highest_clear", Value(2.5)), "highest_clear: not a whole number"},
    };
    for (const auto& [input, expected] : cases) {
        // A new string for each case, so a message from the case before cannot satisfy the
        // comparison.
        std::string why;
        EXPECT_FALSE(ProfileFile::valid(input, why)) << expected;
        EXPECT_EQ(why, expected);
    }
    std::string reason;
    // The bank record is all or nothing: empty is accepted, while one that lacks only its debt is
    // refused above.
    EXPECT_TRUE(ProfileFile::valid(with("bank_state", Value(Value::Dictionary{})), reason))
        << "an account never linked";
    EXPECT_TRUE(ProfileFile::valid(with("model", Value(5)), reason)) << "a lenient key refuses nothing";
}

TEST(ProfileFileKeys, ALenientKeyThatDoesNotFitIsDroppedAlone) {
    Value::Dictionary crowded;
    // The <= makes one entry more than the ledger may hold. Padding gives 16-character keys, such
    // as fourteen zeros and 07, as long as i stays below 100, so only the count is at fault.
    for (int i = 0; i <= static_cast<int>(Cosmetics::RUN_LEDGER_LIMIT); ++i)
        crowded.set(std::string(14, '0') + (i < 10 ? "0" : "") + std::to_string(i), run_counters(1));
    struct Case {
        const char* key;
        Value stored;
        std::function<void(ProfileFields&)> expected;  // what the one key leaves
    };
    // A model that does not fit becomes the default "runner" and not the "warden" of current(). In
    // a list or ledger just the bad entries go: the owned case loses the unknown name, the number
    // and the repeat, which leaves what the sound file has, so its edit is empty. Too many runs,
    // however, drop the whole ledger.
    const Case cases[] = {
        {"model", Value(5), [](ProfileFields& f) { f.model_id = "runner"; }},
        {"model", Value("nope"), [](ProfileFields& f) { f.model_id = "runner"; }},
        {"duel_at_risk", Value(1.5), [](ProfileFields& f) { f.duel_at_risk = 0; }},
        {"run_at_risk", Value(-3), [](ProfileFields& f) { f.run_at_risk = 0; }},
        {"owned",
         Value(Value::Array{Value("violet_rounds"), Value("nope"), Value(3), Value("violet_rounds"),
                            Value("mint")}),
         [](ProfileFields&) {}},
        {"owned", Value("mint"),
         [](ProfileFields& f) {
             // Text in place of a list leaves nothing owned, so the two equipped items go too and
             // the slots fall back to those of current().
             f.owned.clear();
             f.equipped = current().equipped;
         }},
        {"achievement_runs",
         Value(
             Value::Dictionary{{std::string(RUN_KEY), run_counters(1)}, {"not-a-run-key", run_counters(2)}}),
         [](ProfileFields&) {}},
        {"achievement_runs",
         Value(
             Value::Dictionary{{std::string(RUN_KEY), run_counters(1)},
                               {std::string(15, '1') + "2", Value(Value::Dictionary{{"kills", Value(1)}})}}),
         [](ProfileFields&) {}},
        {"achievement_runs", Value(crowded), [](ProfileFields& f) { f.achievement_runs.clear(); }},
    };
    for (const Case& c : cases) {
        // The expectation starts from what the sound file reads as, so the comparison also proves
        // that the neighbouring keys survived.
        ProfileFields expected = ProfileFile::fields_from(profile_file(), current());
        c.expected(expected);
        const ProfileFields read = ProfileFile::fields_from(with(c.key, c.stored), current());
        EXPECT_EQ(ProfileFile::record(read), ProfileFile::record(expected)) << c.key;
    }
}
