/*
 * Draws reticles and the crosshair preview box into pictures and judges them by region hash, ink
 * bounds or single pixels. Equal hashes stand for the same drawing and unequal ones for a visible
 * difference, so the tests compare drawings with each other instead of with stored images. The
 * preview tests go through a scene tree that owns the box, and change a shared set of preferences
 * between frames to see the next frame follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "input/preferences.hpp"
#include "platform/scene.hpp"
#include "presentation/art_canvas.hpp"
#include "presentation/crosshair.hpp"
#include "presentation/crosshair_preview.hpp"

namespace {
using art_canvas::Picture;
using art_canvas::render;

const Vec2 AIM{640, 360};
// A 160 by 160 square centred on AIM (560 + 80 = 640, 280 + 80 = 360), so hashes and bounds get
// the same margin on every side.
const Rect2 AROUND_AIM{560, 280, 160, 160};
const Color TEAL = Color::hex("60eadf");

Picture reticle(int shape, double size = 1.0, Color color = TEAL) {
    return render([&](Canvas& c) { Crosshair::draw_reticle(c, AIM, shape, color, size); });
}
std::uint64_t reticle_hash(int shape, double size = 1.0, Color color = TEAL) {
    return reticle(shape, size, color).hash(AROUND_AIM);
}
}  // namespace

TEST(Crosshair, HasSixShapesInTheirListOrder) {
    ASSERT_EQ(Crosshair::SHAPES.size(), 6u);
    EXPECT_EQ(Crosshair::SHAPES[0], "Classic");
    EXPECT_EQ(Crosshair::SHAPES[2], "Dot");
    EXPECT_EQ(Crosshair::SHAPES[5], "Chevron");
}

TEST(Crosshair, EveryShapeLooksDifferent) {
    std::set<std::uint64_t> hashes;
    for (int shape = 0; shape < 6; ++shape) hashes.insert(reticle_hash(shape));
    EXPECT_EQ(hashes.size(), 6u);
}

TEST(Crosshair, OutOfRangeShapesAndSizesAreClamped) {
    EXPECT_EQ(reticle_hash(99), reticle_hash(5));
    EXPECT_EQ(reticle_hash(-1), reticle_hash(0));
    EXPECT_EQ(reticle_hash(1, 2.0), reticle_hash(1, 1.65));
    EXPECT_EQ(reticle_hash(1, 0.1), reticle_hash(1, 0.65));
}

TEST(Crosshair, ColourOpacityIsIgnored) {
    // With alpha 0 the reticle would vanish if the opacity counted, so the equal hash shows that
    // it does not. The next line proves that the hash does react to a change of hue.
    EXPECT_EQ(reticle_hash(0, 1.0, TEAL.with_alpha(0)), reticle_hash(0, 1.0, TEAL));
    EXPECT_NE(reticle_hash(0, 1.0, Color::hex("ff4949")), reticle_hash(0, 1.0, TEAL));
}

TEST(Crosshair, EveryShapeScalesWithSize) {
    for (int shape = 0; shape < 6; ++shape) {
        const Rect2 small = reticle(shape, 0.65).ink_bounds(AROUND_AIM);
        const Rect2 large = reticle(shape, 1.65).ink_bounds(AROUND_AIM);
        // The width is a divisor below, so a shape that left no ink has to stop the test here.
        ASSERT_GT(small.w, 0) << Crosshair::SHAPES[shape];
        // Lengths and strokes both grow by 1.65 / 0.65; a pixel of smoothing either way.
        EXPECT_NEAR(large.w / small.w, 1.65 / 0.65, 0.35) << Crosshair::SHAPES[shape];
        EXPECT_NEAR(large.h / small.h, 1.65 / 0.65, 0.35) << Crosshair::SHAPES[shape];
    }
}

TEST(Crosshair, CrossArmsReachFourteenUnitsPlusTheOutline) {
    // Size 1: the arms end 14 out; strokes have square ends that stop there.
    const Rect2 cross = reticle(1).ink_bounds(AROUND_AIM);
    EXPECT_NEAR(cross.w, 2 * 14, 2.5);
    EXPECT_NEAR(cross.h, 2 * 14, 2.5);
    EXPECT_NEAR(cross.center().x, AIM.x, 1);
    EXPECT_NEAR(cross.center().y, AIM.y, 1);
    // The centre of the cross is left open: arms start 5 out.
    EXPECT_EQ(reticle(1).at(640, 360), art_canvas::BACKGROUND.to_rgba32());
}

class CrosshairPreviewBox : public ::testing::Test {
protected:
    void SetUp() override {
        auto box = std::make_unique<CrosshairPreview>();
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The tree owns the box from then on, and this pointer only refers to it.
        preview = box.get();
        preview->set_rect({{100, 200}, CrosshairPreview::MINIMUM_SIZE});
        tree.set_root(std::move(box));
    }
    Picture shown() {
        // Steps by zero seconds, so the picture depends on the box and its preferences and not on
        // elapsed time.
        return render([&](Canvas& c) { tree.step_frame(0, &c); });
    }

    SceneTree tree;
    CrosshairPreview* preview = nullptr;
    Preferences prefs;
};

TEST_F(CrosshairPreviewBox, PassesThePointerThrough) {
    EXPECT_EQ(preview->mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(preview->custom_minimum_size(), (Vec2{860, 128}));
}

TEST_F(CrosshairPreviewBox, WithoutOptionsShowsTheGridOnly) {
    const Picture empty = shown();
    const std::uint32_t fill = Color::hex("08121d").to_rgba32();
    // A 1-wide line on a whole coordinate covers halves of the two pixels beside it.
    const auto lit = [&](int x, int y) {
        // The line at x = 52 covers columns 51 and 52. Testing the pixel and its upper-left
        // neighbour and keeping the larger distance finds the line on either side.
        return std::max(Picture::distance(empty.at(100 + x, 200 + y), fill),
                        Picture::distance(empty.at(100 + x - 1, 200 + y - 1), fill)) > 12;
    };
    // Vertical grid lines at x = 20, 52, ..., 852 and horizontal ones at y = 16, 48, 80, 112.
    EXPECT_TRUE(lit(52, 64));
    EXPECT_TRUE(lit(852, 64));
    EXPECT_TRUE(lit(300, 112));
    // Halfway between lines both ways: 68 lies between 52 and 84, 64 between 48 and 80.
    EXPECT_FALSE(lit(68, 64));
    EXPECT_FALSE(lit(300, 124));
    // No crosshair at the centre (430, 71.68): the dot would show there.
    EXPECT_GT(Picture::distance(empty.at(100 + 430, 200 + 72), TEAL.to_rgba32()), 200);
}

TEST_F(CrosshairPreviewBox, ShowsTheChosenCrosshairEnlargedUpToTheLimit) {
    preview->prefs = &prefs;
    prefs.set_value("crosshair_shape", 2);  // the dot
    prefs.set_crosshair_color(TEAL);
    prefs.set_value("crosshair_size", 1.0);
    const Picture dot = shown();
    EXPECT_LT(Picture::distance(dot.at(100 + 430, 200 + 71), TEAL.to_rgba32()), 30);
    const std::uint64_t normal = dot.hash({100, 200, 860, 128});
    prefs.set_value("crosshair_size", 1.32);
    const std::uint64_t at_limit = shown().hash({100, 200, 860, 128});
    // Without a limit, 1.65 x 1.25 would be about 2.06 and give another hash.
    prefs.set_value("crosshair_size", 1.65);
    EXPECT_EQ(shown().hash({100, 200, 860, 128}), at_limit);  // 1.32 x 1.25 is already 1.65
    EXPECT_NE(at_limit, normal);
}
