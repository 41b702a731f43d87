/*
 * Checks the canvas by drawing on a headless display and probing the pixels that come back. The
 * fixture opens a display for each test, and its draw helper runs one whole frame: begin, paint,
 * end, read back. The result is a plain copy of the pixels, so frames drawn earlier in a test can
 * still be compared with later ones. Most probes come in pairs, one just inside a shape and one
 * just outside, so a shape that is shifted, too large or too small fails. The last test needs no
 * display and covers a canvas without a backend.
 */
#include "platform/canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/canvas_scenes.hpp"
#include "platform/display.hpp"
#include "platform/os.hpp"

namespace {
using namespace canvas_scenes;

// Opaque black, so a pixel's channels directly show how strongly something was drawn over it.
const Color BACKGROUND{0.0f, 0.0f, 0.0f, 1.0f};

struct Point {
    int x, y;
};

// One frame's pixels with their lookups; the canvas is 1280 by 720. Probes keep a pixel or two
// away from edges: SDL's software renderer snaps vertices to whole pixels, so an edge pixel is
// partly covered by the anti-aliased fringe.
struct Frame {
    std::vector<std::uint32_t> pixels;
    // Rows are stored one after another, so (3, 2) is index 2 * 1280 + 3 = 2563. Keep x within
    // 0..1279: a larger x lands in the next row, and the vector's bounds check catches just
    // indexes past the last pixel.
    std::uint32_t at(Point p) const { return pixels.at(static_cast<std::size_t>(p.y) * 1280 + p.x); }
    bool lit(Point p) const { return at(p) != BACKGROUND.to_rgba32(); }
    // Every channel within `tolerance` of the colour (0..255 steps).
    bool near(Point p, Color color, int tolerance = 3) const {
        const std::uint32_t got = at(p), want = color.to_rgba32();
        // Red, green and blue sit at shifts 24, 16 and 8; the lowest byte, alpha, is left out of
        // the comparison. The casts to int come before the subtraction because an unsigned
        // difference would wrap instead of going negative.
        for (int shift = 8; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((got >> shift) & 0xff) - static_cast<int>((want >> shift) & 0xff)) >
                tolerance)
                return false;
        return true;
    }
    // The right and bottom ends are exclusive: {90, 140, 220, 70} counts x 90..309 and y 140..209.
    // The area must lie within the canvas.
    int count_lit(const Rect2& area) const {
        int count = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.end().y); ++y)
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.end().x); ++x)
                count += lit({x, y});
        return count;
    }
};

class CanvasPixels : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on an open
    // display.
    void SetUp() override {
        std::string status;
        ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    }

    // Pixels are read after end_frame, once the frame is finished. Textures belong to the display
    // rather than to the frame, so one created before this call can be used in several frames.
    Frame draw(const std::function<void(Canvas&)>& paint) {
        Canvas& canvas = display.begin_frame(BACKGROUND);
        paint(canvas);
        display.end_frame();
        return {display.read_pixels()};
    }

    Display display;
};

// Takes its argument by value, so the shared L_SHAPE keeps its own order.
std::vector<Vec2> reversed(std::vector<Vec2> points) {
    std::reverse(points.begin(), points.end());
    return points;
}
}  // namespace

TEST_F(CanvasPixels, FilledRectCoversItsArea) {
    const Frame frame = draw([](Canvas& c) { c.draw_rect({100, 100, 200, 100}, RED); });
    EXPECT_TRUE(frame.near({150, 150}, RED));
    EXPECT_TRUE(frame.near({102, 102}, RED));
    EXPECT_TRUE(frame.near({297, 197}, RED));
    EXPECT_FALSE(frame.lit({98, 150}));
    EXPECT_FALSE(frame.lit({301, 150}));
    EXPECT_FALSE(frame.lit({150, 201}));
}

