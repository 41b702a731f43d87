/*
 * Sizes columns and rows from the children's minimum sizes and places the children in them.
 * `content_minimum_size` and `layout` both start from `measure_tracks`, so the size asked for and
 * the size laid out agree. Only `layout` then hands out spare space, before it places anything.
 */
#include "platform/ui/grid_container.hpp"

#include <algorithm>
#include <numeric>

#include "platform/ui/container_layout.hpp"

namespace {
// Gaps lie only between tracks: three of 10 with a gap of 4 make 38. The empty case needs its own
// answer because `size() - 1` would wrap around.
double total(const std::vector<double>& lengths, double gap) {
    const double sum = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    return lengths.empty() ? 0.0 : sum + gap * static_cast<double>(lengths.size() - 1);
}

// Takers get equal shares whatever their own length: 30 spare between two adds 15 to each. With no
// spare the lengths stay at their minimum, even if the tracks then overrun the container.
void share_spare(std::vector<double>& lengths, const std::vector<bool>& takes, double spare) {
    const auto takers = std::count(takes.begin(), takes.end(), true);
    if (takers == 0 || spare <= 0) return;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (takes[i]) lengths[i] += spare / static_cast<double>(takers);
}
}  // namespace

GridContainer::GridContainer(int columns, std::string name) : Control(ControlKind::Plain, std::move(name)) {
    // Gives `column_count` its first value and raises anything below 1 to 1, which the divisions
    // by it rely on.
    set_columns(columns);
    set_mouse_filter(MouseFilter::Pass);
}

GridContainer::Tracks GridContainer::measure_tracks(const std::vector<Control*>& children,
                                                    const TextMetrics& metrics) const {
    const std::size_t columns = static_cast<std::size_t>(column_count);
    // Rounds up, so 7 children in 3 columns take (7 + 2) / 3 = 3 rows. Columns are capped at the
    // child count below, so two children in a grid of five pay for one gap, not four.
    const std::size_t rows = (children.size() + columns - 1) / columns;
    Tracks tracks{
        std::vector<double>(std::min(columns, children.size()), 0.0), std::vector<double>(rows, 0.0),
        std::vector<bool>(std::min(columns, children.size()), false), std::vector<bool>(rows, false)};
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vec2 least = children[i]->minimum_size(metrics);
        const std::size_t column = i % columns, row = i / columns;
        tracks.widths[column] = std::max(tracks.widths[column], least.x);
        tracks.heights[row] = std::max(tracks.heights[row], least.y);
        // One expanding child is enough to make its whole column or row take spare space.
        if (has_flag(children[i]->h_size_flags(), SizeFlags::Expand)) tracks.wide[column] = true;
        if (has_flag(children[i]->v_size_flags(), SizeFlags::Expand)) tracks.tall[row] = true;
    }
    return tracks;
}

Vec2 GridContainer::content_minimum_size(const TextMetrics& metrics) const {
    const Tracks tracks = measure_tracks(arranged_children(), metrics);
    return {total(tracks.widths, h_gap), total(tracks.heights, v_gap)};
}

void GridContainer::layout(const TextMetrics& metrics) {
    const auto children = arranged_children();
    Tracks tracks = measure_tracks(children, metrics);
    share_spare(tracks.widths, tracks.wide, size().x - total(tracks.widths, h_gap));
    share_spare(tracks.heights, tracks.tall, size().y - total(tracks.heights, v_gap));
    const std::size_t columns = static_cast<std::size_t>(column_count);
    double y = 0;
    for (std::size_t row = 0; row < tracks.heights.size(); ++row) {
        double x = 0;
        for (std::size_t column = 0; column < tracks.widths.size(); ++column) {
            const std::size_t index = row * columns + column;
            // The last row may be short.
            if (index >= children.size()) break;
            // The child gets its rectangle before its own layout runs, since a nested container
            // such as this one divides up its `size()` there.
            fit_child_in(*children[index], {x, y, tracks.widths[column], tracks.heights[row]}, metrics);
            children[index]->layout(metrics);
            x += tracks.widths[column] + h_gap;
        }
        y += tracks.heights[row] + v_gap;
    }
}
