// The game object's ship figures and the player's cosmetic trail and attachment.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/ship_cosmetics.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
constexpr double STRIDE_SPEED = 5;      // units per second before the runner's legs stride
constexpr double TRAIL_MOVE_SPEED = 5;  // units per second before the trail grows
const Color GUN_METAL = Color::hex("d7eeed");
const Color SHADOW{0, 0, 0, 0.5f};

// The home hub and the hangar show the hangar's choice, not the run's.
bool preview_state(const Main& g) { return g.state == Screen::menu || g.state == Screen::hangar; }

std::string_view equipped(const Main& g, std::string_view kind) {
    const auto found = g.cosmetics->equipped.find(kind);
    return found != g.cosmetics->equipped.end() ? std::string_view(found->second) : std::string_view("none");
}

std::string run_ship(const Main& g) {
    const Value* ship = g.run.run_loadout.get("ship");
    return ship ? ship->as_string(ShipArt::FALLBACK_HULL) : std::string(ShipArt::FALLBACK_HULL);
}

Color player_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

double figure_power(const Main& g, double engine_power) {
    if (engine_power >= 0) return engine_power;
    return preview_state(g) ? 0 : ShipArt::thrust(g.ship.visual_move, g.ship.dash_left > 0);
}

void draw_weapon_accent(Canvas& canvas, std::string_view weapon, Vec2 p, Vec2 d, Vec2 side, double s,
                        Color color) {
    if (weapon == "scatter") {
        for (const double sigma : {-1.0, 1.0})
            canvas.draw_line(p + d * (16 * s) + side * (3 * s * sigma),
                             p + d * (30 * s) + side * (3 * s * sigma), color, 2 * s);
    } else if (weapon == "rail") {
        canvas.draw_line(p + d * (18 * s), p + d * (38 * s), color, 3 * s);
        canvas.draw_circle(p + d * (18 * s), 4 * s, Main::WHITE);
    } else if (weapon == "carbine") {
        canvas.draw_line(p + d * (11 * s), p + d * (22 * s) + side * (5 * s), color, 3 * s);
    }
}
}  // namespace

void Main::draw_agent(Canvas& canvas, Vec2 p, Vec2 d, double s, Color c, std::string_view model_id,
                      double engine_power) const {
    const bool preview = preview_state(*this);
    const std::string_view model = model_id.empty() ? std::string_view(cosmetics->model_id) : model_id;
    const Vec2 side = ShipArt::side_of(d);

    const Color glow = c.with_alpha(static_cast<float>(0.09 * kit.glow()));
    canvas.draw_circle(p, 25 * s, glow);
    canvas.draw_circle(p, 20 * s, glow);
    canvas.draw_circle(p + Vec2{0, 6 * s}, 17 * s, SHADOW);

    if (model == "runner") {
        const bool striding = ship.visual_move.length() > STRIDE_SPEED && !preview;
        const double stride = striding ? 3 * std::sin(18 * clock_time) : 0;
        for (const double sigma : {-1.0, 1.0})
            canvas.draw_line(p - d * (6 * s) + side * (sigma * 6 * s),
                             p - d * ((12 + stride * sigma) * s) + side * (sigma * 7 * s), c.darkened(0.3f),
                             5 * s);
    }

    if (!duel || coop_active()) {
        const std::string ship = preview ? hangar->ship : run_ship(*this);
        ShipArt::draw(canvas, p, d, s, c, ship, figure_power(*this, engine_power));
        ModelBodyArt::draw(canvas, p, d, 0.45 * s, c, model);
    } else {
        ModelBodyArt::draw(canvas, p, d, s, c, model);
    }

    canvas.draw_line(p, p + d * (24 * s), GUN_METAL, 6 * s);
    canvas.draw_line(p + d * (18 * s), p + d * (29 * s), c, 3 * s);
    draw_weapon_accent(canvas, preview ? equipped(*this, "weapon") : std::string_view(run.run_weapon), p, d,
                       side, s, c);
    canvas.draw_line(p + d * (7 * s) - side * (7 * s), p + d * (7 * s) + side * (7 * s), WHITE, 2 * s);
}

void Main::draw_cosmetic_attachment(Canvas& canvas, Vec2 position, double scale, Vec2 direction) const {
    const Vec2 d = direction == Vec2{} ? ship.facing : direction;
    ShipCosmetics::attachment(canvas, position, scale, d, equipped(*this, "halo"), player_color(*this),
                              clock_time);
}

void Main::update_cosmetic_trail(double dt) {
    for (TrailPoint& point : world.cosmetic_trail) point.age += dt;
    std::erase_if(world.cosmetic_trail,
                  [](const TrailPoint& point) { return ShipCosmetics::life_left(point) <= 0; });
    world.trail_timer -= dt;
    if (equipped(*this, "trail") == "none") {
        world.cosmetic_trail.clear();
        return;
    }
    const Vec2 anchor = ShipCosmetics::rear_anchor(ship.player, ship.facing, run_ship(*this));
    world.cosmetic_trail = ShipCosmetics::rear_echoes(world.cosmetic_trail, anchor, ship.facing);
    const bool far_from_last = world.cosmetic_trail.empty() || world.cosmetic_trail.back().pos.distance_to(
                                                                   anchor) > ShipCosmetics::TRAIL_SPACING;
    if (ship.visual_move.length() > TRAIL_MOVE_SPEED && world.trail_timer <= 0 && far_from_last) {
        world.cosmetic_trail.push_back(TrailPoint{anchor, 0.0});
        world.trail_timer = ShipCosmetics::TRAIL_INTERVAL;
    }
    while (world.cosmetic_trail.size() > ShipCosmetics::TRAIL_LIMIT)
        world.cosmetic_trail.erase(world.cosmetic_trail.begin());
}

void Main::draw_cosmetic_trail(Canvas& canvas) const {
    const Vec2 anchor = ShipCosmetics::rear_anchor(ship.player, ship.facing, run_ship(*this));
    ShipCosmetics::trail(canvas, ShipCosmetics::rear_echoes(world.cosmetic_trail, anchor, ship.facing),
                         equipped(*this, "trail"), player_color(*this), clock_time);
}

