#pragma once
// The six crosshair shapes. Each is drawn twice, a dark outline under the chosen colour, so
// it stays readable over any part of the arena.

#include <array>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class Crosshair {
public:
    // By index, as the options store `crosshair_shape` and list the shapes.
    static constexpr std::array<std::string_view, 6> SHAPES = {"Classic", "Cross",   "Dot",
                                                               "Ring",    "Diamond", "Chevron"};
    static constexpr double MIN_SIZE = 0.65;
    static constexpr double MAX_SIZE = 1.65;

    // Any shape number and size draw something: both are clamped, and the colour's own
    // opacity is ignored so a transparent choice still shows.
    static void draw_reticle(Canvas& canvas, Vec2 position, int shape, Color color, double size = 1.0);

private:
    static void draw_figure(Canvas& canvas, Vec2 p, int shape, double scale, Color color, double width,
                            double dot_radius);
    static void draw_arms(Canvas& canvas, Vec2 p, double scale, Color color, double width);
};
