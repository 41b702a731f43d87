#pragma once
// What the shop and inventory screen remembers while the program runs: the page, the sheet
// of six cards shown, the selected card and the three filters. Nothing of it is saved; the
// filters keep their value across pages and visits, and only their own setters change them.

#include <string>

struct ShopState {
    std::string shop_page = "style";
    int shop_sheet = 0;
    int shop_index = 0;  // the selected card of the sheet, 0..5
    std::string shop_style_filter = "all";
    std::string shop_gear_filter = "all";
    std::string inventory_filter = "all";
};
