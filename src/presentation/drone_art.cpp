/*
 * Asks the rocket bay for the run's drones and, if there are any, draws each one at the orbit
 * position the bay gives for its index, the clock and the ship.
 */
#include "presentation/drone_art.hpp"

#include <array>
#include <numbers>

#include "platform/canvas.hpp"
#include "presentation/palette.hpp"
#include "progression/rocket_bay.hpp"

void DroneArt::draw(Canvas& canvas, const Run& run, double clock_time, Vec2 ship) {
    const DroneStats* kind = RocketBay::drones(run);
    if (!kind) return;
    for (int index = 0; index < kind->count; ++index) {
        const Vec2 centre = RocketBay::drone_position(run, clock_time, ship, index);
        std::array<Vec2, 6> hexagon;
        // Corners are 60 degrees apart, the first at angle zero, and the closing flag of the
        // polyline joins the last back to it.
        for (std::size_t corner = 0; corner < hexagon.size(); ++corner)
            hexagon[corner] = centre + Vec2::from_angle(corner * std::numbers::pi / 3) * DRONE_SIZE;
        canvas.draw_polyline(hexagon, Palette::CYAN, 2, true);
        canvas.draw_circle(centre, 2, Color{1, 1, 1, 1});
    }
}
