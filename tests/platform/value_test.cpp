/*
 * Pins down how Value behaves as a holder of one kind at a time: accessors never fail loudly but
 * return a fallback or a null pointer, dictionaries keep their insertion order, and copies share
 * nothing. Other code can lean on these rules, for instance when comparing a decoded value with
 * the one that was encoded.
 */
#include "platform/value.hpp"

#include <gtest/gtest.h>

TEST(Value, WholeNumbersAndRealsAreDifferentKinds) {
    EXPECT_NE(Value(2), Value(2.0));
    EXPECT_EQ(Value(2).kind(), Value::Kind::Int);
    EXPECT_EQ(Value(2.0).kind(), Value::Kind::Float);
    EXPECT_EQ(Value(2).as_float(), 2.0);   // a whole number reads as a real
    EXPECT_EQ(Value(2.5).as_int(-1), -1);  // a real never reads as a whole number
    EXPECT_EQ(Value("2").as_int(-1), -1);
    EXPECT_EQ(Value(std::int64_t{-5}).as_int(), -5);
}

TEST(Value, AccessorsGiveTheFallbackForOtherKinds) {
    const Value text("pilot");
    EXPECT_EQ(text.as_string(), "pilot");
    EXPECT_EQ(Value(7).as_string("none"), "none");
    EXPECT_TRUE(Value(true).as_bool());
    // Asking with both fallbacks shows that the number 1 is not read as true: each call just
    // returns what it was given.
    EXPECT_TRUE(Value(1).as_bool(true) && !Value(1).as_bool(false));
    EXPECT_EQ(Value(Vec2{3, 4}).as_vec2(), (Vec2{3, 4}));
    EXPECT_EQ(Value(3).as_vec2(Vec2{-1, -1}), (Vec2{-1, -1}));
    EXPECT_EQ(Value(Rect2{1, 2, 3, 4}).as_rect2(), (Rect2{1, 2, 3, 4}));
    EXPECT_EQ(text.as_array(), nullptr);
    EXPECT_EQ(text.as_dictionary(), nullptr);
    EXPECT_EQ(text.get("key"), nullptr);
    Value number(4);
    // Setting a key on something that is not a dictionary reports false and leaves the value
    // alone, rather than turning it into a dictionary.
    EXPECT_FALSE(number.set("key", 1));
    EXPECT_EQ(number, Value(4));
}

TEST(Value, DictionaryKeepsInsertionOrderAndSetReplacesInPlace) {
    Value record = Value::Dictionary{{"room", 3}, {"hull", 67.0}, {"weapon", "rail"}};
    // Replacing "hull" keeps it in second place, while the new key "ability" goes to the end.
    EXPECT_TRUE(record.set("hull", 50.0));
    EXPECT_TRUE(record.set("ability", "mines"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : *record.as_dictionary()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"room", "hull", "weapon", "ability"}));
    EXPECT_EQ(record.get("hull")->as_float(), 50.0);
    EXPECT_EQ(record.size(), 4u);

    EXPECT_TRUE(record.erase("room"));
    // The result tells whether the key was there, so a second erase is harmless and returns false.
    EXPECT_FALSE(record.erase("room"));
    EXPECT_EQ(record.get("room"), nullptr);
    EXPECT_EQ(record.size(), 3u);
}

TEST(Value, DictionaryEqualityRespectsOrder) {
    const Value ab = Value::Dictionary{{"a", 1}, {"b", 2}};
    // Order is part of a dictionary's value, so the same pairs in another order compare unequal.
    const Value ba = Value::Dictionary{{"b", 2}, {"a", 1}};
    EXPECT_EQ(ab, (Value::Dictionary{{"a", 1}, {"b", 2}}));
    EXPECT_NE(ab, ba);
    // A repeated key in a list keeps its first place and its last value, like repeated sets.
    EXPECT_EQ(Value(Value::Dictionary{{"a", 0}, {"b", 2}, {"a", 1}}), ab);
}

TEST(Value, FromUniqueEntriesRefusesARepeatedKey) {
    // Small and large dictionaries are checked in different ways; both must find the repeat.
    for (const int size : {3, 40}) {
        std::vector<Value::Dictionary::Entry> entries;
        for (int i = 0; i < size; ++i) entries.emplace_back("key" + std::to_string(i), i);
        const auto unique = Value::Dictionary::from_unique_entries(entries);
        ASSERT_TRUE(unique.has_value()) << size;
        EXPECT_EQ(unique->size(), static_cast<std::size_t>(size));
        // Repeats a key from the middle, key1 of 3 or key20 of 40, and appends it at the end. The
        // two copies are never neighbours, so comparing adjacent entries would not find them.
        entries.emplace_back("key" + std::to_string(size / 2), 0);
        EXPECT_FALSE(Value::Dictionary::from_unique_entries(entries).has_value()) << size;
    }
}

TEST(Value, CopiesAreDeep) {
    Value original = Value::Dictionary{{"enemies", Value::Array{Value::Dictionary{{"hull", 1900.0}}}}};
    // The change is made two containers down, inside an array of the copy, where a shallow copy
    // would also alter the original.
    Value copy = original;
    (*copy.get("enemies")->as_array())[0].set("hull", 5.0);
    EXPECT_EQ((*original.get("enemies")->as_array())[0].get("hull")->as_float(), 1900.0);
    EXPECT_NE(original, copy);
}
