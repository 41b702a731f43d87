/*
 * Keeps the layouts as a compile-time table that the name, tactic and walls calls read through
 * layout_for, so the three always agree for one map index.
 */
#pragma once
// The six fixed cover layouts of the ordinary sectors, chosen by map index modulo 6, so a
// sector's cover is the same on every visit and in every run.

#include <array>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

class SectorLayouts {
public:
    struct Layout {
        std::string_view name;
        std::string_view tactic;
        // Rectangles as x, y, width, height; the array size holds each layout to four.
        std::array<Rect2, 4> walls;
    };
    // The order is part of the rule: map 8 takes 8 % 6 = 2, Staggered Crossfire, so reordering
    // entries changes the cover of existing sectors.
    static constexpr std::array<Layout, 6> LAYOUTS = {{
        {"Flank Islands",
         "Hold the islands, sweep the middle",
         {{{280, 230, 120, 60}, {280, 470, 120, 60}, {880, 230, 120, 60}, {880, 470, 120, 60}}}},
        {"Split Lanes",
         "Pick a lane and push through",
         {{{260, 215, 220, 30}, {800, 215, 220, 30}, {260, 515, 220, 30}, {800, 515, 220, 30}}}},
        {"Staggered Crossfire",
         "Weave between pillars to dodge",
         {{{300, 220, 60, 110}, {420, 430, 60, 110}, {800, 220, 60, 110}, {920, 430, 60, 110}}}},
        {"Perimeter Cover",
         "Fight open, retreat to corners",
         {{{180, 220, 140, 40}, {180, 500, 140, 40}, {960, 220, 140, 40}, {960, 500, 140, 40}}}},
        {"Offset Bastions",
         "Peek around the bastions",
         {{{320, 240, 100, 90}, {400, 440, 100, 90}, {860, 250, 100, 90}, {800, 440, 100, 90}}}},
        {"Broken Arc",
         "Slip through gaps in the arc",
         {{{560, 215, 160, 30}, {820, 250, 40, 80}, {820, 430, 40, 80}, {560, 515, 160, 30}}}},
    }};

    static const Layout& layout_for(int map);
    // Hands out a copy, so a caller may shift its walls without touching the table.
    static std::vector<Rect2> walls_for(int map);
    static std::string_view name_for(int map) { return layout_for(map).name; }
    static std::string_view tactic_for(int map) { return layout_for(map).tactic; }
};
