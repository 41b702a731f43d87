#pragma once
// The run's view under its overlays: the arena and its entities, shaken together, then, still,
// the HUD and the damage flash over everything so far. The run screens draw over it.

#include <functional>
#include <utility>

#include "core/screen.hpp"
#include "platform/canvas.hpp"

class ArenaView;
class DrawKit;
class Duel;
class GalaxyGates;
class Hud;
class Preferences;
class ShipDrawing;
struct Run;
struct Ship;
struct World;

class RunView {
public:
    // What the view is drawn from; the options and duel nodes come later (null until then,
    // and the duel node outside duels and co-op).
    struct Links {
        const ArenaView& arena;
        const Hud& hud;
        const DrawKit& kit;
        const Screen& screen;
        const Run& run;
        const Ship& ship;
        const World& world;
        const GalaxyGates& gates;
        const ShipDrawing& ships;
        const double& clock;
        const double& shake;
        const double& hit_flash;
        Preferences* const& options;
        Duel* const& duel;
        std::function<bool()> room_cleared;
    };
    explicit RunView(Links links) : links(std::move(links)) {}

    void draw(Canvas& canvas) const;

private:
    void draw_shaken_layers(Canvas& canvas) const;
    double option(const char* name, double fallback) const;

    Links links;
};
