#pragma once
// 2D vectors, rectangles and colours in canvas units. Plain value types shared by the
// engine layer and the game; no library types leak through here.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

// One whole turn in radians.
inline constexpr double FULL_TURN = 2 * std::numbers::pi;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr double length_squared() const { return x * x + y * y; }
    double length() const { return std::sqrt(length_squared()); }
    double distance_to(Vec2 o) const { return (o - *this).length(); }
    double angle() const { return std::atan2(y, x); }
    // Zero stays zero rather than turning into NaN.
    Vec2 normalized() const {
        const double len = length();
        return len > 0.0 ? Vec2{x / len, y / len} : Vec2{};
    }
    // Positive angles turn clockwise on screen, because y grows downward.
    Vec2 rotated(double a) const {
        const double c = std::cos(a), s = std::sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    Vec2 limit_length(double max_length) const {
        const double len = length();
        return len > max_length && len > 0.0 ? *this * (max_length / len) : *this;
    }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    static Vec2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
};

constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Rect2 {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;

    constexpr Rect2() = default;
    constexpr Rect2(double x_, double y_, double w_, double h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Rect2(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}
    constexpr bool operator==(const Rect2&) const = default;

    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr Vec2 end() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w * 0.5, y + h * 0.5}; }
    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    // Rectangles that only touch do not overlap.
    constexpr bool intersects(const Rect2& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    constexpr Rect2 grown(double by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
    constexpr Rect2 merged(const Rect2& o) const {
        const double left = x < o.x ? x : o.x, top = y < o.y ? y : o.y;
        const double right = x + w > o.x + o.w ? x + w : o.x + o.w;
        const double bottom = y + h > o.y + o.h ? y + h : o.y + o.h;
        return {left, top, right - left, bottom - top};
    }
    constexpr bool encloses(const Rect2& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    std::optional<Rect2> intersection(const Rect2& o) const;
    constexpr Vec2 clamp_point(Vec2 p) const {
        return {p.x < x ? x : (p.x > x + w ? x + w : p.x), p.y < y ? y : (p.y > y + h ? y + h : p.y)};
    }
};

// Channels 0..1; colours are written as six or eight hex digits ("60eadf", "60eadfcc").
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // Parses "rrggbb" or "rrggbbaa", with or without a leading '#'.
    static std::optional<Color> parse_hex(std::string_view text);
    // For constants known to be valid; an invalid text gives opaque magenta so it shows.
    static Color hex(std::string_view text);
    std::string to_hex(bool with_alpha = false) const;

    Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Each channel multiplied by 1 - k.
    Color darkened(float k) const { return {r * (1 - k), g * (1 - k), b * (1 - k), a}; }
    // Each channel moved toward 1 by the fraction k.
    Color lightened(float k) const { return {r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a}; }
    Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    static Color from_hsv(float h, float s, float v, float alpha = 1.0f);
    std::uint32_t to_rgba32() const;
};

// "rrggbb" written as a number, fully opaque; usable in constants. The same colour as
// `Color::hex` of those six digits, to the bit.
constexpr Color opaque_rgb(std::uint32_t hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}
