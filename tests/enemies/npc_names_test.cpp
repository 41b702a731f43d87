/*
 * Checks that older enemy names are rewritten to the current ones inside longer texts, and that
 * current names pass through unchanged.
 */
#include "enemies/npc_names.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NpcNames, RewritesOldWords) {
    // Only whole words match, so "Dedevizia" and "x_dedeviz" stay. Capitals carry over to the new
    // name, while lower case comes out capitalised.
    const std::pair<const char*, const char*> cases[] = {
        {"Dedeviz", "Hexanest"},
        {"Vezovadi", "Shardling"},
        {"dedeviz", "Hexanest"},
        {"DURAZIRUS", "RIFTLETS"},
        {"Duraziru", "Riftlet"},
        {"Durazirus", "Riftlets"},
        {"DEDARARERI / PRISM", "PRISM COLOSSUS / PRISM"},
        {"Rivovidiv", "Ashrunner"},
        {"Zeduvud / NULL", "Rift Sovereign / NULL"},
        {"Dedevizia", "Dedevizia"},
        {"Hexanest", "Hexanest"},
        {"Shardling", "Shardling"},
        {"Elite Riftlet", "Elite Riftlet"},
        {"x_dedeviz", "x_dedeviz"},
        {"Dedeviz and vezovadis", "Hexanest and Shardlings"},
    };
    for (const auto& [old_name, shown] : cases) EXPECT_EQ(NpcNames::display(old_name), shown) << old_name;
}

}  // namespace