// The outside probes sit where a fill that took the shape for convex would leave colour: (160,
// 160) is ten pixels past the L's inner corner. In the star, (728, 239) lies about 150 from the
// centre along the direction of an inner corner, which is only 80 out.
TEST_F(CanvasPixels, ConcavePolygonsLeaveTheirNotchesEmptyInEitherWinding) {
    const struct {
        const char* label;
        std::vector<Vec2> points;
        std::vector<Point> inside, outside;
    } cases[] = {
        {"L, clockwise", L_SHAPE, {{125, 250}, {250, 125}, {120, 120}}, {{225, 225}, {160, 160}, {299, 299}}},
        {"L, counter-clockwise", reversed(L_SHAPE), {{125, 250}, {250, 125}}, {{225, 225}, {160, 160}}},
        // Out along the line to an inner corner, past it: the notch between two tips.
        {"star", star({640, 360}, 200, 80), {{640, 360}, {640, 190}}, {{728, 239}, {640, 540}}},
        {"star, reversed", reversed(star({640, 360}, 200, 80)), {{640, 360}}, {{728, 239}}},
    };
    for (const auto& c : cases) {
        const Frame frame = draw([&](Canvas& canvas) { canvas.draw_polygon(c.points, GREEN); });
        for (const Point p : c.inside)
            EXPECT_TRUE(frame.near(p, GREEN)) << c.label << " at " << p.x << "," << p.y;
        for (const Point p : c.outside) EXPECT_FALSE(frame.lit(p)) << c.label << " at " << p.x << "," << p.y;
    }
}

TEST_F(CanvasPixels, EdgesOfSlantedShapesAreAntiAliased) {
    const Frame frame = draw([](Canvas& c) {
        const std::vector<Vec2> wedge = {{100, 100}, {400, 130}, {100, 160}};
        c.draw_polygon(wedge, Color{});
    });
    int partial = 0;
    // The wedge's upper edge drops one pixel in ten, so it crosses row 105 around x = 150 and
    // spreads its partial coverage over several columns. White on black makes the red byte a
    // measure of coverage; the limits 20 and 235 leave out pixels that are nearly empty or nearly
    // full.
    for (int x = 100; x < 400; ++x) {
        const std::uint32_t red = frame.at({x, 105}) >> 24;
        partial += red > 20 && red < 235;
    }
    EXPECT_GT(partial, 5);
}

// Probes follow from centred strokes: a width of 4 at y 400 reaches 398 to 402, so 404 stays dark.
// The circle's top is at y 250, between the probes at 252 and 247. (450, 150) lies exactly on the
// line that would close the polyline.
TEST_F(CanvasPixels, LinesArcsAndCirclesLandWhereAsked) {
    const Frame frame = draw([](Canvas& c) {
        c.draw_line({100, 400}, {300, 400}, RED, 4);
        const std::vector<Vec2> open_corner = {{400, 100}, {500, 100}, {500, 200}};
        c.draw_polyline(open_corner, GREEN, 3, false);
        c.draw_circle({700, 300}, 50, BLUE);
        c.draw_arc({900, 300}, 60, 0, std::numbers::pi, 24, Color{}, 3);  // lower half: y grows downward
    });
    EXPECT_TRUE(frame.near({200, 400}, RED));
    EXPECT_FALSE(frame.lit({200, 404}));
    EXPECT_TRUE(frame.lit({450, 100}));
    EXPECT_TRUE(frame.lit({500, 150}));
    EXPECT_FALSE(frame.lit({450, 150}));  // open: no closing edge back to the start
    EXPECT_TRUE(frame.near({700, 300}, BLUE));
    EXPECT_TRUE(frame.near({700, 252}, BLUE));
    EXPECT_FALSE(frame.lit({700, 247}));
    EXPECT_TRUE(frame.lit({900, 360}));
    EXPECT_FALSE(frame.lit({900, 240}));
    EXPECT_FALSE(frame.lit({900, 300}));
}

// The stroke straddles the edge, two pixels to each side: at the top it covers y 98 to 102, which
// leaves 95 and the middle of the rectangle dark.
TEST_F(CanvasPixels, RectOutlineIsStrokedOnItsEdges) {
    const Frame frame = draw([](Canvas& c) { c.draw_rect({100, 100, 200, 100}, RED, false, 4); });
    EXPECT_TRUE(frame.near({200, 100}, RED));
    EXPECT_TRUE(frame.near({100, 150}, RED));
    EXPECT_FALSE(frame.lit({200, 150}));
    EXPECT_FALSE(frame.lit({200, 95}));
}

