#pragma once
// The partner ship of a co-op run, drawn in the arena view over the game object's own
// ship: the guest's ship in the second seat's colour, the shared hull under it, its dash
// and pulse rings, and both pilots' name plates.

class Canvas;
class Duel;
class GalaxyGates;
class ShipDrawing;
struct Run;
struct Ship;

class CoopFriendView {
public:
    static constexpr double DASH_RING = 23.0;
    static constexpr double PULSE_RING = 145.0;
    static constexpr double PULSE_SECONDS = 0.4;

    // What the partner is drawn from; the duel node is null outside duels and co-op.
    struct Scene {
        const Duel* duel;
        const Run& run;
        const Ship& ship;
        const GalaxyGates& gates;
        const ShipDrawing& figures;
    };
    // Inside the screen-shake transform, after the entities; nothing unless co-op is active.
    static void draw_friend(const Scene& scene, Canvas& canvas);
};
