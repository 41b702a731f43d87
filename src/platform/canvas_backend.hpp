#pragma once
// What a Canvas draws into: one Dear ImGui draw list refilled every frame, the shared tables
// a draw list needs, the font atlas and the display's textures by id. Internal to the engine
// layer; the display owns it and renders the draw list.

#include <imgui.h>
#include <imgui_internal.h>  // ImDrawListSharedData lets a draw list work without an ImGui context

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

    // How the display makes a texture from 0xRRGGBBAA pixels (its id, 0 when it cannot) and frees one.
    struct TextureMaker {
        std::function<std::uint32_t(int width, int height, std::span<const std::uint32_t> pixels)> make;
        std::function<void(std::uint32_t id)> free;
    };
    void set_texture_maker(TextureMaker maker) { texture_maker = std::move(maker); }

    // A text's outline mask as a texture, made on first use and kept for the next frames; null
    // when there is nothing to draw or no texture could be made.
    struct Outline {
        const TextureEntry* texture = nullptr;
        Vec2 offset;  // from the text's top-left corner
    };
    Outline outline(std::string_view text, int size, int width);
    // Outlined texts kept as textures; most frames draw the same few (a header, a name plate).
    static constexpr std::size_t OUTLINE_CACHE_LIMIT = 64;

private:
    const FontAtlas& font_atlas;
    Vec2 size;
    ImDrawListSharedData shared;
    ImDrawList list;
    int pushed_clips = 0;
    std::unordered_map<std::uint32_t, TextureEntry> textures;
    TextureMaker texture_maker;
    struct CachedOutline {
        std::uint32_t texture = 0;
        Vec2 offset;
    };
    std::unordered_map<std::string, CachedOutline> outlines;
    std::deque<std::string> outline_order;  // oldest first, for eviction
};
