// A refused record names the key that failed and why, for every kind of row.

#include "core/field_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {
struct Part {
    int hp = 0;
};

struct Sample {
    std::int64_t hull = 0;
    double speed = 0.0;
    bool armed = false;
    std::string mode;
    Vec2 pos;
    std::vector<int> offers;
    std::vector<std::string> names;
    std::vector<Part> parts;
};

constexpr std::array<std::string_view, 2> MODES = {"endless", "classic"};

bool not_bob(const Value& name) { return name.as_string() != "bob"; }

bool hull_below_speed(const Value& record, Refusal& refused) {
    if (record.get("hull")->as_float() <= record.get("speed")->as_float()) return true;
    refused = Refusal{"hull", "above speed"};
    return false;
}

const FieldTable<Part> PART_TABLE({{"hp", &Part::hp, {.min = 1}}});

const FieldTable<Sample, Part> SAMPLE_TABLE(
    {
        {"version", Fixed{1}, {.min = 1, .max = 1, .exact = true}},
        {"hull", &Sample::hull, {.min = 0, .max = 100, .integral = true}},
        {"speed", &Sample::speed, {.min = 0, .above_min = true, .exact = true}},
        {"armed", &Sample::armed},
        {"mode", &Sample::mode, {.choices = MODES}},
        {"pos", &Sample::pos, {.inside = Rect2{0, 0, 10, 10}}},
        {"offers", &Sample::offers, {.min = 0, .max = 5, .exact = true, .max_count = 3}},
        {"names", &Sample::names, {.rule = not_bob, .rule_fails = "taken", .distinct = true}, false},
        {"parts", &Sample::parts},
    },
    hull_below_speed);

Value sample() {
    Sample record;
    record.hull = 50;
    record.speed = 60.0;
    record.mode = "classic";
    record.pos = {5, 5};
    record.offers = {1, 2};
    record.names = {"ann"};
    record.parts = {Part{3}, Part{4}};
    return Value(SAMPLE_TABLE.to_dictionary(record));
}

Value with(Value record, std::string_view key, Value value) {
    record.set(std::string(key), std::move(value));
    return record;
}

Value without(Value record, std::string_view key) {
    record.erase(key);
    return record;
}

Value with_part(std::size_t index, Value part) {
    Value record = sample();
    Value::Array parts = *record.get("parts")->as_array();
    parts[index] = std::move(part);
    return with(record, "parts", Value(std::move(parts)));
}
}  // namespace

template <>
const FieldTable<Part>& table_for<Part>() {
    return PART_TABLE;
}

TEST(FieldTable, ASoundRecordPassesAndReadsBack) {
    std::string reason;
    EXPECT_TRUE(SAMPLE_TABLE.valid(sample(), reason)) << reason;
    Sample read;
    SAMPLE_TABLE.read(sample(), read);
    EXPECT_EQ(Value(SAMPLE_TABLE.to_dictionary(read)), sample());
}

TEST(FieldTable, ARefusedRecordNamesTheKeyAndTheReason) {
    const std::pair<Value, std::string_view> cases[] = {
        {Value(1), "not a record"},
        {without(sample(), "hull"), "hull: missing"},
        {with(sample(), "version", Value(2)), "version: above its limit"},
        {with(sample(), "version", Value(1.0)), "version: not a whole number"},
        {with(sample(), "hull", Value(101)), "hull: above its limit"},
        {with(sample(), "hull", Value(-1)), "hull: below its limit"},
        {with(sample(), "hull", Value(2.5)), "hull: not a whole number"},
        {with(sample(), "hull", Value("50")), "hull: not a number"},
        {with(sample(), "speed", Value(60)), "speed: not a real"},
        {with(sample(), "speed", Value(0.0)), "speed: below its limit"},
        {with(sample(), "armed", Value(1)), "armed: not true or false"},
        {with(sample(), "mode", Value("arcade")), "mode: not among its choices"},
        {with(sample(), "mode", Value(3)), "mode: not a text"},
        {with(sample(), "pos", Value(Vec2{20, 5})), "pos: outside its area"},
        {with(sample(), "pos", Value(5)), "pos: not a vector"},
        {with(sample(), "offers", Value(7)), "offers: not a list"},
        {with(sample(), "offers", Value(Value::Array{Value(1), Value(2), Value(3), Value(4)})),
         "offers: too many entries"},
        {with(sample(), "offers", Value(Value::Array{Value(1), Value(9)})), "offers[1]: above its limit"},
        {with(sample(), "names", Value(Value::Array{Value("bob")})), "names[0]: taken"},
        {with(sample(), "names", Value(Value::Array{Value("ann"), Value("ann")})), "names[1]: repeated"},
        {with_part(1, Value(Value::Dictionary{})), "parts[1].hp: missing"},
        {with_part(0, Value(Value::Dictionary{{"hp", Value(0)}})), "parts[0].hp: below its limit"},
        {with_part(0, Value(4)), "parts[0]: not a record"},
        {with(sample(), "hull", Value(70)), "hull: above speed"},
    };
    for (const auto& [input, expected] : cases) {
        std::string reason;
        EXPECT_FALSE(SAMPLE_TABLE.valid(input, reason)) << expected;
        EXPECT_EQ(reason, expected);
        EXPECT_FALSE(SAMPLE_TABLE.valid(input)) << expected;
    }
}

TEST(FieldTable, APlainWholeRuleIsNamedAsTheRecordsRule) {
    const FieldTable<Part> table({{"hp", &Part::hp}},
                                 [](const Value& record) { return record.get("hp")->as_int() != 13; });
    std::string reason;
    EXPECT_FALSE(table.valid(Value(Value::Dictionary{{"hp", Value(13)}}), reason));
    EXPECT_EQ(reason, "refused by the record's rule");
}
