/*
 * Draws item icons as simple glyphs around a centre point. The offsets are written for size 1,
 * with negative y pointing up, and are multiplied by the caller's size together with the line
 * widths. draw_icon chooses the glyph by the entry's slot and draw_supply_icon by its category,
 * and both lean on the same polygon helpers. Nothing is kept between calls.
 */
#include "presentation/hangar_icons.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "presentation/ship_art.hpp"
#include "progression/hangar.hpp"
#include "progression/rocket_bay.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr Vec2 UP{0, -1};
constexpr float DISC_OPACITY = 0.14f;
constexpr float BRIGHT = 0.55f;  // muzzles, tips and centres are lit this much toward white

// Corners are spaced evenly from the angle turn, and the first is not repeated at the end, so
// callers draw the outline through closed. Four sides without a turn put the corners right, below,
// left and above, which makes a diamond.
std::vector<Vec2> regular(Vec2 centre, double radius, int sides, double turn = 0) {
    std::vector<Vec2> points;
    for (int i = 0; i < sides; ++i) {
        const double angle = turn + 2 * std::numbers::pi * i / sides;
        points.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * radius);
    }
    return points;
}

int drones_of(std::string_view id) {
    for (const DroneStats& drones : RocketBay::DRONES)
        if (drones.id == id) return drones.count;
    // An id missing from the table counts as no drones, so the icon is then the disc and the ring
    // alone.
    return 0;
}

void closed(Canvas& canvas, const std::vector<Vec2>& points, Color color, double width) {
    canvas.draw_polyline(points, color, width, true);
}
}  // namespace

void HangarIcons::draw_icon(Canvas& canvas, Vec2 p, const HangarEntry& entry, double size) {
    const Color color = Color::hex(HANGAR_BLUE);
    // An empty slot marks a ship. This has to return before the disc is drawn, because a hull
    // stands without one.
    if (entry.slot.empty()) return ShipArt::draw(canvas, p, UP, size, color, entry.id);
    canvas.draw_circle(p, DISC_RADIUS * size, color.with_alpha(DISC_OPACITY));
    // The slot names are compared one after another, and a slot that matches none of them leaves
    // the bare disc.
    if (entry.slot == "laser") laser(canvas, p, size, color);
    if (entry.slot == "generator") generator(canvas, p, size, color);
    if (entry.slot == "cpu") cpu(canvas, p, size, color);
    if (entry.slot == "launcher") launcher(canvas, p, size, color, entry.id == "launcher_twin");
    if (entry.slot == "drones") drones(canvas, p, size, color, drones_of(entry.id));
}

void HangarIcons::laser(Canvas& canvas, Vec2 p, double size, Color color) {
    for (const double x : {-6.0, 0.0, 6.0})
        canvas.draw_line(p + Vec2{x, 10} * size, p + Vec2{x, -8} * size, color, 2 * size);
    canvas.draw_circle(p + Vec2{0, -12} * size, 3 * size, color.lightened(BRIGHT));
}

void HangarIcons::generator(Canvas& canvas, Vec2 p, double size, Color color) {
    // A turn of 30 degrees puts one corner straight up and one straight down. Both hexagons use
    // it, so their sides stay parallel.
    const double turn = std::numbers::pi / 6;
    closed(canvas, regular(p, 13 * size, 6, turn), color, 2 * size);
    closed(canvas, regular(p, 7 * size, 6, turn), color, 1.5 * size);
    const std::array<Vec2, 4> bolt = {p + Vec2{3, -11} * size, p + Vec2{-3, 1} * size, p + Vec2{3, -1} * size,
                                      p + Vec2{-3, 11} * size};
    canvas.draw_polyline(bolt, color.lightened(BRIGHT), 2 * size);
}

