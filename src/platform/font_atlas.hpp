#pragma once
// The one font, baked into a Dear ImGui atlas at a few pixel sizes. Text of any size is drawn
// with the nearest baked size at or above it, scaled down, so glyphs are only ever magnified
// past the largest size. Internal to the engine layer.

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

// White pixels (0xRRGGBBAA words, row by row) whose alpha is a text's coverage grown by an
// outline width, with the mask's top-left corner `offset` from the text's top-left.
struct OutlineMask {
    int width = 0;
    int height = 0;
    Vec2 offset;
    std::vector<std::uint32_t> pixels;
};

class FontAtlas {
public:
    static constexpr float BAKED_SIZES[] = {12, 16, 24, 32, 48, 72};
    static constexpr std::uintmax_t MAX_FONT_BYTES = 16u
                                                     << 20;  // the face is ~180 kB; a file this big is not it

    FontAtlas() = default;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads the font file and bakes every size; false with a status when it is missing or not a font.
    bool load(const std::filesystem::path& path, std::string& status);
    bool loaded() const { return !fonts.empty(); }

    // The baked atlas as packed colours (red in the low byte, alpha in the high byte), once,
    // for the display to upload; empty after the first call.
    std::vector<std::uint32_t> take_pixels(int& width, int& height);
    void set_texture(ImTextureID texture) { atlas.SetTexID(texture); }
    ImTextureID texture() const { return atlas.TexID; }
    ImVec2 white_pixel_uv() const { return atlas.TexUvWhitePixel; }

    // Null before load or for a size of zero or less.
    const ImFont* font_for(double size) const;
    // Text width and the line height at that size.
    Vec2 measure(std::string_view text, double size) const;
    // Distance from the top of a line to its baseline at that size.
    double ascent(double size) const;
    // The text at that size, grown by `outline` pixels with an anti-aliased edge: drawn once,
    // it is an outline of even strength, where copies of the text stack their alpha.
    OutlineMask outline_mask(std::string_view text, double size, double outline) const;

private:
    ImFontAtlas atlas;
    std::vector<char> font_bytes;         // the atlas keeps pointing into these, so they live as long as it
    std::vector<ImFont*> fonts;           // one per BAKED_SIZES entry, owned by the atlas
    std::vector<unsigned char> coverage;  // the baked atlas's alpha, for outline masks
    std::vector<std::uint32_t> packed;    // the same as colours, until the display takes them
    int coverage_width = 0;
    int coverage_height = 0;
};
