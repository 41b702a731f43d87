#include "network/crew_identity.hpp"

#include <gtest/gtest.h>

TEST(CrewIdentity, DisplayNameJoinsOnlyAValidTag) {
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

TEST(CrewIdentity, ValidTagRefusesEveryValueThatIsNotAText) {
    const std::pair<const char*, Value> cases[] = {
        {"nil", Value()},
        {"number", Value(7)},
        {"list", Value(Value::Array{Value("ACE")})},
        {"bool", Value(true)},
    };
    for (const auto& [label, value] : cases) EXPECT_FALSE(CrewIdentity::valid_tag(value)) << label;
    EXPECT_TRUE(CrewIdentity::valid_tag(Value(""))) << "the empty text is no crew, and valid";
    EXPECT_TRUE(CrewIdentity::valid_tag(Value("A1")));
}
