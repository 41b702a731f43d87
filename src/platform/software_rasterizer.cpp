#include "platform/software_rasterizer.hpp"

#include <emmintrin.h>  // SSE2, part of every x86-64 target

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>

#include "platform/pixel_blend.hpp"
#include "platform/texel_sampling.hpp"

// == Sections ==
// Colour arithmetic
// Texture sampling
// Spans
// Triangles
// Rectangles
// Batches
// Prepared batches
// Textures
// Frames

namespace {

// == Colour arithmetic ==

constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

std::uint32_t alpha_of(std::uint32_t color) { return color >> 24; }

// x / 255 rounded to nearest, exact for 0..65535.
std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

std::uint32_t modulate(std::uint32_t a, std::uint32_t b) {
    if (b == OPAQUE_WHITE) return a;
    if (a == OPAQUE_WHITE) return b;  // div255(255 * c) is c
    // Glyph texels are white with the coverage in alpha; div255(c * 255) is c for every channel.
    if ((b & 0x00FFFFFF) == 0x00FFFFFF) return (a & 0x00FFFFFF) | (div255(alpha_of(a) * alpha_of(b)) << 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= div255(((a >> shift) & 0xFF) * ((b >> shift) & 0xFF)) << shift;
    return out;
}

std::uint32_t channel(float value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

// == Texture sampling ==

using TexelSampling::sample;

std::uint32_t sample_uv(const RasterTexture* texture, float u, float v) {
    if (!texture) return OPAQUE_WHITE;
    return sample(*texture, u * texture->width - 0.5f, v * texture->height - 0.5f);
}

// One texel per flat shape; nearly all of a batch's flat shapes read the same coordinate
// (the atlas's white pixel), so the last lookup is kept rather than sampled again.
class TexelLookup {
public:
    explicit TexelLookup(const RasterTexture* texture) : source(texture) {}
    const RasterTexture* texture() const { return source; }
    std::uint32_t at(float u, float v) {
        if (u != last_u || v != last_v) last_u = u, last_v = v, last_texel = sample_uv(source, u, v);
        return last_texel;
    }

private:
    const RasterTexture* source;
    float last_u = std::numeric_limits<float>::quiet_NaN(), last_v = last_u;  // NaN matches nothing
    std::uint32_t last_texel = OPAQUE_WHITE;
};

// == Spans ==

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool empty() const { return right <= left || bottom <= top; }
};

// The frame's rows, of which only the columns [first_column, end_column) are written.
class FrameRows {
public:
    FrameRows(std::uint32_t* pixels, int width, int first_column, int end_column)
        : pixels(pixels), width(width), first_column(first_column), end_column(end_column) {}
    std::uint32_t* row(int y) const { return pixels + static_cast<std::size_t>(y) * width; }
    int first_written(int left) const { return std::max(left, first_column); }
    int end_written(int right) const { return std::min(right, end_column); }
    void fill(const PixelBlend& blend, int y, int left, int right) const {
        const int first = first_written(left), end = end_written(right);
        if (first < end) blend.fill(row(y), first, end);
    }

private:
    std::uint32_t* pixels;
    int width;
    int first_column, end_column;
};

// A value that varies linearly over the triangle: f(x, y) = at_origin + dx * x + dy * y.
struct Plane {
    float at_origin = 0, dx = 0, dy = 0;
    float at(float x, float y) const { return at_origin + dx * x + dy * y; }
};

// Anti-aliased fringes vary only in alpha, so that case skips three of the four channels.
enum class ColorVariation { NONE, ALPHA, ALL };

// Pictures and text drawn upright read one texture row along a whole span: the row is then
// found once a span, not once a pixel.
enum class TexelVariation { NONE, ALONG_ROW, ALL };

// What a non-flat triangle interpolates; only the planes that vary are filled in.
struct Shading {
    Plane red, green, blue, alpha;
    Plane u, v;                          // texels, texel centres on whole numbers
    std::uint32_t color = 0;             // when the colour does not vary
    std::uint32_t texel = OPAQUE_WHITE;  // when the texture coordinates do not vary
    const RasterTexture* texture = nullptr;
};

// The colour pixel by pixel along a row. The sums run in order from the span's first pixel, so
// the colours do not depend on how the pixels are grouped for blending.
template <ColorVariation COLOR, TexelVariation TEXEL>
class ShadeWalk {
public:
    ShadeWalk(const Shading& s, float x, float y)
        : s(s),
          red(s.red.at(x, y)),
          green(s.green.at(x, y)),
          blue(s.blue.at(x, y)),
          alpha(s.alpha.at(x, y)),
          u(s.u.at(x, y)),
          v(s.v.at(x, y)) {
        // v + 0 is v, so the row found here is the one every pixel of the span would find.
        if constexpr (TEXEL == TexelVariation::ALONG_ROW)
            texture_row = TexelSampling::axis(v, s.texture->height);
    }

    // Moves on as `count` calls of next() would, without working out their colours.
    void skip(int count) {
        for (int i = 0; i < count; ++i) {
            if constexpr (COLOR == ColorVariation::ALL)
                red += s.red.dx, green += s.green.dx, blue += s.blue.dx;
            alpha += s.alpha.dx;
            if constexpr (TEXEL != TexelVariation::NONE) u += s.u.dx;
            if constexpr (TEXEL == TexelVariation::ALL) v += s.v.dx;
        }
    }

    std::uint32_t next() {
        std::uint32_t color = s.color;
        if constexpr (COLOR == ColorVariation::ALL) {
            color = SoftwareRasterizer::pack(channel(red), channel(green), channel(blue), channel(alpha));
            red += s.red.dx, green += s.green.dx, blue += s.blue.dx;
        } else if constexpr (COLOR == ColorVariation::ALPHA) {
            color = (s.color & 0x00FFFFFF) | (channel(alpha) << 24);
        }
        alpha += s.alpha.dx;
        if constexpr (TEXEL == TexelVariation::ALL) {
            color = modulate(color, sample(*s.texture, u, v));
            u += s.u.dx, v += s.v.dx;
        } else if constexpr (TEXEL == TexelVariation::ALONG_ROW) {
            color =
                modulate(color, sample(*s.texture, TexelSampling::axis(u, s.texture->width), texture_row));
            u += s.u.dx;
        } else {
            color = modulate(color, s.texel);
        }
        return color;
    }

private:
    const Shading& s;
    float red, green, blue, alpha, u, v;
    TexelSampling::Axis texture_row;
};

// A span's pixels [left, right) of which [from, to) are written. Its values are summed from
// its first pixel, left, whichever part is written, so that a pixel comes out the same.

// One colour over one texture row, the spans of stretched pictures and of text: four pixels
// sampled and tinted at once, the same colours as the walk gives one by one. Text, from a
// texture of white texels, samples its coverage alone.
template <bool COVERAGE_ONLY>
void shade_upright_span(std::uint32_t* row, int left, int from, int to, float centre_y, const Shading& s) {
    const float x = static_cast<float>(left) + 0.5f;
    float u = s.u.at(x, centre_y);
    const TexelSampling::Axis texture_row = TexelSampling::axis(s.v.at(x, centre_y), s.texture->height);
    for (int skipped = left; skipped < from; ++skipped) u += s.u.dx;
    float columns[4];
    for (int at = from; at < to; at += 4) {
        for (float& column : columns) column = u, u += s.u.dx;  // summed in order, as the walk does
        __m128i colors;
        if constexpr (COVERAGE_ONLY)
            colors = TexelSampling::tint_coverage_four(
                TexelSampling::coverage_four(*s.texture, columns, texture_row), s.color);
        else
            colors = TexelSampling::tint_four(TexelSampling::sample_four(*s.texture, columns, texture_row),
                                              s.color);
        PixelBlend::each(row + at, std::min(4, to - at), colors);
    }
}

// One colour fading in alpha alone over the atlas's white texel, the spans of anti-aliased
// fringes: four alphas summed one by one as the walk sums them, then rounded and packed at once.
void shade_fringe_span(std::uint32_t* row, int left, int from, int to, float centre_y, const Shading& s) {
    float alpha = s.alpha.at(static_cast<float>(left) + 0.5f, centre_y);
    for (int skipped = left; skipped < from; ++skipped) alpha += s.alpha.dx;
    const __m128i rgb = _mm_set1_epi32(static_cast<int>(s.color & 0x00FFFFFF));
    float alphas[4];
    for (int at = from; at < to; at += 4) {
        for (float& each : alphas) each = alpha, alpha += s.alpha.dx;
        // As `channel`: clamped to 0..255, plus a half, truncated.
        const __m128 clamped =
            _mm_min_ps(_mm_max_ps(_mm_loadu_ps(alphas), _mm_setzero_ps()), _mm_set1_ps(255.0f));
        const __m128i channels = _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
        PixelBlend::each(row + at, std::min(4, to - at), _mm_or_si128(rgb, _mm_slli_epi32(channels, 24)));
    }
}

template <ColorVariation COLOR, TexelVariation TEXEL>
void shade_span(std::uint32_t* row, int left, int from, int to, float centre_y, const Shading& s) {
    if constexpr (COLOR == ColorVariation::NONE && TEXEL == TexelVariation::ALONG_ROW) {
        if (s.texture->coverage_only) return shade_upright_span<true>(row, left, from, to, centre_y, s);
        return shade_upright_span<false>(row, left, from, to, centre_y, s);
    }
    // A white texel leaves the colour as it is.
    if constexpr (COLOR == ColorVariation::ALPHA && TEXEL == TexelVariation::NONE)
        if (s.texel == OPAQUE_WHITE) return shade_fringe_span(row, left, from, to, centre_y, s);
    ShadeWalk<COLOR, TEXEL> walk(s, static_cast<float>(left) + 0.5f, centre_y);
    walk.skip(from - left);
    for (int x = from; x < to; x += 4) {
        const int count = std::min(4, to - x);
        const auto next = [&](int i) { return static_cast<int>(i < count ? walk.next() : 0); };
        const int first = next(0), second = next(1), third = next(2), fourth = next(3);  // in this order
        PixelBlend::each(row + x, count, _mm_setr_epi32(first, second, third, fourth));
    }
}

// == Triangles ==

constexpr int SUBPIXEL_BITS = 8;
constexpr std::int64_t SUBPIXELS = 1 << SUBPIXEL_BITS;
constexpr std::int64_t HALF_PIXEL = SUBPIXELS / 2;

struct FixedPoint {
    std::int64_t x = 0, y = 0;
};

bool representable(const RasterVertex& v) {
    return std::abs(v.x) <= SoftwareRasterizer::MAX_COORDINATE &&
           std::abs(v.y) <= SoftwareRasterizer::MAX_COORDINATE;
}

// Nearest subpixel of both coordinates, floor(c * SUBPIXELS + 0.5), for a representable vertex:
// its subpixels fit 32 bits, where SSE2 converts both in one go (the library's llround is a
// call that showed up in profiles).
FixedPoint to_fixed(const RasterVertex& v) {
    const __m128d scaled =
        _mm_add_pd(_mm_mul_pd(_mm_setr_pd(v.x, v.y), _mm_set1_pd(SUBPIXELS)), _mm_set1_pd(0.5));
    const __m128i truncated = _mm_cvttpd_epi32(scaled);
    // All ones in each 64-bit lane where truncating went up (below zero); moved to 32-bit lanes.
    const __m128i went_up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), scaled));
    const __m128i floored = _mm_add_epi32(truncated, _mm_shuffle_epi32(went_up, _MM_SHUFFLE(2, 0, 2, 0)));
    return {_mm_cvtsi128_si32(floored), _mm_cvtsi128_si32(_mm_srli_si128(floored, 4))};
}

