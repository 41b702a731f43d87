/*
 * Intersects rectangles and converts colours between float channels, hex text,
 * hue-saturation-value and packed words. Bytes are divided by 255 on the way in and rounded on the
 * way out, so hex digits survive a round trip.
 */
#include "platform/geometry.hpp"

#include <algorithm>
#include <cstdio>

std::optional<Rect2> Rect2::intersection(const Rect2& o) const {
    // Without this test, spans 0..10 and 20..25 would give a width of -10.
    if (!intersects(o)) return std::nullopt;
    const double left = std::max(x, o.x), top = std::max(y, o.y);
    const double right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
    return Rect2{left, top, right - left, bottom - top};
}

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::parse_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // An even length also keeps text[i + 1] in range below.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Six digits leave the last entry, alpha, at 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::hex(std::string_view text) { return parse_hex(text).value_or(Color{1, 0, 1, 1}); }

std::string Color::to_hex(bool with_alpha) const {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char out[10];
    if (with_alpha)
        std::snprintf(out, sizeof out, "%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
    else
        std::snprintf(out, sizeof out, "%02x%02x%02x", byte(r), byte(g), byte(b));
    return out;
}

Color Color::from_hsv(float h, float s, float v, float alpha) {
    // Wraps any hue into one turn: -0.25 becomes 0.75.
    h = h - std::floor(h);
    const float scaled = h * 6.0f;
    // A tiny negative hue can round up to 1 above; the remainder then turns sector 6 into 0.
    const int sector = static_cast<int>(scaled) % 6;
    const float f = scaled - std::floor(scaled);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

std::uint32_t Color::to_rgba32() const {
    // Unsigned, so red can be shifted into the top bit; opaque red packs to 0xff0000ff.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}
