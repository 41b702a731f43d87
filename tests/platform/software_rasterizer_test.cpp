#include "platform/software_rasterizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "fixtures/glyph_atlas.hpp"
#include "platform/canvas_scenes.hpp"
#include "platform/display.hpp"

namespace {
constexpr int WIDTH = 64, HEIGHT = 48;
constexpr std::uint32_t BLACK = SoftwareRasterizer::pack(0, 0, 0, 255);
constexpr std::uint32_t WHITE = SoftwareRasterizer::pack(255, 255, 255, 255);
constexpr std::uint32_t HALF_WHITE = SoftwareRasterizer::pack(255, 255, 255, 128);
constexpr std::uint32_t HALF_WHITE_ON_BLACK = SoftwareRasterizer::pack(128, 128, 128, 255);

int channel(std::uint32_t color, int index) { return static_cast<int>((color >> (8 * index)) & 0xFF); }

// A mesh and the batch that draws it over the whole frame.
struct Mesh {
    std::vector<RasterVertex> vertices;
    std::vector<std::uint16_t> indices;
    const RasterTexture* texture = nullptr;
    float clip[4] = {0, 0, WIDTH, HEIGHT};

    RasterBatch batch() const { return {vertices, indices, clip[0], clip[1], clip[2], clip[3], texture}; }
};

// Corners clockwise from the top left; `order` lists the two triangles' corners.
Mesh quad(float left, float top, float right, float bottom, std::uint32_t color,
          std::vector<std::uint16_t> order = {0, 1, 2, 0, 2, 3}) {
    return {{{left, top, 0, 0, color},
             {right, top, 1, 0, color},
             {right, bottom, 1, 1, color},
             {left, bottom, 0, 1, color}},
            std::move(order)};
}

struct Drawn {
    SoftwareRasterizer frame{WIDTH, HEIGHT};
    explicit Drawn(const Mesh& mesh, std::uint32_t background = BLACK) {
        frame.clear(background);
        frame.draw(mesh.batch());
    }
    std::uint32_t at(int x, int y) const { return frame.pixels()[static_cast<std::size_t>(y) * WIDTH + x]; }
    // The pixels that differ from the background, as (x, y) pairs.
    std::set<std::pair<int, int>> changed(std::uint32_t background = BLACK) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (at(x, y) != background) out.insert({x, y});
        return out;
    }
};

// A batch busy enough to be drawn in bands: slivers shaded in every channel from corner to
// corner of the frame, so that each crosses every band border; a fan with a fading rim; and
// translucent rectangles split along both diagonals. Positions come from a fixed sequence.
Mesh busy_mesh(float width, float height) {
    Mesh mesh;
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    const auto color = [&] { return next(1u << 24) | (next(256) << 24); };
    const auto add = [&](float x, float y, float u, float v, std::uint32_t c) {
        mesh.vertices.push_back({x, y, u, v, c});
        return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
    };
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(next(static_cast<std::uint32_t>(width * 4))) / 4;
        const float top = -3 + static_cast<float>(next(8)) / 8,
                    bottom = height + 2 - static_cast<float>(next(8)) / 8;
        mesh.indices.insert(mesh.indices.end(),
                            {add(x, top, 0, 0, color()), add(x + 9.5f, bottom, 1, 1, color()),
                             add(x - 6.25f, bottom - 7, 0, 1, color())});
    }
    const std::uint16_t centre = add(width / 2 + 0.3f, height / 2 + 0.1f, 0.5f, 0.5f, HALF_WHITE);
    constexpr int SPOKES = 24;
    for (int i = 0; i <= SPOKES; ++i) {
        const double angle = 2 * 3.14159265358979 * i / SPOKES;
        const float x = width / 2 + static_cast<float>(std::cos(angle)) * width / 3;
        const float y = height / 2 + static_cast<float>(std::sin(angle)) * height / 2.2f;
        add(x, y, 0, 0, HALF_WHITE & 0x00FFFFFF);  // the rim fades to nothing
        if (i > 0)
            mesh.indices.insert(mesh.indices.end(), {centre, static_cast<std::uint16_t>(centre + i),
                                                     static_cast<std::uint16_t>(centre + i + 1)});
    }
    for (int i = 0; i < 12; ++i) {
        const float left = static_cast<float>(next(static_cast<std::uint32_t>(width))) - 8.5f;
        const float top = static_cast<float>(next(static_cast<std::uint32_t>(height))) - 8.25f;
        const std::uint32_t c = color();
        const std::uint16_t a = add(left, top, 0.25f, 0.25f, c), b = add(left + 30, top, 0.25f, 0.25f, c),
                            d = add(left + 30, top + 40, 0.25f, 0.25f, c),
                            e = add(left, top + 40, 0.25f, 0.25f, c);
        if (i % 2)
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, e});
        else
            mesh.indices.insert(mesh.indices.end(), {a, b, e, b, d, e});
    }
    return mesh;
}

