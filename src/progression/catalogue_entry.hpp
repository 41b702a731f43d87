#pragma once
// One entry of any item catalogue, as a card shows it: a profile item (style, bullet colour,
// weapon, ability, class), a hangar ship or piece of equipment, a supply or a wing pilot.
// It points into the constant tables and so stays valid for the whole program.

#include <string_view>
#include <variant>

#include "enemies/crew.hpp"
#include "progression/cosmetic_catalog.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

class CatalogueEntry {
public:
    // The inventory lists hangar and supply entries as copies of these kinds and colours.
    static constexpr std::string_view HANGAR_KIND = "hangar";
    static constexpr std::string_view SUPPLY_KIND = "supply";
    static constexpr std::string_view HANGAR_COLOR = "9bd2ff";
    static constexpr std::string_view SUPPLY_COLOR = "ffe58b";

    CatalogueEntry(const CatalogEntry& item) : row(&item) {}
    CatalogueEntry(const HangarEntry& item) : row(&item) {}
    CatalogueEntry(const SupplyEntry& item) : row(&item) {}
    CatalogueEntry(const Crew::Pilot& item) : row(&item) {}

    // "ship", "equipment", the supply category, "wing", else the profile item's kind.
    std::string_view type() const;
    std::string_view id() const;
    std::string_view name() const;
    // The profile item's kind; "hangar" or "supply" for the inventory's copies; "" for a pilot.
    std::string_view kind() const;
    int price() const;
    // Six hex digits or "": the item's own colour, or the one its inventory copy wears.
    std::string_view color() const;
    // The equipment unlock level needed; 0 when none.
    int unlock() const;
    // The entry's own detail field ("base text"); a pilot has none.
    std::string_view base_text() const;

    const CatalogEntry* profile_item() const { return get<CatalogEntry>(); }
    const HangarEntry* hangar_item() const { return get<HangarEntry>(); }
    const SupplyEntry* supply_item() const { return get<SupplyEntry>(); }
    const Crew::Pilot* wing_pilot() const { return get<Crew::Pilot>(); }

    bool operator==(const CatalogueEntry&) const = default;

private:
    template <class Row>
    const Row* get() const {
        const Row* const* found = std::get_if<const Row*>(&row);
        return found ? *found : nullptr;
    }

    std::variant<const CatalogEntry*, const HangarEntry*, const SupplyEntry*, const Crew::Pilot*> row;
};
