// What the host's accounts keep at rest: sealed texts that only their key opens, keyed
// indexes, and password records that check only their own password.

#include <gtest/gtest.h>

#include "server/account_keys.hpp"
#include "server/password_record.hpp"

namespace {
// Both keys have 64 hex digits, the only length `from_hex` accepts in the tests below.
const std::string KEY = std::string(32, '0') + std::string(32, 'f');
const std::string OTHER_KEY(64, '1');
// A low scrypt cost keeps the tests quick; its three numbers reappear in the record's prefix.
constexpr PasswordHash::Cost LOW_COST{10, 8, 1};
}  // namespace

TEST(AccountKeys, ASealedTextOpensUnderItsKeyAlone) {
    const auto keys = AccountKeys::from_hex(KEY);
    const auto other = AccountKeys::from_hex(OTHER_KEY);
    // Fatal, because both optional keys are dereferenced from here on.
    ASSERT_TRUE(keys && other);
    const std::string plain = "VK-" + std::string(64, 'a');
    const std::string sealed = keys->seal(plain);
    EXPECT_EQ(sealed.find(plain), std::string::npos);
    EXPECT_EQ(keys->open(sealed), plain);
    EXPECT_NE(keys->seal(plain), sealed) << "each seal takes a new IV";
    EXPECT_FALSE(other->open(sealed));
    std::string changed = sealed;
    // Picking between 'A' and 'B' makes sure the middle character really changes: an 'A' becomes
    // 'B', and anything else becomes 'A'.
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(keys->open(changed));
    for (const std::string& broken : {std::string(), std::string("no separators"), sealed.substr(0, 40)})
        EXPECT_FALSE(keys->open(broken)) << broken;
}

TEST(AccountKeys, AnIndexIsTheSameForOneTextAndDiffersByKey) {
    const auto keys = AccountKeys::from_hex(KEY);
    const auto other = AccountKeys::from_hex(OTHER_KEY);
    ASSERT_TRUE(keys && other);
    // Unlike a sealed text, which differs at each call, an index repeats for the same text and
    // key, so it can serve for lookups.
    EXPECT_EQ(keys->index("pilot@example.com"), keys->index("pilot@example.com"));
    EXPECT_NE(keys->index("pilot@example.com"), keys->index("pilot@example.org"));
    EXPECT_NE(keys->index("pilot@example.com"), other->index("pilot@example.com"));
}

TEST(AccountKeys, OnlySixtyFourHexDigitsMakeAKey) {
    // The cases sit on both sides of the limit, 63 and 65 digits, and add a text of the right
    // length whose 'g' is no hex digit. Upper-case digits are accepted.
    for (const std::string& text :
         {std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'g')})
        EXPECT_FALSE(AccountKeys::from_hex(text)) << text;
    EXPECT_TRUE(AccountKeys::from_hex(std::string(64, 'A')));
}

TEST(PasswordRecord, ARecordChecksItsOwnPasswordOnly) {
    // The record is one text with fields split by '$', starting with the scheme and the cost, so
    // it can be checked later without other data.
    const std::string record = PasswordRecord::make("correct horse", LOW_COST);
    ASSERT_TRUE(record.starts_with("scrypt$10$8$1$")) << record;
    EXPECT_EQ(record.find("correct horse"), std::string::npos);
    EXPECT_NE(PasswordRecord::make("correct horse", LOW_COST), record) << "each record has its own salt";
    EXPECT_TRUE(PasswordRecord::matches("correct horse", record, LOW_COST));
    EXPECT_FALSE(PasswordRecord::matches("correct horsE", record, LOW_COST));
    EXPECT_FALSE(PasswordRecord::matches("", record, LOW_COST));
    // A record keeps the cost it was made with, so a host with another cost still checks it.
    EXPECT_TRUE(PasswordRecord::matches("correct horse", record, {12, 8, 1}));
    // The last case swaps just the six letters "scrypt" for "bcrypt" and keeps the rest intact, so
    // only the scheme name can cause the refusal.
    for (const std::string& broken : {std::string(), std::string("scrypt$10$8$1$zz$00"), record.substr(0, 20),
                                      "bcrypt" + record.substr(6)})
        EXPECT_FALSE(PasswordRecord::matches("correct horse", broken, LOW_COST)) << broken;
}
