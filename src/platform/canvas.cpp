/*
 * Turns shapes, textures and text given in the caller's units into vertices of one Dear ImGui draw
 * list. The drawing methods prepare their geometry, then pass a callback to draw_transformed,
 * which moves just the vertices that callback added through the current transform. Polygons and
 * box shadows build their own fading edges here, while the other shapes use the library's
 * primitives. Clip rectangles go straight to the backend without the transform. Later calls paint
 * over earlier ones, so call order matters. With no backend, drawing does nothing and measurements
 * come back as zero.
 */
#include "platform/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/canvas_backend.hpp"
#include "platform/polygon_triangulator.hpp"

namespace {
// Culling is left to the renderer's clip rectangles: text is laid out in the caller's units
// before the transform moves it, so Dear ImGui cannot tell which glyphs end up visible.
const ImVec4 NO_TEXT_CULLING{-1e9f, -1e9f, 1e9f, 1e9f};
// Dear ImGui's cap on how far an edge vertex may be pushed out at a sharp corner (1/0.1²).
constexpr double MAX_MITER_SCALE = 100.0;

ImVec2 im(Vec2 p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The packed value holds red in its top byte, so the channels are taken out by shifting and
// IM_COL32 repacks them in Dear ImGui's own order. Opaque red, 0xff0000ff, gives 255, 0, 0, 255.
ImU32 im(Color c) {
    const std::uint32_t rgba = c.to_rgba32();
    return IM_COL32(rgba >> 24, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff);
}

std::vector<ImVec2> im(std::span<const Vec2> points) {
    std::vector<ImVec2> out(points.size());
    std::transform(points.begin(), points.end(), out.begin(), [](Vec2 p) { return im(p); });
    return out;
}

// The comparison is exact, so a rotation by a full turn is not an identity. That costs only the
// vertex loop, since the answer is used just to skip it.
bool is_identity(const Transform2D& t) { return t.offset == Vec2{} && t.rotation == 0.0 && t.scale == 1.0; }

// Everything is drawn in the caller's units and the vertices it added are then moved through
// the transform, so that rotation and scale apply alike to shapes, textures and text.
template <class Draw>
void draw_transformed(CanvasBackend* backend, const Transform2D& transform, Draw&& draw) {
    if (!backend || transform.scale == 0.0) return;  // a zero scale would collapse everything into one point
    ImDrawList& list = backend->draw_list();
    // Vertices below this index belong to earlier draws and were already moved, so the loop must
    // start here. An index is kept, not a pointer, because the callback can grow the buffer and
    // relocate it.
    const int first_vertex = list.VtxBuffer.Size;
    // Keeps the anti-aliased edge one canvas pixel wide whatever the scale.
    list._FringeScale = static_cast<float>(1.0 / std::abs(transform.scale));
    draw(list);
    // At scale 4 the callback drew a fringe 0.25 units wide, which the loop enlarges to one pixel.
    // Later draws share this list, so the width is restored before the early return below.
    list._FringeScale = 1.0f;
    if (is_identity(transform)) return;
    for (int i = first_vertex; i < list.VtxBuffer.Size; ++i) {
        ImVec2& pos = list.VtxBuffer[i].pos;
        pos = im(transform.apply({pos.x, pos.y}));
    }
}

// Sizes made positive, so that outlines built from it run clockwise.
Rect2 normalized(const Rect2& r) {
    // A rectangle with x 10 and width -4 becomes x 6 and width 4, covering the same area.
    return {std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::abs(r.w), std::abs(r.h)};
}

std::vector<ImVec2> rect_outline(const Rect2& r) {
    const Vec2 end = r.end();
    return {im(r.position()), im({end.x, r.y}), im(end), im({r.x, end.y})};
}

// Clockwise on screen from the top-left corner; each corner is an arc of `corner_segments`
// segments, or its single point when there are none.
std::vector<ImVec2> rounded_outline(const Rect2& r, double radius, int corner_segments) {
    const Vec2 end = r.end();
    const Vec2 centers[] = {{r.x + radius, r.y + radius},
                            {end.x - radius, r.y + radius},
                            {end.x - radius, end.y - radius},
                            {r.x + radius, end.y - radius}};
    std::vector<ImVec2> outline;
    outline.reserve(4 * (corner_segments + 1));
    for (int corner = 0; corner < 4; ++corner) {
        // Angles grow clockwise on screen because y points down. The first corner starts at pi,
        // pointing left, and ends pointing up: for a box at the origin with radius 10 its arc runs
        // from (0, 10) to (10, 0).
        const double first_angle = std::numbers::pi * (1.0 + corner * 0.5);
        // Both ends of the arc are emitted, hence one point more than there are segments. The
        // straight sides need no points of their own, as they join one corner's last point to the
        // next corner's first.
        for (int step = 0; step <= corner_segments; ++step) {
            const double t = corner_segments > 0 ? static_cast<double>(step) / corner_segments : 0.0;
            outline.push_back(
                im(centers[corner] + Vec2::from_angle(first_angle + t * std::numbers::pi * 0.5) * radius));
        }
    }
    return outline;
}

// The library counts segments for a full circle, so a corner takes a quarter, but at least two: a
// count of 20 gives 5. The radius must already include the transform's scale, or enlarged boxes
// would get coarse corners.
int corner_segments(const ImDrawList& list, double radius_on_canvas) {
    if (radius_on_canvas <= 0.0) return 0;
    return std::max(2, list._CalcCircleAutoSegmentCount(static_cast<float>(radius_on_canvas)) / 4);
}

// How far, and which way, the anti-aliased edge moves a corner: the mean of its two edges'
// outward normals, lengthened so that both edges move by one unit.
std::vector<Vec2> corner_normals(const std::vector<Vec2>& outline) {
    const std::size_t n = outline.size();
    std::vector<Vec2> edge_normals(n), corners(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Edge i runs from corner i to the next one, and the modulo joins the last corner to the
        // first. A top edge runs along (1, 0), so its normal is (0, -1), which is up on screen.
        const Vec2 d = (outline[(i + 1) % n] - outline[i]).normalized();
        edge_normals[i] = {d.y, -d.x};  // outward for a clockwise outline
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Corner i lies between edges i - 1 and i. Adding n before the modulo keeps the unsigned
        // index from wrapping when i is 0.
        Vec2 mean = (edge_normals[(i + n - 1) % n] + edge_normals[i]) * 0.5;
        const double length_squared = mean.length_squared();
        // At a square corner the normals (0, -1) and (1, 0) average to (0.5, -0.5), whose squared
        // length is 0.5; dividing by that gives (1, -1), which shifts both edges by one unit.
        // Where the outline doubles back on itself the mean is almost zero, so it is left
        // undivided.
        if (length_squared > 1e-6) mean *= std::min(1.0 / length_squared, MAX_MITER_SCALE);
        corners[i] = mean;
    }
    return corners;
}

// Dear ImGui's anti-aliased convex fill with the fan replaced by our triangles: the triangles
// cover the outline pulled in by half a pixel, and a ring fading to transparent covers the
// half pixel on either side of it. `outline` runs clockwise.
void fill_triangulated(ImDrawList& list, const std::vector<Vec2>& outline, const std::vector<int>& triangles,
                       ImU32 color) {
    if ((color & IM_COL32_A_MASK) == 0) return;
    const int n = static_cast<int>(outline.size());
    const std::vector<Vec2> normals = corner_normals(outline);
    const double half_fringe = list._FringeScale * 0.5;
    // Only alpha is cleared. Keeping the colour channels lets the ring fade out without darkening
    // on the way.
    const ImU32 transparent = color & ~IM_COL32_A_MASK;
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    // Room for the triangles' indices plus two ring triangles per edge, and two vertices per
    // corner. A square split into two triangles takes 6 + 24 indices and 8 vertices. The writes
    // below must match these counts exactly.
    list.PrimReserve(static_cast<int>(triangles.size()) + 6 * n, 2 * n);
    // Read after PrimReserve, which can start a new vertex offset and reset this counter. It is
    // copied because every PrimWriteVtx advances the counter, while the indices need a fixed base.
    const unsigned int base = list._VtxCurrentIdx;  // corner i: inner vertex base + 2i, outer base + 2i + 1
    auto inner = [base](int i) { return static_cast<ImDrawIdx>(base + 2 * i); };
    auto outer = [base](int i) { return static_cast<ImDrawIdx>(base + 2 * i + 1); };
    for (const int corner : triangles) list.PrimWriteIdx(inner(corner));
    for (int i = 0; i < n; ++i) {
        const Vec2 offset = normals[i] * half_fringe;
        list.PrimWriteVtx(im(outline[i] - offset), uv, color);
        list.PrimWriteVtx(im(outline[i] + offset), uv, transparent);
        const int next = (i + 1) % n;
        for (const ImDrawIdx index : {inner(next), inner(i), outer(i), outer(i), outer(next), inner(next)})
            list.PrimWriteIdx(index);
    }
}

// A soft edge from `color` on the inner outline to transparent on the outer one, with the
// inner outline filled. Both outlines have the same number of points.
void fill_with_soft_edge(ImDrawList& list, const std::vector<ImVec2>& inner, const std::vector<ImVec2>& outer,
                         ImU32 color) {
    if ((color & IM_COL32_A_MASK) == 0) return;
    const int n = static_cast<int>(inner.size());
    const ImU32 transparent = color & ~IM_COL32_A_MASK;
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    // The inner outline is filled as a fan from point 0, so it must be convex; n points give n - 2
    // triangles. The ring pairs points by index, which is why both outlines need equal counts.
    list.PrimReserve(3 * (n - 2) + 6 * n, 2 * n);
    const unsigned int base = list._VtxCurrentIdx;
    auto in = [base](int i) { return static_cast<ImDrawIdx>(base + 2 * i); };
    auto out = [base](int i) { return static_cast<ImDrawIdx>(base + 2 * i + 1); };
    for (int i = 2; i < n; ++i)
        for (const ImDrawIdx index : {in(0), in(i - 1), in(i)}) list.PrimWriteIdx(index);
    for (int i = 0; i < n; ++i) {
        list.PrimWriteVtx(inner[i], uv, color);
        list.PrimWriteVtx(outer[i], uv, transparent);
        const int next = (i + 1) % n;
        for (const ImDrawIdx index : {in(i), out(i), out(next), out(next), in(next), in(i)})
            list.PrimWriteIdx(index);
    }
}

void render_text(ImDrawList& list, const ImFont& font, double size, Vec2 top_left, ImU32 color,
                 std::string_view text) {
    // Both ends of the text are passed, so the view need not end in a null character.
    font.RenderText(&list, static_cast<float>(size), im(top_left), color, NO_TEXT_CULLING, text.data(),
                    text.data() + text.size());
}
}  // namespace

// The pointer is borrowed: a canvas never deletes its backend, which must outlive it and its
// copies.
Canvas::Canvas(CanvasBackend* backend) : backend(backend) {}

void Canvas::draw_line(Vec2 from, Vec2 to, Color color, double width) {
    const Vec2 points[] = {from, to};
    draw_polyline(points, color, width, false);
}

void Canvas::draw_polyline(std::span<const Vec2> points, Color color, double width, bool closed) {
    if (points.size() < 2) return;
    const std::vector<ImVec2> path = im(points);
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        list.AddPolyline(path.data(), static_cast<int>(path.size()), im(color),
                         closed ? ImDrawFlags_Closed : 0, static_cast<float>(width));
    });
}