void HangarIcons::cpu(Canvas& canvas, Vec2 p, double size, Color color) {
    const double half = 9 * size;
    canvas.draw_rect({p.x - half, p.y - half, 2 * half, 2 * half}, color, false, 2 * size);
    for (const double along : {-4.0, 4.0})
        for (const double side : {-1.0, 1.0}) {
            // edge and tip already contain the size, so below only along is multiplied by it.
            // Scaling them again would pull the pins off the square at any size but 1. At size 1
            // each pin runs from 9 to 14.
            const double edge = side * half, tip = side * (half + 5 * size);
            canvas.draw_line(p + Vec2{edge, along * size}, p + Vec2{tip, along * size}, color, 2 * size);
            canvas.draw_line(p + Vec2{along * size, edge}, p + Vec2{along * size, tip}, color, 2 * size);
        }
    canvas.draw_rect({p.x - 3 * size, p.y - 3 * size, 6 * size, 6 * size}, color.lightened(BRIGHT));
}

void HangarIcons::launcher(Canvas& canvas, Vec2 p, double size, Color color, bool twin) {
    // Twin tubes stand 5 to either side of the centre, and a single tube stands on it.
    const std::vector<double> tubes = twin ? std::vector<double>{-5, 5} : std::vector<double>{0};
    for (const double x : tubes) {
        const Vec2 base = p + Vec2{x, 10} * size, tip = p + Vec2{x, -8} * size;
        canvas.draw_line(base, tip, color, 4 * size);
        canvas.draw_circle(tip + Vec2{0, -2} * size, 2.5 * size, color.lightened(BRIGHT));
        canvas.draw_line(base + Vec2{-3, 0} * size, base + Vec2{3, 0} * size, Color::hex(FIN_COLOR),
                         3 * size);
    }
}

// The first drone on the left, the others spread down the right.
void HangarIcons::drones(Canvas& canvas, Vec2 p, double size, Color color, int count) {
    canvas.draw_ring(p, 8 * size, 24, color, 2 * size);
    for (int i = 0; i < count; ++i) {
        // Drones after the first are centred around the middle height, 9 apart. A count of 3 gives
        // -4.5 and 4.5, and a count of 4 gives -9, 0 and 9.
        const double spread = count > 2 ? (i - 1 - (count - 2) / 2.0) * 9 : 0;
        const Vec2 at = i == 0 ? p + Vec2{-14, 0} * size : p + Vec2{14, spread} * size;
        closed(canvas, regular(at, 4 * size, 6), color.lightened(BRIGHT), 1.5 * size);
    }
}

Color HangarIcons::supply_color(const SupplyEntry& entry) {
    if (entry.category == "booster") return Color::hex(BOOSTER_COLOR);
    if (entry.category == "pet") return Color::hex(PET_COLOR);
    if (entry.category == "ammo") return Color::hex(Supplies::ammo_color(entry.id));
    // Categories not named above, rockets among them, take the general hangar blue.
    return Color::hex(HANGAR_BLUE);
}

void HangarIcons::draw_supply_icon(Canvas& canvas, Vec2 p, const SupplyEntry& entry, double scale) {
    const Color color = supply_color(entry);
    // Turns an offset written for scale 1 into a canvas point, so the shapes below can use plain
    // numbers.
    const auto at = [&](double x, double y) { return p + Vec2{x, y} * scale; };
    if (entry.category == "ammo") {
        for (const double x : {-8.0, 0.0, 8.0}) canvas.draw_line(at(x, 10), at(x, -10), color, 3 * scale);
    } else if (entry.category == "rocket") {
        canvas.draw_line(at(0, 11), at(0, -10), color, 5 * scale);
        canvas.draw_line(at(-5, 12), at(5, 12), Color::hex(FIN_COLOR), 2 * scale);
    } else if (entry.category == "pet") {
        closed(canvas, regular(p, 10 * scale, 4), color, 2 * scale);
        // The crossbar reaches 16 to each side, past the diamond's corners at 10, so it shows as
        // two stubs outside.
        canvas.draw_line(at(-16, 0), at(16, 0), color, 2 * scale);
        canvas.draw_circle(p, 3 * scale, color);
    } else {
        // Any remaining category, boosters included, gets a hexagon with a plus sign.
        closed(canvas, regular(p, 12 * scale, 6), color, 2 * scale);
        canvas.draw_line(at(-6, 0), at(6, 0), color, 3 * scale);
        canvas.draw_line(at(0, -6), at(0, 6), color, 3 * scale);
    }
}
