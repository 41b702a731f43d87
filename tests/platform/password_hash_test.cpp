/*
 * Derives scrypt keys from a password, a salt and a cost, and checks them against a known vector,
 * for their dependence on both inputs and for the bounds of the cost. A refused cost gives no key.
 */
#include "platform/password_hash.hpp"

#include <gtest/gtest.h>

#include "platform/crypto.hpp"

TEST(PasswordHash, DerivesTheKnownScryptKey) {
    // The published scrypt vector for "password" and "NaCl" at N = 1024, r = 8, p = 16 (its first 32 bytes).
    const auto key = PasswordHash::derive("password", byte_view("NaCl"), {10, 8, 16});
    ASSERT_TRUE(key);
    EXPECT_EQ(Crypto::hex(*key), "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162");
}

TEST(PasswordHash, AnotherSaltOrPasswordGivesAnotherKey) {
    const auto key = PasswordHash::derive("password", byte_view("salt-one"), {10, 8, 1});
    const auto salted = PasswordHash::derive("password", byte_view("salt-two"), {10, 8, 1});
    const auto other = PasswordHash::derive("Password", byte_view("salt-one"), {10, 8, 1});
    ASSERT_TRUE(key && salted && other);
    EXPECT_NE(*key, *salted);
    EXPECT_NE(*key, *other);
    // The same inputs must give the same key again, or the differences above would prove nothing.
    EXPECT_EQ(*key, *PasswordHash::derive("password", byte_view("salt-one"), {10, 8, 1}));
}

TEST(PasswordHash, ACostOutsideItsBoundsIsRefused) {
    // Two costs miss on log2_n, one too low and one too high; the others pair a good log2_n with a
    // zero.
    for (const PasswordHash::Cost cost : {PasswordHash::Cost{9, 8, 1}, PasswordHash::Cost{19, 8, 1},
                                          PasswordHash::Cost{10, 0, 1}, PasswordHash::Cost{10, 8, 0}})
        EXPECT_FALSE(PasswordHash::derive("password", byte_view("salt"), cost)) << cost.log2_n;
}
