/*
 * Draws the selected gate over a tinted, veiled backdrop: the whole portal picture once its parts
 * are complete, until then just the wedges of the pieces held. The pictures are computed pixel by
 * pixel, turned into textures on first use and kept per gate until the destructor frees them.
 * Without a display no picture is made, and drawing stops after the backdrop.
 */
#include "presentation/gate_portal.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
std::uint32_t rgba(Color c, double alpha) {
    const auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    };
    // Packs red into the highest byte and alpha into the lowest; the colour's own alpha is
    // ignored. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(alpha);
}
}  // namespace

GatePortal::GatePortal(Display* display) : display(display) {}

GatePortal::~GatePortal() {
    // The display has to outlive this object, since the textures are handed back to it here.
    if (!display) return;
    for (const Texture& picture : pictures)
        if (picture.valid()) display->free_texture(picture);
}

// A glowing ring with spokes in the gate's colour around a dark eye; each gate turns its
// spokes a different number of times so the four read apart.
std::vector<std::uint32_t> GatePortal::pixels(int gate) {
    const Color color = Color::hex(GalaxyGates::DEFINITIONS[gate].color);
    const int spokes = 6 + 2 * gate;
    std::vector<std::uint32_t> out(PICTURE_SIZE * PICTURE_SIZE);
    const double half = PICTURE_SIZE / 2.0;
    for (int y = 0; y < PICTURE_SIZE; ++y)
        for (int x = 0; x < PICTURE_SIZE; ++x) {
            // Pixel centres are mapped to -1..1, so r is 1 at the middle of each edge and about
            // 1.41 in the corners.
            const double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
            const double r = std::hypot(dx, dy), angle = std::atan2(dy, dx);
            // Peaks at 1 where r is 0.78 and falls to about 0.37 at 0.09 to either side.
            const double ring = std::exp(-std::pow((r - 0.78) / 0.09, 2));
            // The spoke count must be whole, or the pattern would break where atan2 jumps from pi
            // to -pi. The 9 * r term bends the spokes into spirals.
            const double spoke = 0.5 + 0.5 * std::cos(spokes * angle + 9 * r);
            const double eye = r < 0.68 ? 0.35 + 0.4 * spoke * (r / 0.68) : 0.0;
            const double light = std::max(ring, eye);
            // The extra 0.55 keeps the dark eye nearly opaque: at the centre light is 0.35 and
            // alpha 0.9.
            const double alpha = r < 0.95 ? std::min(1.0, light + (r < 0.7 ? 0.55 : 0.0)) : ring;
            out[y * PICTURE_SIZE + x] = rgba(color.darkened(static_cast<float>(0.75 * (1 - light))), alpha);
        }
    return out;
}

const Texture& GatePortal::picture(int gate) {
    Texture& made = pictures[gate];
    if (!made.valid() && display) made = display->create_texture(PICTURE_SIZE, PICTURE_SIZE, pixels(gate));
    return made;
}

Rect2 GatePortal::crop(Vec2 picture, Vec2 area) {
    const double wanted = area.x / area.y;
    // A picture wider than the area loses its sides, otherwise its top and bottom. For example,
    // 1600x900 into a square area gives a 900 wide source starting at x 350.
    if (picture.x / picture.y > wanted) {
        const double width = picture.y * wanted;
        return {(picture.x - width) / 2, 0, width, picture.y};
    }
    const double height = picture.x / wanted;
    return {0, (picture.y - height) / 2, picture.x, height};
}

std::vector<Vec2> GatePortal::wedge(int piece, int parts, Vec2 half) {
    const double step = 2 * std::numbers::pi / parts;
    // Piece 0 starts straight up and pieces follow clockwise, as y grows downwards; with 4 parts
    // it covers the top right quarter.
    const double start = -std::numbers::pi / 2 + piece * step;
    std::vector<Vec2> points{{0, 0}};
    for (int j = 0; j < WEDGE_ARC_POINTS; ++j) {
        // Dividing by one less than the point count puts the last point exactly on the next
        // wedge's first edge, leaving no gap.
        const double angle = start + step * j / (WEDGE_ARC_POINTS - 1);
        points.push_back({std::cos(angle) * WEDGE_REACH * half.x, std::sin(angle) * WEDGE_REACH * half.y});
    }
    return points;
}

void GatePortal::draw_backdrop(Canvas& canvas, SpaceBackdrop& backdrop, int gate) {
    const Texture& art = backdrop.texture(FAMILY_STAND_IN[FAMILY[gate]]);
    if (art.valid()) {
        const Rect2 source = crop({double(art.width), double(art.height)}, AREA.size());
        canvas.draw_texture_region(art, AREA, source, BACKDROP_TINT);
    }
    canvas.draw_rect(AREA, VEIL);
}

void GatePortal::draw(Canvas& canvas, const GalaxyGates& gates, SpaceBackdrop& backdrop, double clock_time) {
    const int gate = gates.selected;
    const GalaxyGates::Definition& definition = GalaxyGates::DEFINITIONS[gate];
    const GalaxyGates::Progress& entry = gates.progress[gate];
    draw_backdrop(canvas, backdrop, gate);
    const Texture& art = picture(gate);
    if (!art.valid()) return;
    const Vec2 size{double(art.width), double(art.height)};
    const double scale = std::min(FIT.x / size.x, FIT.y / size.y);
    const Rect2 dest{CENTRE - size * scale / 2, size * scale};
    if (entry.parts >= definition.parts) return canvas.draw_texture_rect(art, dest);
    const std::vector<int> fresh = gates.fresh_for(definition.id);
    const bool flashing = clock_time < gates.piece_flash_until;
    const Color fresh_tint = Color::hex(definition.color).lightened(FRESH_LIGHTEN);
    canvas.push_clip(dest);
    for (const int piece : GalaxyGates::piece_ids(entry)) {
        std::vector<Vec2> points = wedge(piece, definition.parts, size / 2);
        std::vector<Vec2> texels;
        for (Vec2& point : points) {
            // The texel must be taken before the next line overwrites the point with its scaled
            // canvas position.
            texels.push_back(size / 2 + point);
            point = CENTRE + point * scale;
        }
        const bool lit = flashing && std::find(fresh.begin(), fresh.end(), piece) != fresh.end();
        canvas.draw_textured_polygon(art, points, texels, lit ? fresh_tint : Color{});
    }
    canvas.pop_clip();
}
