/*
 * Checks the two validators that decide whether a leaderboard reply may be used: `valid_row`
 * judges one pilot's row and `valid` the whole reply. Both tests start from data that passes and
 * change one thing at a time, so a refusal can be traced to that change. The helpers take their
 * row by value, which keeps each case independent of the others. The whole-reply check is the
 * stricter one, as it also judges a row's ship appearance.
 */
#include "online/leaderboard_reply.hpp"

#include <gtest/gtest.h>

#include "progression/public_ship.hpp"

namespace {
// Holds just fields that the row needs or that are tested at their limit: `rank_index` 19 passes
// here while 20 is refused below. Optional fields such as `pilot_points`, `crew_tag` and
// `gate_mask` are left out, so this row also shows that a row passes without them.
Value good_row() {
    return Value::Dictionary{
        {"name", Value("Pilot")},        {"pilot_id", Value(std::string(32, 'a'))},
        {"pilot_level", Value(3)},       {"honor", Value(120.0)},
        {"position", Value(1)},          {"rank_index", Value(19)},
        {"rank_points", Value(1234.56)},
    };
}

Value with(Value row, const std::string& key, Value value) {
    row.set(key, std::move(value));
    return row;
}

// The row must be a dictionary, as the pointer from `as_dictionary` is used unchecked.
Value without(Value row, const std::string& key) {
    row.as_dictionary()->erase(key);
    return row;
}

// The two bytes are one character in UTF-8. A name of 24 of them is 48 bytes long and still
// passes, which shows that the limit of 24 counts characters and not bytes.
std::string two_byte_name(int characters) {
    std::string name;
    for (int i = 0; i < characters; ++i) name += "\xc3\xa9";
    return name;
}

// The other three counts stay at 0, so `alpha` alone decides the result.
Value wins(Value alpha) {
    return Value::Dictionary{
        {"alpha", std::move(alpha)}, {"beta", Value(0)}, {"gamma", Value(0)}, {"delta", Value(0)}};
}
}  // namespace

// Many cases come in pairs on either side of a limit: 24 and 25 characters, 50 and 51 pilot
// points, 1,000,000 and 1,000,001 gate wins. Null is not treated alike everywhere: `pilot_points`
// and `gate_completions` may be null, while `crew_tag` and `gate_mask` may be left out but not
// sent as null. An empty crew tag passes.
TEST(LeaderboardReply, RowsPassOnlyByEveryRule) {
    const struct {
        const char* label;
        Value row;
        bool accepted;
    } cases[] = {
        {"the plain row", good_row(), true},
        {"not a record", Value(Value::Array{}), false},
        {"a name of 24 characters", with(good_row(), "name", Value(std::string(24, 'n'))), true},
        {"a name of 25 characters", with(good_row(), "name", Value(std::string(25, 'n'))), false},
        {"24 characters of two bytes", with(good_row(), "name", Value(two_byte_name(24))), true},
        {"25 characters of two bytes", with(good_row(), "name", Value(two_byte_name(25))), false},
        {"an upper-case id", with(good_row(), "pilot_id", Value(std::string(32, 'A'))), false},
        {"a short id", with(good_row(), "pilot_id", Value(std::string(31, 'a'))), false},
        {"level 0", with(good_row(), "pilot_level", Value(0)), false},
        {"honour with a fraction", with(good_row(), "honor", Value(1.5)), false},
        {"honour past the limit", with(good_row(), "honor", Value(1'000'000'000'001.0)), false},
        {"no position", without(good_row(), "position"), false},
        {"rank 20", with(good_row(), "rank_index", Value(20)), false},
        {"negative rank points", with(good_row(), "rank_points", Value(-0.5)), false},
        {"rank points as text", with(good_row(), "rank_points", Value("1")), false},
        {"50 pilot points", with(good_row(), "pilot_points", Value(50)), true},
        {"51 pilot points", with(good_row(), "pilot_points", Value(51)), false},
        {"pilot points null", with(good_row(), "pilot_points", Value()), true},
        {"gate wins", with(good_row(), "gate_completions", wins(Value(1'000'000))), true},
        {"too many gate wins", with(good_row(), "gate_completions", wins(Value(1'000'001))), false},
        {"gate wins null", with(good_row(), "gate_completions", Value()), true},
        {"a crew tag", with(good_row(), "crew_tag", Value("AB12")), true},
        {"an empty crew tag", with(good_row(), "crew_tag", Value("")), true},
        {"a lower-case crew tag", with(good_row(), "crew_tag", Value("ab")), false},
        {"a crew tag null", with(good_row(), "crew_tag", Value()), false},
        {"mask 15", with(good_row(), "gate_mask", Value(15)), true},
        {"mask 8", with(good_row(), "gate_mask", Value(8)), false},
        {"mask null", with(good_row(), "gate_mask", Value()), false},
        {"an appearance is not judged here", with(good_row(), "appearance", Value("odd")), true},
    };
    // The loop uses EXPECT, so one wrong case does not hide the ones after it; the label tells
    // which case failed.
    for (const auto& item : cases)
        EXPECT_EQ(LeaderboardReply::valid_row(item.row), item.accepted) << item.label;
}

// One bad row refuses the reply even when the row beside it is good. The `own` row may be missing
// or null, but if it is there it must pass the same rules as the others.
TEST(LeaderboardReply, RepliesAreTakenWholeOrNotAtAll) {
    // The total is a separate value and need not match the rows sent: the own-row cases pass with
    // no rows and the default total of 1.
    const auto reply = [](Value::Array rows, Value total = Value(1)) {
        return Value(Value::Dictionary{{"rows", Value(std::move(rows))}, {"total", std::move(total)}});
    };
    const auto extra = [](Value base, const std::string& key, Value value) {
        base.set(key, std::move(value));
        return base;
    };
    // Nine good rows with a matching total of 9, so their number is the one thing left to refuse.
    const Value::Array nine(9, good_row());
    const struct {
        const char* label;
        Value reply;
        bool accepted;
    } cases[] = {
        {"one row", reply({good_row()}), true},
        {"no rows", reply({}, Value(0)), true},
        {"nine rows", reply(nine, Value(9)), false},
        {"one bad row", reply({good_row(), with(good_row(), "rank_index", Value(20))}), false},
        {"a row with an unknown ship", reply({with(good_row(), "appearance", Value("odd"))}), false},
        {"a row with a known ship", reply({with(good_row(), "appearance", PublicShip::default_appearance())}),
         true},
        {"a total with a fraction", reply({good_row()}, Value(1.5)), false},
        {"no total", Value(Value::Dictionary{{"rows", Value(Value::Array{})}}), false},
        {"an own row", extra(reply({}), "own", good_row()), true},
        {"an own row null", extra(reply({}), "own", Value()), true},
        {"a bad own row", extra(reply({}), "own", without(good_row(), "name")), false},
        {"a bad profile", extra(reply({}), "profile", Value(3)), false},
        {"not a record", Value(Value::Array{}), false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(LeaderboardReply::valid(item.reply), item.accepted) << item.label;
}
