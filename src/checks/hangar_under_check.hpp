#pragma once
// The hangar screen as the supplies and wing checks drive it: the game's screen opened, laid
// out and fired on the page and sheet the hangar holds.

#include <functional>
#include <vector>

#include "platform/geometry.hpp"

struct SupplyEntry;

struct HangarUnderCheck {
    std::function<void()> open;
    std::function<std::vector<Rect2>()> targets;  // in focus order
    std::function<void(int index)> activate;
    std::function<int()> page_count;
    std::function<int()> sheet_size;
    std::function<const SupplyEntry*(int index)> supply_on_card;
};