std::int64_t floor_div(std::int64_t n, std::int64_t d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

std::int64_t ceil_div(std::int64_t n, std::int64_t d) { return -floor_div(-n, d); }  // d > 0

// The first pixel whose centre lies at or past a fixed-point coordinate.
int first_pixel_from(std::int64_t fixed) { return static_cast<int>(ceil_div(fixed - HALF_PIXEL, SUBPIXELS)); }

// floor(n / d) with its remainder, d > 0. The quotient is estimated in floating point from
// 1 / d (one reciprocal serves both of an edge's divisions) and settled exactly, which is
// cheaper than a 64-bit integer division on every triangle edge.
struct Division {
    std::int64_t quotient = 0, remainder = 0;
};

Division divide(std::int64_t n, std::int64_t d, double reciprocal) {
    Division out{static_cast<std::int64_t>(static_cast<double>(n) * reciprocal), 0};
    out.remainder = n - out.quotient * d;
    while (out.remainder < 0) --out.quotient, out.remainder += d;
    while (out.remainder >= d) ++out.quotient, out.remainder -= d;
    return out;
}

// For a triangle wound so that its area is positive (clockwise on screen, y down), the edge
// from p to q is E(x, y) = (q.x - p.x)(y - p.y) - (q.y - p.y)(x - p.x), positive inside. A pixel
// centre exactly on an edge belongs to the triangle only when the edge is a top or a left one,
// so that of two triangles sharing it exactly one takes the pixel.
//
// Along row y, E at pixel x is per_pixel * x + at_column_zero(y). The edge bounds the row where
// E reaches the threshold: from the left when E grows with x, from the right when it falls.
// That crossing, floor(M / D) for a numerator M that moves by a fixed step per row, is
// walked down the rows as a quotient and remainder.
class Edge {
public:
    Edge(FixedPoint p, FixedPoint q) {
        const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
        threshold = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
        per_pixel = -dy * SUBPIXELS;
        per_row = dx * SUBPIXELS;
        at_row_zero = -dy * (HALF_PIXEL - p.x) + dx * (HALF_PIXEL - p.y);
    }

    void start(int y) {
        at_column_zero = at_row_zero + per_row * y;
        if (per_pixel == 0) return;
        // Left bound: the first x with E >= threshold, ceil((threshold - E0) / per_pixel).
        // Right bound: one past the last, floor((E0 - threshold) / -per_pixel) + 1.
        divisor = std::abs(per_pixel);
        const std::int64_t numerator =
            per_pixel > 0 ? threshold - at_column_zero + per_pixel - 1 : at_column_zero - threshold;
        const double reciprocal = 1.0 / static_cast<double>(divisor);
        crossing = divide(numerator, divisor, reciprocal);
        step = divide(per_pixel > 0 ? -per_row : per_row, divisor, reciprocal);
    }

    // E less the threshold at the centre of pixel (x, y): not negative inside.
    std::int64_t margin_at(int x, int y) const {
        return at_row_zero + per_row * y + per_pixel * x - threshold;
    }
    std::int64_t step_per_pixel() const { return per_pixel; }

    // Narrows [left, right) to the pixels of the current row on the inner side.
    void narrow(std::int64_t& left, std::int64_t& right) const {
        if (per_pixel > 0)
            left = std::max(left, crossing.quotient);
        else if (per_pixel < 0)
            right = std::min(right, crossing.quotient + 1);
        else if (at_column_zero < threshold)
            right = left;
    }

    void next_row() {
        at_column_zero += per_row;
        crossing.quotient += step.quotient;
        crossing.remainder += step.remainder;
        // Without a branch: whether the remainder carries has no pattern to predict.
        const std::int64_t carry =
            -static_cast<std::int64_t>(crossing.remainder >= divisor);  // 0 or all ones
        crossing.quotient -= carry;
        crossing.remainder -= divisor & carry;
    }

private:
    std::int64_t threshold = 0;
    std::int64_t per_pixel = 0;
    std::int64_t per_row = 0;
    std::int64_t at_row_zero = 0;
    std::int64_t at_column_zero = 0;  // on the current row
    std::int64_t divisor = 1;
    Division crossing, step;
};

// The plane through three values at three points, with pixel coordinates taken from the
// fixed-point corners so that it agrees with the edges.
class PlaneFitter {
public:
    PlaneFitter(const FixedPoint (&corners)[3]) {
        for (int i = 0; i < 3; ++i) {
            x[i] = static_cast<double>(corners[i].x) / SUBPIXELS;
            y[i] = static_cast<double>(corners[i].y) / SUBPIXELS;
        }
        inverse_area = 1.0 / ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
    }
    Plane fit(double f0, double f1, double f2) const {
        const double dx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) * inverse_area;
        const double dy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) * inverse_area;
        return {static_cast<float>(f0 - dx * x[0] - dy * y[0]), static_cast<float>(dx),
                static_cast<float>(dy)};
    }

