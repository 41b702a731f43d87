// A refused hangar file names the key that failed and why.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "progression/hangar.hpp"

namespace {
// Starts from a default Hangar and adds an owned laser piece, which is also equipped, and one
// ledger entry, so that the record passes valid_profile and a case can break one key of it.
Value hangar_file() {
    Hangar hangar;
    hangar.owned = {"phoenix", "laser_focus"};
    hangar.equipped["laser"] = "laser_focus";
    hangar.ledger = {{"run/kill/1", 1}};
    return hangar.profile_data();
}

Value with(Value record, std::string_view key, Value value) {
    record.set(std::string(key), std::move(value));
    return record;
}

Value with_entry(std::string_view key, std::string_view entry, Value value) {
    Value inner = *hangar_file().get(key);
    // Nil stands for taking the entry out, which is how a case asks for a missing key; other
    // values replace the entry.
    if (value.is_nil())
        inner.erase(entry);
    else
        inner.set(std::string(entry), std::move(value));
    return with(hangar_file(), key, inner);
}
}  // namespace

TEST(HangarReasons, ARefusedFileNamesItsKey) {
    std::string reason;
    // The unbroken record must pass first, or a refusal below could come from the base instead of
    // the change.
    ASSERT_TRUE(Hangar::valid_profile(hangar_file(), reason)) << reason;
    // A reason is the path to the value, a colon and the rule it broke. The index counts from
    // zero, so "kite" is owned[1]. gen_stock fails the cpu slot itself, while cpu_repair fits the
    // slot and fails because it is not in owned.
    const std::pair<Value, std::string> cases[] = {
        {with(hangar_file(), "version", Value(2)), "version: above its limit"},
        {with(hangar_file(), "owned", Value(Value::Array{Value("phoenix"), Value("kite")})),
         "owned[1]: not a ship or a piece"},
        {with(hangar_file(), "ship", Value("laser_stock")), "ship: not a ship"},
        {with(hangar_file(), "ship", Value("goliath")), "ship: not owned"},
        {with_entry("equipped", "cpu", Value("gen_stock")), "equipped.cpu: not a piece of its slot"},
        {with_entry("equipped", "drones", Value()), "equipped.drones: missing"},
        {with_entry("equipped", "cpu", Value("cpu_repair")), "equipped.cpu: not owned"},
        {with_entry("counters", "gates", Value()), "counters.gates: missing"},
        {with_entry("counters", "kills", Value(1.5)), "counters.kills: not a whole number"},
        {with_entry("counters", "coop_kills", Value(100'000'001)), "counters.coop_kills: above its limit"},
        {with_entry("claimed", "hunter", Value(-1)), "claimed.hunter: below its limit"},
        {with(hangar_file(), "ledger", Value(Value::Dictionary{{std::string(91, 'k'), Value(1)}})),
         "ledger." + std::string(91, 'k') + ": too long a key"},
    };
    for (const auto& [input, expected] : cases) {
        std::string why;
        EXPECT_FALSE(Hangar::valid_profile(input, why)) << expected;
        EXPECT_EQ(why, expected);
    }
}
