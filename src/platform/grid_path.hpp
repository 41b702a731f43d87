#pragma once
// Shortest paths over a grid of cells, some of them solid: A* with orthogonal steps of equal
// cost and the Manhattan distance as its estimate. Among several shortest paths the one found
// is fixed by the grid alone (ties go to the cell opened first), so a route never flickers.

#include <cstddef>
#include <vector>

class GridPath {
public:
    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell&) const = default;
    };

    // `solid` holds columns × rows flags, row by row.
    GridPath(int columns, int rows, std::vector<bool> solid);

    bool inside(Cell cell) const;
    bool open(Cell cell) const;  // inside and not solid

    // The cells from start to goal, both included; empty when either end is not open or no
    // path joins them.
    std::vector<Cell> find(Cell start, Cell goal) const;

private:
    std::size_t slot(Cell cell) const;
    std::vector<Cell> walk_back(const std::vector<int>& came_from, Cell goal) const;

    int columns;
    int rows;
    std::vector<bool> solid;
};
