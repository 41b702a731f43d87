#pragma once
// The hazards of the arena and the enemies' attack warnings as drawn.

class Canvas;
struct World;

class HazardArt {
public:
    // The bottom of the entity layer: every hazard (a warning while arming, bright once
    // armed), then per enemy the boss warnings, the ring of a cast under way and the aim line
    // of the aimed attacks.
    static void draw_hazards(Canvas& canvas, const World& world);
};