// The box covers y 200 to 300. Moved down by 30, its shadow ends at 330 and fades out over 10 more
// pixels, so 335 is about half strength and 345 is dark. The corner probe (202, 202) is some 25
// pixels from the corner's centre (220, 220), beyond the radius of 20.
TEST_F(CanvasPixels, StyleBoxDrawsShadowFillBorderAndRoundedCorners) {
    StyleBox box;
    box.bg_color = BLUE;
    box.border_color = RED;
    box.border_width = 4;
    box.corner_radius = 20;
    box.shadow_color = Color{1, 1, 1, 1};
    box.shadow_size = 10;
    box.shadow_offset = {0, 30};
    const Frame frame = draw([&](Canvas& c) { c.draw_style_box(box, {200, 200, 200, 100}); });
    EXPECT_TRUE(frame.near({300, 250}, BLUE));
    EXPECT_TRUE(frame.near({300, 201}, RED));
    EXPECT_TRUE(frame.near({398, 250}, RED));
    EXPECT_FALSE(frame.near({202, 202}, RED));                // cut away by the rounded corner
    const std::uint32_t shadow = frame.at({300, 335}) >> 24;  // below the box, inside the fading edge
    EXPECT_GT(shadow, 20u);
    EXPECT_LT(shadow, 235u);
    EXPECT_FALSE(frame.lit({300, 345}));

    // The shadow goes too, because its shifted area takes in (300, 250); a dark pixel there then
    // shows that the centre is not filled.
    box.draw_center = false;
    box.shadow_size = 0;
    const Frame outline_only = draw([&](Canvas& c) { c.draw_style_box(box, {200, 200, 200, 100}); });
    EXPECT_FALSE(outline_only.lit({300, 250}));
    EXPECT_TRUE(outline_only.near({300, 201}, RED));
}

TEST_F(CanvasPixels, TexturesDrawWholeScaledAndByRegionWithModulate) {
    const Texture texture = display.create_texture(64, 64, quarters_picture());
    ASSERT_TRUE(texture.valid());
    const Frame frame = draw([&](Canvas& c) {
        // Scaled to 200 by 200 at x 100, each quarter becomes 100 pixels wide, so (250, 150) falls
        // in the white one. The regions cut out the green quarter and then the white one, which
        // takes on the modulate colour.
        c.draw_texture(texture, {0, 0});
        c.draw_texture_rect(texture, {100, 0, 200, 200});
        c.draw_texture_region(texture, {400, 0, 50, 50}, {32, 0, 32, 32});
        c.draw_texture_region(texture, {500, 0, 50, 50}, {32, 32, 32, 32}, GREEN);
    });
    EXPECT_TRUE(frame.near({16, 16}, RED));
    EXPECT_TRUE(frame.near({48, 16}, GREEN));
    EXPECT_TRUE(frame.near({16, 48}, BLUE));
    EXPECT_TRUE(frame.near({48, 48}, Color{}));  // the default modulate is white, which changes nothing
    EXPECT_TRUE(frame.near({150, 50}, RED));
    EXPECT_TRUE(frame.near({250, 150}, Color{}));
    EXPECT_TRUE(frame.near({425, 25}, GREEN));
    EXPECT_TRUE(frame.near({525, 25}, GREEN));  // white times green
    EXPECT_FALSE(frame.lit({64, 100}));

    display.free_texture(texture);
    // The const handle still holds its old value after the free, so drawing with a stale handle
    // must leave the frame empty.
    const Frame after_free = draw([&](Canvas& c) { c.draw_texture(texture, {0, 0}); });
    EXPECT_FALSE(after_free.lit({16, 16}));
}

// Four by four needs 16 pixels, so ten are refused. Zero by zero is refused as well, although its
// empty list does match the size.
TEST_F(CanvasPixels, TextureNeedsOnePixelPerCell) {
    const std::vector<std::uint32_t> too_few(10);
    EXPECT_FALSE(display.create_texture(4, 4, too_few).valid());
    EXPECT_FALSE(display.create_texture(0, 0, {}).valid());
}

