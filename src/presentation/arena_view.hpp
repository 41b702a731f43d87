#pragma once
// The arena view of a run: the arena panel with the sector backdrop, cover and sector
// marker; the entity layer; and the frame that masks everything outside the arena. Each layer
// is drawn at the drawing pass's shake offset and keeps nothing between frames.

#include <functional>
#include <utility>

#include "core/screen.hpp"
#include "platform/canvas.hpp"

class Cosmetics;
class Crew;
class DrawKit;
class Duel;
class GalaxyGates;
class PilotCareer;
class Preferences;
class PublicCrews;
class ShipDrawing;
class SpaceBackdrop;
class Supplies;
struct Run;
struct Ship;
struct World;

class ArenaView {
public:
    // What the arena shows. The options, duel and public crews nodes come later (null until
    // then, and the duel node outside duels and co-op).
    struct Links {
        const DrawKit& kit;
        SpaceBackdrop& backdrop;
        const Screen& screen;
        const Run& run;
        const Ship& ship;
        const World& world;
        const Cosmetics& profile;
        const PilotCareer& career;
        const Supplies& supplies;
        const Crew& crew;
        const GalaxyGates& gates;
        const ShipDrawing& ships;
        const double& clock;
        Preferences* const& options;
        Duel* const& duel;
        PublicCrews* const& crews;
        std::function<bool()> room_cleared;
        std::function<bool()> coop_active;
        std::function<int()> map_index;
    };
    explicit ArenaView(Links links) : links(std::move(links)) {}

    // The arena panel: backdrop, edge ticks, cover, the gate door and the sector marker.
    void draw_arena(Canvas& canvas) const;
    // Hazards, the trail, deployables, pickups, enemies, the wing, rounds, particles, the
    // player's ship and the crosshairs.
    void draw_entities(Canvas& canvas) const;
    void draw_arena_frame(Canvas& canvas) const;

private:
    void draw_sector_marker(Canvas& canvas) const;

    Links links;
};
