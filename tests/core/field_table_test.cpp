// A refused record names the key that failed and why, for every kind of row.

#include "platform/field_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {
// Checks tables that tie a record's keys to struct members with their limits, and that can
// validate a value, read it into the struct and write it back. `SAMPLE_TABLE` holds the strict
// kinds of row; `STORE_TABLE` adds keyed maps, single nested records and lenient rows. The refusal
// tests start from one sound record, change a spot in it through the `with` helpers and compare
// the exact reason, including the path to the failing key. `Part` is the nested record of both
// tables.
struct Part {
    int hp = 0;
};

// There is no member for `version`: its row is a `Fixed` value, which is written and checked but
// not stored here.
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

// Receives a single name, not the list, which is why the refusal can point to `names[0]`.
bool not_bob(const Value& name) { return name.as_string() != "bob"; }

// A rule over the whole record that fills in its own refusal and so names `hull` as the key. Equal
// values pass. It uses both fields without looking whether they exist, so the rows have to be
// checked before it runs.
bool hull_below_speed(const Value& record, Refusal& refused) {
    if (record.get("hull")->as_float() <= record.get("speed")->as_float()) return true;
    refused = Refusal{"hull", "above speed"};
    return false;
}

// The lower limit of 1 is what the nested cases break with an `hp` of 0.
const FieldTable<Part> PART_TABLE({{"hp", &Part::hp, {.min = 1}}});

// An `exact` row also insists on the number's stored type: 60 is refused for `speed` as not a
// real, and 1.0 for `version` as not whole. `above_min` makes the lower limit exclusive, so a
// speed of 0.0 fails. In a list, `min` and `max` apply to the elements and `max_count` to the list
// itself.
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

// Written by the table itself, so it has the exact form that the table expects back, `version`
// included. The values must satisfy each row and also the record's rule: a hull of 50 stays below
// a speed of 60.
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

// Takes the record by value, so the change is made to a copy and cases can share a source.
Value with(Value record, std::string_view key, Value value) {
    record.set(std::string(key), std::move(value));
    return record;
}

Value without(Value record, std::string_view key) {
    record.erase(key);
    return record;
}

// `index` must be 0 or 1, because the sample has two parts and the array is not extended.
Value with_part(std::size_t index, Value part) {
    Value record = sample();
    Value::Array parts = *record.get("parts")->as_array();
    parts[index] = std::move(part);
    return with(record, "parts", Value(std::move(parts)));
}
}  // namespace

// The rows for `Part` members name no table of their own; this is where `PART_TABLE` is tied to
// the type. It stands outside the unnamed namespace because a specialisation has to be declared in
// a namespace that encloses its template.
template <>
const FieldTable<Part>& table_for<Part>() {
    return PART_TABLE;
}

TEST(FieldTable, ASoundRecordPassesAndReadsBack) {
    std::string reason;
    EXPECT_TRUE(SAMPLE_TABLE.valid(sample(), reason)) << reason;
    Sample read;
    SAMPLE_TABLE.read(sample(), read);
    // `Sample` has no equality operator, so the struct is written out again and the two values are
    // compared.
    EXPECT_EQ(Value(SAMPLE_TABLE.to_dictionary(read)), sample());
}

TEST(FieldTable, ARefusedRecordNamesTheKeyAndTheReason) {
    // An index names the element that failed: in {1, 9} the 9 is above 5, hence `offers[1]`. A
    // repeated name is reported at its second place. The last case passes each row, since 70 is
    // within 100, and fails only against the speed of 60.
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
        // The overload without a reason has to come to the same verdict.
        EXPECT_FALSE(SAMPLE_TABLE.valid(input)) << expected;
    }
}

TEST(FieldTable, APlainWholeRuleIsNamedAsTheRecordsRule) {
    // This rule takes only the record and returns a bool, so it cannot name a key, and the refusal
    // falls back to a general text.
    const FieldTable<Part> table({{"hp", &Part::hp}},
                                 [](const Value& record) { return record.get("hp")->as_int() != 13; });
    std::string reason;
    EXPECT_FALSE(table.valid(Value(Value::Dictionary{{"hp", Value(13)}}), reason));
    EXPECT_EQ(reason, "refused by the record's rule");
}

