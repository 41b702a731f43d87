#pragma once
// The mines and the turret on the arena floor, in the player's palette colour. A mine shows
// whether it is armed; a turret shows where it aims and how much of its life is left.

class Canvas;
class Cosmetics;
class DrawKit;
struct World;

class DeployableArt {
public:
    // At the current drawing offset; `profile` gives the palette colour.
    static void draw(Canvas& canvas, const DrawKit& kit, const World& world, const Cosmetics& profile);
};
