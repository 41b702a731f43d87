/*
 * Owns the draw list that canvases write to, and keeps the clip depth, the texture table and a
 * bounded cache of outline pictures. begin_frame must run before any drawing, and end_frame drops
 * an unused last command.
 */
#include "platform/canvas_backend.hpp"

namespace {
// Dear ImGui's own defaults for these tolerances, in canvas units.
constexpr float CURVE_TOLERANCE = 1.25f;
constexpr float CIRCLE_MAX_ERROR = 0.30f;
}  // namespace

CanvasBackend::CanvasBackend(const FontAtlas& fonts, Vec2 canvas_size)
    : font_atlas(fonts), size(canvas_size), list(&shared) {
    shared.TexUvWhitePixel = fonts.white_pixel_uv();
    shared.CurveTessellationTol = CURVE_TOLERANCE;
    shared.SetCircleTessellationMaxError(CIRCLE_MAX_ERROR);
    shared.ClipRectFullscreen = ImVec4(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
    // Meshes past 64K vertices get a vertex offset, which the display's renderer honours.
    shared.InitialFlags =
        ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
}

void CanvasBackend::begin_frame() {
    list._ResetForNewFrame();
    // The reset empties the clip and texture stacks, so both bases are pushed anew each frame.
    // This clip is left out of pushed_clips, so pop_clip cannot remove it.
    list.PushClipRectFullScreen();
    list.PushTextureID(font_atlas.texture());
    pushed_clips = 0;
}

void CanvasBackend::end_frame() { list._PopUnusedDrawCmd(); }

void CanvasBackend::push_clip(const Rect2& rect) {
    const Vec2 end = rect.end();
    list.PushClipRect(ImVec2(static_cast<float>(rect.x), static_cast<float>(rect.y)),
                      ImVec2(static_cast<float>(end.x), static_cast<float>(end.y)), true);
    ++pushed_clips;
}

void CanvasBackend::pop_clip() {
    if (pushed_clips == 0) return;
    list.PopClipRect();
    --pushed_clips;
}

const CanvasBackend::TextureEntry* CanvasBackend::texture(std::uint32_t id) const {
    const auto found = textures.find(id);
    return found == textures.end() ? nullptr : &found->second;
}

CanvasBackend::Outline CanvasBackend::outline(std::string_view text, int size, int width) {
    // The spaces keep the numbers apart: size 1 with width 12 and size 11 with width 2 would
    // otherwise both start with 112.
    std::string key = std::to_string(size) + ' ' + std::to_string(width) + ' ';
    key += text;
    if (const auto found = outlines.find(key); found != outlines.end())
        return {texture(found->second.texture), found->second.offset};
    if (!texture_maker.make) return {};
    const OutlineMask mask = font_atlas.outline_mask(text, size, width);
    if (mask.pixels.empty()) return {};
    const std::uint32_t id = texture_maker.make(mask.width, mask.height, mask.pixels);
    if (id == 0) return {};
    // Entries leave in the order they were made; a cache hit does not renew one. Failed attempts
    // return earlier and are not stored, so they are tried again.
    if (outline_order.size() >= OUTLINE_CACHE_LIMIT) {
        const auto oldest = outlines.find(outline_order.front());
        if (texture_maker.free) texture_maker.free(oldest->second.texture);
        outlines.erase(oldest);
        outline_order.pop_front();
    }
    outlines[key] = {id, mask.offset};
    outline_order.push_back(key);
    return {texture(id), mask.offset};
}
