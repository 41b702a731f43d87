#pragma once
// Bilinear sampling of the software rasterizer's textures, clamped to the edge: text is drawn
// from the next larger baked size scaled down, where nearest sampling drops strokes. Most
// pictures and many glyph columns land on texel centres, where a weight is zero and the blend
// along that axis gives one texel exactly, so those blends are skipped: `sample` always returns
// what the full blend would. Only the software rasterizer uses this; it is inline so that the
// rasterizer's span loops keep it so.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/software_rasterizer.hpp"

namespace TexelSampling {
inline constexpr std::uint32_t LOW_LANES = 0x00FF00FF;  // red and blue; green and alpha after a shift by 8

// Per-lane blend of two colours by weight / 256 of the second; a weight of zero gives the first.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t red_blue = (((a & LOW_LANES) * keep + (b & LOW_LANES) * weight) >> 8) & LOW_LANES;
    const std::uint32_t green_alpha =
        ((((a >> 8) & LOW_LANES) * keep + ((b >> 8) & LOW_LANES) * weight) >> 8) & LOW_LANES;
    return red_blue | (green_alpha << 8);
}

// Where a coordinate falls along one axis of the texture: the two texels around it and the
// weight of the second, in 256ths.
struct Axis {
    int first = 0, second = 0;
    std::uint32_t weight = 0;
};

// `at` is in texels with texel centres on whole numbers.
inline Axis axis(float at, int size) {
    at = std::clamp(at, -1.0f, static_cast<float>(size));  // keeps the int conversion defined
    const float before = std::floor(at);
    const int index = static_cast<int>(before);
    return {std::clamp(index, 0, size - 1), std::clamp(index + 1, 0, size - 1),
            static_cast<std::uint32_t>((at - before) * 256.0f)};
}

inline const std::uint32_t* row(const RasterTexture& texture, int y) {
    return texture.pixels.data() + static_cast<std::size_t>(y) * texture.width;
}

// All four texels blended, whatever the weights.
inline std::uint32_t blend(const RasterTexture& texture, const Axis& column, const Axis& line) {
    const std::uint32_t *upper = row(texture, line.first), *lower = row(texture, line.second);
    return mix(mix(upper[column.first], upper[column.second], column.weight),
               mix(lower[column.first], lower[column.second], column.weight), line.weight);
}

// The same as `blend`, without the blends a zero weight makes no-ops.
inline std::uint32_t sample(const RasterTexture& texture, const Axis& column, const Axis& line) {
    const std::uint32_t* upper = row(texture, line.first);
    if (line.weight == 0)
        return column.weight == 0 ? upper[column.first] : mix(upper[column.first], upper[column.second], column.weight);
    if (column.weight == 0) return mix(upper[column.first], row(texture, line.second)[column.first], line.weight);
    return blend(texture, column, line);
}

inline std::uint32_t sample(const RasterTexture& texture, float u, float v) {
    return sample(texture, axis(u, texture.width), axis(v, texture.height));
}
}  // namespace TexelSampling
