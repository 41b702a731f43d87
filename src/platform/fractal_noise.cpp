/*
 * Evaluates seeded gradient noise. The constructor shuffles a table from the seed, and at() runs
 * fractal(), which calls the matching gradient() once per octave with the coordinates scaled by
 * that octave's frequency. gradient() picks a direction from the table for each corner of the cell
 * around the point and blends the corners' contributions. After construction the table is only
 * read, so equal inputs give equal results.
 */
#include "platform/fractal_noise.hpp"

#include <cmath>
#include <numeric>
#include <utility>

#include "platform/rng.hpp"

namespace {
// The twelve edge directions of a cube: no axis is favoured, so the field has no grain.
constexpr std::array<std::array<double, 3>, 12> GRADIENTS = {{{1, 1, 0},
                                                              {-1, 1, 0},
                                                              {1, -1, 0},
                                                              {-1, -1, 0},
                                                              {1, 0, 1},
                                                              {-1, 0, 1},
                                                              {1, 0, -1},
                                                              {-1, 0, -1},
                                                              {0, 1, 1},
                                                              {0, -1, 1},
                                                              {0, 1, -1},
                                                              {0, -1, -1}}};

// Eight directions around the plane for the two-dimensional field.
constexpr std::array<std::array<double, 2>, 8> PLANE_GRADIENTS = {
    {{1, 0},
     {-1, 0},
     {0, 1},
     {0, -1},
     {0.7071067811865476, 0.7071067811865476},
     {-0.7071067811865476, 0.7071067811865476},
     {0.7071067811865476, -0.7071067811865476},
     {-0.7071067811865476, -0.7071067811865476}}};

// Quintic fade: the field's slope is continuous across cell borders.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double mix(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

// An octave count below 1 becomes 1, which keeps the divisor in fractal() above zero.
FractalNoise::FractalNoise(std::uint64_t seed, double frequency, int octaves)
    : base_frequency(frequency), octave_count(octaves < 1 ? 1 : octaves) {
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), 0);
    Rng rng(seed);
    // Fisher-Yates shuffle: swapping keeps each value 0..255 present exactly once. Changing the
    // number or order of draws changes the field of every seed.
    for (int i = 255; i > 0; --i) std::swap(order[i], order[rng.randi_range(0, i)]);
    for (int i = 0; i < 512; ++i) permutation[i] = order[i & 255];
}

int FractalNoise::hash(int x, int y, int z) const {
    // Chained lookups make the order of the coordinates matter. The masks also wrap negative cells
    // (-1 becomes 255), so the field repeats every 256 cells along each axis.
    return permutation[(permutation[(permutation[x & 255] + y) & 255] + z) & 255];
}

double FractalNoise::gradient(double x, double y, double z) const {
    // Floor, not truncation: -0.25 lies in cell -1 at offset 0.75, so offsets stay in 0..1 on both
    // sides of zero.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const double dx = x - fx, dy = y - fy, dz = z - fz;
    const auto corner = [&](int cx, int cy, int cz) {
        const auto& g = GRADIENTS[hash(ix + cx, iy + cy, iz + cz) % GRADIENTS.size()];
        // Dot product of the corner's direction with the offset from that corner, hence zero at
        // the corner itself.
        return g[0] * (dx - cx) + g[1] * (dy - cy) + g[2] * (dz - cz);
    };
    const double u = fade(dx), v = fade(dy), w = fade(dz);
    // Blends along x, then y, then z.
    const double near_z =
        mix(mix(corner(0, 0, 0), corner(1, 0, 0), u), mix(corner(0, 1, 0), corner(1, 1, 0), u), v);
    const double far_z =
        mix(mix(corner(0, 0, 1), corner(1, 0, 1), u), mix(corner(0, 1, 1), corner(1, 1, 1), u), v);
    return mix(near_z, far_z, w);
}

double FractalNoise::gradient(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double dx = x - fx, dy = y - fy;
    const auto corner = [&](int cx, int cy) {
        // Eight divides 256 evenly, so each direction owns 32 table values.
        const auto& g = PLANE_GRADIENTS[permutation[(permutation[(ix + cx) & 255] + iy + cy) & 255] % 8];
        return g[0] * (dx - cx) + g[1] * (dy - cy);
    };
    const double u = fade(dx), v = fade(dy);
    return mix(mix(corner(0, 0), corner(1, 0), u), mix(corner(0, 1), corner(1, 1), u), v);
}

template <class Octave>
double FractalNoise::fractal(const Octave& octave) const {
    // With three octaves the amplitudes are 1, 0.5 and 0.25, so the sum is divided by 1.75.
    double sum = 0.0, amplitude = 1.0, total = 0.0, frequency = base_frequency;
    for (int i = 0; i < octave_count; ++i) {
        sum += amplitude * octave(frequency);
        total += amplitude;
        amplitude *= GAIN;
        frequency *= LACUNARITY;
    }
    return sum / total;
}

double FractalNoise::at(double x, double y) const {
    return fractal([&](double f) { return gradient(x * f, y * f); });
}

double FractalNoise::at(double x, double y, double z) const {
    return fractal([&](double f) { return gradient(x * f, y * f, z * f); });
}
