/*
 * Checks that a crew tag is put in brackets before a name only when it has two to five characters,
 * all capital letters or digits.
 */
#include "online/crew_identity.hpp"

#include <gtest/gtest.h>

TEST(CrewIdentity, DisplayNameJoinsOnlyAValidTag) {
    // The accented capital takes two bytes in UTF-8, so that tag is four bytes long and fails on
    // its characters, not its length.
    const struct {
        const char* label;
        const char* tag;
        const char* shown;
    } cases[] = {
        {"no tag", "", "Runner"},
        {"three capitals", "ACE", "[ACE] Runner"},
        {"two characters, letter and digit", "A1", "[A1] Runner"},
        {"five characters", "ABCDE", "[ABCDE] Runner"},
        {"three digits", "007", "[007] Runner"},
        {"one character", "A", "Runner"},
        {"six characters", "ABCDEF", "Runner"},
        {"lower case is dropped, not upper-cased", "ace", "Runner"},
        {"space", "A B", "Runner"},
        {"hyphen", "A-B", "Runner"},
        {"accented capital",
         "\xC3\x89"
         "AB",
         "Runner"},
    };
    for (const auto& c : cases) EXPECT_EQ(CrewIdentity::display_name("Runner", c.tag), c.shown) << c.label;
    EXPECT_EQ(CrewIdentity::display_name("Runner"), "Runner");
}
