#pragma once
// The catalogue scenarios: the six later weapons and abilities ("--new-gear-test"); bullet
// styles, the Bloodrunner, and the Bullets tab with the inventory ("--bullet-class-test");
// the profile's part of the shop scenario (`shop_purchases`, for "--bank-shop-test").

#include <cstdint>

#include "platform/value.hpp"

class Checklist;
class Main;

class GearChecks {
public:
    static Value new_gear(Main& g);
    static Value bullet_class(Main& g);
    static void shop_purchases(Main& g, Checklist& list);
    // The distinct ids of the four item tables.
    static std::int64_t distinct_item_ids();
};