std::set<std::pair<int, int>> block(int left, int top, int right, int bottom) {
    std::set<std::pair<int, int>> out;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) out.insert({x, y});
    return out;
}
}  // namespace

// Pixels whose centres lie inside are filled; on the left and top edge they count as inside,
// on the right and bottom edge as outside. The fan order takes the block fill, the others the
// triangle spans, and all must agree.
TEST(SoftwareRasterizer, RectanglesCoverExactlyThePixelsWhoseCentresTheyHold) {
    const struct {
        const char* label;
        float left, top, right, bottom;
        std::vector<std::uint16_t> order;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {"40 by 3 at whole numbers, fan", 10, 30, 50, 33, {0, 1, 2, 0, 2, 3}, block(10, 30, 50, 33)},
        {"40 by 3 at whole numbers, other diagonal",
         10,
         30,
         50,
         33,
         {0, 1, 3, 1, 2, 3},
         block(10, 30, 50, 33)},
        {"40 by 3 at whole numbers, counter-clockwise",
         10,
         30,
         50,
         33,
         {0, 3, 2, 2, 1, 0},
         block(10, 30, 50, 33)},
        {"edges on pixel centres", 10.5f, 30.5f, 20.5f, 32.5f, {0, 1, 2, 0, 2, 3}, block(10, 30, 20, 32)},
        {"edges on pixel centres, other diagonal",
         10.5f,
         30.5f,
         20.5f,
         32.5f,
         {0, 1, 3, 1, 2, 3},
         block(10, 30, 20, 32)},
        {"reaching past the frame", -5, -5, 3, 2, {0, 1, 2, 0, 2, 3}, block(0, 0, 3, 2)},
        {"thinner than a pixel between centres", 10.6f, 30, 11.4f, 33, {0, 1, 3, 1, 2, 3}, {}},
    };
    for (const auto& c : cases) {
        const Drawn drawn(quad(c.left, c.top, c.right, c.bottom, WHITE, c.order));
        EXPECT_EQ(drawn.changed(), c.pixels) << c.label;
        for (const auto& [x, y] : drawn.changed()) EXPECT_EQ(drawn.at(x, y), WHITE) << c.label;
    }
}

