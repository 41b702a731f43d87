/*
 * Draws one figure twice at the same point, first with a wide dark stroke and then with a narrower
 * coloured one, so that a dark rim is left around it. The public entry clamps the size and the
 * shape number before either pass, and the private helpers rely on that.
 */
#include "presentation/crosshair.hpp"

#include <algorithm>
#include <numbers>

namespace {
// The order has to match SHAPES, because the stored index is compared with these values directly.
enum Shape { CLASSIC, CROSS, DOT, RING, DIAMOND, CHEVRON };
const Color OUTLINE{0.015f, 0.025f, 0.04f, 0.95f};
}  // namespace

void Crosshair::draw_reticle(Canvas& canvas, Vec2 position, int shape, Color color, double size) {
    const double scale = std::clamp(size, MIN_SIZE, MAX_SIZE);
    const int figure = std::clamp(shape, 0, static_cast<int>(SHAPES.size()) - 1);
    // Strokes of 4 and 2 leave a rim of 1 on either side, and dot radii of 5 and 3 leave a rim of
    // 2, all times the scale.
    draw_figure(canvas, position, figure, scale, OUTLINE, 4 * scale, 5 * scale);
    draw_figure(canvas, position, figure, scale, color.with_alpha(1.0f), 2 * scale, 3 * scale);
}

void Crosshair::draw_figure(Canvas& canvas, Vec2 p, int shape, double scale, Color color, double width,
                            double dot_radius) {
    switch (shape) {
        case CLASSIC:
            canvas.draw_arc(p, 9 * scale, 0, FULL_TURN, 32, color, width);
            draw_arms(canvas, p, scale, color, width);
            break;
        case CROSS:
            draw_arms(canvas, p, scale, color, width);
            break;
        case DOT:
            canvas.draw_circle(p, dot_radius, color);
            break;
        case RING:
            canvas.draw_arc(p, 10 * scale, 0, FULL_TURN, 40, color, width);
            break;
        case DIAMOND: {
            const std::array<Vec2, 4> corners{p + Vec2{0, -12} * scale, p + Vec2{12, 0} * scale,
                                              p + Vec2{0, 12} * scale, p + Vec2{-12, 0} * scale};
            canvas.draw_polyline(corners, color, width, true);
            break;
        }
        // Takes the chevron, and would take any later shape that has no case of its own. The caret
        // is left open.
        default: {
            const std::array<Vec2, 3> caret{p + Vec2{-10, 6} * scale, p + Vec2{0, -4} * scale,
                                            p + Vec2{10, 6} * scale};
            canvas.draw_polyline(caret, color, width);
        }
    }
}

void Crosshair::draw_arms(Canvas& canvas, Vec2 p, double scale, Color color, double width) {
    // The arms run from 5 to 14 units out, which keeps the aimed point itself uncovered.
    for (const Vec2 arm : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}})
        canvas.draw_line(p + arm * (5 * scale), p + arm * (14 * scale), color, width);
}
