#pragma once
// Draws the shop and inventory screen from the shop screen's state every frame and keeps
// nothing: the header, tabs and pager, the page's filter row, six cards and the footer.

#include "platform/canvas.hpp"

class DrawKit;
class ShopScreen;

class ShopView {
public:
    static constexpr double TEXT_WIDTH = 314;  // a card's detail column
    static constexpr double FOOTER_WIDTH = 1100;

    static void draw_shop(const ShopScreen& shop, const DrawKit& kit, Canvas& canvas);
};
