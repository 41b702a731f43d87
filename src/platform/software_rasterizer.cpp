#include "platform/software_rasterizer.hpp"

#include <emmintrin.h>  // SSE2, part of every x86-64 target

#include <algorithm>
#include <cmath>
#include <limits>

// == Sections ==
// Colour arithmetic
// Texture sampling
// Spans
// Triangles
// Rectangles
// Batches

namespace {

// == Colour arithmetic ==

constexpr std::uint32_t LOW_LANES = 0x00FF00FF;  // red and blue; green and alpha after a shift by 8
constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

std::uint32_t alpha_of(std::uint32_t color) { return color >> 24; }

// x / 255 rounded to nearest, exact for 0..65535.
std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// div255 on both 16-bit lanes of a word at once; each lane holds at most 255 * 255.
std::uint32_t div255_lanes(std::uint32_t lanes) {
    lanes += 0x00800080;
    return ((lanes + ((lanes >> 8) & LOW_LANES)) >> 8) & LOW_LANES;
}

std::uint32_t modulate(std::uint32_t a, std::uint32_t b) {
    if (b == OPAQUE_WHITE) return a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= div255(((a >> shift) & 0xFF) * ((b >> shift) & 0xFF)) << shift;
    return out;
}

// Source-over in straight alpha: rgb = src * a + dst * (1 - a), alpha = a + dst_alpha * (1 - a).
// The source's alpha byte is taken as 255, so the one lane formula gives both.
class BlendSource {
public:
    explicit BlendSource(std::uint32_t color) : inverse(255 - alpha_of(color)) {
        const std::uint32_t alpha = alpha_of(color), source = color | 0xFF000000;
        red_blue = (source & LOW_LANES) * alpha;
        green_alpha = ((source >> 8) & LOW_LANES) * alpha;
    }
    std::uint32_t over(std::uint32_t dst) const {
        return div255_lanes(red_blue + (dst & LOW_LANES) * inverse) |
               (div255_lanes(green_alpha + ((dst >> 8) & LOW_LANES) * inverse) << 8);
    }

private:
    std::uint32_t inverse;
    std::uint32_t red_blue = 0;
    std::uint32_t green_alpha = 0;
};

void blend_pixel(std::uint32_t& dst, std::uint32_t color) {
    const std::uint32_t alpha = alpha_of(color);
    if (alpha == 255)
        dst = color;
    else if (alpha != 0)
        dst = BlendSource(color).over(dst);
}

std::uint32_t channel(float value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

// == Texture sampling ==

// Per-lane blend of two colours by weight / 256 of the second.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t red_blue = (((a & LOW_LANES) * keep + (b & LOW_LANES) * weight) >> 8) & LOW_LANES;
    const std::uint32_t green_alpha =
        ((((a >> 8) & LOW_LANES) * keep + ((b >> 8) & LOW_LANES) * weight) >> 8) & LOW_LANES;
    return red_blue | (green_alpha << 8);
}

// Bilinear, clamped to the edge: text is drawn from the next larger baked size scaled down,
// where nearest sampling drops strokes. (u, v) are in texels with texel centres on whole numbers.
std::uint32_t sample(const RasterTexture& texture, float u, float v) {
    u = std::clamp(u, -1.0f, static_cast<float>(texture.width));  // keeps the int conversions defined
    v = std::clamp(v, -1.0f, static_cast<float>(texture.height));
    const float column = std::floor(u), row = std::floor(v);
    const auto weight_x = static_cast<std::uint32_t>((u - column) * 256.0f);
    const auto weight_y = static_cast<std::uint32_t>((v - row) * 256.0f);
    const int left = static_cast<int>(column), top = static_cast<int>(row);
    const int x0 = std::clamp(left, 0, texture.width - 1), x1 = std::clamp(left + 1, 0, texture.width - 1);
    const int y0 = std::clamp(top, 0, texture.height - 1), y1 = std::clamp(top + 1, 0, texture.height - 1);
    const std::uint32_t* upper = texture.pixels.data() + static_cast<std::size_t>(y0) * texture.width;
    const std::uint32_t* lower = texture.pixels.data() + static_cast<std::size_t>(y1) * texture.width;
    return mix(mix(upper[x0], upper[x1], weight_x), mix(lower[x0], lower[x1], weight_x), weight_y);
}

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

class FrameRows {
public:
    FrameRows(std::uint32_t* pixels, int width) : pixels(pixels), width(width) {}
    std::uint32_t* row(int y) const { return pixels + static_cast<std::size_t>(y) * width; }

private:
    std::uint32_t* pixels;
    int width;
};

// BlendSource::over on four pixels at once in 16-bit lanes, with the same rounding.
class BlendSourceX4 {
public:
    explicit BlendSourceX4(std::uint32_t color) {
        const std::uint32_t alpha = alpha_of(color);
        const auto lane = [&](int shift) {
            return static_cast<short>(shift == 24 ? 255 * alpha : ((color >> shift) & 0xFF) * alpha);
        };
        source = _mm_setr_epi16(lane(0), lane(8), lane(16), lane(24), lane(0), lane(8), lane(16), lane(24));
        inverse = _mm_set1_epi16(static_cast<short>(255 - alpha));
    }
    __m128i over(__m128i dst) const {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(over_two(_mm_unpacklo_epi8(dst, zero)), over_two(_mm_unpackhi_epi8(dst, zero)));
    }

private:
    // Each lane stays below 65536: at most 255 * 255 + 128 + 255.
    __m128i over_two(__m128i dst) const {
        __m128i sum = _mm_add_epi16(_mm_add_epi16(source, _mm_mullo_epi16(dst, inverse)), _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 8)), 8);
    }

    __m128i source, inverse;
};

