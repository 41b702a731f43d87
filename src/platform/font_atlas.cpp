#include "platform/font_atlas.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <fstream>
#include <optional>

namespace {
// Latin with its supplements, general punctuation (dashes, quotes, ellipsis) and the few math
// signs the face has (minus, less/greater-or-equal). Code points the face lacks are skipped
// while baking. Dear ImGui keeps this pointer, so it must outlive the atlas.
constexpr ImWchar GLYPH_RANGES[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x2212, 0x2265, 0};

// OpenType's TrueType outlines, Apple's "true" and CFF outlines ("OTTO").
bool has_font_signature(const std::vector<char>& bytes) {
    static constexpr std::array<std::array<char, 4>, 3> signatures = {
        {{'\x00', '\x01', '\x00', '\x00'}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}}};
    if (bytes.size() < 12) return false;
    return std::any_of(signatures.begin(), signatures.end(), [&](const auto& sig) {
        return std::memcmp(bytes.data(), sig.data(), sig.size()) == 0;
    });
}

std::optional<std::vector<char>> read_font_file(const std::filesystem::path& path, std::string& status) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > FontAtlas::MAX_FONT_BYTES) {
        status = "cannot load font " + path.string();
        return std::nullopt;
    }
    std::vector<char> bytes(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)) || !has_font_signature(bytes)) {
        status = "not a font file: " + path.string();
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

bool FontAtlas::load(const std::filesystem::path& path, std::string& status) {
    auto bytes = read_font_file(path, status);
    if (!bytes) return false;
    font_bytes = std::move(*bytes);
    atlas.Clear();
    fonts.clear();
    // No mouse cursors or baked line textures: the canvas draws its own pointer and strokes
    // its lines as anti-aliased geometry, which looks the same with either renderer.
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;  // the glyphs are mostly drawn scaled down, where 3 buys nothing
    for (const float size : BAKED_SIZES) {
        fonts.push_back(atlas.AddFontFromMemoryTTF(font_bytes.data(), static_cast<int>(font_bytes.size()),
                                                   size, &config, GLYPH_RANGES));
    }
    if (!atlas.Build()) {
        fonts.clear();
        status = "cannot bake font " + path.string();
        return false;
    }
    return true;
}

const unsigned char* FontAtlas::pixels(int& width, int& height) {
    unsigned char* data = nullptr;
    atlas.GetTexDataAsRGBA32(&data, &width, &height);
    return data;
}

const ImFont* FontAtlas::font_for(double size) const {
    if (fonts.empty() || size <= 0) return nullptr;
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (BAKED_SIZES[i] >= size) return fonts[i];
    return fonts.back();
}

Vec2 FontAtlas::measure(std::string_view text, double size) const {
    const ImFont* font = font_for(size);
    if (!font) return {};
    if (text.empty()) return {0.0, size};  // an empty view may hold no pointer at all
    const ImVec2 extent =
        font->CalcTextSizeA(static_cast<float>(size), FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {extent.x, size};
}

double FontAtlas::ascent(double size) const {
    const ImFont* font = font_for(size);
    return font ? font->Ascent * size / font->FontSize : 0.0;
}
