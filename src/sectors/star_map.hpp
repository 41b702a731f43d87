#pragma once
// The world graph: 32 maps in two layers joined by 45 numbered links, the map where new runs
// start (`selected`, "1-1" at every launch) and the rule that puts a saved run on its map.
// Nothing of the star map is saved.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "world/run.hpp"

class Canvas;
class RunSave;

class StarMap {
public:
    // Card order of the two layers on the chart.
    static constexpr std::array<int, 15> LOWER = {0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26};
    static constexpr std::array<int, 17> UPPERS = {4,  5,  6,  7,  12, 13, 14, 15, 20,
                                                   21, 22, 23, 27, 28, 29, 30, 31};
    static constexpr Rect2 CHART{60, 135, 855, 462};
    // Normalised chart position of each map (y grows downward).
    static constexpr std::array<Vec2, 32> POINTS = {{
        {0.04, 0.5},  {0.21, 0.5},  {0.38, 0.3},  {0.38, 0.72}, {0.27, 0.42}, {0.12, 0.23}, {0.12, 0.66},
        {0.01, 0.44}, {0.88, 0.03}, {0.73, 0.18}, {0.56, 0.29}, {0.88, 0.36}, {0.76, 0.3},  {0.76, 0.04},
        {0.94, 0.2},  {0.94, 0.01}, {0.88, 0.97}, {0.73, 0.82}, {0.88, 0.64}, {0.56, 0.73}, {0.71, 0.58},
        {0.71, 0.82}, {0.93, 0.58}, {0.93, 0.82}, {0.54, 0.5},  {0.7, 0.41},  {0.7, 0.62},  {0.49, 0.32},
        {0.45, 0.69}, {0.32, 0.97}, {0.52, 0.97}, {0.73, 0.97},
    }};
    // Link i is the portal "J" + (i + 1): J1-J17 lower layer, J18-J23 across, J24-J45 upper.
    static constexpr std::array<std::array<int, 2>, 45> LINKS = {{
        {0, 1},   {1, 2},   {1, 3},   {2, 10},  {2, 25},  {3, 19},  {3, 26},  {24, 25}, {24, 26},
        {25, 11}, {26, 18}, {10, 9},  {9, 8},   {9, 11},  {19, 17}, {17, 16}, {17, 18}, {3, 4},
        {11, 12}, {19, 20}, {24, 27}, {25, 27}, {26, 28}, {4, 5},   {4, 6},   {5, 7},   {6, 7},
        {12, 13}, {12, 14}, {13, 15}, {14, 15}, {20, 21}, {20, 22}, {21, 23}, {22, 23}, {27, 4},
        {27, 12}, {27, 20}, {27, 28}, {28, 6},  {28, 21}, {28, 29}, {29, 30}, {30, 31}, {31, 27},
    }};
    // Runs saved before runs carried map keys walk this route by room.
    static constexpr std::array<std::string_view, 11> LEGACY_ROUTE = {
        "3-3", "3-1", "1-7", "1-8", "3-7", "3-6", "1-6", "2-5", "1-1", "4-4", "4-1"};

    // Map cards on the chart; the hub "4-4" and "4-5" get the large card.
    static constexpr Vec2 CARD_SIZE{86, 48};
    static constexpr Vec2 LARGE_CARD_SIZE{140, 82};
    // Where a card's centre may sit inside an area: the area less this margin on each side.
    static constexpr Vec2 POINT_MARGIN{54, 35};
    static constexpr double ANCHOR_INSET = 6;  // anchors keep off a card's corners
    static constexpr double ROUTE_LEAD = 8;    // a route leaves its card straight for this far
    // The route search grid: cells of 6 units over the chart, from its top-left corner.
    static constexpr int GRID_COLUMNS = 143;
    static constexpr int GRID_ROWS = 78;
    static constexpr double GRID_CELL = 6;
    static constexpr double CARD_CLEARANCE = 2;  // routes keep this far off every card

    // Where a link leaves a card: the point on its edge and the unit vector out of the card.
    struct PortalAnchor {
        Vec2 pos;
        Vec2 normal;
    };
    // The line drawn for one link of the shown layer, from a's card to b's card.
    struct ChartRoute {
        int a = 0;
        int b = 0;
        std::vector<Vec2> path;
    };

    int selected = 0;  // where new runs start
    int layer = 0;     // the layer shown on the chart
    int sheet = 0;     // page of the saved-run list
    // Routes by layer, made on first use; cards never move, so they are never remade.
    std::map<int, std::vector<ChartRoute>> route_cache;

    // The saved runs the chart lists, read afresh at each use: the run store in use (null
    // while there is none) and the unfinished run's record.
    void setup(std::function<const RunSave*()> store_in_use, const Value& active_run);

    // The cards of the shown layer, in card order.
    std::span<const int> maps() const;
    static std::span<const int> maps_of(int layer);
    static int layer_for(int index);
    static std::vector<int> neighbours(int index);
    // "J" and the link's number, or "" when the two maps are not linked.
    static std::string portal_id(int a, int b);

    // A map's centre in an area (the chart, or the home hub's minimap).
    static Vec2 point(int index, const Rect2& area);
    static Rect2 rect(int index);
    // Only for two maps of the same layer.
    static PortalAnchor portal_anchor(int index, int target);

    const std::vector<ChartRoute>& routes();
    // The search grid's solid cells for one layer's cards, row by row.
    static std::vector<bool> solid_cells(int layer);
    // The route of one link over a search grid; a dog-leg across the chart when no path joins
    // its ends.
    static ChartRoute route(int a, int b, const std::vector<bool>& solid);

    // The map a run stands on: from a saved run record (`run_mode`, `room`, `run_loadout`),
    // or from those three fields of a live run.
    static int map_for(const Value& run);
    static int map_for(RunMode run_mode, std::int64_t room, const Value& loadout);

    // Saved-run entries {key, map, run} on one map, or on all maps for -1.
    Value entries(int map = -1) const;

    // Shows the chosen map's layer from its first sheet; the index of the chosen map's card
    // among the shown cards, where the pad focus starts.
    int open();
    void set_layer(int shown);
    // The relay server never sets the star map up, yet its hidden home still draws: the chart
    // draws nothing until this is true.
    bool set_up() const { return active != nullptr; }

private:
    std::function<const RunSave*()> saves;
    const Value* active = nullptr;
};