void fill_span(std::uint32_t* row, int left, int right, std::uint32_t color) {
    if (alpha_of(color) == 255) {
        std::fill(row + left, row + right, color);
        return;
    }
    int x = left;
    if (right - left >= 4) {
        const BlendSourceX4 wide(color);
        for (; x + 4 <= right; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, wide.over(_mm_loadu_si128(at)));
        }
    }
    const BlendSource source(color);
    for (; x < right; ++x) row[x] = source.over(row[x]);
}

// A value that varies linearly over the triangle: f(x, y) = at_origin + dx * x + dy * y.
struct Plane {
    float at_origin = 0, dx = 0, dy = 0;
    float at(float x, float y) const { return at_origin + dx * x + dy * y; }
};

// Anti-aliased fringes vary only in alpha, so that case skips three of the four channels.
enum class ColorVariation { NONE, ALPHA, ALL };

// What a non-flat triangle interpolates; only the planes that vary are filled in.
struct Shading {
    Plane red, green, blue, alpha;
    Plane u, v;                          // texels, texel centres on whole numbers
    std::uint32_t color = 0;             // when the colour does not vary
    std::uint32_t texel = OPAQUE_WHITE;  // when the texture coordinates do not vary
    const RasterTexture* texture = nullptr;
};

template <ColorVariation COLOR, bool VARYING_TEXEL>
void shade_span(std::uint32_t* row, int left, int right, float centre_y, const Shading& s) {
    const float x = static_cast<float>(left) + 0.5f;
    float red = s.red.at(x, centre_y), green = s.green.at(x, centre_y), blue = s.blue.at(x, centre_y),
          alpha = s.alpha.at(x, centre_y), u = s.u.at(x, centre_y), v = s.v.at(x, centre_y);
    for (int px = left; px < right; ++px) {
        std::uint32_t color = s.color;
        if constexpr (COLOR == ColorVariation::ALL) {
            color = SoftwareRasterizer::pack(channel(red), channel(green), channel(blue), channel(alpha));
            red += s.red.dx, green += s.green.dx, blue += s.blue.dx;
        } else if constexpr (COLOR == ColorVariation::ALPHA) {
            color = (s.color & 0x00FFFFFF) | (channel(alpha) << 24);
        }
        alpha += s.alpha.dx;
        if constexpr (VARYING_TEXEL) {
            color = modulate(color, sample(*s.texture, u, v));
            u += s.u.dx, v += s.v.dx;
        } else {
            color = modulate(color, s.texel);
        }
        blend_pixel(row[px], color);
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

// Nearest subpixel; a plain floor, as the library's llround is a call that showed up in profiles.
std::int64_t to_subpixels(float coordinate) {
    const double scaled = static_cast<double>(coordinate) * SUBPIXELS + 0.5;
    const auto truncated = static_cast<std::int64_t>(scaled);
    return truncated > scaled ? truncated - 1 : truncated;
}

FixedPoint to_fixed(const RasterVertex& v) { return {to_subpixels(v.x), to_subpixels(v.y)}; }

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
        const std::int64_t carry = -static_cast<std::int64_t>(crossing.remainder >= divisor);  // 0 or all ones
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

// Calls span(row, left, right) for each row's run of covered pixels inside the clip.
template <class Span>
void for_each_span(const Triangle& t, const PixelRect& clip, Span&& span) {
    Edge edges[3] = {Edge(t.fixed[0], t.fixed[1]), Edge(t.fixed[1], t.fixed[2]),
                     Edge(t.fixed[2], t.fixed[0])};
    const std::int64_t top = std::min({t.fixed[0].y, t.fixed[1].y, t.fixed[2].y});
    const std::int64_t bottom = std::max({t.fixed[0].y, t.fixed[1].y, t.fixed[2].y});
    const int first_row = std::max(clip.top, first_pixel_from(top));
    const int end_row = std::min<std::int64_t>(clip.bottom, floor_div(bottom - HALF_PIXEL, SUBPIXELS) + 1);
    if (first_row >= end_row) return;
    for (Edge& edge : edges) edge.start(first_row);
    for (int y = first_row; y < end_row; ++y) {
        std::int64_t left = clip.left, right = clip.right;
        for (Edge& edge : edges) {
            edge.narrow(left, right);
            edge.next_row();
        }
        if (left < right) span(y, static_cast<int>(left), static_cast<int>(right));
    }
}

template <ColorVariation COLOR, bool VARYING_TEXEL>
void shade_triangle(const Triangle& t, const Shading& s, const PixelRect& clip, const FrameRows& rows) {
    for_each_span(t, clip, [&](int y, int left, int right) {
        shade_span<COLOR, VARYING_TEXEL>(rows.row(y), left, right, static_cast<float>(y) + 0.5f, s);
    });
}

template <ColorVariation COLOR>
void shade_triangle(const Triangle& t, const Shading& s, bool varying_texel, const PixelRect& clip,
                    const FrameRows& rows) {
    if (varying_texel)
        shade_triangle<COLOR, true>(t, s, clip, rows);
    else
        shade_triangle<COLOR, false>(t, s, clip, rows);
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
        for_each_span(t, clip,
                      [&](int y, int left, int right) { fill_span(rows.row(y), left, right, flat); });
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

// == Rectangles ==

// Two triangles (a, b, c) and (a, c, d) whose corners make an axis-aligned rectangle of one
// colour and one texel, as filled rectangles and polygon interiors come: filled as one block.
// The pixels are those the two triangles would take under the top-left rule.
bool fill_if_rectangle(const Triangle& first, const Triangle& second, TexelLookup& texels,
                       const PixelRect& clip, const FrameRows& rows) {
    if (first.corner[0] != second.corner[0] || first.corner[2] != second.corner[1]) return false;
    const FixedPoint &a = first.fixed[0], &b = first.fixed[1], &c = first.fixed[2], &d = second.fixed[2];
    const bool sides_along_x_first = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool sides_along_y_first = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    if (!sides_along_x_first && !sides_along_y_first) return false;
    if (!same_color(first) || !same_color(second)) return false;  // they share corner a
    if (texels.texture() && (!same_uv(first) || !same_uv(second))) return false;
    const std::uint32_t color = modulate(first.corner[0]->color, texels.at(first.corner[0]->u, first.corner[0]->v));
    if (alpha_of(color) == 0) return true;
    const PixelRect block{std::max(clip.left, first_pixel_from(std::min(a.x, c.x))),
                          std::max(clip.top, first_pixel_from(std::min(a.y, c.y))),
                          std::min(clip.right, first_pixel_from(std::max(a.x, c.x))),
                          std::min(clip.bottom, first_pixel_from(std::max(a.y, c.y)))};
    if (block.empty()) return true;
    for (int y = block.top; y < block.bottom; ++y) fill_span(rows.row(y), block.left, block.right, color);
    return true;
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

// The vertices a batch's indices reach, in fixed point: converted once, as most are shared by
// several triangles. Only the range the indices span is converted, since a draw list's
// commands each see the vertices of all the commands after them.
class FixedVertices {
public:
    explicit FixedVertices(const RasterBatch& batch) {
        if (batch.indices.empty()) return;
        const auto [lowest, highest] = std::minmax_element(batch.indices.begin(), batch.indices.end());
        first = *lowest;
        const std::size_t end = std::min<std::size_t>(*highest + 1, batch.vertices.size());
        for (std::size_t i = first; i < end; ++i) {
            const RasterVertex& v = batch.vertices[i];
            points.push_back(representable(v) ? Point{to_fixed(v), true} : Point{});
        }
    }
    // Null when the index points past the vertices or the vertex is too far out to fill.
    const FixedPoint* find(std::uint16_t index) const {
        const std::size_t i = index - first;  // indices below first do not occur
        return i < points.size() && points[i].usable ? &points[i].at : nullptr;
    }

private:
    struct Point {
        FixedPoint at;
        bool usable = false;
    };
    std::size_t first = 0;
    std::vector<Point> points;
};

// False when an index points past the vertices or a corner is too far out to fill.
bool read_triangle(const RasterBatch& batch, const FixedVertices& fixed, std::size_t first_index, Triangle& t) {
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t index = batch.indices[first_index + i];
        const FixedPoint* at = fixed.find(index);
        if (!at) return false;
        t.corner[i] = &batch.vertices[index];
        t.fixed[i] = *at;
    }
    return true;
}

}  // namespace

SoftwareRasterizer::SoftwareRasterizer(int width, int height)
    : frame_width(std::max(width, 1)),
      frame_height(std::max(height, 1)),
      frame(static_cast<std::size_t>(frame_width) * frame_height) {}

void SoftwareRasterizer::clear(std::uint32_t color) { std::fill(frame.begin(), frame.end(), color); }

void SoftwareRasterizer::draw(const RasterBatch& batch) {
    const PixelRect clip = clip_rect(batch, frame_width, frame_height);
    if (clip.empty()) return;
    const FrameRows rows(frame.data(), frame_width);
    TexelLookup texels(batch.texture);
    const FixedVertices fixed(batch);
    const std::size_t count = batch.indices.size() - batch.indices.size() % 3;
    Triangle current, next;
    bool current_ok = count >= 3 && read_triangle(batch, fixed, 0, current);
    for (std::size_t i = 0; i < count; i += 3) {
        const bool next_ok = i + 6 <= count && read_triangle(batch, fixed, i + 3, next);
        if (current_ok && next_ok && fill_if_rectangle(current, next, texels, clip, rows)) {
            i += 3;  // `next` is drawn; read the one after it
            current_ok = i + 6 <= count && read_triangle(batch, fixed, i + 3, current);
            continue;
        }
        if (current_ok) draw_triangle(current, texels, clip, rows);
        current = next;
        current_ok = next_ok;
    }
}