namespace {
// A store that keeps what it can of a damaged file, with the forms the sample lacks.
struct Store {
    // `std::less<>` allows a lookup by `string_view` without building a string first.
    std::map<std::string, std::int64_t, std::less<>> stock;
    std::map<std::string, std::string, std::less<>> slots;
    std::string gun;
    Part best;
    // Keyed in the file like the maps above, but held as pairs in a vector, which keeps the order
    // in which they are added.
    std::vector<std::pair<std::string, Part>> runs;
    std::string model = "plain";
    std::vector<std::string> owned;
    int level = 1;
};

constexpr std::array<std::string_view, 2> STOCK_IDS = {"a", "b"};
constexpr std::array<std::string_view, 2> SLOTS = {"gun", "engine"};

// In the `slots` map the first argument is the entry's key, in the single `gun` row it is the
// row's own key. So "engine_blue" is refused under `gun` in the same way as "gun_red" under
// `slots.engine`.
bool slot_piece(std::string_view slot, const Value& piece) { return piece.as_string().starts_with(slot); }
// Looks only at the key: "r1" passes, "long" has four characters and does not.
bool short_key(std::string_view key, const Value&) { return key.size() <= 3; }
bool not_junk(const Value& text) { return text.as_string() != "junk"; }

// The function at the end of a lenient row supplies its fallback for a value that is missing or
// unusable. A lenient list first keeps the elements that fit. `read_by_step` marks a row that the
// table writes but neither checks nor reads.
const FieldTable<Store, Part> STORE_TABLE({
    {"stock", &Store::stock, {.min = 0, .max = 1000, .whole_as_text = true, .keys = STOCK_IDS}},
    {"slots", &Store::slots, {.rule_fails = "not of its slot", .keys = SLOTS, .entry_rule = slot_piece}},
    {"gun", &Store::gun, {.rule_fails = "not of its slot", .entry_rule = slot_piece}},
    {"best", &Store::best},
    {"runs", &Store::runs, {.max_count = 3, .rule_fails = "too long a key", .entry_rule = short_key}},
    {"model",
     &Store::model,
     {.rule = not_junk, .lenient = true},
     false,
     [](const Value&) { return Value("plain"); }},
    {"owned",
     &Store::owned,
     {.rule = not_junk, .distinct = true, .lenient = true},
     false,
     [](const Value&) { return Value(Value::Array{}); }},
    {"level", &Store::level, {.read_by_step = true}},
});

// `level` is set to 4 and not to its default of 1, so the round trip can tell whether it was read
// back.
Value store() {
    Store record;
    record.stock = {{"a", 12}, {"b", 0}};
    record.slots = {{"gun", "gun_red"}, {"engine", "engine_blue"}};
    record.gun = "gun_green";
    record.best = Part{5};
    record.runs = {{"r1", Part{1}}, {"r2", Part{2}}};
    record.model = "fancy";
    record.owned = {"hat", "cape"};
    record.level = 4;
    return Value(STORE_TABLE.to_dictionary(record));
}

// `key` must name a nested record that `store()` contains, because the result of `get` is used
// without a check. Only the copy is changed.
Value with_entry(std::string_view key, std::string_view entry, Value value) {
    Value inner = *store().get(key);
    inner.set(std::string(entry), std::move(value));
    return with(store(), key, inner);
}

// Takes values, not strings, so that a list can also hold an element of the wrong kind.
Value::Array texts(std::initializer_list<Value> elements) { return Value::Array(elements); }
}  // namespace

TEST(FieldTable, WholeNumbersAsTextKeyedRecordsAndNestedRecordsRoundTrip) {
    // `whole_as_text` turns the number 12 into text when it is written.
    EXPECT_EQ(*store().get("stock")->get("a"), Value("12"));
    std::string reason;
    ASSERT_TRUE(STORE_TABLE.valid(store(), reason)) << reason;
    Store read;
    STORE_TABLE.read(store(), read);
    EXPECT_EQ(Value(STORE_TABLE.to_dictionary(read)), with(store(), "level", Value(1)))
        << "a row read by a step is only written";
    // The same row refuses 1001.0 as above its limit, so `max` binds the reals only. `min` holds
    // for whole numbers too, as -1 is refused.
    EXPECT_TRUE(STORE_TABLE.valid(with_entry("stock", "a", Value(std::int64_t{1} << 62))))
        << "a whole number is bounded by its type, not by the limit for reals";
    // A real without a fraction is accepted as a whole number here.
    EXPECT_TRUE(STORE_TABLE.valid(with_entry("stock", "a", Value(7.0))));
}

