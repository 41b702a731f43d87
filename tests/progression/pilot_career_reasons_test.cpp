// A refused career file names the key that failed and why.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"

namespace {
// A complete career that passes valid(), with the identity strings built from one repeated letter:
// a and b are lower-case hex digits, so 32 and 64 of them have the right form and length.
Value career() {
    return Value(Value::Dictionary{{"version", Value(1)},
                                   {"stats", Value(Value::Dictionary{{"xp", Value(10)},
                                                                     {"honor", Value(0)},
                                                                     {"npc_points", Value(0)},
                                                                     {"pvp_points", Value(0)},
                                                                     {"deaths", Value(0)}})},
                                   {"ledger", Value(Value::Dictionary{{"run/kill/1", Value(1)}})},
                                   {"pilot_id", Value(std::string(32, 'a'))},
                                   {"auth_key", Value(std::string(64, 'b'))},
                                   {"created_at", Value(1700000000)},
                                   {"sharing", Value(false)},
                                   {"last_rank", Value(3)},
                                   {"skills", PilotSkills::defaults()}});
}

Value with(Value record, std::string_view key, Value value) {
    record.set(std::string(key), std::move(value));
    return record;
}

// Can also add: a name that is not among the five stats, such as luck, becomes a sixth entry.
Value with_stat(std::string_view stat, Value value) {
    Value stats = *career().get("stats");
    stats.set(std::string(stat), std::move(value));
    return with(career(), "stats", stats);
}
}  // namespace

TEST(PilotCareerReasons, ARefusedCareerNamesItsKey) {
    std::string reason;
    // Shows that the base is accepted, so that a refusal below is due to the one change made.
    ASSERT_TRUE(PilotCareer::valid(career(), reason)) << reason;
    // A bad value is reported under its own path, but an extra stat is reported under stats alone.
    // The pilot_id case has the right length, so the upper-case letters are what it fails on.
    const std::pair<Value, std::string> cases[] = {
        {with(career(), "version", Value(2)), "version: above its limit"},
        {with_stat("xp", Value(-1)), "stats.xp: below its limit"},
        {with_stat("xp", Value(1.5)), "stats.xp: not a whole number"},
        {with_stat("luck", Value(0)), "stats: holds other entries"},
        {with(career(), "ledger", Value(Value::Dictionary{{std::string(101, 'k'), Value(1)}})),
         "ledger." + std::string(101, 'k') + ": too long a key"},
        {with(career(), "pilot_id", Value(std::string(32, 'A'))), "pilot_id: not 32 lower-case hex digits"},
        {with(career(), "created_at", Value("now")), "created_at: not a number"},
        {with(career(), "last_rank", Value(20)), "last_rank: above its limit"},
        {with(career(), "skills", Value(3)), "skills: not a skills record"},
    };
    for (const auto& [input, expected] : cases) {
        // Fresh for each case, so a reason left from the case before cannot match.
        std::string why;
        EXPECT_FALSE(PilotCareer::valid(input, why)) << expected;
        EXPECT_EQ(why, expected);
    }
}

// The reason goes to the log: a refused private key is named, never written out.
TEST(PilotCareerReasons, ARefusedKeyIsNamedButNeverQuoted) {
    // 64 characters, the right length, with a Z at the end, so the refusal is about a character.
    // The 63 letters in front give the last check a text to look for, which would be found even if
    // a quoted key lacked its final character.
    const std::string almost_a_key = std::string(63, 'c') + "Z";
    std::string reason;
    EXPECT_FALSE(PilotCareer::valid(with(career(), "auth_key", Value(almost_a_key)), reason));
    EXPECT_NE(reason.find("auth_key"), std::string::npos) << reason;
    EXPECT_EQ(reason.find(std::string(63, 'c')), std::string::npos) << reason;
}