private:
    double x[3] = {}, y[3] = {};
    double inverse_area = 0;
};

struct Triangle {
    const RasterVertex* corner[3];
    FixedPoint fixed[3];
};

bool same_color(const Triangle& t) {
    return t.corner[0]->color == t.corner[1]->color && t.corner[1]->color == t.corner[2]->color;
}

bool same_uv(const Triangle& t) {
    return t.corner[0]->u == t.corner[1]->u && t.corner[1]->u == t.corner[2]->u &&
           t.corner[0]->v == t.corner[1]->v && t.corner[1]->v == t.corner[2]->v;
}

ColorVariation color_variation(const Triangle& t) {
    if (same_color(t)) return ColorVariation::NONE;
    const std::uint32_t rgb = t.corner[0]->color & 0x00FFFFFF;
    return (t.corner[1]->color & 0x00FFFFFF) == rgb && (t.corner[2]->color & 0x00FFFFFF) == rgb
               ? ColorVariation::ALPHA
               : ColorVariation::ALL;
}

Shading shading_for(const Triangle& t, ColorVariation color, bool varying_texel, TexelLookup& texels) {
    const RasterTexture* texture = texels.texture();
    Shading s;
    const PlaneFitter fitter(t.fixed);
    const RasterVertex &a = *t.corner[0], &b = *t.corner[1], &c = *t.corner[2];
    const auto fit_channel = [&](int shift) {
        return fitter.fit((a.color >> shift) & 0xFF, (b.color >> shift) & 0xFF, (c.color >> shift) & 0xFF);
    };
    if (color == ColorVariation::ALL)
        s.red = fit_channel(0), s.green = fit_channel(8), s.blue = fit_channel(16);
    if (color != ColorVariation::NONE) s.alpha = fit_channel(24);
    s.color = a.color;
    s.texture = texture;
    if (varying_texel) {
        const double w = texture->width, h = texture->height;
        s.u = fitter.fit(a.u * w - 0.5, b.u * w - 0.5, c.u * w - 0.5);
        s.v = fitter.fit(a.v * h - 0.5, b.v * h - 0.5, c.v * h - 0.5);
    }
    s.texel = texels.at(a.u, a.v);
    return s;
}

