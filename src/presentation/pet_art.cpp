/*
 * Draws a small arrow at the position the supplies give for the pet, coloured by which of two pets
 * the run has; another id draws nothing.
 */
#include "presentation/pet_art.hpp"

#include <array>
#include <string>

#include "platform/canvas.hpp"
#include "progression/supplies.hpp"
#include "world/ship.hpp"

void PetArt::draw(Canvas& canvas, const Supplies& supplies, const Ship& ship) {
    const std::string pet = supplies.run_pet();
    if (pet != "pet_collector" && pet != "pet_mender") return;
    const Color color = Color::hex(pet == "pet_mender" ? "8cffa9" : "ffe58b");
    // A facing no longer than 0.01 gives no dependable direction, so the arrow then points along
    // +x.
    const Vec2 facing = ship.facing.length_squared() > 0.0001 ? ship.facing.normalized() : Vec2{1, 0};
    const Vec2 side{facing.y, -facing.x};
    const Vec2 p = supplies.pet_pos;
    const std::array<Vec2, 4> arrow = {p + facing * 12, p - facing * 7 + side * 8, p - facing * 3,
                                       p - facing * 7 - side * 8};
    canvas.draw_polygon(arrow, color.darkened(0.75f));
    canvas.draw_polyline(arrow, color, 2, true);
    canvas.draw_line(p - facing * 5 + side * 11, p - facing * 5 - side * 11, color, 2);
    canvas.draw_circle(p + facing * 2, 3, color.lightened(0.4f));
}
