// A refused fleet file names the key that failed and why.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "enemies/crew.hpp"

namespace {
Value list(std::initializer_list<Value> items) { return Value::Array(items); }

Value fleet() {
    return Value::Dictionary{{"version", 1},
                             {"name", "Night Wing"},
                             {"owned", list({"vex", "nyx"})},
                             {"deployed", list({"nyx"})},
                             {"all_pve", false}};
}

// The record is taken by value, so each case changes its own copy and a fresh fleet() stays valid.
Value with(Value record, const char* key, Value value) {
    record.set(key, std::move(value));
    return record;
}
}  // namespace

TEST(CrewProfileReasons, ARefusedFleetNamesItsKey) {
    // Each case spoils one key of a valid fleet. The number in brackets counts from 0, so a bad
    // second pilot is owned[1]. A version of 1.0 is refused for its type, although its value is
    // whole. The three deployed pilots also repeat vex, yet the reason is the count, so the length
    // is checked before the entries.
    const std::pair<Value, std::string_view> cases[] = {
        {with(fleet(), "version", 2), "version: above its limit"},
        {with(fleet(), "version", 1.0), "version: not a whole number"},
        {with(fleet(), "name", std::string(25, 'a')), "name: not a cleaned name"},
        {with(fleet(), "owned", list({"vex", "ghost"})), "owned[1]: not a pilot"},
        {with(fleet(), "owned", list({"vex", "vex"})), "owned[1]: repeated"},
        {with(fleet(), "deployed", list({"vex", "nyx", "vex"})), "deployed: too many entries"},
        {with(fleet(), "deployed", list({"lumen"})), "deployed[0]: not owned"},
        {with(fleet(), "all_pve", 1), "all_pve: not true or false"},
    };
    for (const auto& [input, expected] : cases) {
        std::string reason;
        EXPECT_FALSE(Crew::valid_profile(input, reason)) << expected;
        // The whole text is compared, so rewording a reason breaks this test.
        EXPECT_EQ(reason, expected);
    }
}