namespace {
// A diamond split on its diagonal; its diagonal and sides run through pixel centres, where the
// fill rule decides.
Mesh diamond(float centre_x, float centre_y, float half) {
    return {{{centre_x, centre_y - half, 0, 0, HALF_WHITE},
             {centre_x + half, centre_y, 0, 0, HALF_WHITE},
             {centre_x, centre_y + half, 0, 0, HALF_WHITE},
             {centre_x - half, centre_y, 0, 0, HALF_WHITE}},
            {0, 1, 2, 0, 2, 3}};
}

Mesh fan(float radius, int spokes) {
    Mesh mesh;
    mesh.vertices.push_back({32.3f, 24.1f, 0, 0, HALF_WHITE});
    for (int i = 0; i <= spokes; ++i) {
        const double angle = 2 * 3.14159265358979 * i / spokes;
        mesh.vertices.push_back({static_cast<float>(32.3 + radius * std::cos(angle)),
                                 static_cast<float>(24.1 + radius * std::sin(angle)), 0, 0, HALF_WHITE});
        if (i > 0)
            mesh.indices.insert(mesh.indices.end(),
                                {0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
    }
    return mesh;
}
}  // namespace

// A translucent mesh must come out uniform: a pixel on a shared edge blended twice would be
// brighter, one taken by neither triangle would stay black. Triangles of a few pixels are tested
// pixel by pixel rather than walked along their edges; both must follow the same rule.
TEST(SoftwareRasterizer, TrianglesSharingEdgesBlendEachPixelOnce) {
    const struct {
        const char* label;
        Mesh mesh;
        std::size_t at_least;
    } cases[] = {
        {"diamond split on its diagonal", diamond(32.5f, 24.5f, 24), 400},
        {"fan of seven", fan(20, 7), 1000},
        {"split rectangle", quad(10.25f, 10.75f, 40.5f, 30.125f, HALF_WHITE, {0, 1, 3, 1, 2, 3}), 500},
        {"small diamond", diamond(20.5f, 14.5f, 4), 25},
        {"small fan of sixteen", fan(5.5f, 16), 80}};
    for (const auto& c : cases) {
        const Drawn drawn(c.mesh);
        const auto changed = drawn.changed();
        EXPECT_GE(changed.size(), c.at_least) << c.label;
        for (const auto& [x, y] : changed)
            ASSERT_EQ(drawn.at(x, y), HALF_WHITE_ON_BLACK) << c.label << " at " << x << "," << y;
    }
}

TEST(SoftwareRasterizer, ClipRectangleKeepsPixelsWhoseCentresItHolds) {
    const struct {
        const char* label;
        float clip[4];
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {"whole numbers", {10, 20, 30, 25}, block(10, 20, 30, 25)},
        {"halves round to the centres they pass", {10.5f, 20.4f, 30.5f, 25.6f}, block(10, 20, 30, 26)},
        {"beyond the frame", {-100, -100, 1000, 1000}, block(0, 0, WIDTH, HEIGHT)},
        {"empty", {30, 20, 10, 25}, {}},
    };
    for (const auto& c : cases) {
        Mesh mesh = quad(-10, -10, 100, 100, WHITE, {0, 1, 3, 1, 2, 3});
        std::copy(std::begin(c.clip), std::end(c.clip), mesh.clip);
        EXPECT_EQ(Drawn(mesh).changed(), c.pixels) << c.label;
    }
}

// A clear is carried out with the next batch or when the pixels are read; either way nothing
// drawn before it may show through, whatever rows and columns the next batch is clipped to.
TEST(SoftwareRasterizer, ClearHidesEverythingDrawnBeforeIt) {
    const struct {
        const char* label;
        float clip[4];
        std::set<std::pair<int, int>> pixels;  // of the batch drawn after the clear
    } cases[] = {
        {"every row and column", {0, 0, WIDTH, HEIGHT}, block(10, 10, 20, 20)},
        {"every row, some columns", {12, 0, 30, HEIGHT}, block(12, 10, 20, 20)},
        {"some rows", {0, 15, WIDTH, 30}, block(10, 15, 20, 20)},
        {"nothing", {5, 5, 5, 5}, {}},
    };
    for (const auto& c : cases) {
        Drawn drawn(quad(0, 0, WIDTH, HEIGHT, HALF_WHITE));
        drawn.frame.clear(BLACK);
        Mesh after = quad(10, 10, 20, 20, WHITE);
        std::copy(std::begin(c.clip), std::end(c.clip), after.clip);
        drawn.frame.draw(after.batch());
        EXPECT_EQ(drawn.changed(), c.pixels) << c.label;
    }
    Drawn read_right_away(quad(0, 0, WIDTH, HEIGHT, WHITE));
    read_right_away.frame.clear(BLACK);
    EXPECT_TRUE(read_right_away.changed().empty());
}

// Straight alpha: rgb = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a).
TEST(SoftwareRasterizer, BlendsSourceOverInStraightAlpha) {
    const struct {
        const char* label;
        std::uint32_t background, source, want;
    } cases[] = {
        {"opaque replaces", BLACK, SoftwareRasterizer::pack(10, 20, 30, 255),
         SoftwareRasterizer::pack(10, 20, 30, 255)},
        {"half over black", BLACK, HALF_WHITE, HALF_WHITE_ON_BLACK},
        {"quarter red over blue", SoftwareRasterizer::pack(0, 0, 200, 255),
         SoftwareRasterizer::pack(255, 0, 0, 64), SoftwareRasterizer::pack(64, 0, 150, 255)},
        {"onto a clear frame", SoftwareRasterizer::pack(0, 0, 0, 0), SoftwareRasterizer::pack(255, 0, 0, 64),
         SoftwareRasterizer::pack(64, 0, 0, 64)},
        {"transparent leaves it", SoftwareRasterizer::pack(1, 2, 3, 4),
         SoftwareRasterizer::pack(255, 255, 255, 0), SoftwareRasterizer::pack(1, 2, 3, 4)},
    };
    for (const auto& c : cases) {
        for (const auto& order :
             {std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}, std::vector<std::uint16_t>{0, 1, 3, 1, 2, 3}}) {
            const Drawn drawn(quad(4, 4, 12, 12, c.source, order), c.background);
            EXPECT_EQ(drawn.at(8, 8), c.want) << c.label;
        }
    }
}

// Red on the left corners, blue on the right ones: each pixel is the mix at its centre.
TEST(SoftwareRasterizer, InterpolatesVertexColoursAtPixelCentres) {
    const std::uint32_t red = SoftwareRasterizer::pack(255, 0, 0, 255),
                        blue = SoftwareRasterizer::pack(0, 0, 255, 255);
    Mesh mesh{{{0, 0, 0, 0, red}, {WIDTH, 0, 0, 0, blue}, {WIDTH, 8, 0, 0, blue}, {0, 8, 0, 0, red}},
              {0, 1, 2, 0, 2, 3}};
    const Drawn drawn(mesh);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const double blue_share = (x + 0.5) / WIDTH;
            EXPECT_NEAR(channel(drawn.at(x, y), 0), 255 * (1 - blue_share), 1.0) << x << "," << y;
            EXPECT_NEAR(channel(drawn.at(x, y), 2), 255 * blue_share, 1.0) << x << "," << y;
            EXPECT_EQ(channel(drawn.at(x, y), 3), 255);
        }
    EXPECT_EQ(drawn.at(0, 8), BLACK);
}