// A run of pixels along one axis: [first, end).
struct PixelRange {
    int first = 0, end = 0;
    bool empty() const { return end <= first; }
    int size() const { return end - first; }
};

// The pixels of [clip_first, clip_end) whose centres lie within [low, high], in fixed point.
PixelRange pixels_between(std::int64_t low, std::int64_t high, int clip_first, int clip_end) {
    return {std::max(clip_first, first_pixel_from(low)),
            static_cast<int>(std::min<std::int64_t>(clip_end, floor_div(high - HALF_PIXEL, SUBPIXELS) + 1))};
}

PixelRange rows_within(const Triangle& t, const PixelRect& clip) {
    const auto [top, bottom] = std::minmax({t.fixed[0].y, t.fixed[1].y, t.fixed[2].y});
    return pixels_between(top, bottom, clip.top, clip.bottom);
}

PixelRange columns_within(const Triangle& t, const PixelRect& clip) {
    const auto [left, right] = std::minmax({t.fixed[0].x, t.fixed[1].x, t.fixed[2].x});
    return pixels_between(left, right, clip.left, clip.right);
}

// Most triangles of an anti-aliased fringe cover a few pixels, where testing every pixel of the
// bounding box costs less than setting up the edge walk, which divides. Both test the same edge
// functions, so they take the same pixels.
constexpr int MAX_TESTED_PIXELS = 48;

template <class Span>
void test_each_pixel(const Edge (&edges)[3], PixelRange rows, PixelRange columns, Span&& span) {
    const std::int64_t step0 = edges[0].step_per_pixel(), step1 = edges[1].step_per_pixel(),
                       step2 = edges[2].step_per_pixel();
    for (int y = rows.first; y < rows.end; ++y) {
        std::int64_t margin0 = edges[0].margin_at(columns.first, y),
                     margin1 = edges[1].margin_at(columns.first, y),
                     margin2 = edges[2].margin_at(columns.first, y);
        int left = columns.end, right = columns.first;
        for (int x = columns.first; x < columns.end; ++x) {
            if ((margin0 | margin1 | margin2) >= 0) {  // none negative
                left = std::min(left, x);
                right = x + 1;
            }
            margin0 += step0, margin1 += step1, margin2 += step2;
        }
        if (left < right) span(y, left, right);
    }
}

template <class Span>
void walk_edges(Edge (&edges)[3], PixelRange rows, const PixelRect& clip, Span&& span) {
    for (Edge& edge : edges) edge.start(rows.first);
    for (int y = rows.first; y < rows.end; ++y) {
        std::int64_t left = clip.left, right = clip.right;
        for (Edge& edge : edges) {
            edge.narrow(left, right);
            edge.next_row();
        }
        if (left < right) span(y, static_cast<int>(left), static_cast<int>(right));
    }
}

// Calls span(row, left, right) for each row's run of covered pixels inside the clip.
template <class Span>
void for_each_span(const Triangle& t, const PixelRect& clip, Span&& span) {
    const PixelRange rows = rows_within(t, clip), columns = columns_within(t, clip);
    if (rows.empty() || columns.empty()) return;
    Edge edges[3] = {Edge(t.fixed[0], t.fixed[1]), Edge(t.fixed[1], t.fixed[2]),
                     Edge(t.fixed[2], t.fixed[0])};
    if (rows.size() * columns.size() <= MAX_TESTED_PIXELS)
        test_each_pixel(edges, rows, columns, span);
    else
        walk_edges(edges, rows, clip, span);
}

