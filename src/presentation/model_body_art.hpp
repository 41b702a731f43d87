#pragma once
// The body models a pilot picks in the profile (runner, orb, diamond, sentinel, warden,
// lancer), drawn over or instead of the hull. Each draws once and keeps nothing.

#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class ModelBodyArt {
public:
    // Centred at p facing `direction` at `scale`; an unknown id draws the runner.
    static void draw(Canvas& canvas, Vec2 p, Vec2 direction, double scale, Color color,
                     std::string_view model_id);
};