// An untextured fade in alpha alone, as anti-aliased fringes come: over clear black each pixel
// takes the fade's alpha at its centre rounded to nearest (here exact in floating point),
// whichever column of a group of four a limited draw starts at.
TEST(SoftwareRasterizer, AnAlphaFadeTakesEachPixelCentresAlphaRounded) {
    const std::uint32_t white = 0x00FFFFFF;
    Mesh fade{{{0, 0, 0, 0, white}, {WIDTH, 0, 0, 0, WHITE}, {WIDTH, 8, 0, 0, WHITE}, {0, 8, 0, 0, white}},
              {0, 1, 2, 0, 2, 3}};
    for (int first = 0; first < 8; ++first) {
        SoftwareRasterizer frame(WIDTH, HEIGHT, 1);
        frame.clear(0);
        frame.limit_to({first, 0, WIDTH, HEIGHT});
        frame.draw(fade.batch());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const auto alpha = static_cast<std::uint32_t>((x + 0.5) * 255 / WIDTH + 0.5);
                const std::uint32_t want =
                    x < first ? 0 : SoftwareRasterizer::pack(alpha, alpha, alpha, alpha);
                ASSERT_EQ(frame.pixels()[static_cast<std::size_t>(y) * WIDTH + x], want)
                    << x << "," << y << " drawn from column " << first;
            }
    }
}

