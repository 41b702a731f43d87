#pragma once
// Drawing shared by the console screens (hangar, shop, star map, gates, leaderboard, crew):
// fitted labels, titled bands and the menu backdrop. Each draws once on the given canvas
// and keeps nothing.

#include <string_view>

#include "platform/canvas.hpp"
#include "presentation/ui_theme.hpp"

class DrawKit;
class SpaceBackdrop;
class StarMap;

class CommandUi {
public:
    static constexpr Color EDGE = opaque_rgb(0x205566);  // console borders
    static constexpr Color BLUE = opaque_rgb(0x8bdfff);  // console text
    // Fitted text shrinks to its box but never below this size, so it stays readable even
    // when a long text overruns the box.
    static constexpr int SMALLEST_FIT = 9;

    // One line shrunk to `width`, drawn with the kit's `txt`. Pass format_numbers false for
    // what a player typed or chose (names, tags), so that its digits stay as written.
    static void fit(Canvas& canvas, const DrawKit& kit, std::string_view text, Vec2 p, double width,
                    int size = 14, Color color = BLUE, bool format_numbers = true);
    // The size `fit` draws a line at, given its width measured at the requested size.
    static int fit_size(double measured_width, int size, double width);
    // A titled section panel: the console metal with a header cap and the title.
    static void band(Canvas& canvas, const DrawKit& kit, const Rect2& rect, std::string_view title);
    // Behind every menu screen: the selected sector's space, a veil and one large arc.
    static void backdrop(Canvas& canvas, SpaceBackdrop& space, const StarMap& chart);
};
