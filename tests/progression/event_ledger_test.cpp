/*
 * Checks a ledger of keyed entries, ordered from oldest to newest, that is changed in place and
 * trimmed to a limit. One test compares whole ledgers before and after recording, and the other
 * looks entries up.
 */
#include "progression/event_ledger.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using Ledger = EventLedger::Entries<std::int64_t>;
}  // namespace

// An update keeps an entry's old place, so it does not save it from the trim. With a, b, c and a
// limit of 3, recording d and a = 9 drops a, still the oldest.
TEST(EventLedger, RecordUpdatesInPlaceAppendsNewKeysAndKeepsTheNewest) {
    struct Case {
        const char* label;
        Ledger before, updates;
        std::size_t limit;
        Ledger after;
    };
    const Case cases[] = {
        {"new key joins at the end", {{"a", 1}}, {{"b", 1}}, 3, {{"a", 1}, {"b", 1}}},
        {"known key keeps its place", {{"a", 1}, {"b", 1}}, {{"a", 5}}, 3, {{"a", 5}, {"b", 1}}},
        {"oldest go past the limit", {{"a", 1}, {"b", 1}, {"c", 1}}, {{"d", 1}}, 2, {{"c", 1}, {"d", 1}}},
        {"an updated entry the trim drops does not come back",
         {{"a", 1}, {"b", 1}, {"c", 1}},
         {{"d", 1}, {"a", 9}},
         3,
         {{"b", 1}, {"c", 1}, {"d", 1}}},
        {"no updates keeps the ledger", {{"a", 1}}, {}, 1, {{"a", 1}}},
    };
    for (const Case& c : cases) {
        Ledger ledger = c.before;
        EventLedger::record(ledger, c.updates, c.limit);
        EXPECT_EQ(ledger, c.after) << c.label;
    }
}

// Keys must match in full: "run/kill" is not found although "run/kill/1" begins with it.
TEST(EventLedger, FindsEntriesByKey) {
    const Ledger ledger{{"run/kill/1", 1}, {"run/death", 3}};
    ASSERT_NE(EventLedger::find(ledger, "run/death"), nullptr);
    EXPECT_EQ(*EventLedger::find(ledger, "run/death"), 3);
    EXPECT_TRUE(EventLedger::contains(ledger, "run/kill/1"));
    EXPECT_FALSE(EventLedger::contains(ledger, "run/kill"));
    EXPECT_EQ(EventLedger::find(ledger, "run/kill/2"), nullptr);
}
