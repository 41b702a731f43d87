/*
 * Turns small text drawings into grids and checks the paths that find returns: their length, both
 * ends, single orthogonal steps and open cells. An empty path is the answer when the goal is
 * walled off or solid, or when either end lies outside the grid.
 */
#include "platform/grid_path.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A grid drawn as text: '#' solid, anything else open.
GridPath grid_of(const std::vector<std::string>& rows) {
    // Cells go in row by row, so every row must be as long as the first, and there must be at
    // least one.
    std::vector<bool> solid;
    for (const std::string& row : rows)
        for (char cell : row) solid.push_back(cell == '#');
    return GridPath(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), solid);
}

// A sum of 1 rules out a diagonal step (2) and a repeated cell (0); paths of one cell pass.
bool orthogonal_steps(const std::vector<GridPath::Cell>& path) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y) != 1) return false;
    return true;
}

TEST(GridPath, FindsAShortestOrthogonalPathAroundWalls) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
        GridPath::Cell start, goal;
        // Counts both ends, so it is one more than the steps: around the wall takes 2 down, 2
        // across and 2 up, hence 7.
        std::size_t cells;  // 0: no path
    };
    const Case cases[] = {
        {"open row", {"....."}, {0, 0}, {4, 0}, 5},
        {"start is the goal", {"..."}, {1, 0}, {1, 0}, 1},
        {"around a wall", {".#.", ".#.", "..."}, {0, 0}, {2, 0}, 7},
        {"diagonal neighbours take two steps", {"..", ".."}, {0, 0}, {1, 1}, 3},
        {"walled off", {".#.", ".#.", ".#."}, {0, 0}, {2, 2}, 0},
        {"solid goal", {"..#"}, {0, 0}, {2, 0}, 0},
        {"start outside the grid", {"..."}, {-1, 0}, {2, 0}, 0},
        {"goal outside the grid", {"..."}, {0, 0}, {3, 0}, 0},
    };
    for (const Case& c : cases) {
        const GridPath grid = grid_of(c.rows);
        const std::vector<GridPath::Cell> path = grid.find(c.start, c.goal);
        ASSERT_EQ(path.size(), c.cells) << c.label;
        if (path.empty()) continue;
        EXPECT_EQ(path.front(), c.start) << c.label;
        EXPECT_EQ(path.back(), c.goal) << c.label;
        EXPECT_TRUE(orthogonal_steps(path)) << c.label;
        for (const GridPath::Cell cell : path) EXPECT_TRUE(grid.open(cell)) << c.label;
    }
}

TEST(GridPath, TheSameGridGivesTheSamePath) {
    const GridPath grid = grid_of({"......", ".##...", "....#.", "......"});
    // Several paths of 9 cells are equally short here, so ties must be broken the same way each
    // time.
    EXPECT_EQ(grid.find({0, 0}, {5, 3}), grid.find({0, 0}, {5, 3}));
}

}  // namespace