template <ColorVariation COLOR, TexelVariation TEXEL>
void shade_triangle(const Triangle& t, const Shading& s, const PixelRect& clip, const FrameRows& rows) {
    for_each_span(t, clip, [&](int y, int left, int right) {
        const int from = rows.first_written(left), to = rows.end_written(right);
        if (from < to) shade_span<COLOR, TEXEL>(rows.row(y), left, from, to, static_cast<float>(y) + 0.5f, s);
    });
}

template <ColorVariation COLOR>
void shade_triangle(const Triangle& t, const Shading& s, bool varying_texel, const PixelRect& clip,
                    const FrameRows& rows) {
    if (!varying_texel)
        shade_triangle<COLOR, TexelVariation::NONE>(t, s, clip, rows);
    else if (s.v.dx == 0)
        shade_triangle<COLOR, TexelVariation::ALONG_ROW>(t, s, clip, rows);
    else
        shade_triangle<COLOR, TexelVariation::ALL>(t, s, clip, rows);
}

void draw_triangle(Triangle t, TexelLookup& texels, const PixelRect& clip, const FrameRows& rows) {
    if (alpha_of(t.corner[0]->color | t.corner[1]->color | t.corner[2]->color) == 0) return;
    const FixedPoint &p = t.fixed[0], &q = t.fixed[1], &r = t.fixed[2];
    const std::int64_t doubled_area = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
    if (doubled_area == 0) return;
    if (doubled_area < 0) {  // either winding fills; the edges want a positive area
        std::swap(t.corner[1], t.corner[2]);
        std::swap(t.fixed[1], t.fixed[2]);
    }
    const ColorVariation color = color_variation(t);
    const bool varying_texel = texels.texture() && !same_uv(t);
    if (color == ColorVariation::NONE && !varying_texel) {
        const std::uint32_t flat = modulate(t.corner[0]->color, texels.at(t.corner[0]->u, t.corner[0]->v));
        if (alpha_of(flat) == 0) return;
        const PixelBlend blend(flat);
        for_each_span(t, clip, [&](int y, int left, int right) { rows.fill(blend, y, left, right); });
        return;
    }
    const Shading s = shading_for(t, color, varying_texel, texels);
    if (color == ColorVariation::ALL)
        shade_triangle<ColorVariation::ALL>(t, s, varying_texel, clip, rows);
    else if (color == ColorVariation::ALPHA)
        shade_triangle<ColorVariation::ALPHA>(t, s, varying_texel, clip, rows);
    else
        shade_triangle<ColorVariation::NONE>(t, s, varying_texel, clip, rows);
}

// Whether any of the triangle's columns may be written; one that writes none is passed over
// whole (it changes no pixel either way).
bool reaches_written_columns(const Triangle& t, const FrameRows& rows) {
    const auto [left, right] = std::minmax({t.fixed[0].x, t.fixed[1].x, t.fixed[2].x});
    const PixelRange columns =
        pixels_between(left, right, rows.first_written(INT_MIN), rows.end_written(INT_MAX));
    return !columns.empty();
}

// == Rectangles ==

// Two triangles (a, b, c) and (a, c, d) whose corners make an axis-aligned rectangle of one
// colour and one texel, as filled rectangles and polygon interiors come, are filled as one block.
// Its pixels are exactly those the two triangles take under the top-left rule, so whether a pair
// is filled this way or as two triangles changes nothing but the time taken.

// A cheap test on the first triangle alone, before the second is read: one colour, and from
// corner b one side along each axis.
bool may_start_rectangle(const Triangle& first) {
    const FixedPoint &a = first.fixed[0], &b = first.fixed[1], &c = first.fixed[2];
    return same_color(first) && ((a.y == b.y && b.x == c.x) || (a.x == b.x && b.y == c.y));
}

bool makes_rectangle(const Triangle& first, const Triangle& second, bool textured) {
    if (first.corner[0] != second.corner[0] || first.corner[2] != second.corner[1]) return false;
    const FixedPoint &a = first.fixed[0], &b = first.fixed[1], &c = first.fixed[2], &d = second.fixed[2];
    const bool sides_along_x_first = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool sides_along_y_first = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    if (!sides_along_x_first && !sides_along_y_first) return false;
    if (!same_color(first) || !same_color(second)) return false;  // they share corner a
    return !textured || (same_uv(first) && same_uv(second));
}

void fill_rectangle(const Triangle& first, TexelLookup& texels, const PixelRect& clip,
                    const FrameRows& rows) {
    const std::uint32_t color =
        modulate(first.corner[0]->color, texels.at(first.corner[0]->u, first.corner[0]->v));
    if (alpha_of(color) == 0) return;
    const FixedPoint &a = first.fixed[0], &c = first.fixed[2];
    const PixelRect block{std::max(clip.left, first_pixel_from(std::min(a.x, c.x))),
                          std::max(clip.top, first_pixel_from(std::min(a.y, c.y))),
                          std::min(clip.right, first_pixel_from(std::max(a.x, c.x))),
                          std::min(clip.bottom, first_pixel_from(std::max(a.y, c.y)))};
    if (block.empty()) return;
    const PixelBlend blend(color);
    for (int y = block.top; y < block.bottom; ++y) rows.fill(blend, y, block.left, block.right);
}

// == Batches ==

// A clip edge keeps the pixels whose centres lie at or past it.
int clip_pixel(float edge, int size) {
    return static_cast<int>(std::ceil(std::clamp(edge, 0.0f, static_cast<float>(size)) - 0.5f));
}

