/*
 * Holds the strict and the loose reading of JSON, the writer and the typed getters to their rules.
 * Parse and write both give an optional result, and the forms that take an error text fill it with
 * a reason, which the tests match whole or in part. Values travel both ways, with whole numbers
 * and reals kept apart throughout. The loose reading takes integers past int64 as reals but still
 * refuses a repeated key.
 */
#include "platform/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each text breaks the grammar in its own way, such as a trailing comma, a cut word, a missing
// colon, single quotes or a second token after the value. The last holds the byte 0xFF, which
// occurs in no UTF-8 text.
TEST(Json, ParseRefusesAnythingButOneJsonText) {
    const char* cases[] = {"",          " ",   "{",      "[1,]",    "nul", "{\"a\":1} x",
                           "{\"a\" 1}", "NaN", "'text'", "\"\xff\""};
    for (const char* text : cases) EXPECT_FALSE(Json::parse(text).has_value()) << text;
    // Blanks around a value are allowed, so the space in a refused text is not what refuses it.
    EXPECT_TRUE(Json::parse(" {\"a\": [1, 2.5, null]} ").has_value());
}

// Depth and length are bounded before the parser builds anything: a document 64k levels deep
// would exhaust the stack of every recursive walk over it.
TEST(Json, ParseBoundsNestingAndLengthBeforeBuildingTheDocument) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // One array holding one string, so the real depth is 1 although a hundred brackets stand
    // inside. The escaped quote does not end the string, and the brace after it is still text.
    const std::string deep_brackets_in_a_string = "[\"" + std::string(100, '[') + "\\\"{\"]";
    // The text for the length case is MAX_TEXT_BYTES letters plus two quotes, two bytes past the
    // cap. The depth cases sit on both sides of the limit: MAX_DEPTH levels are taken and one more
    // is refused.
    const struct {
        const char* label;
        std::string text;
        const char* error;  // empty when the text is taken
    } cases[] = {
        {"nested to the limit", nested(Json::MAX_DEPTH), ""},
        {"one level past the limit", nested(Json::MAX_DEPTH + 1), "nest deeper than 64"},
        {"64k levels", nested(65536), "nest deeper than 64"},
        {"64k objects", std::string(65536, '{'), "nest deeper than 64"},
        {"brackets and an escaped quote inside a string", deep_brackets_in_a_string, ""},
        {"longer than the cap", "\"" + std::string(Json::MAX_TEXT_BYTES, 'a') + "\"", "longer than"},
        {"no JSON", "[1,]", "not one JSON value"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto document = Json::parse(c.text, error);
        EXPECT_EQ(document.has_value(), *c.error == 0) << c.label;
        // Only a part of the message is looked for, so the words around it may change.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.label << ": " << error;
    }
}

TEST(Json, KeepsKeyOrderAndTellsWholeNumbersFromReals) {
    // The keys are not in alphabetical order, so a store that sorted them would show in the text
    // written back.
    const std::string text = R"({"zeta":1,"alpha":2.0,"mid":[3,-4.5],"neg":-7})";
    std::string error;
    const auto value = Json::parse(text, error);
    ASSERT_TRUE(value.has_value()) << error;
    EXPECT_EQ(Json::write(*value, error), text);
    EXPECT_EQ(*value,
              (Value::Dictionary{{"zeta", 1}, {"alpha", 2.0}, {"mid", Value::Array{3, -4.5}}, {"neg", -7}}));
    EXPECT_TRUE(value->get("zeta")->is_int());
    EXPECT_TRUE(value->get("alpha")->is_float());
}

TEST(Json, AKeyRepeatedInOneObjectRefusesTheText) {
    const char* repeated[] = {
        R"({"a":1,"b":2,"a":3})",
        R"({"a":1,"a":1})",
        R"({"outer":{"x":[{"k":1,"k":2}]}})",
        R"([{"a":{}, "a":[]}])",
        R"({"ab":1,"a\u0062":2})",  // one key, written two ways
    };
    for (const char* text : repeated) {
        std::string error;
        EXPECT_FALSE(Json::parse(text, error)) << text;
        EXPECT_EQ(error, "an object repeats a key") << text;
        EXPECT_FALSE(Json::parse_loosely(text)) << text;
    }
    // The same key in different objects is no repeat.
    EXPECT_TRUE(Json::parse(R"({"a":{"a":1},"b":[{"a":2},{"a":3}]})"));
}