// A 2 by 2 picture: drawn at its own size every texel lands on one pixel; drawn 4 times as
// large the pixels between texel centres mix them bilinearly, and the vertex colour modulates.
TEST(SoftwareRasterizer, SamplesTexturesBilinearlyAndModulates) {
    const std::uint32_t red = SoftwareRasterizer::pack(255, 0, 0, 255),
                        green = SoftwareRasterizer::pack(0, 255, 0, 255);
    const RasterTexture picture{2, 2, {red, green, green, red}};
    Mesh actual_size = quad(10, 10, 12, 12, WHITE);
    actual_size.texture = &picture;
    const Drawn at_size(actual_size);
    EXPECT_EQ(at_size.at(10, 10), red);
    EXPECT_EQ(at_size.at(11, 10), green);
    EXPECT_EQ(at_size.at(10, 11), green);
    EXPECT_EQ(at_size.at(11, 11), red);
    EXPECT_EQ(at_size.changed(), block(10, 10, 12, 12));

    Mesh scaled = quad(0, 0, 8, 8, SoftwareRasterizer::pack(255, 255, 255, 255));
    scaled.texture = &picture;
    const Drawn big(scaled);
    EXPECT_EQ(big.at(0, 0), red);  // clamped to the edge texel
    EXPECT_EQ(big.at(7, 0), green);
    // Pixel 3's centre (3.5) lies 3/8 of the way from texel 0's centre (2.0) to texel 1's (6.0).
    EXPECT_NEAR(channel(big.at(3, 0), 0), 255 * 5 / 8.0, 2.0);
    EXPECT_NEAR(channel(big.at(3, 0), 1), 255 * 3 / 8.0, 2.0);

    Mesh tinted = actual_size;
    for (RasterVertex& v : tinted.vertices) v.color = SoftwareRasterizer::pack(255, 255, 255, 128);
    EXPECT_EQ(Drawn(tinted).at(10, 10), SoftwareRasterizer::pack(128, 0, 0, 255));
}

namespace {
// A run of glyph cells, each a different part of the atlas drawn at `scale` texels to a pixel
// from (left, top), side by side as text lays them out.
Mesh text_run(const RasterTexture& atlas, float left, float top, float scale, std::uint32_t color) {
    Mesh mesh;
    mesh.texture = &atlas;
    const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    const struct {
        int left, top, right, bottom;  // texels
    } cells[] = {{0, 0, 7, 12},   {7, 3, 13, 12},  {13, 0, 22, 15},
                 {30, 1, 38, 16}, {38, 0, 48, 11}, {22, 4, 30, 20}};
    float pen = left;
    for (const auto& cell : cells) {
        const float right = pen + static_cast<float>(cell.right - cell.left) * scale;
        const float bottom = top + static_cast<float>(cell.bottom - cell.top) * scale;
        const float u0 = static_cast<float>(cell.left) / w, u1 = static_cast<float>(cell.right) / w;
        const float v0 = static_cast<float>(cell.top) / h, v1 = static_cast<float>(cell.bottom) / h;
        const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), {{pen, top, u0, v0, color},
                                                   {right, top, u1, v0, color},
                                                   {right, bottom, u1, v1, color},
                                                   {pen, bottom, u0, v1, color}});
        for (const int corner : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(static_cast<std::uint16_t>(first + corner));
        pen = right + 0.37f * scale;
    }
    return mesh;
}
}  // namespace

