#include "sectors/space_backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas.hpp"
#include "platform/rng.hpp"

namespace {
const Color STAR_COLOR{0.65f, 0.8f, 1.0f};
const Color PICTURE_MODULATE{0.85f, 0.88f, 0.94f};
// The light of the planet shading comes from the upper left, as on the sector pictures.
const Vec2 LIGHT_FROM = Vec2{-0.7, -0.45}.normalized();
constexpr int PLANET_SHADES = 6;

std::uint64_t seed_for(int index) { return static_cast<std::uint64_t>(1024 + 71 * index); }

Vec2 in_rect(const Rect2& rect, double fx, double fy) { return {rect.x + fx * rect.w, rect.y + fy * rect.h}; }

std::vector<SpaceBackdrop::Star> seeded_stars(Rng& rng, const Rect2& rect) {
    std::vector<SpaceBackdrop::Star> stars;
    stars.reserve(SpaceBackdrop::STAR_COUNT);
    for (int i = 0; i < SpaceBackdrop::STAR_COUNT; ++i) {
        SpaceBackdrop::Star star;
        const double fx = rng.randf();
        const double fy = rng.randf();
        star.pos = in_rect(rect, fx, fy);
        star.alpha = rng.randf_range(0.18, 0.65);
        star.radius = i % 9 == 0 ? 1.25 : 0.65;
        star.cross = i % 43 == 0;
        stars.push_back(star);
    }
    return stars;
}

std::vector<SpaceBackdrop::Shard> seeded_shards(Rng& rng, const Rect2& rect) {
    std::vector<SpaceBackdrop::Shard> shards;
    for (int i = 0; i < SpaceBackdrop::SHARD_COUNT; ++i) {
        const double fx = rng.randf_range(0.08, 0.92);
        const double fy = rng.randf_range(0.15, 0.85);
        shards.push_back({in_rect(rect, fx, fy), rect.h * rng.randf_range(0.008, 0.032)});
    }
    return shards;
}

std::vector<SpaceBackdrop::Rock> seeded_rocks(Rng& rng, const Rect2& rect) {
    std::vector<SpaceBackdrop::Rock> rocks;
    for (int i = 0; i < SpaceBackdrop::ROCK_COUNT; ++i) {
        SpaceBackdrop::Rock rock;
        const double fx = rng.randf_range(0.03, 0.97);
        const double fy = rng.randf_range(0.06, 0.94);
        rock.pos = in_rect(rect, fx, fy);
        rock.r = rect.h * rng.randf_range(0.006, 0.025);
        for (double& corner : rock.corners) corner = rock.r * rng.randf_range(0.6, 1.2);
        rocks.push_back(rock);
    }
    return rocks;
}

std::vector<double> seeded_towers(Rng& rng, const Rect2& rect) {
    std::vector<double> heights;
    for (int i = 0; i < SpaceBackdrop::TOWER_COUNT; ++i)
        heights.push_back(rect.h * rng.randf_range(0.018, 0.13));
    return heights;
}

SpaceBackdrop::Foreground foreground_for(int index) {
    switch (index % 5) {
        case 2:
        case 4:
            return SpaceBackdrop::Foreground::Debris;
        case 3:
            return SpaceBackdrop::Foreground::Skyline;
        default:
            return SpaceBackdrop::Foreground::Rocks;
    }
}

void circle_outline(Canvas& canvas, Vec2 center, double radius, int segments, Color color, double width) {
    canvas.draw_arc(center, radius, 0.0, FULL_TURN, segments + 1, color, width);
}
}  // namespace

int SpaceBackdrop::wrap(int index) { return ((index % COUNT) + COUNT) % COUNT; }

int SpaceBackdrop::index_of(std::string_view name) {
    const auto found = std::find(NAMES.begin(), NAMES.end(), name);
    return found == NAMES.end() ? -1 : static_cast<int>(found - NAMES.begin());
}

Color SpaceBackdrop::tint_for(int index) { return Color::hex(COLORS[wrap(index)]); }

Color SpaceBackdrop::accent_for(int index) { return Color::hex(ACCENTS[wrap(index)]); }

