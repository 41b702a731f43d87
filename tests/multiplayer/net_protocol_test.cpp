/*
 * Checks the hex key rule against rows of text and wanted size, where both the length and the
 * alphabet must match.
 */
#include "multiplayer/net_protocol.hpp"

#include <gtest/gtest.h>

TEST(NetProtocol, HexKeyTakesOnlyExactLowerCaseHex) {
    const std::string key32 = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* label;
        std::string text;
        // The path row gives its own length, 14, so its characters alone must cause the refusal.
        std::size_t size;
        bool valid;
    } cases[] = {
        {"exact", key32, 32, true},
        {"upper case", "0123456789ABCDEF0123456789ABCDEF", 32, false},
        {"one short", key32.substr(1), 32, false},
        {"one long", key32 + "0", 32, false},
        {"non-hex letter", "0123456789abcdef0123456789abcdeg", 32, false},
        {"path characters", "../../old-save", 14, false},
        {"empty for size 0", "", 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(NetProtocol::hex_key(c.text, c.size), c.valid) << c.label;
}