// Text from an atlas of white texels samples the coverage alone; each pixel must come out as
// the full sample of every channel gives it, which the same atlas not marked as coverage takes.
// Minified between texel centres and rows as text mostly is, at its size on texel centres or
// between them, magnified, translucent and tinted, over a clear frame and an opaque one, and
// drawn from each column of a group of four where a limited draw starts a span.
TEST(SoftwareRasterizer, TextFromWhiteTexelsComesOutAsFromAnyTexture) {
    const RasterTexture atlas = glyph_atlas(48, 20);
    ASSERT_TRUE(atlas.coverage_only);
    RasterTexture unmarked = atlas;
    unmarked.coverage_only = false;
    const struct {
        const char* label;
        float left, top, scale;
        std::uint32_t color;
    } cases[] = {
        {"minified between centres and rows", 3.3f, 4.6f, 0.71f, WHITE},
        {"minified less, tinted translucent", 1.45f, 2.17f, 0.83f,
         SoftwareRasterizer::pack(200, 120, 40, 180)},
        {"half size", 2.25f, 3.75f, 0.5f, SoftwareRasterizer::pack(9, 250, 128, 255)},
        {"at size on texel centres", 4, 5, 1, SoftwareRasterizer::pack(255, 0, 0, 255)},
        {"at size on rows, between columns", 4.5f, 5, 1, HALF_WHITE},
        {"at size between centres", 4.5f, 5.25f, 1, SoftwareRasterizer::pack(1, 2, 3, 77)},
        {"magnified", 1.3f, 1.9f, 1.7f, SoftwareRasterizer::pack(40, 80, 160, 230)},
        {"faint", 2.6f, 7.1f, 0.64f, SoftwareRasterizer::pack(255, 255, 255, 3)},
    };
    for (const auto& c : cases)
        for (const std::uint32_t background : {0u, SoftwareRasterizer::pack(30, 60, 90, 255)})
            for (int first = 0; first < 8; ++first) {
                const auto draw = [&](const RasterTexture& texture) {
                    SoftwareRasterizer frame(WIDTH, HEIGHT, 1);
                    frame.clear(background);
                    frame.limit_to({static_cast<int>(c.left) + first, 0, WIDTH, HEIGHT});
                    Mesh run = text_run(atlas, c.left, c.top, c.scale, c.color);
                    run.texture = &texture;
                    frame.draw(run.batch());
                    return frame.pixels();
                };
                const std::vector<std::uint32_t> coverage = draw(atlas), full = draw(unmarked);
                const auto changed = std::count_if(full.begin(), full.end(),
                                                   [&](std::uint32_t pixel) { return pixel != background; });
                ASSERT_GT(changed, 60) << c.label;
                for (std::size_t at = 0; at < full.size(); ++at)
                    ASSERT_EQ(coverage[at], full[at])
                        << c.label << " over " << std::hex << background << std::dec << " at " << at % WIDTH
                        << "," << at / WIDTH << " drawn from column " << first;
            }
}

// Only a texture whose every texel is white is marked as coverage: one texel off white in any
// channel takes the full sample.
TEST(SoftwareRasterizer, OnlyTexturesOfWhiteTexelsAreMarkedAsCoverage) {
    const struct {
        const char* label;
        std::vector<std::uint32_t> texels;
        bool coverage_only;
    } cases[] = {
        {"white at any alpha", {0x00FFFFFF, 0x80FFFFFF, WHITE, 0x01FFFFFF}, true},
        {"red off by one", {0x00FFFFFF, 0x80FFFFFE, WHITE, 0x01FFFFFF}, false},
        {"green off by one", {0x00FFFFFF, 0x80FFFFFF, WHITE, 0x01FFFEFF}, false},
        {"blue off by one", {0x00FEFFFF, 0x80FFFFFF, WHITE, 0x01FFFFFF}, false},
        {"a picture", {BLACK, WHITE, HALF_WHITE, SoftwareRasterizer::pack(255, 0, 0, 255)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasterTexture::made_of(2, 2, c.texels).coverage_only, c.coverage_only) << c.label;
}

// Broken meshes are skipped triangle by triangle, never read out of bounds.
TEST(SoftwareRasterizer, SkipsTrianglesItCannotFill) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* label;
        Mesh mesh;
    } cases[] = {
        {"index past the vertices", quad(0, 0, 10, 10, WHITE, {0, 1, 9})},
        {"corner that is no number", quad(0, 0, nan, 10, WHITE, {0, 1, 2})},
        {"corner too far out", quad(0, 0, 2 * SoftwareRasterizer::MAX_COORDINATE, 10, WHITE, {0, 1, 2})},
        {"all in one line", quad(0, 0, 10, 0, WHITE, {0, 1, 0})},
        {"fully transparent", quad(0, 0, 10, 10, SoftwareRasterizer::pack(255, 255, 255, 0))},
        {"a stray index after the last triangle", quad(0, 0, 10, 10, WHITE, {0, 1})},
    };
    for (const auto& c : cases) EXPECT_TRUE(Drawn(c.mesh).changed().empty()) << c.label;
}