SpaceBackdrop::Layout SpaceBackdrop::layout(int index, const Rect2& rect) {
    Layout out;
    out.index = wrap(index);
    const int i = out.index;
    Rng rng(seed_for(i));
    out.tint = tint_for(i).lightened(0.3f);
    out.stars = seeded_stars(rng, rect);
    out.planet_center = in_rect(rect, 0.58 + std::fmod(0.173 * i, 0.29), 0.22 + std::fmod(0.137 * i, 0.48));
    out.planet_radius = rect.h * (0.125 + 0.018 * (i % 6));
    out.ring = i % 4 == 1;
    out.station = i % 7 == 0 || i % 7 == 3;
    out.foreground = foreground_for(i);
    switch (out.foreground) {
        case Foreground::Debris:
            out.shards = seeded_shards(rng, rect);
            break;
        case Foreground::Rocks:
            out.rocks = seeded_rocks(rng, rect);
            break;
        case Foreground::Skyline:
            out.tower_heights = seeded_towers(rng, rect);
            break;
    }
    return out;
}

void SpaceBackdrop::draw(Canvas& canvas, const Rect2& rect, int index) const {
    const Layout picture = layout(index, rect);
    draw_base(canvas, rect, picture.index);
    draw_stars(canvas, picture);
    draw_planet(canvas, picture, rect);
    if (picture.ring) draw_ring(canvas, picture);
    if (picture.station)
        structure(canvas, in_rect(rect, 0.28, 0.64), 0.2 * rect.h, picture.tint, picture.index);
    switch (picture.foreground) {
        case Foreground::Debris:
            draw_debris(canvas, picture);
            break;
        case Foreground::Rocks:
            draw_rocks(canvas, picture);
            break;
        case Foreground::Skyline:
            draw_skyline(canvas, picture, rect);
            break;
    }
}

// The packaged sector pictures are not part of this build, so the base is the deep-space
// colour washed with the sector's tint, modulated as the picture would be.
void SpaceBackdrop::draw_base(Canvas& canvas, const Rect2& rect, int index) {
    const Color wash = Color::hex("030915").lerp(tint_for(index), 0.3f);
    canvas.draw_rect(rect,
                     {wash.r * PICTURE_MODULATE.r, wash.g * PICTURE_MODULATE.g, wash.b * PICTURE_MODULATE.b});
}

void SpaceBackdrop::draw_stars(Canvas& canvas, const Layout& layout) {
    const Color sparkle = layout.tint.with_alpha(0.24f);
    for (const Star& star : layout.stars) {
        canvas.draw_circle(star.pos, star.radius, STAR_COLOR.with_alpha(static_cast<float>(star.alpha)));
        if (!star.cross) continue;
        canvas.draw_line(star.pos - Vec2{4, 0}, star.pos + Vec2{4, 0}, sparkle, 1.0);
        canvas.draw_line(star.pos - Vec2{0, 4}, star.pos + Vec2{0, 4}, sparkle, 1.0);
    }
}

// A shaded sphere in place of the generated planet texture: from the dark side to the lit
// spot, each disc smaller, brighter and nearer the light.
void SpaceBackdrop::draw_planet(Canvas& canvas, const Layout& layout, const Rect2& rect) {
    const double radius = layout.planet_radius;
    for (int k = 4; k >= 1; --k)
        canvas.draw_circle(layout.planet_center, radius + k * rect.h * 0.007, layout.tint.with_alpha(0.025f));
    const Color surface = tint_for(layout.index).darkened(0.5f).lerp(accent_for(layout.index), 0.5f);
    for (int k = 0; k < PLANET_SHADES; ++k) {
        const double t = static_cast<double>(k) / PLANET_SHADES;
        const float light = static_cast<float>(0.09 + 0.72 * (k + 1) / PLANET_SHADES);
        const Vec2 center = layout.planet_center + LIGHT_FROM * (radius * 0.4 * t);
        canvas.draw_circle(center, radius * (1.0 - 0.75 * t),
                           {surface.r * light, surface.g * light, surface.b * light});
    }
}

void SpaceBackdrop::draw_ring(Canvas& canvas, const Layout& layout) {
    const double radius = layout.planet_radius;
    std::vector<Vec2> points;
    for (int k = 0; k <= 96; ++k) {
        const double a = k * FULL_TURN / 96.0;
        const Vec2 offset{std::cos(a) * radius * 1.45, std::sin(a) * radius * 0.37};
        points.push_back(layout.planet_center + offset.rotated(-0.3));
    }
    canvas.draw_polyline(points, layout.tint.with_alpha(0.24f), std::max(2.0, radius * 0.06));
}