void Canvas::draw_polygon(std::span<const Vec2> points, Color color) {
    if (points.size() < 3) return;
    std::vector<Vec2> outline(points.begin(), points.end());
    // fill_triangulated takes outward normals from a clockwise outline; the other direction would
    // turn its fading ring inwards. The reversal comes before triangulation because the triangles
    // refer to points by their index in this outline.
    if (PolygonTriangulator::signed_area(outline) < 0) std::reverse(outline.begin(), outline.end());
    const std::vector<int> triangles = PolygonTriangulator::triangulate(outline);
    draw_transformed(backend, current_transform,
                     [&](ImDrawList& list) { fill_triangulated(list, outline, triangles, im(color)); });
}

void Canvas::draw_circle(Vec2 center, double radius, Color color) {
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        // Segments are chosen for the size seen on the canvas: radius 5 at scale 4 gets as many as
        // radius 20 at scale 1.
        const float radius_on_canvas = static_cast<float>(radius * std::abs(current_transform.scale));
        list.AddCircleFilled(im(center), static_cast<float>(radius), im(color),
                             list._CalcCircleAutoSegmentCount(radius_on_canvas));
    });
}

void Canvas::draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int point_count,
                      Color color, double width) {
    // Fewer than two points make no line, and a single one would divide by zero below.
    if (point_count < 2) return;
    std::vector<Vec2> points(point_count);
    for (int i = 0; i < point_count; ++i) {
        // Both end angles are included, so 5 points make 4 equal steps. A full ring therefore ends
        // where it began and can be drawn as an open line.
        const double angle = start_angle + (end_angle - start_angle) * i / (point_count - 1);
        points[i] = center + Vec2::from_angle(angle) * radius;
    }
    draw_polyline(points, color, width, false);
}

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, double width) {
    const std::vector<ImVec2> outline = rect_outline(normalized(rect));
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        if (filled)
            list.AddConvexPolyFilled(outline.data(), 4, im(color));
        else
            list.AddPolyline(outline.data(), 4, im(color), ImDrawFlags_Closed, static_cast<float>(width));
    });
}