PixelRect clip_rect(const RasterBatch& batch, int width, int height) {
    return {clip_pixel(batch.clip_left, width), clip_pixel(batch.clip_top, height),
            clip_pixel(batch.clip_right, width), clip_pixel(batch.clip_bottom, height)};
}

// False when an index points past the vertices or a corner is too far out to fill.
bool read_triangle(const RasterBatch& batch, std::size_t number, Triangle& t) {
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t index = batch.indices[3 * number + i];
        if (index >= batch.vertices.size() || !representable(batch.vertices[index])) return false;
        t.corner[i] = &batch.vertices[index];
        t.fixed[i] = to_fixed(*t.corner[i]);
    }
    return true;
}

// The pixels of the clip that the triangles' bounding boxes reach, summed, up to `enough`; for
// batches of a few triangles.
double pixels_reached(const RasterBatch& batch, const PixelRect& clip, double enough) {
    double reached = 0;
    for (std::size_t i = 0; i + 2 < batch.indices.size() && reached < enough; i += 3) {
        float left = std::numeric_limits<float>::infinity(), top = left, right = -left, bottom = -left;
        for (std::size_t corner = i; corner < i + 3; ++corner) {
            if (batch.indices[corner] >= batch.vertices.size()) return reached;
            const RasterVertex& v = batch.vertices[batch.indices[corner]];
            left = std::min(left, v.x), right = std::max(right, v.x);
            top = std::min(top, v.y), bottom = std::max(bottom, v.y);
        }
        const double width = std::min<double>(right, clip.right) - std::max<double>(left, clip.left);
        const double height = std::min<double>(bottom, clip.bottom) - std::max<double>(top, clip.top);
        if (width > 0 && height > 0) reached += width * height;
    }
    return reached;
}

// Equal runs of [0, count): run `piece` of `pieces`.
template <class Int>
std::pair<Int, Int> share(Int count, int piece, int pieces) {
    return {count * piece / pieces, count * (piece + 1) / pieces};
}

// == Prepared batches ==

// The rows a draw shares out: band b is the b-th of `count` equal runs of [top, bottom).
struct BandLayout {
    int top = 0, bottom = 0, count = 1;

    PixelRange rows_of(int band) const {
        const auto [first, end] = share(bottom - top, band, count);
        return {top + first, top + end};
    }
};

// A batch is looked over once, in pieces on all threads, before its bands are drawn: where each
// triangle lies from top to bottom, taken from its corners as given (the exact rows are found
// when it is drawn), and the same for whole blocks of triangles, so that a band passes over most
// of a batch a block at a time; and how many triangles start in each band. A batch drawn in one
// band is not looked over: the band finds each triangle's height as it comes to it.
class PreparedBatch {
public:
    static constexpr std::size_t BLOCK = 32;  // triangles; a shape's triangles come one after another

    // `written` is the part of `clip` the frame's limit lets through.
    void start(const RasterBatch& source, const PixelRect& batch_clip, const PixelRect& written_part) {
        batch = source;
        clip = batch_clip;
        written = written_part;
        looked_over = false;
    }

    const PixelRect& written_area() const { return written; }
    std::size_t triangle_count() const { return batch.indices.size() / 3; }
    double pixels_within_reach(double enough) const { return pixels_reached(batch, written, enough); }

    // The calling thread copies the indices for several bands: were the bands to read the
    // caller's own, its next writes there (the next frame's draw list) would have to take each
    // line back from the other threads' caches, which costs more than the copy. One band is
    // drawn on the calling thread, which reads them where they are.
    void look_over() {
        looked_over = true;
        indices.assign(batch.indices.begin(), batch.indices.end());
        batch.indices = indices;
        triangles.resize(indices.size() / 3);
        blocks.resize((triangles.size() + BLOCK - 1) / BLOCK);
    }

    // Piece `piece` of `pieces` of the batch's blocks, counting into `counts` the triangles that
    // start in each band of `layout`.
    void read(int piece, int pieces, const BandLayout& layout, int* counts) {
        const auto [first_block, end_block] = share(blocks.size(), piece, pieces);
        for (std::size_t block = first_block; block < end_block; ++block) {
            blocks[block] = {};
            const std::size_t end = std::min(triangles.size(), (block + 1) * BLOCK);
            for (std::size_t i = block * BLOCK; i < end; ++i) {
                triangles[i] = height_of(i);
                blocks[block].take_in(triangles[i]);
                count_start(triangles[i], layout, counts);
            }
        }
    }

    // The batch's triangles in the band's rows, in the batch's order.
    void draw(PixelRange band_rows, const FrameRows& rows) const {
        const PixelRect band{clip.left, std::max(band_rows.first, clip.top), clip.right,
                             std::min(band_rows.end, clip.bottom)};
        if (band.empty()) return;
        TexelLookup texels(batch.texture);
        Triangle t, next;
        const std::size_t count = triangle_count();
        for (std::size_t i = 0; i < count; ++i) {
            if (looked_over && i % BLOCK == 0 && !blocks[i / BLOCK].meets(band)) {
                i += BLOCK - 1;
                continue;
            }
            if (!read_meeting(i, band, t) || !reaches_written_columns(t, rows)) continue;
            if (i + 1 < count && may_start_rectangle(t) && read_triangle(batch, i + 1, next) &&
                makes_rectangle(t, next, batch.texture != nullptr)) {
                fill_rectangle(t, texels, band, rows);
                ++i;
            } else {
                draw_triangle(t, texels, band, rows);
            }
        }
    }

private:
    // In canvas units.
    struct Height {
        float top = std::numeric_limits<float>::infinity(), bottom = -top;  // reaches nothing
        void take_in(const Height& other) {
            top = std::min(top, other.top), bottom = std::max(bottom, other.bottom);
        }
        // With a row to spare each way for the rounding to subpixels.
        bool meets(const PixelRect& band) const {
            return bottom >= static_cast<float>(band.top - 1) && top <= static_cast<float>(band.bottom + 1);
        }
    };

