#include "platform/font_atlas.hpp"

#include <imgui_internal.h>  // ImTextCharFromUtf8

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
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
    unsigned char* alpha = nullptr;
    atlas.GetTexDataAsAlpha8(&alpha, &coverage_width, &coverage_height);
    coverage.assign(alpha, alpha + static_cast<std::size_t>(coverage_width) * coverage_height);
    // Packed here, on the baking thread, rather than by Dear ImGui when the display uploads it:
    // white with the coverage in alpha, as its own RGBA conversion gives.
    packed.resize(coverage.size());
    std::transform(coverage.begin(), coverage.end(), packed.begin(),
                   [](unsigned char alpha) { return 0x00FFFFFFu | std::uint32_t{alpha} << 24; });
    return true;
}

std::vector<std::uint32_t> FontAtlas::take_pixels(int& width, int& height) {
    width = coverage_width;
    height = coverage_height;
    return std::move(packed);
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

// == Outline masks ==

namespace {
// A grey picture in floats, row by row.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    float& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// Grows the coverage by `radius` pixels. A partly covered pixel counts as an edge that far
// into the pixel, so the grown edge stays anti-aliased and exactly `radius` further out. Each
// covered pixel pushes its reach onto its neighbours, the distances taken from one table: the
// largest reach a pixel gets does not depend on the order it comes in.
Coverage grow(const Coverage& in, double radius) {
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    const int side = 2 * reach + 1;
    std::vector<double> distance(static_cast<std::size_t>(side) * side);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            distance[static_cast<std::size_t>(dy + reach) * side + (dx + reach)] = std::hypot(dx, dy);
    std::vector<double> best(in.values.size(), 0.0);
    for (int sy = 0; sy < in.height; ++sy)
        for (int sx = 0; sx < in.width; ++sx) {
            const float covered = in.at(sx, sy);
            if (covered <= 0.0f) continue;
            for (int y = std::max(0, sy - reach); y <= std::min(in.height - 1, sy + reach); ++y)
                for (int x = std::max(0, sx - reach); x <= std::min(in.width - 1, sx + reach); ++x) {
                    const double d =
                        distance[static_cast<std::size_t>(sy - y + reach) * side + (sx - x + reach)];
                    double& out = best[static_cast<std::size_t>(y) * in.width + x];
                    out = std::max(out, radius + covered - d);
                }
        }
    Coverage out{in.width, in.height, std::vector<float>(in.values.size())};
    for (std::size_t i = 0; i < best.size(); ++i)
        out.values[i] = static_cast<float>(std::clamp(best[i], 0.0, 1.0));
    return out;
}
}  // namespace

OutlineMask FontAtlas::outline_mask(std::string_view text, double size, double outline) const {
    const ImFont* font = font_for(size);
    if (!font || text.empty() || outline <= 0 || coverage.empty()) return {};
    const int pad = static_cast<int>(std::ceil(outline)) + 1;
    const double scale = size / font->FontSize;
    Coverage glyphs{static_cast<int>(std::ceil(measure(text, size).x)) + 2 * pad,
                    static_cast<int>(std::ceil(size)) + 2 * pad,
                    {}};
    glyphs.values.assign(static_cast<std::size_t>(glyphs.width) * glyphs.height, 0.0f);
    // The glyph quads as Dear ImGui lays them out, each sampled from the atlas per pixel centre.
    double pen = pad;
    for (const char* at = text.data(); at < text.data() + text.size();) {
        unsigned int code = 0;
        at += ImTextCharFromUtf8(&code, at, text.data() + text.size());
        const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(code));
        if (!glyph) continue;
        const double x0 = pen + glyph->X0 * scale, x1 = pen + glyph->X1 * scale;
        const double y0 = pad + glyph->Y0 * scale, y1 = pad + glyph->Y1 * scale;
        pen += glyph->AdvanceX * scale;
        if (!glyph->Visible || x1 <= x0 || y1 <= y0) continue;
        for (int y = std::max(0, static_cast<int>(y0));
             y < std::min(glyphs.height, static_cast<int>(std::ceil(y1))); ++y)
            for (int x = std::max(0, static_cast<int>(x0));
                 x < std::min(glyphs.width, static_cast<int>(std::ceil(x1))); ++x) {
                const double u = glyph->U0 + (glyph->U1 - glyph->U0) * ((x + 0.5 - x0) / (x1 - x0));
                const double v = glyph->V0 + (glyph->V1 - glyph->V0) * ((y + 0.5 - y0) / (y1 - y0));
                const int ax = std::clamp(static_cast<int>(u * coverage_width), 0, coverage_width - 1);
                const int ay = std::clamp(static_cast<int>(v * coverage_height), 0, coverage_height - 1);
                const float alpha = coverage[static_cast<std::size_t>(ay) * coverage_width + ax] / 255.0f;
                glyphs.at(x, y) = std::max(glyphs.at(x, y), alpha);
            }
    }
    const Coverage grown = grow(glyphs, outline);
    OutlineMask mask{
        grown.width, grown.height, Vec2{-static_cast<double>(pad), -static_cast<double>(pad)}, {}};
    mask.pixels.reserve(grown.values.size());
    for (const float value : grown.values)
        mask.pixels.push_back(
            0xFFFFFF00u | static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
    return mask;
}