TEST(Json, ValueRoundTripsThroughJson) {
    const Value value = Value::Dictionary{{"name", "Vesk ✓"},
                                          {"level", 12},
                                          {"volume", 0.21},
                                          {"whole real", 3.0},
                                          {"on", true},
                                          {"nothing", Value()},
                                          {"list", Value::Array{1, "two", Value::Dictionary{}}},
                                          {"big", std::numeric_limits<std::int64_t>::min()}};
    std::string error;
    const auto text = Json::write(value, error);
    ASSERT_TRUE(text.has_value()) << error;
    EXPECT_EQ(Json::parse(*text, error), value) << error;
    // The text itself has to say 3.0, because a bare 3 would be read back as a whole number.
    EXPECT_NE(text->find("\"whole real\":3.0"), std::string::npos);
}

TEST(Json, WriteRefusesKindsJsonCannotHold) {
    // The infinity sits two levels down, in an array inside a dictionary, so the writer has to
    // check nested values as well as the outermost one.
    const std::pair<const char*, Value> cases[] = {
        {"Vec2", Vec2{1, 2}},
        {"Rect2", Rect2{1, 2, 3, 4}},
        {"bytes", Value::Bytes{1}},
        {"NaN", std::nan("")},
        {"infinity inside a dictionary", Value::Dictionary{{"x", Value::Array{INFINITY}}}},
    };
    for (const auto& [label, value] : cases) {
        std::string error;
        EXPECT_FALSE(Json::write(value, error).has_value()) << label;
        EXPECT_FALSE(error.empty()) << label;
    }
}

TEST(Json, WritesTextThatIsNotUtf8AsTheReplacementCharacter) {
    std::string error;
    // Unlike the kinds refused above, a bad byte does not stop the writing: 0xFF is lost and EF BF
    // BD, the UTF-8 form of U+FFFD, takes its place.
    EXPECT_EQ(Json::write(Value("a\xff"), error), "\"a\xEF\xBF\xBD\"");
}

// Past int64 only the loose reading takes a whole number, as the nearest real; beyond 64 bits
// the parser itself reads a real.
TEST(Json, WholeNumbersPastInt64RefuseTheTextUnlessReadLoosely) {
    std::string error;
    EXPECT_FALSE(Json::parse("[18446744073709551615]", error).has_value());
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(Json::parse_loosely("[18446744073709551615]"), Value(Value::Array{18446744073709551615.0}));
    // Both ends of int64 must stay exact whole numbers. A detour through a double would round
    // 9223372036854775807 up to 2^63.
    EXPECT_EQ(Json::parse("9223372036854775807"), Value(INT64_MAX));
    EXPECT_EQ(Json::parse("-9223372036854775808"), Value(INT64_MIN));
    EXPECT_EQ(Json::parse("18446744073709551616"), Value(18446744073709551616.0));
    EXPECT_EQ(Json::parse_loosely("9223372036854775807"), Value(INT64_MAX));
}

TEST(Json, TypedGettersFallBackOnAnythingElse) {
    // The strict reading would refuse this text for its huge number and leave no value to
    // dereference.
    const auto object =
        *Json::parse_loosely(R"({"i":3,"f":2.5,"s":"rail","b":true,"huge":18446744073709551615})");
    EXPECT_EQ(Json::get_int(object, "i", -1), 3);
    EXPECT_EQ(Json::get_int(object, "f", -1), -1);
    EXPECT_EQ(Json::get_int(object, "s", -1), -1);
    // The loose reading stored this number as a real, so the integer getter treats it like 2.5 and
    // falls back.
    EXPECT_EQ(Json::get_int(object, "huge", -1), -1);
    EXPECT_EQ(Json::get_int(object, "missing", -1), -1);
    EXPECT_EQ(Json::get_float(object, "f", -1), 2.5);
    // A whole number widens to a real on request. Nothing converts the other way, and a bool does
    // not count as a number.
    EXPECT_EQ(Json::get_float(object, "i", -1), 3.0);
    EXPECT_EQ(Json::get_float(object, "huge", -1), 18446744073709551615.0);
    EXPECT_EQ(Json::get_float(object, "b", -1), -1);
    EXPECT_EQ(Json::get_string(object, "s", "x"), "rail");
    EXPECT_EQ(Json::get_string(object, "i", "x"), "x");
    EXPECT_TRUE(Json::get_bool(object, "b", false));
    EXPECT_FALSE(Json::get_bool(object, "i", false));
    EXPECT_EQ(Json::get_int(*Json::parse("[3]"), "i", -1), -1);  // not an object
}
