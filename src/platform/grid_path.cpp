/*
 * Searches the grid with A*. find() records for each reached cell its step count and the slot it
 * was reached from, and takes cells from a queue by lowest estimated total. Once the goal is taken
 * out, walk_back() follows those slots to the start and reverses the list.
 */
#include "platform/grid_path.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <queue>
#include <tuple>
#include <utility>

namespace {
constexpr std::array<GridPath::Cell, 4> STEPS = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr int NONE = -1;

int manhattan(GridPath::Cell a, GridPath::Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Ordered by estimated total, then by the order cells were opened.
struct Open {
    int total = 0;
    long order = 0;
    int slot = 0;
    // std::greater uses this to make the priority queue yield the smallest entry first.
    bool operator>(const Open& other) const {
        return std::tie(total, order) > std::tie(other.total, other.order);
    }
};
}  // namespace

GridPath::GridPath(int columns_, int rows_, std::vector<bool> solid_)
    : columns(columns_), rows(rows_), solid(std::move(solid_)) {
    // Missing flags count as open cells, surplus ones are dropped, and a negative dimension gives
    // an empty grid.
    solid.resize(static_cast<std::size_t>(std::max(0, columns)) * std::max(0, rows), false);
}

bool GridPath::inside(Cell cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < columns && cell.y < rows;
}

// The bounds test must come first, because slot() is only valid for cells inside.
bool GridPath::open(Cell cell) const { return inside(cell) && !solid[slot(cell)]; }

std::size_t GridPath::slot(Cell cell) const {
    return static_cast<std::size_t>(cell.y) * columns + static_cast<std::size_t>(cell.x);
}

std::vector<GridPath::Cell> GridPath::find(Cell start, Cell goal) const {
    if (!open(start) || !open(goal)) return {};
    std::vector<int> cost(solid.size(), NONE);
    // The start keeps NONE here, which is what ends walk_back().
    std::vector<int> came_from(solid.size(), NONE);
    std::priority_queue<Open, std::vector<Open>, std::greater<>> frontier;
    long opened = 0;
    cost[slot(start)] = 0;
    frontier.push({manhattan(start, goal), opened++, static_cast<int>(slot(start))});
    while (!frontier.empty()) {
        const Open current = frontier.top();
        frontier.pop();
        const Cell here{current.slot % columns, current.slot / columns};
        // Final when taken out, not when first opened: the estimate never exceeds the real
        // distance, so no cheaper route remains.
        if (here == goal) return walk_back(came_from, goal);
        // A cell reopened with a shorter cost leaves its older entry behind; skip that one.
        if (current.total != cost[current.slot] + manhattan(here, goal)) continue;
        for (const Cell step : STEPS) {
            const Cell next{here.x + step.x, here.y + step.y};
            if (!open(next)) continue;
            const int next_cost = cost[current.slot] + 1;
            const std::size_t next_slot = slot(next);
            // An equal cost keeps the earlier predecessor, which keeps ties stable.
            if (cost[next_slot] != NONE && cost[next_slot] <= next_cost) continue;
            cost[next_slot] = next_cost;
            came_from[next_slot] = current.slot;
            frontier.push({next_cost + manhattan(next, goal), opened++, static_cast<int>(next_slot)});
        }
    }
    return {};
}

std::vector<GridPath::Cell> GridPath::walk_back(const std::vector<int>& came_from, Cell goal) const {
    std::vector<Cell> path;
    for (int at = static_cast<int>(slot(goal)); at != NONE; at = came_from[at])
        path.push_back({at % columns, at / columns});
    std::reverse(path.begin(), path.end());
    return path;
}
