#pragma once
// The run's seedable generator: PCG32 (XSH RR output) on one fixed stream, so its whole
// state is a single 64-bit word, saved with a checkpoint as decimal text.

#include <cstdint>
#include <string>
#include <string_view>

class Rng {
public:
    // PCG's default stream. Changing it changes every seeded run, and old checkpoints
    // would continue on a different sequence.
    static constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;
    static constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;

    Rng() { seed(0); }
    explicit Rng(std::uint64_t seed_value) { seed(seed_value); }

    void seed(std::uint64_t seed_value);

    std::uint64_t state() const { return state_word; }
    void set_state(std::uint64_t state) { state_word = state; }
    // The state read as a signed 64-bit number, in decimal ("-42", "1234").
    std::string state_text() const;
    // Takes decimal digits with an optional sign within the signed 64-bit range; anything
    // else is refused and leaves the state as it was.
    bool set_state_text(std::string_view text);

    std::uint32_t next_u32();
    double randf();                                                // uniform in [0, 1)
    double randf_range(double from, double to);                    // uniform between the two
    std::int64_t randi_range(std::int64_t from, std::int64_t to);  // inclusive; either order
    double randfn(double mean, double deviation);                  // normal, two draws

private:
    // Uniform in [0, bound) without modulo bias; bound 0 means the full 64-bit range.
    std::uint64_t bounded(std::uint64_t bound);
    std::uint64_t next_u64();

    std::uint64_t state_word = 0;
};
