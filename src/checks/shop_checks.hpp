#pragma once
// The shop and inventory scenarios: the gear filters ("--gear-filter-test"), the style filters
// and the shop's clarity (stand-alone checks), the twenty newest cosmetics and the item texts
// of every catalogue ("--shop-expansion-test"), the shop's part of "--bank-shop-test", and the
// inventory capture's staging.

#include "platform/value.hpp"

class Checklist;
class Main;

class ShopChecks {
public:
    static constexpr int NEW_ITEMS = 20;
    static constexpr int CATALOGUE_ENTRIES = 119;

    static Value gear_filter(Main& g);
    static Value shop_expansion(Main& g);
    // The style filters, their paging and focus, and that browsing changes no saved progress.
    static Value style_filters(Main& g);
    // The inventory's booster card, the equipment-level lock of gear, the focus and the
    // selected card kept together, and the hangar's equipment inspection.
    static Value shop_clarity(Main& g);
    // Six-card pages, paging by the pad's targets, the inventory pages and the second gear page.
    static void bank_shop_pages(Main& g, Checklist& list);
    // "--capture-inventory": the inventory page.
    static void inventory(Main& g);
};
