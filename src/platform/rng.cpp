#include "platform/rng.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

void Rng::seed(std::uint64_t seed_value) {
    // The reference seeding: one step from zero, add the seed, one more step.
    state_word = 0;
    next_u32();
    state_word += seed_value;
    next_u32();
}

std::string Rng::state_text() const { return std::to_string(static_cast<std::int64_t>(state_word)); }

bool Rng::set_state_text(std::string_view text) {
    // from_chars takes a leading '-' but not a '+'.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    std::int64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || failure != std::errc() || stop != end) return false;
    state_word = static_cast<std::uint64_t>(parsed);
    return true;
}

std::uint32_t Rng::next_u32() {
    const std::uint64_t old = state_word;
    state_word = old * MULTIPLIER + INCREMENT;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

std::uint64_t Rng::next_u64() {
    const std::uint64_t high = next_u32();
    return (high << 32) | next_u32();
}

double Rng::randf() { return next_u32() * 0x1p-32; }

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

std::uint64_t Rng::bounded(std::uint64_t bound) {
    if (bound == 0) return next_u64();
    // Spans that fit in 32 bits draw one word at a time, so a small range costs one step.
    constexpr std::uint64_t WORD_SPAN = 1ULL << 32;
    const bool narrow = bound <= WORD_SPAN;
    // Draws below the threshold would favour the low results, so they are drawn again.
    const std::uint64_t threshold = narrow ? (WORD_SPAN - bound) % bound : (0 - bound) % bound;
    for (;;) {
        const std::uint64_t draw = narrow ? next_u32() : next_u64();
        if (draw >= threshold) return draw % bound;
    }
}

std::int64_t Rng::randi_range(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    const std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) + 1;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + bounded(span));
}

double Rng::randfn(double mean, double deviation) {
    // Box-Muller; 1 - randf() lies in (0, 1], so the logarithm stays finite.
    const double radius = std::sqrt(-2.0 * std::log(1.0 - randf()));
    return mean + deviation * radius * std::cos(2.0 * std::numbers::pi * randf());
}
