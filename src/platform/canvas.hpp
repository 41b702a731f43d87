#pragma once
// Immediate-mode 2D drawing in canvas units (the 1280 by 720 canvas). Every frame the game
// repaints the whole canvas through this interface; the display turns what was drawn into
// pixels. Shapes are anti-aliased; polygons may be concave.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

class CanvasBackend;  // canvas_backend.hpp: a Dear ImGui draw list, the font, textures; hidden from callers

// A picture held by the display, made from RGBA pixels. Copies share the picture.
struct Texture {
    std::uint32_t id = 0;  // 0 means none
    int width = 0;
    int height = 0;
    bool valid() const { return id != 0; }
};

// A flat rounded box: fill, border, corner radius and a soft drop shadow. The border lies
// inside the box; the shadow is the box moved by `shadow_offset`, fading out over `shadow_size`.
struct StyleBox {
    Color bg_color{0, 0, 0, 0};
    Color border_color{0, 0, 0, 0};
    float border_width = 0.0f;   // the same on every side
    float corner_radius = 0.0f;  // the same on every corner
    Color shadow_color{0, 0, 0, 0};
    float shadow_size = 0.0f;
    Vec2 shadow_offset{};
    // Space between the box's edge and its content, for the controls that lay out inside it.
    float content_margin_left = 0.0f;
    float content_margin_top = 0.0f;
    float content_margin_right = 0.0f;
    float content_margin_bottom = 0.0f;
    bool draw_center = true;
};

// Offset, then rotation, then uniform scale, as applied to every point drawn after it is set.
struct Transform2D {
    Vec2 offset{};
    double rotation = 0.0;
    double scale = 1.0;
    Vec2 apply(Vec2 p) const { return (p * scale).rotated(rotation) + offset; }
};

// Widths and radii are in the caller's units and scale with the transform. Copies draw into the
// same frame; a canvas made with no backend draws nothing and measures nothing.
class Canvas {
public:
    explicit Canvas(CanvasBackend* backend);

    void draw_line(Vec2 from, Vec2 to, Color color, double width = 1.0);
    void draw_polyline(std::span<const Vec2> points, Color color, double width = 1.0, bool closed = false);
    // Filled, concave allowed; fewer than three points draws nothing.
    void draw_polygon(std::span<const Vec2> points, Color color);
    void draw_circle(Vec2 center, double radius, Color color);
    // Outline of the arc from start_angle to end_angle (radians, clockwise on screen).
    void draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int point_count,
                  Color color, double width = 1.0);
    // The whole circle's outline.
    void draw_ring(Vec2 center, double radius, int point_count, Color color, double width = 1.0) {
        draw_arc(center, radius, 0, FULL_TURN, point_count, color, width);
    }
    // An outline is stroked centred on the rectangle's edges.
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_style_box(const StyleBox& style, const Rect2& rect);
    // `modulate` multiplies the texture's colours; the default (white) leaves them as they are.
    // A texture that is invalid or freed draws nothing.
    void draw_texture(const Texture& texture, Vec2 position, Color modulate = {});
    void draw_texture_rect(const Texture& texture, const Rect2& dest, Color modulate = {});
    // `source` is in the texture's pixels.
    void draw_texture_region(const Texture& texture, const Rect2& dest, const Rect2& source,
                             Color modulate = {});
    // A convex fan of the texture: `points` on the canvas, `texels` the matching places in the
    // texture's pixels (they may lie outside it: the edge pixels repeat).
    void draw_textured_polygon(const Texture& texture, std::span<const Vec2> points,
                               std::span<const Vec2> texels, Color modulate = {});
    // One line of text in the one font; `position` is the left end of the baseline. The outline
    // is `outline_size` pixels wide around the glyphs.
    void draw_text(Vec2 position, std::string_view text, int size, Color color, int outline_size = 0,
                   Color outline_color = {0, 0, 0, 1});
    // Width of the text and the font's line height at that size.
    Vec2 measure_text(std::string_view text, int size) const;
    double ascent(int size) const;

    void set_transform(const Transform2D& transform);
    const Transform2D& transform() const { return current_transform; }
    // Clips everything drawn after it to a rectangle (in canvas units, ignoring the transform),
    // within the clip already pushed. A pop with nothing pushed does nothing.
    void push_clip(const Rect2& rect);
    void pop_clip();

private:
    CanvasBackend* backend;
    Transform2D current_transform{};
};
