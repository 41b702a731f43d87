/*
 * Checks SpaceBackdrop from three sides: the table of sector names, the geometry that layout works
 * out for a rectangle, and the pixel arrays for nebula and planet. An index outside the 32 names
 * wraps, so several tests ask for the same picture twice, or with indices 32 apart, and expect
 * equal results. Expected positions are worked out again here from the seed and the constants, so
 * a changed constant or a changed order of random draws shows up as a failure.
 */
#include "sectors/space_backdrop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/rng.hpp"

namespace {

const Rect2 CARD{954, 289, 246, 150};

TEST(SpaceBackdropNames, AreTheFiveFamiliesInOrder) {
    std::vector<std::string> expected;
    // Pairs of family number and member count. They add up to 32, and their order fixes each
    // name's index: 4-1 follows three families of eight, so it is index 24.
    const std::pair<int, int> families[] = {{1, 8}, {2, 8}, {3, 8}, {4, 5}, {5, 3}};
    for (const auto& [family, count] : families)
        for (int i = 1; i <= count; ++i) expected.push_back(std::to_string(family) + "-" + std::to_string(i));
    ASSERT_EQ(expected.size(), SpaceBackdrop::NAMES.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], SpaceBackdrop::NAMES[i]) << i;
    EXPECT_EQ(SpaceBackdrop::ART.size(), 4u);
}

TEST(SpaceBackdropNames, LookUpAndWrap) {
    const std::pair<const char*, int> named[] = {{"1-6", 5},  {"2-6", 13}, {"3-6", 21}, {"4-1", 24},
                                                 {"4-5", 28}, {"5-3", 31}, {"9-9", -1}};
    for (const auto& [name, index] : named) EXPECT_EQ(SpaceBackdrop::index_of(name), index) << name;
    // A C++ remainder keeps the sign, so -33 % 32 is -1 and a plain remainder would not land on
    // 31. 70 goes round twice and leaves 6.
    const std::pair<int, int> wrapped[] = {{32, 0}, {-1, 31}, {-33, 31}, {70, 6}, {31, 31}};
    for (const auto& [index, expected] : wrapped) EXPECT_EQ(SpaceBackdrop::wrap(index), expected) << index;
}

TEST(SpaceBackdropLayout, SameIndexGivesTheSamePicture) {
    for (int index = 0; index < SpaceBackdrop::COUNT; ++index)
        EXPECT_EQ(SpaceBackdrop::layout(index, CARD), SpaceBackdrop::layout(index, CARD)) << index;
    EXPECT_EQ(SpaceBackdrop::layout(32, CARD), SpaceBackdrop::layout(0, CARD));
    EXPECT_EQ(SpaceBackdrop::layout(-1, CARD), SpaceBackdrop::layout(31, CARD));
    EXPECT_NE(SpaceBackdrop::layout(1, CARD).stars, SpaceBackdrop::layout(2, CARD).stars);
}

TEST(SpaceBackdropLayout, StarsComeFromTheIndexSeedInsideTheRectangle) {
    for (int index : {0, 17, 31}) {
        const SpaceBackdrop::Layout picture = SpaceBackdrop::layout(index, CARD);
        ASSERT_EQ(picture.stars.size(), static_cast<std::size_t>(SpaceBackdrop::STAR_COUNT));
        // Index 17 gives the seed 1024 + 1207 = 2231. The first two draws must be the first star's
        // x and then its y; a draw added before them in layout, or the two swapped, fails here.
        Rng expected(static_cast<std::uint64_t>(1024 + 71 * index));
        const double x = CARD.x + expected.randf() * CARD.w;
        const double y = CARD.y + expected.randf() * CARD.h;
        EXPECT_DOUBLE_EQ(picture.stars[0].pos.x, x) << index;
        EXPECT_DOUBLE_EQ(picture.stars[0].pos.y, y) << index;
        for (std::size_t i = 0; i < picture.stars.size(); ++i) {
            const SpaceBackdrop::Star& star = picture.stars[i];
            EXPECT_TRUE(CARD.contains(star.pos)) << index << " star " << i;
            EXPECT_GE(star.alpha, 0.18);
            EXPECT_LT(star.alpha, 0.65);
            // Large stars and crosses are both counted from star 0 but do not depend on each
            // other: star 43 has a cross and still the small radius, as 43 % 9 is 7.
            EXPECT_EQ(star.radius, i % 9 == 0 ? 1.25 : 0.65);
            EXPECT_EQ(star.cross, i % 43 == 0);
        }
    }
}

TEST(SpaceBackdropLayout, DecorationByIndex) {
    using F = SpaceBackdrop::Foreground;
    struct Case {
        int index;
        bool station, ring;
        F foreground;
    };
    const Case cases[] = {{0, true, false, F::Rocks},   {1, false, true, F::Rocks},
                          {2, false, false, F::Debris}, {3, true, false, F::Skyline},
                          {4, false, false, F::Debris}, {5, false, true, F::Rocks},
                          {7, true, false, F::Debris},  {10, true, false, F::Rocks}};
    for (const Case& c : cases) {
        const SpaceBackdrop::Layout picture = SpaceBackdrop::layout(c.index, CARD);
        EXPECT_EQ(picture.station, c.station) << c.index;
        EXPECT_EQ(picture.ring, c.ring) << c.index;
        EXPECT_EQ(picture.foreground, c.foreground) << c.index;
        // Only the chosen foreground's list is filled. Index 3 has the skyline, so it carries 17
        // tower heights while rocks and shards stay empty.
        EXPECT_EQ(picture.rocks.size(), c.foreground == F::Rocks ? 35u : 0u) << c.index;
        EXPECT_EQ(picture.shards.size(), c.foreground == F::Debris ? 32u : 0u) << c.index;
        EXPECT_EQ(picture.tower_heights.size(), c.foreground == F::Skyline ? 17u : 0u) << c.index;
    }
}