TEST_F(CanvasPixels, TextSitsOnItsBaselineAndItsOutlineSurroundsIt) {
    const Frame frame = draw([](Canvas& c) { c.draw_text({100, 200}, "HHHH", 48, Color{}); });
    // The extremes start at the wrong ends, so a frame without any ink fails the checks below
    // instead of passing by accident.
    int lowest_ink = 0, highest_ink = 720;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x)
            if (frame.lit({x, y})) {
                lowest_ink = std::max(lowest_ink, y);
                highest_ink = std::min(highest_ink, y);
            }
    EXPECT_NEAR(lowest_ink, 199, 1);  // capital H stands on the baseline
    EXPECT_GT(highest_ink, 200 - 48);
    EXPECT_LT(highest_ink, 200 - 20);
    // Finds the left edge of the first H at a row 20 pixels above the baseline; the outline probes
    // are measured from this column.
    int first_stem = 100;
    while (!frame.lit({first_stem, 180})) ++first_stem;
    const Frame outlined = draw([](Canvas& c) { c.draw_text({100, 200}, "HHHH", 48, Color{}, 3, RED); });
    EXPECT_GT(outlined.count_lit({90, 140, 220, 70}), frame.count_lit({90, 140, 220, 70}));
    // The wide tolerance leaves room for blended glyph edges while still telling red from white.
    EXPECT_TRUE(outlined.near({first_stem - 2, 180}, RED, 60));
    EXPECT_TRUE(
        outlined.near({first_stem + 2, 180}, Color{}, 60));  // the text itself is drawn over its outline
}

// A translucent outline is one even layer: as strong beside the glyph as at its far edge,
// never the darker smear that stacked copies of the text would leave.
TEST_F(CanvasPixels, ATranslucentOutlineIsEvenAcrossItsWidth) {
    const Frame plain = draw([](Canvas& c) { c.draw_text({100, 200}, "HHHH", 48, Color{}); });
    int first_stem = 100;
    while (!plain.lit({first_stem, 180})) ++first_stem;
    const Color glow = RED.with_alpha(0.25f);
    const Frame outlined = draw([&](Canvas& c) { c.draw_text({100, 200}, "HHHH", 48, Color{}, 8, glow); });
    // One layer at a quarter strength gives a red of about 64 out of 255. Two stacked layers would
    // give 1 - 0.75 * 0.75, about 112, far outside the tolerance of 8.
    const Color expected{BACKGROUND.r + (RED.r - BACKGROUND.r) * 0.25f,
                         BACKGROUND.g + (RED.g - BACKGROUND.g) * 0.25f,
                         BACKGROUND.b + (RED.b - BACKGROUND.b) * 0.25f, 1.0f};
    for (const int distance : {2, 4, 6})
        EXPECT_TRUE(outlined.near({first_stem - distance, 180}, expected, 8))
            << distance << " px from the stem";
    // Eleven is three pixels past the width of 8, clear of the outline's soft edge.
    EXPECT_FALSE(outlined.lit({first_stem - 11, 180})) << "nothing beyond the outline's width";
}

TEST_F(CanvasPixels, MeasuredTextGrowsWithLengthAndSize) {
    // Measuring happens between begin_frame and end_frame, on the canvas that the frame hands out.
    // The height equals the requested size even for an empty string, whose width must be below
    // that of a single letter.
    Canvas& canvas = display.begin_frame(BACKGROUND);
    const struct {
        const char* shorter;
        int shorter_size;
        const char* longer;
        int longer_size;
    } cases[] = {
        {"Hi", 16, "Hi there", 16},
        {"Hi there", 12, "Hi there", 20},   // between baked sizes
        {"Hi there", 48, "Hi there", 100},  // past the largest baked size
        {"", 16, "a", 16},
    };
    for (const auto& c : cases) {
        const Vec2 small = canvas.measure_text(c.shorter, c.shorter_size);
        const Vec2 large = canvas.measure_text(c.longer, c.longer_size);
        EXPECT_LT(small.x, large.x) << c.shorter << " / " << c.longer;
        EXPECT_DOUBLE_EQ(small.y, c.shorter_size);
        EXPECT_DOUBLE_EQ(large.y, c.longer_size);
    }
    EXPECT_GT(canvas.ascent(32), 16);
    EXPECT_LT(canvas.ascent(32), 32);
    // Ascent grows in step with the size; the slack of 1 allows for rounding.
    EXPECT_NEAR(canvas.ascent(20) * 2, canvas.ascent(40), 1);
    display.end_frame();
}

