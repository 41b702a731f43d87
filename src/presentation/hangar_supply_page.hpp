#pragma once
// The hangar's supplies and pets pages: the supply filters (supplies only) or the pets'
// heading, and one card per entry of the sheet with its icon, effect, stock or state, price
// and buttons. The rectangles are the hangar screen's, which also hit-tests them.

#include <string>

#include "platform/canvas.hpp"

class Main;
struct SupplyEntry;

class HangarSupplyPage {
public:
    static constexpr double TEXT_WIDTH = 248;
    static constexpr double BESIDE_PACK_WIDTH = 140;  // the status lines beside a BUY PACK button
    static constexpr double NAME_WIDTH = 205;
    static constexpr double ICON_SCALE = 0.6;
    static constexpr std::string_view PETS_HEADING = "SUPPORT PETS / Choose one companion for your next run";

    static void draw(Main& g, Canvas& canvas);

    // "STOCK %d", "OWNED", "UNLOCK LV %d", or a booster's time.
    static std::string information(const Main& g, const SupplyEntry& entry);
    static std::string price(const Main& g, const SupplyEntry& entry);
    static std::string action_label(const Main& g, const SupplyEntry& entry);

private:
    static void filters(Main& g, Canvas& canvas);
    static void supply_card(Main& g, Canvas& canvas, int index, const SupplyEntry& entry);
};