void Canvas::draw_style_box(const StyleBox& style, const Rect2& rect) {
    const Rect2 box = normalized(rect);
    // Neither radius nor border may pass half the short side, or opposite corners and strokes
    // would overlap. A 100 by 20 box asking for radius 30 gets 10.
    const double half_short_side = std::min(box.w, box.h) * 0.5;
    const double radius = std::clamp(static_cast<double>(style.corner_radius), 0.0, half_short_side);
    const double border = std::clamp(static_cast<double>(style.border_width), 0.0, half_short_side);
    const double scale = std::abs(current_transform.scale);
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        if (style.shadow_size > 0) {
            const Rect2 shadow{box.position() + style.shadow_offset, box.size()};
            // One count, taken from the larger outer radius, serves both shadow outlines, since
            // fill_with_soft_edge joins them point by point. Even a square inner corner then
            // repeats its point to match.
            const int segments = std::max(2, corner_segments(list, (radius + style.shadow_size) * scale));
            fill_with_soft_edge(
                list, rounded_outline(shadow, radius, segments),
                rounded_outline(shadow.grown(style.shadow_size), radius + style.shadow_size, segments),
                im(style.shadow_color));
        }
        if (style.draw_center) {
            const auto outline = rounded_outline(box, radius, corner_segments(list, radius * scale));
            list.AddConvexPolyFilled(outline.data(), static_cast<int>(outline.size()), im(style.bg_color));
        }
        if (border > 0) {
            // The border lies inside the box: its stroke runs half its width in from the edge.
            const double inset_radius = std::max(0.0, radius - border * 0.5);
            // With border 4 and radius 10, the stroke's centre line is the box shrunk by 2 with
            // radius 8, so the stroke's outer side meets the box's edge.
            const auto outline = rounded_outline(box.grown(-border * 0.5), inset_radius,
                                                 corner_segments(list, inset_radius * scale));
            list.AddPolyline(outline.data(), static_cast<int>(outline.size()), im(style.border_color),
                             ImDrawFlags_Closed, static_cast<float>(border));
        }
    });
}

