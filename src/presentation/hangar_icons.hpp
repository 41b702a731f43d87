#pragma once
// The hangar's item icons: a ship as its hull outline facing up, a piece of equipment as a
// faint disc with the glyph of its slot, and a supply as its category's mark. The hangar's
// cards, the shop and the inventory draw them.

#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

struct HangarEntry;
struct SupplyEntry;

class HangarIcons {
public:
    static constexpr std::string_view HANGAR_BLUE = "9bd2ff";
    static constexpr std::string_view BOOSTER_COLOR = "ffe58b";
    static constexpr std::string_view PET_COLOR = "8cffa9";
    static constexpr std::string_view FIN_COLOR = "ff9862";
    static constexpr double DISC_RADIUS = 20;  // at size 1

    // A ship or a piece of equipment at p.
    static void draw_icon(Canvas& canvas, Vec2 p, const HangarEntry& entry, double size = 1);
    // A supply at p; every length and width is scaled.
    static void draw_supply_icon(Canvas& canvas, Vec2 p, const SupplyEntry& entry, double scale = 1);
    // The colour of a supply's icon and card.
    static Color supply_color(const SupplyEntry& entry);

private:
    static void laser(Canvas& canvas, Vec2 p, double size, Color color);
    static void generator(Canvas& canvas, Vec2 p, double size, Color color);
    static void cpu(Canvas& canvas, Vec2 p, double size, Color color);
    static void launcher(Canvas& canvas, Vec2 p, double size, Color color, bool twin);
    static void drones(Canvas& canvas, Vec2 p, double size, Color color, int count);
};