// Each band owns its rows, so however many threads share a batch, and whether a list's batches
// are drawn in one call or one by one, the frame is the one a single thread draws batch by batch,
// byte for byte.
TEST(SoftwareRasterizer, BandsOnSeveralThreadsDrawTheFrameOneThreadDraws) {
    constexpr int BUSY_WIDTH = 160, BUSY_HEIGHT = 120;
    const std::uint32_t red = SoftwareRasterizer::pack(255, 0, 0, 200),
                        green = SoftwareRasterizer::pack(0, 255, 0, 255);
    const RasterTexture picture{3, 2, {red, green, WHITE, green, HALF_WHITE, red}};
    Mesh plain = busy_mesh(BUSY_WIDTH, BUSY_HEIGHT), textured = plain;
    textured.texture = &picture;
    ASSERT_GE(plain.indices.size(), 3u * SoftwareRasterizer::MIN_PARALLEL_TRIANGLES);
    const struct {
        const char* label;
        float clip[4];
    } clips[] = {{"whole frame", {0, 0, BUSY_WIDTH, BUSY_HEIGHT}}, {"odd clip", {7.5f, 11.25f, 141, 107.5f}}};
    // The textured copy keeps the whole frame as its clip, so that the list's batches have
    // different rows to share out.
    Mesh whole_textured = textured;
    whole_textured.clip[2] = BUSY_WIDTH, whole_textured.clip[3] = BUSY_HEIGHT;
    for (const auto& clip : clips) {
        Mesh clipped = plain;
        std::copy(std::begin(clip.clip), std::end(clip.clip), clipped.clip);
        const RasterBatch list[] = {clipped.batch(), whole_textured.batch(), clipped.batch()};
        const auto draw = [&](SoftwareRasterizer& frame, bool in_one_call) {
            frame.clear(BLACK);
            if (in_one_call) return frame.draw(list);
            for (const RasterBatch& batch : list) frame.draw(batch);
        };
        SoftwareRasterizer single(BUSY_WIDTH, BUSY_HEIGHT, 1);
        draw(single, false);
        const auto changed = std::count_if(single.pixels().begin(), single.pixels().end(),
                                           [](std::uint32_t pixel) { return pixel != BLACK; });
        EXPECT_GT(changed, BUSY_WIDTH * BUSY_HEIGHT / 2) << clip.label;
        for (const int threads : {1, 2, 3, 7})
            for (const bool in_one_call : {false, true}) {
                SoftwareRasterizer several(BUSY_WIDTH, BUSY_HEIGHT, threads);
                ASSERT_EQ(several.threads(), threads);
                draw(several, in_one_call);
                EXPECT_TRUE(several.pixels() == single.pixels())
                    << clip.label << " on " << threads << " threads" << (in_one_call ? ", in one call" : "");
            }
    }
}