    // Triangle `number` into `t` when it can be drawn and may reach the band. A band of a batch
    // not looked over takes the height from the corners it has read.
    bool read_meeting(std::size_t number, const PixelRect& band, Triangle& t) const {
        if (looked_over) return triangles[number].meets(band) && read_triangle(batch, number, t);
        return read_triangle(batch, number, t) && height_of(t).meets(band);
    }

    static Height height_of(const Triangle& t) {
        Height height;
        for (const RasterVertex* corner : t.corner) height.take_in({corner->y, corner->y});
        return height;
    }

    // A triangle that cannot be drawn reaches nothing.
    Height height_of(std::size_t number) const {
        Height height;
        for (int i = 0; i < 3; ++i) {
            const std::uint16_t index = batch.indices[3 * number + i];
            if (index >= batch.vertices.size() || !representable(batch.vertices[index])) return {};
            const float y = batch.vertices[index].y;
            height.take_in({y, y});
        }
        return height;
    }

    static void count_start(const Height& height, const BandLayout& layout, int* counts) {
        const float rows = static_cast<float>(layout.bottom - layout.top);
        const float below_top = std::max(height.top - static_cast<float>(layout.top), 0.0f);
        if (height.bottom >= static_cast<float>(layout.top) && below_top < rows)
            ++counts[std::min(static_cast<int>(below_top * static_cast<float>(layout.count) / rows),
                              layout.count - 1)];
    }

    RasterBatch batch;  // reading `indices` when looked over
    PixelRect clip, written;
    bool looked_over = false;
    std::vector<std::uint16_t> indices;
    std::vector<Height> triangles, blocks;
};

}  // namespace

// One draw's batches, shared out together: one pass of the threads looks them over and one
// draws them, each band every batch's triangles in its rows in the list's order. The bands are
// drawn busiest first: a dense shape puts many of a frame's triangles in a few rows, and that
// band, started last, would keep one thread busy long after the others are done.
class SoftwareRasterizer::PreparedDraw {
public:
    void clear() { used = 0; }
    void add(const RasterBatch& batch, const PixelRect& clip, const PixelRect& written) {
        if (used == batches.size()) batches.emplace_back();
        batches[used++].start(batch, clip, written);
    }
    bool empty() const { return used == 0; }

    // The area the batches write to, and how many triangles they have.
    PixelRect written_area() const {
        PixelRect area = batches.front().written_area();
        for (const PreparedBatch& batch : in_use()) {
            const PixelRect& written = batch.written_area();
            area = {std::min(area.left, written.left), std::min(area.top, written.top),
                    std::max(area.right, written.right), std::max(area.bottom, written.bottom)};
        }
        return area;
    }
    std::size_t triangle_count() const {
        std::size_t count = 0;
        for (const PreparedBatch& batch : in_use()) count += batch.triangle_count();
        return count;
    }
    double pixels_reached(double enough) const {
        double reached = 0;
        for (const PreparedBatch& batch : in_use())
            if (reached < enough) reached += batch.pixels_within_reach(enough - reached);
        return reached;
    }

    void share_out(int piece_count, const BandLayout& band_layout) {
        pieces = piece_count;
        layout = band_layout;
        starting.assign(static_cast<std::size_t>(pieces) * layout.count, 0);
        if (looked_over())
            for (PreparedBatch& batch : in_use()) batch.look_over();
    }

    bool looked_over() const { return layout.count > 1; }
    int band_count() const { return layout.count; }

    void read(int piece) {
        int* counts = &starting[static_cast<std::size_t>(piece) * layout.count];
        for (PreparedBatch& batch : in_use()) batch.read(piece, pieces, layout, counts);
    }

    // After every piece is read.
    void order_bands() {
        std::vector<int> totals(static_cast<std::size_t>(layout.count));
        for (std::size_t i = 0; i < starting.size(); ++i) totals[i % layout.count] += starting[i];
        band_order.resize(totals.size());
        std::iota(band_order.begin(), band_order.end(), 0);
        std::stable_sort(band_order.begin(), band_order.end(),
                         [&](int a, int b) { return totals[a] > totals[b]; });
    }

    // The rows of the band whose turn it is, busiest first.
    PixelRange band_at_turn(int turn) const {
        return layout.rows_of(band_order[static_cast<std::size_t>(turn)]);
    }

    void draw(PixelRange band, const FrameRows& rows) const {
        for (const PreparedBatch& batch : in_use()) batch.draw(band, rows);
    }

private:
    std::span<PreparedBatch> in_use() { return {batches.data(), used}; }
    std::span<const PreparedBatch> in_use() const { return {batches.data(), used}; }

    std::vector<PreparedBatch> batches;  // the first `used`; kept between draws, with their storage
    std::size_t used = 0;
    int pieces = 1;
    BandLayout layout;
    std::vector<int> starting;  // per piece and band, the triangles whose top lies in the band
    std::vector<int> band_order;
};

// == Textures ==

RasterTexture RasterTexture::made_of(int width, int height, std::vector<std::uint32_t> pixels) {
    const bool white = std::all_of(pixels.begin(), pixels.end(),
                                   [](std::uint32_t texel) { return (texel & 0x00FFFFFF) == 0x00FFFFFF; });
    return {width, height, std::move(pixels), white};
}

// == Frames ==