TEST(FieldTable, TheNewFormsNameTheKeyThatFailed) {
    const Value part = Value(Value::Dictionary{{"hp", Value(1)}});
    // One entry more than the `max_count` of 3, each of them sound by itself, so only the count
    // can be refused.
    const Value::Dictionary crowded{{"r1", part}, {"r2", part}, {"r3", part}, {"r4", part}};
    // A text must be a plain whole number: "007" fails for its leading zeros, and twenty nines do
    // not fit in 64 bits.
    const std::pair<Value, std::string_view> cases[] = {
        {with_entry("stock", "a", Value("007")), "stock.a: not a whole number text"},
        {with_entry("stock", "a", Value("99999999999999999999")), "stock.a: not a whole number text"},
        {with_entry("stock", "a", Value(-1)), "stock.a: below its limit"},
        {with_entry("stock", "a", Value(1000.5)), "stock.a: not a whole number"},
        {with_entry("stock", "a", Value(1001.0)), "stock.a: above its limit"},
        {with_entry("slots", "engine", Value("gun_red")), "slots.engine: not of its slot"},
        {with(store(), "gun", Value("engine_blue")), "gun: not of its slot"},
        {with(store(), "best", Value(Value::Dictionary{{"hp", Value(0)}})), "best.hp: below its limit"},
        {with(store(), "best", Value(3)), "best: not a record"},
        {with_entry("runs", "r2", Value(Value::Dictionary{})), "runs.r2.hp: missing"},
        {with_entry("runs", "long", part), "runs.long: too long a key"},
        {with(store(), "runs", Value(crowded)), "runs: too many entries"},
    };
    for (const auto& [input, expected] : cases) {
        std::string reason;
        EXPECT_FALSE(STORE_TABLE.valid(input, reason)) << expected;
        EXPECT_EQ(reason, expected);
    }
    EXPECT_TRUE(STORE_TABLE.valid(with(store(), "model", Value(3)))) << "a lenient row refuses nothing";
    EXPECT_TRUE(STORE_TABLE.valid(with(store(), "level", Value("x")))) << "nor does a row read by a step";
}

TEST(FieldTable, ALenientRowTakesWhatFitsElseItsFallback) {
    struct Case {
        const char* label;
        Value file;
        std::function<void(Store&)> expected;  // over what the sound file reads
    };
    // Of hat, 3, junk, hat and cape, the 3 is no text, junk fails the rule and the second hat is a
    // repeat. What remains is the sound list, so that case expects no change. A value that is no
    // list at all gives the empty fallback instead.
    const Case cases[] = {
        {"a model that fails its rule", with(store(), "model", Value("junk")),
         [](Store& s) { s.model = "plain"; }},
        {"a model of another kind", with(store(), "model", Value(3)), [](Store& s) { s.model = "plain"; }},
        {"a missing model",
         [] {
             // Built in a function called on the spot because `erase` changes the record in place.
             Value file = store();
             file.erase("model");
             return file;
         }(),
         [](Store& s) { s.model = "plain"; }},
        {"bad and repeated elements",
         with(store(), "owned",
              Value(texts({Value("hat"), Value(3), Value("junk"), Value("hat"), Value("cape")}))),
         [](Store&) {}},
        {"not a list", with(store(), "owned", Value("hat")), [](Store& s) { s.owned.clear(); }},
    };
    Store sound;
    STORE_TABLE.read(store(), sound);
    for (const Case& c : cases) {
        Store expected = sound;
        c.expected(expected);
        Store read;
        // Neither the files nor the fallbacks contain "kept", so a row that left its member
        // untouched would be noticed.
        read.model = "kept";
        read.owned = {"kept"};
        STORE_TABLE.read(c.file, read);
        EXPECT_EQ(Value(STORE_TABLE.to_dictionary(read)), Value(STORE_TABLE.to_dictionary(expected)))
            << c.label;
    }
}
