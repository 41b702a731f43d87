#pragma once
// The draw list the rasterizer last filled the frame from, and what a new frame's list changed.
// A frame that records the same list, the same clear colour and no picture made or freed since
// comes out pixel for pixel as the last one, so it is not filled again: a still screen costs only
// its recording and the present. A list that differs only in where some vertices lie or how
// they are coloured (an arc turning, a glow breathing) changes only the pixels its changed
// triangles cover, before and after, so only the areas around those are filled again.
// Internal to the engine layer.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/software_rasterizer.hpp"

// A draw command's fields that decide its pixels, with no padding so that they compare as bytes.
struct RasterCommand {
    float clip[4] = {};
    std::uint64_t texture = 0;
    std::uint32_t vertex_offset = 0, index_offset = 0, index_count = 0, unused = 0;
};

// A frame's draw list as the canvas recorded it: commands whose triangles index the vertices
// from the command's vertex offset on.
struct DrawListView {
    std::span<const RasterCommand> commands;
    std::span<const std::uint16_t> indices;
    std::span<const RasterVertex> vertices;
};

struct ListChange {
    bool any = false;               // false: the frame comes out as the last one
    std::vector<RasterArea> areas;  // where it changed, when only there; empty for the whole frame
    // Leading commands drawn exactly as the last frame's, from the same clear colour and pictures:
    // the frame as it stands after them is the last one's at that point.
    std::size_t same_commands = 0;
};

class RasterizedList {
public:
    // Areas past this count are drawn as the one area around them all. Each area walks the whole
    // list again: in a busy arena three areas took twice a whole frame's time, two did not.
    static constexpr std::size_t MAX_AREAS = 2;
    // Changes closer than this (pixels) share an area, which saves walking the list again.
    static constexpr int MERGE_GAP = 24;

    RasterizedList(int frame_width, int frame_height) : width(frame_width), height(frame_height) {}

    // What `list` changes from the last frame's; the list is kept either way. The vertices are
    // the rasterizer's own copy of them.
    ListChange changes(const DrawListView& list, std::uint32_t clear_color, bool pictures_changed);
    std::span<const RasterVertex> vertices() const { return kept_vertices; }

private:
    template <class T>
    static bool same(const std::vector<T>& kept, std::span<const T> data);
    template <class T>
    static void keep(std::vector<T>& kept, std::span<const T> data);
    // The kept list against the new vertices of a list alike in everything else.
    std::vector<RasterArea> changed_areas(std::span<const RasterVertex> vertices);
    std::size_t same_leading_commands(const DrawListView& list) const;
    bool same_command(const DrawListView& list, std::size_t number) const;

    int width, height;
    std::vector<RasterVertex> kept_vertices;
    std::vector<std::uint16_t> kept_indices;
    std::vector<RasterCommand> kept_commands;
    std::vector<std::uint8_t> moved;          // per vertex, whether it differs from the kept one
    std::optional<std::uint32_t> kept_clear;  // none before the first frame
};