SoftwareRasterizer::SoftwareRasterizer(int width, int height, int threads)
    : frame_width(std::max(width, 1)),
      frame_height(std::max(height, 1)),
      frame(static_cast<std::size_t>(frame_width) * frame_height),
      limit{0, 0, frame_width, frame_height},
      bands(worker_count(threads, frame_height)),
      prepared(std::make_unique<PreparedDraw>()) {}

SoftwareRasterizer::~SoftwareRasterizer() = default;

// The calling thread is one of the threads; a frame too short for two bands gets no workers.
int SoftwareRasterizer::worker_count(int threads, int height) {
    const int wanted =
        threads > 0 ? threads : std::min(static_cast<int>(std::thread::hardware_concurrency()), MAX_THREADS);
    return std::clamp(wanted, 1, std::max(1, height / MIN_BAND_ROWS)) - 1;
}

const std::vector<std::uint32_t>& SoftwareRasterizer::pixels() const {
    if (pending_clear) fill_rows(0, frame_height, *pending_clear);
    pending_clear.reset();
    return frame;
}

void SoftwareRasterizer::clear(std::uint32_t color) {
    if (limit.left == 0 && limit.top == 0 && limit.right == frame_width && limit.bottom == frame_height) {
        pending_clear = color;
        return;
    }
    pixels();  // a clear of the whole frame still to do comes first
    for (int y = limit.top; y < limit.bottom; ++y) {
        const auto row = frame.begin() + static_cast<std::ptrdiff_t>(y) * frame_width;
        std::fill(row + limit.left, row + limit.right, color);
    }
}

void SoftwareRasterizer::limit_to(const RasterArea& area) {
    limit = {std::clamp(area.left, 0, frame_width), std::clamp(area.top, 0, frame_height),
             std::clamp(area.right, 0, frame_width), std::clamp(area.bottom, 0, frame_height)};
    limit.right = std::max(limit.right, limit.left), limit.bottom = std::max(limit.bottom, limit.top);
}

void SoftwareRasterizer::lift_limit() { limit = {0, 0, frame_width, frame_height}; }

void SoftwareRasterizer::keep_frame() { kept_frame = pixels(); }

void SoftwareRasterizer::restore_kept_frame() {
    if (kept_frame.size() != frame.size()) return;
    pending_clear.reset();
    std::copy(kept_frame.begin(), kept_frame.end(), frame.begin());
}

void SoftwareRasterizer::fill_rows(int first, int end, std::uint32_t color) const {
    std::fill(frame.begin() + static_cast<std::ptrdiff_t>(first) * frame_width,
              frame.begin() + static_cast<std::ptrdiff_t>(end) * frame_width, color);
}

// More bands than threads, so that a thread done with a quiet band takes another while the busy
// ones are drawn; a single thread walks the draw once.
int SoftwareRasterizer::band_count(int threads, int rows) {
    if (threads == 1) return 1;
    return std::clamp(rows / MIN_BAND_ROWS, 1, BANDS_PER_THREAD * threads);
}

void SoftwareRasterizer::draw(const RasterBatch& batch) { draw(std::span(&batch, 1)); }

void SoftwareRasterizer::draw(std::span<const RasterBatch> batches) {
    // The limit's rows bound the bands; its columns only what is written, as the spans are
    // worked out over each batch's own clip.
    prepared->clear();
    for (const RasterBatch& batch : batches) {
        PixelRect clip = clip_rect(batch, frame_width, frame_height);
        clip.top = std::max(clip.top, limit.top), clip.bottom = std::min(clip.bottom, limit.bottom);
        const PixelRect written{std::max(clip.left, limit.left), clip.top, std::min(clip.right, limit.right),
                                clip.bottom};
        if (!written.empty()) prepared->add(batch, clip, written);
    }
    if (prepared->empty()) return;
    // The frame's threads wait for every band, so nothing of the batches is touched after this returns.
    // A small limited area takes less than waking the threads, however many triangles pass by it.
    const PixelRect written = prepared->written_area();
    const bool small_area =
        limit != RasterArea{0, 0, frame_width, frame_height} &&
        static_cast<std::int64_t>(written.right - written.left) * (written.bottom - written.top) <
            MIN_PARALLEL_AREA;
    const bool shared = !small_area && (prepared->triangle_count() >= MIN_PARALLEL_TRIANGLES ||
                                        prepared->pixels_reached(MIN_PARALLEL_PIXELS) >= MIN_PARALLEL_PIXELS);
    const int threads = shared ? bands.threads() : 1;
    prepared->share_out(threads,
                        {written.top, written.bottom, band_count(threads, written.bottom - written.top)});
    // A clear still to do is done by the bands when they cover every row, each its own rows just
    // before drawing them, rather than by a pass over the frame of its own.
    std::optional<std::uint32_t> clear_in_bands;
    if (written.top == 0 && written.bottom == frame_height) clear_in_bands = pending_clear;
    if (pending_clear && !clear_in_bands) {
        const std::uint32_t color = *pending_clear;
        bands.run(threads, [&](int piece) {
            const auto [first, end] = share(frame_height, piece, threads);
            fill_rows(first, end, color);
        });
    }
    pending_clear.reset();
    if (prepared->looked_over()) bands.run(threads, [&](int piece) { prepared->read(piece); });
    prepared->order_bands();
    const FrameRows rows(frame.data(), frame_width, limit.left, limit.right);
    bands.run(prepared->band_count(), [&](int turn) {
        const PixelRange band = prepared->band_at_turn(turn);
        if (clear_in_bands) fill_rows(band.first, band.end, *clear_in_bands);
        prepared->draw(band, rows);
    });
}
