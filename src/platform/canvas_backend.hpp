#pragma once
// What a Canvas draws into: one Dear ImGui draw list refilled every frame, the shared tables
// a draw list needs, the font atlas and the display's textures by id. Internal to the engine
// layer; the display owns it and renders the draw list.

#include <imgui.h>
#include <imgui_internal.h>  // ImDrawListSharedData lets a draw list work without an ImGui context

#include <cstdint>
#include <unordered_map>

#include "platform/font_atlas.hpp"
#include "platform/geometry.hpp"

class CanvasBackend {
public:
    struct TextureEntry {
        ImTextureID id = nullptr;
        int width = 0;
        int height = 0;
    };

    // The atlas must be loaded and given its texture first.
    CanvasBackend(const FontAtlas& fonts, Vec2 canvas_size);
    CanvasBackend(const CanvasBackend&) = delete;
    CanvasBackend& operator=(const CanvasBackend&) = delete;

    // Empties the draw list; the whole canvas is the clip rectangle and the atlas is bound, so
    // that shapes sample its white pixel.
    void begin_frame();
    // Drops a trailing empty command; the list is then ready to render.
    void end_frame();

    ImDrawList& draw_list() { return list; }
    const ImDrawList& draw_list() const { return list; }
    const FontAtlas& fonts() const { return font_atlas; }
    Vec2 canvas_size() const { return size; }

    void push_clip(const Rect2& rect);
    void pop_clip();  // nothing when no clip was pushed

    void add_texture(std::uint32_t id, const TextureEntry& entry) { textures[id] = entry; }
    void remove_texture(std::uint32_t id) { textures.erase(id); }
    // Null for a texture that was never made or has been freed.
    const TextureEntry* texture(std::uint32_t id) const;

private:
    const FontAtlas& font_atlas;
    Vec2 size;
    ImDrawListSharedData shared;
    ImDrawList list;
    int pushed_clips = 0;
    std::unordered_map<std::uint32_t, TextureEntry> textures;
};
