#pragma once
// The supplies' pet in the arena view: an arrow with a cross-bar at the pet's place, pointing
// where the ship faces; nothing without a pet. Drawn at the current drawing offset, keeps
// nothing.

class Canvas;
class Supplies;
struct Ship;

class PetArt {
public:
    static void draw(Canvas& canvas, const Supplies& supplies, const Ship& ship);
};
