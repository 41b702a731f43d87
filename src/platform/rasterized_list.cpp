#include "platform/rasterized_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {
bool overlap_within(const RasterArea& a, const RasterArea& b, int gap) {
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap &&
           b.top < a.bottom + gap;
}

RasterArea joined(const RasterArea& a, const RasterArea& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool holds(const RasterArea& outer, const RasterArea& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

long long area_of(const RasterArea& a) {
    return static_cast<long long>(a.right - a.left) * (a.bottom - a.top);
}

// Areas that grow as changes come in; an area that grows into another takes it in.
class ChangedAreas {
public:
    ChangedAreas(int width, int height, int gap) : width(width), height(height), gap(gap) {}

    // The pixels a triangle can cover: those whose centres lie within its corners' box, with a
    // pixel to spare each way for the rounding to subpixels. A triangle the rasterizer drops
    // (a corner no number or too far out) covers none.
    void add_triangle(const RasterVertex* const (&corners)[3]) {
        float left = corners[0]->x, right = left, top = corners[0]->y, bottom = top;
        for (const RasterVertex* corner : corners) {
            if (!(std::abs(corner->x) <= SoftwareRasterizer::MAX_COORDINATE &&
                  std::abs(corner->y) <= SoftwareRasterizer::MAX_COORDINATE))
                return;
            left = std::min(left, corner->x), right = std::max(right, corner->x);
            top = std::min(top, corner->y), bottom = std::max(bottom, corner->y);
        }
        const RasterArea box{std::clamp(static_cast<int>(std::floor(left)) - 1, 0, width),
                             std::clamp(static_cast<int>(std::floor(top)) - 1, 0, height),
                             std::clamp(static_cast<int>(std::ceil(right)) + 1, 0, width),
                             std::clamp(static_cast<int>(std::ceil(bottom)) + 1, 0, height)};
        if (box.left < box.right && box.top < box.bottom) add(box);
    }

    // A few areas, or none when one around them all is as good as the whole frame.
    std::vector<RasterArea> result() const {
        if (areas.size() <= RasterizedList::MAX_AREAS) return areas;
        RasterArea all = areas.front();
        for (const RasterArea& area : areas) all = joined(all, area);
        return {all};
    }

private:
    // The areas never come within the gap of each other, so a box inside one of them reaches no
    // other: taking it in only moves that area to the end. A moved shape's triangles come one
    // after another, each where it was and where it is, so most boxes lie in one of the last
    // areas, looked for first.
    void add(RasterArea box) {
        const auto holder = std::find_if(areas.rbegin(), areas.rend(),
                                         [&](const RasterArea& area) { return holds(area, box); });
        if (holder != areas.rend()) {
            std::rotate(holder.base() - 1, holder.base(), areas.end());
            return;
        }
        for (std::size_t i = 0; i < areas.size();) {
            if (overlap_within(areas[i], box, gap)) {
                box = joined(box, areas[i]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;  // the grown box may now reach one passed already
            } else {
                ++i;
            }
        }
        areas.push_back(box);
    }

    int width, height, gap;
    std::vector<RasterArea> areas;
};
}  // namespace

template <class T>
bool RasterizedList::same(const std::vector<T>& kept, std::span<const T> data) {
    return kept.size() == data.size() &&
           (data.empty() || std::memcmp(kept.data(), data.data(), data.size() * sizeof(T)) == 0);
}

template <class T>
void RasterizedList::keep(std::vector<T>& kept, std::span<const T> data) {
    kept.resize(data.size());
    // A frame that drew nothing has no buffer at all, and memcpy takes no null pointer.
    if (!data.empty()) std::memcpy(static_cast<void*>(kept.data()), data.data(), data.size() * sizeof(T));
}

ListChange RasterizedList::changes(const DrawListView& list, std::uint32_t clear_color,
                                   bool pictures_changed) {
    static_assert(std::is_trivially_copyable_v<RasterVertex> && std::is_trivially_copyable_v<RasterCommand>);
    static_assert(sizeof(RasterCommand) == 4 * sizeof(float) + 8 + 4 * 4);
    const bool same_shapes = !pictures_changed && kept_clear == clear_color &&
                             same(kept_commands, list.commands) && same(kept_indices, list.indices) &&
                             kept_vertices.size() == list.vertices.size();
    if (same_shapes && same(kept_vertices, list.vertices)) return {};
    ListChange change{true, {}};
    if (same_shapes) change.areas = changed_areas(list.vertices);
    if (!pictures_changed && kept_clear == clear_color) change.same_commands = same_leading_commands(list);
    kept_clear = clear_color;
    keep(kept_commands, list.commands);
    keep(kept_indices, list.indices);
    keep(kept_vertices, list.vertices);
    return change;
}

std::size_t RasterizedList::same_leading_commands(const DrawListView& list) const {
    std::size_t count = 0;
    while (count < std::min(kept_commands.size(), list.commands.size()) && same_command(list, count)) ++count;
    return count;
}

// The same fields, the same indices and the same vertices those reach, all of them there.
bool RasterizedList::same_command(const DrawListView& list, std::size_t number) const {
    const RasterCommand& command = list.commands[number];
    if (std::memcmp(&command, &kept_commands[number], sizeof command) != 0) return false;
    const std::size_t first = command.index_offset, end = first + command.index_count;
    if (end > list.indices.size() || end > kept_indices.size()) return false;
    if (command.index_count == 0) return true;
    if (std::memcmp(&list.indices[first], &kept_indices[first],
                    command.index_count * sizeof(std::uint16_t)) != 0)
        return false;
    const auto [lowest, highest] =
        std::minmax_element(list.indices.begin() + static_cast<std::ptrdiff_t>(first),
                            list.indices.begin() + static_cast<std::ptrdiff_t>(end));
    const std::size_t from = command.vertex_offset + *lowest,
                      to = command.vertex_offset + *highest + std::size_t{1};
    if (to > list.vertices.size() || to > kept_vertices.size()) return false;
    return std::memcmp(&list.vertices[from], &kept_vertices[from], (to - from) * sizeof(RasterVertex)) == 0;
}

// A pixel is covered by the same triangles in the same order in both lists unless one of them
// has a corner that moved or changed colour, so every other pixel keeps what it holds.
std::vector<RasterArea> RasterizedList::changed_areas(std::span<const RasterVertex> vertices) {
    const std::size_t count = kept_vertices.size();
    // Most vertices stay as they were: runs of them are compared at once, and only a run that
    // differs vertex by vertex.
    constexpr std::size_t RUN = 64;
    moved.assign(count, 0);
    for (std::size_t first = 0; first < count; first += RUN) {
        const std::size_t run = std::min(RUN, count - first);
        if (std::memcmp(&kept_vertices[first], &vertices[first], run * sizeof(RasterVertex)) == 0) continue;
        for (std::size_t i = first; i < first + run; ++i)
            moved[i] = std::memcmp(&kept_vertices[i], &vertices[i], sizeof(RasterVertex)) != 0;
    }
    ChangedAreas areas(width, height, MERGE_GAP);
    for (const RasterCommand& command : kept_commands) {
        const std::size_t end =
            std::min<std::size_t>(kept_indices.size(), command.index_offset + command.index_count);
        for (std::size_t i = command.index_offset; i + 3 <= end; i += 3) {
            std::size_t at[3];
            bool any_moved = false, inside = true;
            for (int corner = 0; corner < 3; ++corner) {
                at[corner] = command.vertex_offset + kept_indices[i + corner];
                inside = inside && at[corner] < count;
                any_moved = any_moved || (inside && moved[at[corner]]);
            }
            if (!inside || !any_moved) continue;  // the rasterizer drops a triangle past the vertices
            areas.add_triangle({&kept_vertices[at[0]], &kept_vertices[at[1]], &kept_vertices[at[2]]});
            areas.add_triangle({&vertices[at[0]], &vertices[at[1]], &vertices[at[2]]});
        }
    }
    std::vector<RasterArea> found = areas.result();
    long long covered = 0;
    for (const RasterArea& area : found) covered += area_of(area);
    // Walking the list once per area costs more than it saves when the areas cover most of it.
    if (2 * covered > static_cast<long long>(width) * height) return {};
    return found;
}