TEST(SpaceBackdropLayout, PlanetPlacementFollowsTheIndex) {
    const SpaceBackdrop::Layout picture = SpaceBackdrop::layout(5, CARD);
    // Whole multiples of 0.29 and 0.48 are taken out of 0.865 and 0.685, which leaves 0.285 and
    // 0.205. The centre is then 954 + 0.865 * 246 = 1166.79 across and 289 + 0.425 * 150 = 352.75
    // down, with a radius of 150 * 0.215 = 32.25.
    EXPECT_NEAR(picture.planet_center.x, CARD.x + (0.58 + 0.865 - 2 * 0.29) * CARD.w, 1e-9);
    EXPECT_NEAR(picture.planet_center.y, CARD.y + (0.22 + 0.685 - 0.48) * CARD.h, 1e-9);
    EXPECT_NEAR(picture.planet_radius, CARD.h * (0.125 + 0.018 * 5), 1e-9);
}

}  // namespace

namespace {

// A pixel word holds red in its top byte and alpha in its lowest, the order the tint test below
// unpacks too.
std::uint8_t alpha_of(std::uint32_t rgba) { return static_cast<std::uint8_t>(rgba & 0xff); }

TEST(SpaceBackdropTextures, EveryIndexHasANebulaAndAPlanet) {
    for (int index = 0; index < SpaceBackdrop::COUNT; ++index) {
        const std::vector<std::uint32_t> nebula = SpaceBackdrop::nebula_pixels(index);
        ASSERT_EQ(nebula.size(), 384u * 176u) << index;
        EXPECT_TRUE(
            std::all_of(nebula.begin(), nebula.end(), [](std::uint32_t p) { return alpha_of(p) == 255; }))
            << index << ": the nebula is opaque";
        const std::vector<std::uint32_t> planet = SpaceBackdrop::planet_pixels(index);
        ASSERT_EQ(planet.size(), 160u * 160u) << index;
        // Pixels run row by row, 160 to a row: entry 0 is a corner, 80 * 160 + 80 the middle, and
        // 80 * 160 + 159 the right-hand end of that middle row.
        EXPECT_EQ(alpha_of(planet[0]), 0) << index << ": outside the disc is transparent";
        EXPECT_EQ(alpha_of(planet[80 * 160 + 80]), 255) << index << ": the disc is opaque";
        EXPECT_EQ(alpha_of(planet[80 * 160 + 159]), 0) << index << ": past the rim";
    }
}

TEST(SpaceBackdropTextures, AreTheSameOnEveryMakingAndDifferBySector) {
    EXPECT_EQ(SpaceBackdrop::nebula_pixels(7), SpaceBackdrop::nebula_pixels(7));
    EXPECT_EQ(SpaceBackdrop::nebula_pixels(32), SpaceBackdrop::nebula_pixels(0)) << "wrapped";
    EXPECT_NE(SpaceBackdrop::nebula_pixels(7), SpaceBackdrop::nebula_pixels(8));
    EXPECT_EQ(SpaceBackdrop::planet_pixels(12), SpaceBackdrop::planet_pixels(12));
    EXPECT_NE(SpaceBackdrop::planet_pixels(12), SpaceBackdrop::planet_pixels(13));
}

// The nebula is the deep-space colour where no cloud is, and turns toward the sector's
// tint where it is densest.
TEST(SpaceBackdropTextures, NebulaRunsFromDeepSpaceTowardTheTint) {
    const std::vector<std::uint32_t> nebula = SpaceBackdrop::nebula_pixels(0);
    const Color deep = Color::hex("030915");
    const Color tint = SpaceBackdrop::tint_for(0);
    double nearest_deep = 1e9, nearest_tint = 1e9;
    for (std::uint32_t word : nebula) {
        const Color c{(word >> 24) / 255.0f, ((word >> 16) & 0xff) / 255.0f, ((word >> 8) & 0xff) / 255.0f};
        const auto distance = [&](Color to) {
            return std::abs(c.r - to.r) + std::abs(c.g - to.g) + std::abs(c.b - to.b);
        };
        // The distance is a float and the running value a double, so std::min needs its type named
        // to compile.
        nearest_deep = std::min<double>(nearest_deep, distance(deep));
        nearest_tint = std::min<double>(nearest_tint, distance(tint));
    }
    EXPECT_LT(nearest_deep, 0.05);
    const double deep_to_tint =
        std::abs(deep.r - tint.r) + std::abs(deep.g - tint.g) + std::abs(deep.b - tint.b);
    // Some pixel must come more than 30 percent nearer to the tint than deep space is; reaching
    // the tint itself is not asked for.
    EXPECT_LT(nearest_tint, deep_to_tint * 0.7);
}

}  // namespace