void Canvas::draw_texture(const Texture& texture, Vec2 position, Color modulate) {
    draw_texture_rect(
        texture, Rect2{position, {static_cast<double>(texture.width), static_cast<double>(texture.height)}},
        modulate);
}

void Canvas::draw_texture_rect(const Texture& texture, const Rect2& dest, Color modulate) {
    draw_texture_region(texture, dest,
                        Rect2{0, 0, static_cast<double>(texture.width), static_cast<double>(texture.height)},
                        modulate);
}

void Canvas::draw_texture_region(const Texture& texture, const Rect2& dest, const Rect2& source,
                                 Color modulate) {
    // An id the backend does not hold gives null, and nothing is drawn.
    const CanvasBackend::TextureEntry* entry = backend ? backend->texture(texture.id) : nullptr;
    if (!entry) return;
    const Vec2 texture_size{static_cast<double>(entry->width), static_cast<double>(entry->height)};
    // Texture coordinates are fractions of the stored picture's size: a source from pixel 16 to 48
    // in a picture 64 wide becomes 0.25 to 0.75.
    const Vec2 uv_min{source.x / texture_size.x, source.y / texture_size.y};
    const Vec2 uv_max{source.end().x / texture_size.x, source.end().y / texture_size.y};
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        list.AddImage(entry->id, im(dest.position()), im(dest.end()), im(uv_min), im(uv_max), im(modulate));
    });
}