// Each pop must bring back the clip before it. (75, 350) is below the inner clip yet green, so the
// outer one is in force again, and (150, 350) is dark because that one ends at x 100. The blue
// rectangle shows that the surplus pop leaves drawing unclipped.
TEST_F(CanvasPixels, ClipKeepsDrawingInsideItsRectangle) {
    const Frame frame = draw([](Canvas& c) {
        c.push_clip({0, 0, 100, 720});
        c.push_clip({50, 0, 600, 200});  // nested: only 50..100 remains
        c.draw_rect({0, 0, 300, 100}, RED);
        c.pop_clip();
        c.draw_rect({0, 300, 300, 100}, GREEN);
        c.pop_clip();
        c.pop_clip();  // one too many does nothing
        c.draw_rect({0, 500, 300, 100}, BLUE);
    });
    EXPECT_FALSE(frame.lit({25, 50}));
    EXPECT_TRUE(frame.near({75, 50}, RED));
    EXPECT_FALSE(frame.lit({150, 50}));
    EXPECT_TRUE(frame.near({75, 350}, GREEN));
    EXPECT_FALSE(frame.lit({150, 350}));
    EXPECT_TRUE(frame.near({250, 550}, BLUE));
}

// Scaling acts about the canvas origin, so doubling moves the square from 100..150 to 200..300 and
// halving moves it to 50..75. The quarter turn sends local (x, y) to (400 - y, 100 + x): the bar
// covers x 390..400 and y 100..200, and (450, 105) is where it would lie unturned.
TEST_F(CanvasPixels, TransformMovesTurnsAndScalesShapes) {
    const struct {
        const char* label;
        Transform2D transform;
        std::vector<Point> inside, outside;
    } cases[] = {
        {"offset", {{200, 0}, 0, 1}, {{325, 125}}, {{125, 125}}},
        {"quarter turn", {{400, 100}, std::numbers::pi / 2, 1}, {{395, 150}}, {{450, 105}}},
        {"double scale", {{0, 0}, 0, 2}, {{250, 250}, {290, 290}}, {{310, 310}, {190, 190}}},
        {"half scale", {{0, 0}, 0, 0.5}, {{55, 55}}, {{80, 80}}},
    };
    for (const auto& c : cases) {
        const Frame frame = draw([&](Canvas& canvas) {
            canvas.set_transform(c.transform);
            // The turned case uses a long thin bar from the origin, because a square would look
            // the same after a quarter turn.
            if (c.transform.rotation != 0)
                canvas.draw_rect({0, 0, 100, 10}, RED);
            else
                canvas.draw_rect({100, 100, 50, 50}, RED);
        });
        for (const Point p : c.inside)
            EXPECT_TRUE(frame.near(p, RED)) << c.label << " at " << p.x << "," << p.y;
        for (const Point p : c.outside) EXPECT_FALSE(frame.lit(p)) << c.label << " at " << p.x << "," << p.y;
    }
}

TEST_F(CanvasPixels, TransformTurnsText) {
    const Frame frame = draw([](Canvas& c) {
        c.set_transform({{600, 100}, std::numbers::pi / 2, 1});
        c.draw_text({0, 0}, "IIIIIIII", 32, Color{});
    });
    // Turned a quarter clockwise, the line runs down the screen with the letters' tops to the right.
    EXPECT_GT(frame.count_lit({600, 100, 32, 100}), 100);
    // Stops at x 597, two pixels short of the baseline at 600, to keep clear of blended edge
    // pixels.
    EXPECT_EQ(frame.count_lit({560, 100, 38, 100}), 0);
    EXPECT_EQ(frame.count_lit({500, 50, 300, 30}), 0);
}

TEST_F(CanvasPixels, DemoFrameWithEveryPrimitiveSavesAsPng) {
    const Texture texture = display.create_texture(64, 64, quarters_picture());
    const Frame frame = draw([&](Canvas& c) { draw_demo_scene(c, texture); });
    EXPECT_GT(frame.count_lit({0, 0, 1280, 720}), 100000);
    const std::filesystem::path folder = Os::executable_dir() / "captures";
    // An existing folder is no error, so repeated runs can write to the same place.
    std::filesystem::create_directories(folder);
    EXPECT_EQ(display.save_png((folder / "canvas_demo.png").string()), 0);
}

// Uses plain TEST because no display is involved: with a null backend, drawing and clipping must
// be harmless and measurements must come out as zero.
TEST(Canvas, WithoutBackendDrawsAndMeasuresNothing) {
    Canvas canvas(nullptr);
    canvas.draw_rect({0, 0, 10, 10}, RED);
    canvas.draw_text({0, 0}, "text", 16, RED);
    canvas.push_clip({0, 0, 1, 1});
    canvas.pop_clip();
    EXPECT_EQ(canvas.measure_text("text", 16), Vec2{});
    EXPECT_EQ(canvas.ascent(16), 0.0);
}
