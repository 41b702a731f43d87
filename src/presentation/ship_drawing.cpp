/*
 * Paints a ship figure in layers from back to front and keeps the trail behind the player's ship.
 * update_trail changes the world's list of trail points and its timer; draw_trail reads that list
 * and stores nothing. Both compute the rear anchor from the same position, facing and run loadout,
 * so the drawn trail starts where new points are laid. Lookups of equipment, hull and colour end
 * in a default when nothing is found.
 */
#include "presentation/ship_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "presentation/draw_kit.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/ship_cosmetics.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr double STRIDE_SPEED = 5;      // units per second before the runner's legs stride
constexpr double TRAIL_MOVE_SPEED = 5;  // units per second before the trail grows
const Color GUN_METAL = Color::hex("d7eeed");
const Color SHADOW{0, 0, 0, 0.5f};

// Offsets run along d (forward) and side (across), multiplied by s, so the accent turns and scales
// with the figure. At s = 1 the scatter lines run from 16 to 30 units ahead, 3 units off the axis.
// Other weapon ids add nothing.
void draw_weapon_accent(Canvas& canvas, std::string_view weapon, Vec2 p, Vec2 d, Vec2 side, double s,
                        Color color) {
    if (weapon == "scatter") {
        for (const double sigma : {-1.0, 1.0})
            canvas.draw_line(p + d * (16 * s) + side * (3 * s * sigma),
                             p + d * (30 * s) + side * (3 * s * sigma), color, 2 * s);
    } else if (weapon == "rail") {
        canvas.draw_line(p + d * (18 * s), p + d * (38 * s), color, 3 * s);
        canvas.draw_circle(p + d * (18 * s), 4 * s, Palette::WHITE);
    } else if (weapon == "carbine") {
        canvas.draw_line(p + d * (11 * s), p + d * (22 * s) + side * (5 * s), color, 3 * s);
    }
}
}  // namespace

void ShipDrawing::draw_agent(Canvas& canvas, Vec2 p, Vec2 d, double s, Color c, std::string_view model_id,
                             double engine_power) const {
    const bool preview = this->preview();
    const std::string_view model = model_id.empty() ? std::string_view(links.profile.model_id) : model_id;
    const Vec2 side = ShipArt::side_of(d);

    // The two discs overlap, so the inner 20 units take the tint twice and the glow fades outward
    // in two steps.
    const Color glow = c.with_alpha(static_cast<float>(0.09 * links.kit.glow()));
    canvas.draw_circle(p, 25 * s, glow);
    canvas.draw_circle(p, 20 * s, glow);
    // This offset does not use d, so the shadow stays on the same side of the figure whichever way
    // it faces.
    canvas.draw_circle(p + Vec2{0, 6 * s}, 17 * s, SHADOW);

    if (model == "runner") {
        // The stride follows the linked ship's movement, not an argument. The sine swings between
        // -3 and 3 and sigma gives the legs opposite signs: at the peak one foot reaches 15 units
        // back and the other 9.
        const bool striding = links.ship.visual_move.length() > STRIDE_SPEED && !preview;
        const double stride = striding ? 3 * std::sin(18 * links.clock) : 0;
        for (const double sigma : {-1.0, 1.0})
            canvas.draw_line(p - d * (6 * s) + side * (sigma * 6 * s),
                             p - d * ((12 + stride * sigma) * s) + side * (sigma * 7 * s), c.darkened(0.3f),
                             5 * s);
    }

    // duel_fighters must hold a callable, since calling an empty std::function throws.
    if (!links.duel_fighters()) {
        const std::string ship = preview ? links.hangar.ship : run_ship();
        ShipArt::draw(canvas, p, d, s, c, ship, figure_power(engine_power));
        ModelBodyArt::draw(canvas, p, d, 0.45 * s, c, model);
    } else {
        ModelBodyArt::draw(canvas, p, d, s, c, model);
    }

    // The gun comes after hull and body so that it lies on top of them.
    canvas.draw_line(p, p + d * (24 * s), GUN_METAL, 6 * s);
    canvas.draw_line(p + d * (18 * s), p + d * (29 * s), c, 3 * s);
    draw_weapon_accent(canvas, preview ? equipped("weapon") : std::string_view(links.run.run_weapon), p, d,
                       side, s, c);
    canvas.draw_line(p + d * (7 * s) - side * (7 * s), p + d * (7 * s) + side * (7 * s), Palette::WHITE,
                     2 * s);
}

void ShipDrawing::draw_attachment(Canvas& canvas, Vec2 position, double scale, Vec2 direction) const {
    const Vec2 d = direction == Vec2{} ? links.ship.facing : direction;
    ShipCosmetics::attachment(canvas, position, scale, d, equipped("halo"), player_color(), links.clock);
}

// The timer keeps falling while the ship rests, so the first point after a pause need not wait for
// a full interval.
void ShipDrawing::update_trail(double dt) {
    std::vector<TrailPoint>& trail = links.world.cosmetic_trail;
    for (TrailPoint& point : trail) point.age += dt;
    std::erase_if(trail, [](const TrailPoint& point) { return ShipCosmetics::life_left(point) <= 0; });
    links.world.trail_timer -= dt;
    // Clearing here means that a trail equipped later starts without old points.
    if (equipped("trail") == "none") {
        trail.clear();
        return;
    }
    const Ship& ship = links.ship;
    const Vec2 anchor = ShipCosmetics::rear_anchor(ship.player, ship.facing, run_ship());
    trail = ShipCosmetics::rear_echoes(trail, anchor, ship.facing);
    // The empty test must come first, because back() on an empty vector is undefined.
    const bool far_from_last =
        trail.empty() || trail.back().pos.distance_to(anchor) > ShipCosmetics::TRAIL_SPACING;
    if (ship.visual_move.length() > TRAIL_MOVE_SPEED && links.world.trail_timer <= 0 && far_from_last) {
        // New points go to the back, so trimming from the front drops the oldest.
        trail.push_back(TrailPoint{anchor, 0.0});
        links.world.trail_timer = ShipCosmetics::TRAIL_INTERVAL;
    }
    while (trail.size() > ShipCosmetics::TRAIL_LIMIT) trail.erase(trail.begin());
}

void ShipDrawing::draw_trail(Canvas& canvas) const {
    const Ship& ship = links.ship;
    // The echoes are computed again for the ship's present position, which may have changed since
    // the last update.
    const Vec2 anchor = ShipCosmetics::rear_anchor(ship.player, ship.facing, run_ship());
    ShipCosmetics::trail(canvas, ShipCosmetics::rear_echoes(links.world.cosmetic_trail, anchor, ship.facing),
                         equipped("trail"), player_color(), links.clock);
}

// The returned view does not own its text; it must not outlive a change to the profile's entry.
std::string_view ShipDrawing::equipped(std::string_view kind) const {
    const auto found = links.profile.equipped.find(kind);
    return found != links.profile.equipped.end() ? std::string_view(found->second) : std::string_view("none");
}

std::string ShipDrawing::run_ship() const {
    const Value* ship = links.run.run_loadout.get("ship");
    return ship ? ship->as_string(ShipArt::FALLBACK_HULL) : std::string(ShipArt::FALLBACK_HULL);
}

Color ShipDrawing::player_color() const {
    return Color::parse_hex(links.profile.color()).value_or(Palette::CYAN);
}

// Zero is a real setting and means no thrust; only a negative value asks for the power to be
// worked out.
double ShipDrawing::figure_power(double engine_power) const {
    if (engine_power >= 0) return engine_power;
    return preview() ? 0 : ShipArt::thrust(links.ship.visual_move, links.ship.dash_left > 0);
}