void Canvas::draw_textured_polygon(const Texture& texture, std::span<const Vec2> points,
                                   std::span<const Vec2> texels, Color modulate) {
    const CanvasBackend::TextureEntry* entry = backend ? backend->texture(texture.id) : nullptr;
    if (!entry || points.size() < 3 || texels.size() != points.size()) return;
    const int n = static_cast<int>(points.size());
    const ImU32 color = im(modulate);
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        // The texture is pushed before space is reserved so that the new indices fall in a draw
        // command bound to it. The pop returns later shapes to the texture that was current
        // before.
        list.PushTextureID(entry->id);
        list.PrimReserve(3 * (n - 2), n);
        const unsigned int base = list._VtxCurrentIdx;
        for (int i = 0; i < n; ++i)
            list.PrimWriteVtx(im(points[i]), ImVec2(texels[i].x / entry->width, texels[i].y / entry->height),
                              color);
        // Each triangle shares point 0, so five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
        // That matches the 3 * (n - 2) indices reserved.
        for (int i = 1; i + 1 < n; ++i)
            for (const unsigned int corner : {0, i, i + 1})
                list.PrimWriteIdx(static_cast<ImDrawIdx>(base + corner));
        list.PopTextureID();
    });
}

void Canvas::draw_text(Vec2 position, std::string_view text, int size, Color color, int outline_size,
                       Color outline_color) {
    const ImFont* font = backend ? backend->fonts().font_for(size) : nullptr;
    if (!font || text.empty()) return;
    // The caller gives the baseline but glyphs are laid out from the top: a baseline at 100 with
    // an ascent of 16 starts at 84.
    const Vec2 top_left{position.x, position.y - backend->fonts().ascent(size)};
    // The outline is one picture of the grown glyphs, so translucent outlines stay even.
    const CanvasBackend::Outline outline =
        outline_size > 0 ? backend->outline(text, size, outline_size) : CanvasBackend::Outline{};
    draw_transformed(backend, current_transform, [&](ImDrawList& list) {
        // The outline goes first so that the glyphs cover its middle. If no outline picture could
        // be made, the text is still drawn alone.
        if (outline.texture) {
            const Vec2 corner = top_left + outline.offset;
            const Vec2 end = corner + Vec2{double(outline.texture->width), double(outline.texture->height)};
            list.AddImage(outline.texture->id, im(corner), im(end), ImVec2(0, 0), ImVec2(1, 1),
                          im(outline_color));
        }
        render_text(list, *font, size, top_left, im(color), text);
    });
}

Vec2 Canvas::measure_text(std::string_view text, int size) const {
    return backend ? backend->fonts().measure(text, size) : Vec2{};
}

double Canvas::ascent(int size) const { return backend ? backend->fonts().ascent(size) : 0.0; }

// Replaces the current transform instead of combining with it, so nested drawing must save and
// restore the old one through transform().
void Canvas::set_transform(const Transform2D& transform) { current_transform = transform; }

void Canvas::push_clip(const Rect2& rect) {
    if (backend) backend->push_clip(normalized(rect));
}

void Canvas::pop_clip() {
    if (backend) backend->pop_clip();
}
