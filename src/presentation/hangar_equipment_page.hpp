#pragma once
// The hangar's equipment page: on the left the configuration panel (the previewed ship, the
// inspected card's details, the ship line and the five loadout rows), on the right up to eight
// equipment cards of the current sheet, each with its action button. The hangar draws the
// frame around the page and owns buying and equipping; this draws the page's content from the
// hangar's state on every frame and keeps nothing.

#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "progression/catalogue_details.hpp"

class Cosmetics;
class DrawKit;
class Hangar;
class ShipDrawing;
struct HangarEntry;

class HangarEquipmentPage {
public:
    static constexpr int PAGE = 1;  // the hangar page it draws
    static constexpr int CARDS_PER_SHEET = 8;
    static constexpr int DETAIL_LINES = 4;
    static constexpr int DETAIL_SIZE = 14;
    static constexpr int CARD_TEXT_SIZE = 12;
    static constexpr double CARD_TEXT_WIDTH = 274;
    static constexpr double ICON_SIZE = 0.8;   // of the hangar's icons, on a card
    static constexpr double TEXT_WIDTH = 356;  // the configuration panel's text column

    // What the page draws from: the player's holdings and the ship figure of the preview.
    struct Pieces {
        const DrawKit& kit;
        CatalogueDetails::Choices held;
        const ShipDrawing& figures;
    };

    // Card i of a sheet: two columns of up to four rows.
    static Rect2 card(int index);
    // The card's buy or equip button.
    static Rect2 action_rect(int index);
    // The 20 pieces in table order, eight to a sheet.
    static std::vector<const HangarEntry*> catalog(int sheet);
    static int sheet_count();

    // The page for the hangar's current sheet; `inspected` is the card whose details show
    // (-1: none).
    static void draw(const Pieces& pieces, Canvas& canvas, int inspected);

    // "EQUIPPED", "EQUIP / OWNED", "LOCKED / LV %d" or "BUY / %d".
    static std::string action_label(const Hangar& hangar, const Cosmetics& profile, const HangarEntry& entry);

private:
    static void configuration(const Pieces& pieces, Canvas& canvas, int inspected,
                              const std::vector<const HangarEntry*>& entries);
    static void preview(const Pieces& pieces, Canvas& canvas);
    static void inspection(const Pieces& pieces, Canvas& canvas, const HangarEntry& entry);
    static void loadout_rows(const Pieces& pieces, Canvas& canvas);
    static void equipment_card(const Pieces& pieces, Canvas& canvas, int index, const HangarEntry& entry);
};
