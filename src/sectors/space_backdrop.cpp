/*
 * Builds a sector's background picture from its map index. draw works out a Layout from a
 * generator seeded by the index, then passes it to helpers that paint back to front inside a clip.
 * The nebula and planet are textures computed pixel by pixel: prepare can start that work on other
 * threads, and the first request for the texture collects the result or computes it on the spot.
 * Worker tasks return plain pixel vectors; the requesting thread makes the textures, which stay
 * cached until the destructor frees them.
 */
#include "sectors/space_backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas.hpp"
#include "platform/display.hpp"
#include "platform/fractal_noise.hpp"
#include "platform/rng.hpp"

namespace {
const Color STAR_COLOR{0.65f, 0.8f, 1.0f};
const Color PICTURE_MODULATE{0.85f, 0.88f, 0.94f};
const Color DEEP_SPACE = Color::hex("030915");

// A fixed seed per sector makes its picture the same on each draw: index 3 gives 1024 + 213 =
// 1237.
std::uint64_t seed_for(int index) { return static_cast<std::uint64_t>(1024 + 71 * index); }

// Turns fractions of the rectangle into a point, so one layout fits a full screen and a small card
// alike.
Vec2 in_rect(const Rect2& rect, double fx, double fy) { return {rect.x + fx * rect.w, rect.y + fy * rect.h}; }

std::vector<SpaceBackdrop::Star> seeded_stars(Rng& rng, const Rect2& rect) {
    std::vector<SpaceBackdrop::Star> stars;
    stars.reserve(SpaceBackdrop::STAR_COUNT);
    for (int i = 0; i < SpaceBackdrop::STAR_COUNT; ++i) {
        SpaceBackdrop::Star star;
        // The two draws are separate statements because C++ leaves the evaluation order of
        // function arguments open; drawn inside the call, x and y could swap between compilers.
        const double fx = rng.randf();
        const double fy = rng.randf();
        star.pos = in_rect(rect, fx, fy);
        star.alpha = rng.randf_range(0.18, 0.65);
        // Star 0 is both large and crossed; after it every ninth star is large and every 43rd
        // carries a cross.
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
        // Each corner gets its own distance from the centre, 0.6 to 1.2 times the rock's size,
        // which makes the outline jagged. These draws come from the shared generator, so changing
        // the corner count also changes the rocks that follow.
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
    // Remainders 0 and 1 fall through to rocks. The index must already be wrapped: a negative one
    // gives a negative remainder and would also land there.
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

// C++ remainders keep the sign of the dividend, so COUNT is added before the second remainder: -1
// becomes COUNT - 1, the last sector.
int SpaceBackdrop::wrap(int index) { return ((index % COUNT) + COUNT) % COUNT; }

// Returns -1 for an unknown name. Check for it before using the result as an index, since wrap
// would turn it into the last sector.
int SpaceBackdrop::index_of(std::string_view name) {
    const auto found = std::find(NAMES.begin(), NAMES.end(), name);
    return found == NAMES.end() ? -1 : static_cast<int>(found - NAMES.begin());
}

Color SpaceBackdrop::tint_for(int index) { return Color::hex(COLORS[wrap(index)]); }

Color SpaceBackdrop::accent_for(int index) { return Color::hex(ACCENTS[wrap(index)]); }

// == Generated textures ==

SpaceBackdrop::SpaceBackdrop(Display* display_) : display(display_) {}

SpaceBackdrop::~SpaceBackdrop() {
    // The display must outlive this object. Without one the caches hold only empty textures and
    // there is nothing to free. Paintings not yet collected are waited for afterwards, because a
    // future from std::async blocks in its destructor.
    if (!display) return;
    for (const auto* cache : {&textures, &planets})
        for (const auto& [index, picture] : *cache) display->free_texture(picture);
}

const Texture& SpaceBackdrop::cached(std::map<int, Texture>& cache, std::map<int, Painting>& painting,
                                     int index, int width, int height,
                                     std::vector<std::uint32_t> (*pixels)(int)) {
    // The returned reference stays valid while other sectors are added, because std::map does not
    // move its elements.
    const auto found = cache.find(index);
    if (found != cache.end()) return found->second;
    Texture made;
    const auto started = painting.find(index);
    // No display check is needed here, since prepare starts no painting without one.
    if (started != painting.end()) {
        std::vector<std::uint32_t> picture;
        for (auto& piece : started->second) {
            // get waits for a piece still being painted. The pieces were queued from the top row
            // down, so appending them in order rebuilds the picture.
            const std::vector<std::uint32_t> rows = piece.get();
            picture.insert(picture.end(), rows.begin(), rows.end());
        }
        // A future can be read only once, so the spent entry is dropped.
        painting.erase(started);
        made = display->create_texture(width, height, picture);
    } else if (display) {
        made = display->create_texture(width, height, pixels(index));
    }
    // Without a display an empty texture is cached, and later calls return it directly.
    return cache.emplace(index, made).first->second;
}

const Texture& SpaceBackdrop::texture(int index) {
    return cached(textures, nebulae_painting, wrap(index), NEBULA_WIDTH, NEBULA_HEIGHT, nebula_pixels);
}

const Texture& SpaceBackdrop::planet(int index) {
    // The index is passed unwrapped, so one outside the table has its own cache entry and does not
    // pick up what prepare painted under the wrapped index.
    return cached(planets, planets_painting, index, PLANET_SIZE, PLANET_SIZE, planet_pixels);
}

// The nebula costs several times the planet, so it is painted in a few bands of rows at once.
void SpaceBackdrop::prepare(int index) {
    constexpr int NEBULA_PIECES = 4;
    const int i = wrap(index);
    // With no display no texture could be made from the pixels, so no work is started.
    if (!display) return;
    // A sector that is finished or in progress is skipped, so repeated calls are cheap. The maps
    // are used without a lock, so prepare, texture and planet belong on one thread. Multiplying
    // before dividing makes each band end where the next begins, even for a height not divisible
    // by four: 90 rows would split at 22, 45 and 67.
    if (!textures.contains(i) && !nebulae_painting.contains(i)) {
        Painting& pieces = nebulae_painting[i];
        for (int piece = 0; piece < NEBULA_PIECES; ++piece)
            pieces.push_back(std::async(std::launch::async, nebula_rows, i,
                                        NEBULA_HEIGHT * piece / NEBULA_PIECES,
                                        NEBULA_HEIGHT * (piece + 1) / NEBULA_PIECES));
    }
    if (!planets.contains(i) && !planets_painting.contains(i))
        planets_painting[i].push_back(std::async(std::launch::async, planet_pixels, i));
}

std::vector<std::uint32_t> SpaceBackdrop::nebula_pixels(int index) {
    return nebula_rows(index, 0, NEBULA_HEIGHT);
}

std::vector<std::uint32_t> SpaceBackdrop::nebula_rows(int index, int first, int end) {
    // Each call builds its own noise fields and samples them at absolute rows, so bands painted on
    // separate threads join without a seam.
    const int i = wrap(index);
    const FractalNoise cloud_field(static_cast<std::uint64_t>(32091 + 197 * i), 0.013, 5);
    const FractalNoise detail_field(static_cast<std::uint64_t>(7131 + 251 * i), 0.044, 3);
    const Color tint = tint_for(i);
    const Color accent = accent_for(i);
    std::vector<std::uint32_t> pixels;
    // An empty or reversed row range reserves nothing; a negative count converted to size_t would
    // be enormous.
    pixels.reserve(static_cast<std::size_t>(NEBULA_WIDTH) * std::max(0, end - first));
    for (int y = first; y < end; ++y) {
        for (int x = 0; x < NEBULA_WIDTH; ++x) {
            const double n = std::clamp(cloud_field.at(x, y) + 0.52, 0.0, 1.0);
            const double d = detail_field.at(x, y);
            // The cloud belt follows a sine wave around row 88, shifted by the sector index. The
            // Gaussian is 1 on the wave and about 0.37 at 42 rows from it.
            const double offset = (y - 88 - 44 * std::sin(0.011 * x + i)) / 42.0;
            const double band = std::exp(-offset * offset);
            // Full noise gives 0.63 on the belt and near 0.15 far from it, so the tint never fully
            // replaces the dark base.
            const double cloud = std::pow(n, 1.7) * (0.15 + 0.48 * band);
            // Thin threads appear where d + 0.25 * n is near zero: a sum of 0.05 leaves 0.8, and
            // the fifth power cuts that to about 0.33. From 0.25 on there is nothing. Scaling by
            // cloud keeps the threads inside the clouds.
            const double filament =
                std::pow(std::clamp(1 - 4 * std::abs(d + 0.25 * n), 0.0, 1.0), 5) * cloud * 0.3;
            const Color colour =
                DEEP_SPACE.lerp(tint, static_cast<float>(cloud)).lerp(accent, static_cast<float>(filament));
            pixels.push_back(colour.to_rgba32());
        }
    }
    return pixels;
}

namespace {
// Light from the upper left and in front, as a unit vector.
const double LIGHT_LENGTH = std::sqrt(0.7 * 0.7 + 0.45 * 0.45 + 0.65 * 0.65);
// Screen y grows downward, so a negative y points up; positive z points at the viewer.
// LIGHT_LENGTH has to stay defined above, because these values divide by it during initialisation.
const double LIGHT_X = -0.7 / LIGHT_LENGTH, LIGHT_Y = -0.45 / LIGHT_LENGTH, LIGHT_Z = 0.65 / LIGHT_LENGTH;
// Compared with the wrapped sector index that planet_pixels passes on.
constexpr std::array<int, 4> BANDED_PLANETS = {1, 3, 7, 8};

Color planet_surface(int index, Vec2 uv, double n) {
    const Color tint = SpaceBackdrop::tint_for(index);
    Color surface = tint.darkened(0.5f).lerp(SpaceBackdrop::accent_for(index),
                                             static_cast<float>(std::clamp(n + 0.3, 0.0, 1.0)));
    if (std::find(BANDED_PLANETS.begin(), BANDED_PLANETS.end(), index) != BANDED_PLANETS.end()) {
        // The sine gives -0.15 to 0.55 and the clamp cuts off the negative part, leaving plain
        // surface between stripes. Adding noise to the phase makes the stripes waver.
        const double band = std::clamp(0.35 * std::sin(34 * uv.y + 5 * n) + 0.2, 0.0, 0.55);
        surface = surface.lerp(tint.lightened(0.25f), static_cast<float>(band));
    }
    return surface;
}
}  // namespace

std::vector<std::uint32_t> SpaceBackdrop::planet_pixels(int index) {
    // The tables are indexed by map; an index outside them takes its wrapped sector's colours
    // but keeps its own noise seed.
    const int sector = wrap(index);
    const FractalNoise noise(static_cast<std::uint64_t>(987 + 71 * index), 0.052, 4);
    const Color rim_colour = tint_for(sector).lightened(0.3f);
    constexpr double CENTER = (PLANET_SIZE - 1) / 2.0;
    // Half a pixel less than CENTER, so the outermost rows and columns stay outside the disc.
    constexpr double RADIUS = PLANET_SIZE / 2.0 - 1;
    // Starts out fully transparent; pixels skipped below as outside the disc keep that value.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(PLANET_SIZE) * PLANET_SIZE, 0);
    for (int y = 0; y < PLANET_SIZE; ++y) {
        for (int x = 0; x < PLANET_SIZE; ++x) {
            const Vec2 uv =
                (Vec2{static_cast<double>(x), static_cast<double>(y)} - Vec2{CENTER, CENTER}) / RADIUS;
            const double reach = uv.length_squared();
            if (reach > 1.0) continue;
            // Height of the unit sphere above this pixel: at uv (0.6, 0) reach is 0.36 and z is
            // 0.8. The check above keeps the root's argument from going negative.
            const double z = std::sqrt(1.0 - reach);
            const double light = std::max(0.0, uv.x * LIGHT_X + uv.y * LIGHT_Y + z * LIGHT_Z);
            // Sampling in three dimensions on the sphere's surface makes the pattern crowd
            // together toward the edge, as on a real ball.
            const double n = noise.at(85 * uv.x, 85 * uv.y, 85 * z);
            const Color surface = planet_surface(sector, uv, n);
            const float shade = static_cast<float>(0.09 + 0.72 * light);
            // The glow belongs to the very edge: the power term is 1 at z = 0 but only 0.00032 at
            // z = 0.8. Multiplying by light keeps it off the dark side.
            const double rim = std::pow(1.0 - z, 5) * light * 0.7;
            Color colour = Color{surface.r * shade, surface.g * shade, surface.b * shade}.lerp(
                rim_colour, static_cast<float>(rim));
            // Softens the outline over the last 1/80 of the radius: alpha is 1 up to 0.9875, 0.8
            // at 0.99 and 0 at the edge.
            colour.a = static_cast<float>(std::clamp(80.0 * (1.0 - std::sqrt(reach)), 0.0, 1.0));
            pixels[static_cast<std::size_t>(y) * PLANET_SIZE + x] = colour.to_rgba32();
        }
    }
    return pixels;
}

// == The picture ==

SpaceBackdrop::Layout SpaceBackdrop::layout(int index, const Rect2& rect) {
    Layout out;
    out.index = wrap(index);
    const int i = out.index;
    // The stars draw from this generator first and the foreground second, so a change in the
    // number of star draws also rearranges the foreground. No draw depends on the rectangle, so
    // relative positions hold at any size.
    Rng rng(seed_for(i));
    out.tint = tint_for(i).lightened(0.3f);
    out.stars = seeded_stars(rng, rect);
    // The remainders keep the centre between 0.58 and 0.87 of the width and 0.22 and 0.70 of the
    // height. Sector 5 gets 0.58 + 0.285 = 0.865 across and 0.22 + 0.205 = 0.425 down.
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

void SpaceBackdrop::draw(Canvas& canvas, const Rect2& rect, int index) {
    const Layout picture = layout(index, rect);
    // Planets, rings and stations near an edge would spill onto whatever lies beside the
    // rectangle (the next card of a chart or gallery).
    canvas.push_clip(rect);
    // Order sets the depth: each later layer covers the ones before it, with the foreground last.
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
    // Must match the push above, or whatever is drawn next stays clipped to this rectangle.
    canvas.pop_clip();
}

// The packaged sector pictures are not part of this build: the sector's own nebula stands in
// for its picture, modulated as the picture would be, over a wash of the sector's tint that
// shows alone where no texture can be made (no display).
void SpaceBackdrop::draw_base(Canvas& canvas, const Rect2& rect, int index) {
    const Color wash = DEEP_SPACE.lerp(tint_for(index), 0.3f);
    canvas.draw_rect(rect,
                     {wash.r * PICTURE_MODULATE.r, wash.g * PICTURE_MODULATE.g, wash.b * PICTURE_MODULATE.b});
    canvas.draw_texture_rect(texture(index), rect, PICTURE_MODULATE);
}

void SpaceBackdrop::draw_stars(Canvas& canvas, const Layout& layout) {
    const Color sparkle = layout.tint.with_alpha(0.24f);
    for (const Star& star : layout.stars) {
        canvas.draw_circle(star.pos, star.radius, STAR_COLOR.with_alpha(static_cast<float>(star.alpha)));
        if (!star.cross) continue;
        // The arms are a fixed 4 units, like the star radii, and do not grow with the rectangle.
        canvas.draw_line(star.pos - Vec2{4, 0}, star.pos + Vec2{4, 0}, sparkle, 1.0);
        canvas.draw_line(star.pos - Vec2{0, 4}, star.pos + Vec2{0, 4}, sparkle, 1.0);
    }
}

void SpaceBackdrop::draw_planet(Canvas& canvas, const Layout& layout, const Rect2& rect) {
    const double radius = layout.planet_radius;
    // The four faint discs overlap, so the halo is one layer at its rim and builds to four, about
    // 0.1 opacity, beside the planet.
    for (int k = 4; k >= 1; --k)
        canvas.draw_circle(layout.planet_center, radius + k * rect.h * 0.007, layout.tint.with_alpha(0.025f));
    const Vec2 half{radius, radius};
    canvas.draw_texture_rect(planet(layout.index), {layout.planet_center - half, half * 2.0});
}

void SpaceBackdrop::draw_ring(Canvas& canvas, const Layout& layout) {
    const double radius = layout.planet_radius;
    std::vector<Vec2> points;
    // Runs to 96 inclusive: the last point repeats the first and closes the ellipse.
    for (int k = 0; k <= 96; ++k) {
        const double a = k * FULL_TURN / 96.0;
        const Vec2 offset{std::cos(a) * radius * 1.45, std::sin(a) * radius * 0.37};
        points.push_back(layout.planet_center + offset.rotated(-0.3));
    }
    canvas.draw_polyline(points, layout.tint.with_alpha(0.24f), std::max(2.0, radius * 0.06));
}

void SpaceBackdrop::structure(Canvas& canvas, Vec2 center, double radius, Color tint, int index) {
    canvas.draw_circle(center, 1.12 * radius, tint.with_alpha(0.035f));
    // Each ring is a wide dark band with a thin tinted arc on top, covering 4.5 of the 6.28
    // radians so that one side looks lit. The minimum widths keep lines visible on small cards: at
    // radius 20, 0.07 * 20 = 1.4 is raised to 2.
    for (double band : {0.72, 1.0}) {
        circle_outline(canvas, center, band * radius, 80, Color::hex("132133"), std::max(2.0, 0.07 * radius));
        canvas.draw_arc(center, band * radius, -2.6, 1.9, 80, tint.with_alpha(0.32f),
                        std::max(1.0, 0.015 * radius));
    }
    for (int k = 0; k < 8; ++k) {
        // Eight spokes 45 degrees apart, turned by 0.2 radians per index so that stations differ
        // between sectors.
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
        // Corners run left, top, right, bottom. For r = 10 they are (-10, 0), (0, -18), (6, 0) and
        // (0, 10) from the centre, a lopsided kite; the line from corner 1 to corner 3 then splits
        // it into two facets.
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
        // Angles rise evenly while the distances vary, so the outline never crosses itself.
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
        // Subtracting the height raises the tower's top above the base line, as y grows downward.
        const Vec2 top_left = base + Vec2{static_cast<double>(i) * span / TOWER_COUNT, -height};
        canvas.draw_rect({top_left, {width, height}}, Color::hex("142137"));
        canvas.draw_line(top_left, top_left + Vec2{width, 0}, layout.tint.with_alpha(0.34f), 1.0);
        // Lights sit at a quarter, half and three quarters of the height: 10, 20 and 30 below the
        // top of a tower 40 high.
        for (int k = 1; k <= 3; ++k)
            canvas.draw_circle(top_left + Vec2{width / 2, height * k / 4.0}, light_radius,
                               layout.tint.with_alpha(0.4f));
    }
}
