/*
 * Checks which ship looks PublicShip accepts and what it hands back for those it refuses. The
 * helpers build a record of four texts and spoil it by one key too many or one too few. The test
 * sends a table of good values and a table of bad ones through valid, then checks that appearance
 * swaps a refused value for the default look and returns a good one unchanged.
 */
#include "progression/public_ship.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {
Value look(const char* tint, const char* model, const char* halo, const char* trail) {
    return Value(Value::Dictionary{
        {"tint", Value(tint)}, {"model", Value(model)}, {"halo", Value(halo)}, {"trail", Value(trail)}});
}

// Takes its argument by value, so the caller's record keeps its four keys and can be used again in
// later rows.
Value with_extra(Value value) {
    value.set("glow", Value("on"));
    return value;
}

// Rebuilds the record key by key without the trail. The value must hold a dictionary, because the
// result of as_dictionary is dereferenced unchecked.
Value without_trail(const Value& value) {
    Value::Dictionary kept;
    for (const auto& [key, held] : *value.as_dictionary())
        if (key != "trail") kept.set(key, held);
    return Value(std::move(kept));
}
}  // namespace

TEST(PublicShip, AcceptsExactlyTheFourKeysWithinTheirRules) {
    const Value good = look("FF9862", "lancer", "wings", "afterburn");
    const std::pair<const char*, Value> accepted[] = {
        {"upper-case tint and catalogue items", good},
        {"the default look", PublicShip::default_appearance()},
        {"no halo, no trail", look("60eadf", "orb", "none", "none")},
    };
    for (const auto& [label, value] : accepted) EXPECT_TRUE(PublicShip::valid(value)) << label;

    const std::pair<const char*, Value> refused[] = {
        {"a fifth key", with_extra(good)},
        {"a missing key", without_trail(good)},
        {"a tint with #", look("#ff9862", "lancer", "wings", "afterburn")},
        {"a tint of five digits", look("ff986", "lancer", "wings", "afterburn")},
        {"a model outside the six", look("ff9862", "saucer", "wings", "afterburn")},
        {"a halo that names a trail", look("ff9862", "lancer", "afterburn", "afterburn")},
        {"a trail that names a halo", look("ff9862", "lancer", "wings", "wings")},
        {"an unknown halo", look("ff9862", "lancer", "no_such_halo", "none")},
        {"a number where a text belongs", Value(Value::Dictionary{{"tint", Value(6)},
                                                                  {"model", Value("runner")},
                                                                  {"halo", Value("none")},
                                                                  {"trail", Value("none")}})},
        {"not a record", Value("runner")},
        {"nothing", Value()},
    };
    for (const auto& [label, value] : refused) {
        EXPECT_FALSE(PublicShip::valid(value)) << label;
        // One bad field costs the whole look: a good model next to a bad tint is not kept.
        EXPECT_EQ(PublicShip::appearance(value), PublicShip::default_appearance()) << label;
    }
    EXPECT_EQ(PublicShip::appearance(good), good) << "a valid look is kept as it is";
}
