#pragma once
// The icons of the 24 upgrades: a circular frame in the colour of the upgrade's group and a
// small line drawing of what it does. Coordinates are offsets from the icon's centre in
// canvas units, y down; an icon reaches 56 units out from its centre.

#include <span>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class UpgradeArt {
public:
    // A kind outside 0..Upgrades::COUNT - 1 draws the frame alone, in cyan. `glow` is the
    // options' glow strength.
    static void draw(Canvas& canvas, Vec2 p, int kind, double glow);
    static Color color_of(int kind);
    // An open polyline through p plus each point.
    static void line(Canvas& canvas, Vec2 p, std::span<const Vec2> points, Color color, double width = 2.5);
    // The shield that the four shield upgrades share.
    static void shield(Canvas& canvas, Vec2 p, Color color);

private:
    static void draw_frame(Canvas& canvas, Vec2 p, Color c, double glow);
};
