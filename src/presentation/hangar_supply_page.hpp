#pragma once
// The hangar's supplies and pets pages: the supply filters (supplies only) or the pets'
// heading, and one card per entry of the sheet with its icon, effect, stock or state, price
// and buttons. The rectangles are the hangar screen's, which also hit-tests them.

#include <cstdint>
#include <span>
#include <string>

#include "platform/canvas.hpp"

class DrawKit;
class Supplies;
struct SupplyEntry;

class HangarSupplyPage {
public:
    static constexpr double TEXT_WIDTH = 248;
    static constexpr double BESIDE_PACK_WIDTH = 140;  // the status lines beside a BUY PACK button
    static constexpr double NAME_WIDTH = 205;
    static constexpr double ICON_SCALE = 0.6;
    static constexpr std::string_view PETS_HEADING = "SUPPORT PETS / Choose one companion for your next run";

    // The hangar page `page` (supplies or pets) with the entries of its sheet, entry i on card
    // i (null: an empty card); `highest_level` is the player's equipment unlock level.
    static void draw(Canvas& canvas, const DrawKit& kit, const Supplies& supplies, std::int64_t highest_level,
                     int page, std::span<const SupplyEntry* const> sheet);

    // "STOCK %d", "OWNED", "UNLOCK LV %d", or a booster's time.
    static std::string information(const Supplies& supplies, const SupplyEntry& entry);
    static std::string price(const Supplies& supplies, const SupplyEntry& entry);
    static std::string action_label(const Supplies& supplies, std::int64_t highest_level,
                                    const SupplyEntry& entry);

private:
    static void filters(Canvas& canvas, const DrawKit& kit, const Supplies& supplies);
    static void supply_card(Canvas& canvas, const DrawKit& kit, const Supplies& supplies,
                            std::int64_t highest_level, int page, int index, const SupplyEntry& entry);
};
