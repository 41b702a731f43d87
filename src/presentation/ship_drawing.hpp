#pragma once
// Ship figures and the player's cosmetic trail and attachment. Each drawing happens once on the
// canvas of the drawing pass and keeps nothing; the trail's points live in the world, which
// the world step ages and extends through `update_trail`.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/palette.hpp"

class Cosmetics;
class DrawKit;
class Hangar;
struct Run;
struct Ship;
struct World;

class ShipDrawing {
public:
    // What the figures follow: the screen (the home hub and the hangar show the hangar's choice,
    // not the run's), the profile's look, the run's loadout, the ship's motion and the clock.
    struct Links {
        const Screen& screen;
        const Cosmetics& profile;
        const Hangar& hangar;
        const Run& run;
        const Ship& ship;
        World& world;
        const double& clock;
        const DrawKit& kit;
        // True while a duel's fighters are drawn: the body model alone, without the hull.
        std::function<bool()> duel_fighters;
    };

    explicit ShipDrawing(Links links) : links(std::move(links)) {}

    // The whole ship figure. An empty model id means the profile's model; a negative engine
    // power lets the figure take the flame from the ship's last step.
    void draw_agent(Canvas& canvas, Vec2 p, Vec2 direction, double scale = 1, Color color = Palette::CYAN,
                    std::string_view model_id = "", double engine_power = -1) const;
    // The equipped attachment in the player's colour; a zero direction means the ship's facing.
    void draw_attachment(Canvas& canvas, Vec2 position, double scale = 1, Vec2 direction = {}) const;
    // Ages and extends the player's trail; the world step calls it on every tick of play.
    void update_trail(double dt);
    void draw_trail(Canvas& canvas) const;

private:
    bool preview() const { return links.screen == Screen::menu || links.screen == Screen::hangar; }
    std::string_view equipped(std::string_view kind) const;
    std::string run_ship() const;
    Color player_color() const;
    double figure_power(double engine_power) const;

    Links links;
};
