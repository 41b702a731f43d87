#pragma once
// The unit of the style kit: a flat box with a fill, a border of its own width on each side,
// its own radius on each corner, a drop shadow and inner margins. Unlike the canvas's own
// StyleBox it can draw a wide coloured rail on one side or square off two corners.

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

struct FlatStyle {
    struct Sides {
        float left = 0, top = 0, right = 0, bottom = 0;
        constexpr bool operator==(const Sides&) const = default;
        constexpr bool uniform() const { return left == top && top == right && right == bottom; }
    };
    struct Corners {
        float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
        constexpr bool operator==(const Corners&) const = default;
        constexpr bool uniform() const {
            return top_left == top_right && top_right == bottom_right && bottom_right == bottom_left;
        }
    };

    Color fill{0, 0, 0, 0};
    bool draw_fill = true;
    Color border{0, 0, 0, 0};
    Sides border_width;
    Corners corner_radius;
    int corner_detail = 8;  // segments drawn per rounded corner
    bool smoothing = true;  // the canvas always anti-aliases; kept so that styles compare whole
    Color shadow_color{0, 0, 0, 0};
    float shadow_size = 0;
    Vec2 shadow_offset{};
    Sides margin;  // inner spacing of a widget that wears the style

    bool operator==(const FlatStyle&) const = default;

    // The canvas's box has one width and one radius: the width most sides have (the smaller on
    // a tie) and the largest radius stand for all of them, so a rail or a squared corner is lost.
    StyleBox to_style_box() const;
    // Exact for every style: uniform ones through the canvas's box, the others as polygons.
    void draw(Canvas& canvas, const Rect2& rect) const;

private:
    void draw_fill_polygon(Canvas& canvas, const Rect2& box, const Corners& radii) const;
    void draw_border_polygons(Canvas& canvas, const Rect2& box, const Corners& radii) const;
};
