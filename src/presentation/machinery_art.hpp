#pragma once
// The arena machinery in the arena view: slider tracks and markers, and the energy gates in
// the colour of their cycle. The slider boxes are drawn with the rest of the cover. Static
// drawing at the current drawing offset, keeps nothing.

class Canvas;
class DrawKit;
struct Run;
struct World;

class MachineryArt {
public:
    static void draw(Canvas& canvas, const DrawKit& kit, const Run& run, const World& world);
};