void SpaceBackdrop::structure(Canvas& canvas, Vec2 center, double radius, Color tint, int index) {
    canvas.draw_circle(center, 1.12 * radius, tint.with_alpha(0.035f));
    for (double band : {0.72, 1.0}) {
        circle_outline(canvas, center, band * radius, 80, Color::hex("132133"), std::max(2.0, 0.07 * radius));
        canvas.draw_arc(center, band * radius, -2.6, 1.9, 80, tint.with_alpha(0.32f),
                        std::max(1.0, 0.015 * radius));
    }
    for (int k = 0; k < 8; ++k) {
        const Vec2 out = Vec2::from_angle(k * FULL_TURN / 8.0 + index * 0.2);
        canvas.draw_line(center + out * (0.62 * radius), center + out * (1.08 * radius), Color::hex("17283a"),
                         std::max(2.0, 0.07 * radius));
        canvas.draw_line(center + out * (0.84 * radius), center + out * (0.98 * radius),
                         tint.with_alpha(0.45f), std::max(1.0, 0.018 * radius));
    }
    canvas.draw_circle(center, 0.18 * radius, Color::hex("08111e"));
    circle_outline(canvas, center, 0.21 * radius, 32, tint.with_alpha(0.28f), 2.0);
}

void SpaceBackdrop::draw_debris(Canvas& canvas, const Layout& layout) {
    for (const Shard& shard : layout.shards) {
        const Vec2 p = shard.pos;
        const double r = shard.r;
        const std::array<Vec2, 4> quad = {p + Vec2{-r, 0}, p + Vec2{0, -1.8 * r}, p + Vec2{0.6 * r, 0},
                                          p + Vec2{0, r}};
        canvas.draw_circle(p, 2 * r, layout.tint.with_alpha(0.025f));
        canvas.draw_polygon(quad, layout.tint.with_alpha(0.16f));
        canvas.draw_polyline(quad, layout.tint.with_alpha(0.38f), 1.0, true);
        canvas.draw_line(quad[1], quad[3], layout.tint.with_alpha(0.32f), 1.0);
    }
}

void SpaceBackdrop::draw_rocks(Canvas& canvas, const Layout& layout) {
    for (const Rock& rock : layout.rocks) {
        std::array<Vec2, ROCK_CORNERS> corners;
        for (int j = 0; j < ROCK_CORNERS; ++j)
            corners[j] = rock.pos + Vec2::from_angle(j * FULL_TURN / ROCK_CORNERS) * rock.corners[j];
        canvas.draw_polygon(corners, Color::hex("111c2b"));
        canvas.draw_polyline(corners, layout.tint.with_alpha(0.23f), 1.0, true);
        canvas.draw_line(rock.pos - Vec2{0.5 * rock.r, 0.3 * rock.r},
                         rock.pos + Vec2{0.2 * rock.r, 0.5 * rock.r}, layout.tint.with_alpha(0.12f), 1.0);
    }
}

void SpaceBackdrop::draw_skyline(Canvas& canvas, const Layout& layout, const Rect2& rect) {
    const Vec2 base = in_rect(rect, 0.16, 0.78);
    const double span = 0.25 * rect.w;
    canvas.draw_line(base, base + Vec2{span, 0}, layout.tint.with_alpha(0.3f), std::max(1.0, 0.007 * rect.h));
    const double width = span / 24.0;
    const double light_radius = std::max(0.5, 0.002 * rect.h);
    for (std::size_t i = 0; i < layout.tower_heights.size(); ++i) {
        const double height = layout.tower_heights[i];
        const Vec2 top_left = base + Vec2{static_cast<double>(i) * span / TOWER_COUNT, -height};
        canvas.draw_rect({top_left, {width, height}}, Color::hex("142137"));
        canvas.draw_line(top_left, top_left + Vec2{width, 0}, layout.tint.with_alpha(0.34f), 1.0);
        for (int k = 1; k <= 3; ++k)
            canvas.draw_circle(top_left + Vec2{width / 2, height * k / 4.0}, light_radius,
                               layout.tint.with_alpha(0.4f));
    }
}
