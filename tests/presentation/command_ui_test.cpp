/*
 * Checks how text is fitted to a width and which font files are accepted. The two fitting rules
 * scale a size by available over measured width and never enlarge it, but one stops at nine while
 * the other is given no floor. The face check is run on the build's own font, a missing path and a
 * text file.
 */
#include "presentation/command_ui.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "presentation/ui_font.hpp"

namespace {
// Scaled sizes are cut down to whole numbers: 14 * 100 / 120 is 11.67 and gives 11.
TEST(CommandUiFit, ShrinksInProportionButNeverBelowNine) {
    struct Case {
        double measured;
        int size;
        double width;
        int drawn;
    };
    const Case cases[] = {
        {200, 14, 100, 9},                     // twice as wide: 7 would be too small
        {50, 14, 100, 14},                     // half as wide: never grows
        {120, 14, 100, 11},                    // a little too wide: shrinks in proportion
        {1000, 8, 100, 8},                     // a request below 9 stays as asked
        {10, 8, 100, 8},    {0, 14, 100, 14},  // an empty text measures 0, taken as 1
        {5000, 30, 100, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandUi::fit_size(c.measured, c.size, c.width), c.drawn)
            << c.measured << " at " << c.size << " into " << c.width;
}

TEST(UiFontFit, ButtonLabelsShrinkWithoutALowerBound) {
    constexpr int NONE = std::numeric_limits<int>::min();
    // The 24 is the padding taken off a button's width. A 20-wide button leaves -4, and the size
    // then falls below 1 instead of being clamped.
    EXPECT_EQ(UiFont::fitted_size(100, 16, 300 - 24, NONE), 16);
    EXPECT_EQ(UiFont::fitted_size(200, 16, 124 - 24, NONE), 8);
    EXPECT_LT(UiFont::fitted_size(200, 16, 20 - 24, NONE), 1);
}

TEST(UiFontFace, TheBuildsFaceLoadsAndOtherFilesAreRefused) {
    std::string status;
    EXPECT_TRUE(UiFont::check_face(UiFont::face_path(), status)) << status;
    EXPECT_FALSE(UiFont::check_face(UiFont::face_path().parent_path() / "missing.ttf", status));
    // The process id in the name keeps test runs going on side by side from sharing the file.
    const auto not_a_font =
        std::filesystem::temp_directory_path() / ("vesk_not_a_font_" + std::to_string(::getpid()) + ".ttf");
    {
        std::FILE* file = std::fopen(not_a_font.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fputs("this is plain text, not a font face", file);
        // Closing flushes the text to disk before the face check opens the file.
        std::fclose(file);
    }
    EXPECT_FALSE(UiFont::check_face(not_a_font, status));
    EXPECT_NE(status.find("not a TrueType"), std::string::npos) << status;
    std::filesystem::remove(not_a_font);
}
}  // namespace