// A draw limited to an area sets the pixels there as the whole frame's draw does, however the
// area cuts through spans that walk their colours and texels from the left, and no others.
TEST(SoftwareRasterizer, ALimitedDrawSetsItsAreaAsTheWholeFrameDoesAndNothingElse) {
    constexpr int BUSY_WIDTH = 160, BUSY_HEIGHT = 120;
    const std::uint32_t red = SoftwareRasterizer::pack(255, 0, 0, 200),
                        green = SoftwareRasterizer::pack(0, 255, 0, 255);
    const RasterTexture picture{3, 2, {red, green, WHITE, green, HALF_WHITE, red}};
    Mesh plain = busy_mesh(BUSY_WIDTH, BUSY_HEIGHT), skewed = plain;
    skewed.texture = &picture;
    Mesh stretched = quad(3.3f, 5.7f, 151.2f, 113.9f, HALF_WHITE);  // one texture row a span
    stretched.texture = &picture;
    for (Mesh* mesh : {&plain, &skewed, &stretched}) mesh->clip[2] = BUSY_WIDTH, mesh->clip[3] = BUSY_HEIGHT;
    const RasterBatch list[] = {plain.batch(), skewed.batch(), stretched.batch()};
    const auto draw = [&](SoftwareRasterizer& frame, bool in_one_call) {
        frame.clear(BLACK);
        if (in_one_call) return frame.draw(list);
        for (const RasterBatch& batch : list) frame.draw(batch);
    };
    SoftwareRasterizer whole(BUSY_WIDTH, BUSY_HEIGHT, 1);
    draw(whole, false);
    const RasterArea areas[] = {
        {37, 21, 91, 64}, {0, 0, 5, BUSY_HEIGHT}, {150, 100, 400, 400}, {60, 60, 61, 61}};
    for (const RasterArea& area : areas)
        for (const int threads : {1, 3})
            for (const bool in_one_call : {false, true}) {
                SoftwareRasterizer part(BUSY_WIDTH, BUSY_HEIGHT, threads);
                part.clear(WHITE);
                part.limit_to(area);
                draw(part, in_one_call);
                part.lift_limit();
                int wrong = 0;
                for (int y = 0; y < BUSY_HEIGHT; ++y)
                    for (int x = 0; x < BUSY_WIDTH; ++x) {
                        const std::size_t at = static_cast<std::size_t>(y) * BUSY_WIDTH + x;
                        const bool inside =
                            x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                        wrong += part.pixels()[at] != (inside ? whole.pixels()[at] : WHITE);
                    }
                EXPECT_EQ(wrong, 0) << "area at " << area.left << "," << area.top << " on " << threads
                                    << " threads" << (in_one_call ? ", in one call" : "");
            }
}

// Through the canvas the anti-aliased fringe reaches half a pixel past each edge: at whole
// numbers it fades out between pixel centres, so only the rectangle's own rows and columns
// change; at half-pixel coordinates the edge rows and columns are half covered.
TEST(SoftwareRasterizer, CanvasRectanglesFillWholeRowsWithOnlyTheFringeHalfCovered) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(canvas_scenes::headless_settings(), status)) << status;
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const auto draw = [&](const Rect2& rect) {
        display.begin_frame(black).draw_rect(rect, white);
        display.end_frame();
        return display.read_pixels();
    };
    const auto grey = [](const std::vector<std::uint32_t>& pixels, int x, int y) {
        return static_cast<int>(pixels[static_cast<std::size_t>(y) * 1280 + x] >> 24);  // red channel
    };
    const std::vector<std::uint32_t> whole = draw({100, 400, 40, 3});
    for (int y = 398; y < 405; ++y)
        for (int x = 98; x < 142; ++x) {
            const bool inside = y >= 400 && y < 403 && x >= 100 && x < 140;
            EXPECT_EQ(grey(whole, x, y), inside ? 255 : 0) << x << "," << y;
        }
    const std::vector<std::uint32_t> halves = draw({100.5, 400.5, 40, 3});
    for (const int y : {400, 403}) EXPECT_NEAR(grey(halves, 120, y), 128, 2) << "row " << y;
    for (const int x : {100, 140}) EXPECT_NEAR(grey(halves, x, 401), 128, 2) << "column " << x;
    for (const int y : {401, 402}) EXPECT_EQ(grey(halves, 120, y), 255) << "row " << y;
    EXPECT_EQ(grey(halves, 120, 399), 0);
    EXPECT_EQ(grey(halves, 120, 404), 0);
}
