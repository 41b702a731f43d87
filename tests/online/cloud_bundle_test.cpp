/*
 * Checks the digest, the run framing and the shape rules of cloud bundles on values built in
 * memory, with no game or network. The helpers build a well-formed bundle, and each test then
 * spoils one aspect of it, so a refusal can be traced to that change.
 */
#include "online/cloud_bundle.hpp"

#include <gtest/gtest.h>

namespace {
Value bundle_of(const std::vector<std::pair<std::string, Bytes>>& slots) {
    Value::Dictionary files;
    for (const auto& [name, bytes] : slots) files.set(name, Value(bytes));
    return Value(Value::Dictionary{{"format", Value(1)}, {"build", Value("test")}, {"files", Value(files)}});
}

// Gives each slot the two bytes "{}", in the order of SLOT_LIMITS. The tests below pick slots by
// index and so depend on that order.
std::vector<std::pair<std::string, Bytes>> every_slot() {
    std::vector<std::pair<std::string, Bytes>> slots;
    for (const auto& slot : CloudBundle::SLOT_LIMITS)
        slots.emplace_back(std::string(slot.name), Bytes{'{', '}'});
    return slots;
}
}  // namespace

TEST(CloudBundle, DigestFollowsTheSlotBytesNotTheirOrder) {
    auto slots = every_slot();
    const std::string digest = CloudBundle::digest(bundle_of(slots));
    EXPECT_EQ(digest.size(), 64u);
    auto reversed = slots;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(CloudBundle::digest(bundle_of(reversed)), digest);

    // Joined end to end, the slots hold the same bytes before and after: "{}" + "{}" and "{" +
    // "}{}" both give "{}{}". The digest must therefore also depend on where each slot ends.
    auto moved = slots;  // the last byte of the profile slot becomes the first of the hangar's
    moved[0].second.pop_back();
    moved[1].second.insert(moved[1].second.begin(), '}');
    EXPECT_NE(CloudBundle::digest(bundle_of(moved)), digest);
}

TEST(CloudBundle, RunFramesReadBackAndRefuseDamage) {
    const Value record(Value::Dictionary{{"room", Value(3)}});
    const Bytes framed = CloudBundle::encode_run(record, CloudBundle::RUN_HEADER);
    EXPECT_EQ(CloudBundle::decode_run(framed, CloudBundle::RUN_HEADER), record);

    Bytes longer_field = framed;
    // Byte 8 belongs to the length field, so the stated length no longer matches the payload,
    // which is itself unchanged.
    longer_field[8] += 1;
    Bytes shorter_field = framed;
    shorter_field[8] -= 1;
    // The frame is correct here; only its content, a plain number, is wrong.
    const Bytes not_a_record = CloudBundle::encode_run(Value(5), CloudBundle::RUN_HEADER);
    const std::pair<const char*, Bytes> cases[] = {
        {"length field one over", longer_field},
        {"length field one under", shorter_field},
        {"too short", Bytes(framed.begin(), framed.begin() + 11)},
        {"empty", Bytes{}},
        {"not a keyed record", not_a_record},
    };
    // Refusal shows as a value of size 0, not as an exception.
    for (const auto& [label, bytes] : cases)
        EXPECT_EQ(CloudBundle::decode_run(bytes, CloudBundle::RUN_HEADER).size(), 0u) << label;
    EXPECT_EQ(CloudBundle::decode_run(framed, CloudBundle::GATES_HEADER).size(), 0u) << "another header";
}

TEST(CloudBundle, MalformedBundlesAreRefusedBeforeAnyOwnerCheck) {
    auto extra = every_slot();
    extra.emplace_back("arbitrary/path", Bytes{});
    auto missing = every_slot();
    missing.pop_back();
    auto over_cap = every_slot();
    over_cap[4].second = Bytes(8193, ' ');
    auto not_bytes = bundle_of(every_slot());
    // The same two characters as before, but held as text instead of bytes.
    not_bytes.get("files")->set("profile", Value("{}"));
    auto bad_format = bundle_of(every_slot());
    bad_format.set("format", Value(2));
    const std::pair<const char*, Value> cases[] = {
        {"a ninth slot", bundle_of(extra)},
        {"a slot missing", bundle_of(missing)},
        {"a slot over its cap", bundle_of(over_cap)},
        {"a slot that is text", not_bytes},
        {"format 2", bad_format},
        {"not a record", Value(3)},
        {"nothing", Value()},
    };
    for (const auto& [label, bundle] : cases) EXPECT_FALSE(CloudBundle::valid_bundle(bundle)) << label;
}
