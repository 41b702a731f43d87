#pragma once
// The few primitives the code-drawn icons are made of, placed relative to an icon's centre:
// every point given is an offset from `p`. Shared by the shop and upgrade icons.

#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

struct IconPen {
    static constexpr double TAU = FULL_TURN;

    Canvas& canvas;
    Vec2 p;
    Color c;  // the icon's colour, used where none is given

    Color dark(float k) const { return c.darkened(k); }

    void path(std::span<const Vec2> points, double width, Color color) const {
        std::vector<Vec2> placed;
        for (const Vec2& point : points) placed.push_back(p + point);
        canvas.draw_polyline(placed, color, width);
    }
    void path(std::initializer_list<Vec2> points, double width, Color color) const {
        path(std::span(points.begin(), points.size()), width, color);
    }
    void path(std::initializer_list<Vec2> points, double width) const { path(points, width, c); }
    // A closed figure: the line returns to its first point.
    void outline(std::initializer_list<Vec2> points, double width, double scale = 1) const {
        std::vector<Vec2> closed;
        for (const Vec2& point : points) closed.push_back(point * scale);
        closed.push_back(*points.begin() * scale);
        path(closed, width, c);
    }
    void segment(Vec2 a, Vec2 b, double width, Color color) const {
        canvas.draw_line(p + a, p + b, color, width);
    }
    void segment(Vec2 a, Vec2 b, double width) const { segment(a, b, width, c); }
    void box(const Rect2& rect, Color fill) const {
        canvas.draw_rect({p + rect.position(), rect.size()}, fill);
    }
    void box_outline(const Rect2& rect, double width) const {
        canvas.draw_rect({p + rect.position(), rect.size()}, c, false, width);
    }
    void disc(Vec2 at, double radius, Color color) const { canvas.draw_circle(p + at, radius, color); }
    void disc(Vec2 at, double radius) const { disc(at, radius, c); }
    void arc(Vec2 at, double radius, double from, double to, int points, double width, Color color) const {
        canvas.draw_arc(p + at, radius, from, to, points, color, width);
    }
    void arc(Vec2 at, double radius, double from, double to, int points, double width) const {
        arc(at, radius, from, to, points, width, c);
    }
    void ring(Vec2 at, double radius, int points, double width, Color color) const {
        arc(at, radius, 0, TAU, points, width, color);
    }
    void ring(Vec2 at, double radius, int points, double width) const { ring(at, radius, points, width, c); }
};
