#pragma once
// Seeded gradient noise summed over octaves (each at twice the frequency and half the
// amplitude of the one before), in two or three dimensions. The sum is divided by the total
// amplitude, so a field stays within about -1 to 1 whatever its octave count. The same seed
// gives the same field on every launch.

#include <array>
#include <cstdint>

class FractalNoise {
public:
    static constexpr double LACUNARITY = 2.0;  // frequency factor from one octave to the next
    static constexpr double GAIN = 0.5;        // amplitude factor from one octave to the next

    FractalNoise(std::uint64_t seed, double frequency, int octaves);

    double at(double x, double y) const;
    double at(double x, double y, double z) const;

private:
    // Classic gradient noise of one octave, 0 on every lattice point. The plane has its own,
    // at half the cost of the cube's.
    double gradient(double x, double y) const;
    double gradient(double x, double y, double z) const;
    template <class Octave>
    double fractal(const Octave& octave) const;
    int hash(int x, int y, int z) const;

    std::array<std::uint8_t, 512> permutation{};  // a shuffled 0..255, repeated once
    double base_frequency;
    int octave_count;
};
