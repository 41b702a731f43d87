// A refused supplies file names the key that failed and why.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "progression/supplies.hpp"

namespace {
// A valid file built from a Supplies that was never set up, so no disk is involved. The mender is
// both owned and selected, which lets a case break that link just by shortening the owned list.
Value supplies_file() {
    Supplies supplies;
    supplies.stock["mcb25"] = 40;
    supplies.owned.push_back("pet_mender");
    supplies.selected["pet"] = "pet_mender";
    return supplies.profile_data();
}

Value with(Value record, std::string_view key, Value value) {
    record.set(std::string(key), std::move(value));
    return record;
}

// Changes one entry inside a section of an otherwise valid file. A nil value erases the entry,
// which is how the "missing" cases are made.
Value with_entry(std::string_view key, std::string_view entry, Value value) {
    // The section is copied out before the temporary file it belongs to is destroyed at the end of
    // the statement. The key must exist, since the result of get is dereferenced unchecked.
    Value inner = *supplies_file().get(key);
    if (value.is_nil())
        inner.erase(entry);
    else
        inner.set(std::string(entry), std::move(value));
    return with(supplies_file(), key, inner);
}
}  // namespace

TEST(SuppliesReasons, ARefusedFileNamesItsKey) {
    std::string reason;
    // The unchanged file has to pass, or the refusals below could not be put down to the changed
    // key.
    ASSERT_TRUE(Supplies::valid(supplies_file(), reason)) << reason;
    // The number 9007199254740992 is 2^53, the first whole count refused as a number. The list
    // holding "mcb25" also leaves out the selected mender, yet owned[1] is the reason given, so
    // the list is judged before the selection.
    const std::pair<Value, std::string> cases[] = {
        {with(supplies_file(), "version", Value(2)), "version: above its limit"},
        {with_entry("stock", "pld8", Value()), "stock.pld8: missing"},
        {with_entry("stock", "mcb25", Value("007")), "stock.mcb25: not a whole number text"},
        {with_entry("stock", "mcb25", Value(-1)), "stock.mcb25: below its limit"},
        {with_entry("stock", "mcb25", Value(1.5)), "stock.mcb25: not a whole number"},
        {with_entry("stock", "mcb25", Value(9007199254740992.0)), "stock.mcb25: above its limit"},
        {with_entry("boosters", "xp_b01", Value(-0.5)), "boosters.xp_b01: below its limit"},
        {with_entry("boosters", "hp_b01", Value("600")), "boosters.hp_b01: not a number"},
        {with_entry("selected", "ammo", Value("pld8")), "selected.ammo: not of its category"},
        {with_entry("selected", "rocket", Value()), "selected.rocket: missing"},
        {with(supplies_file(), "owned", Value(Value::Array{Value("pet_none"), Value("mcb25")})),
         "owned[1]: not a pet"},
        {with(supplies_file(), "owned", Value(Value::Array{Value("pet_none")})), "selected.pet: not owned"},
    };
    for (const auto& [input, expected] : cases) {
        std::string why;
        EXPECT_FALSE(Supplies::valid(input, why)) << expected;
        EXPECT_EQ(why, expected);
    }
}
