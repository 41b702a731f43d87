/*
 * Answers a card's questions about an entry by visiting the one row pointer it holds. Fields that
 * all four row types share go through a generic lambda; the rest name a handler per row type,
 * because a table may lack the field or call it something else, as `level` does for the unlock.
 * Nothing is copied or changed, so the calls can come in any order.
 */
#include "progression/catalogue_entry.hpp"

namespace {
// Merges the lambdas into one object whose call operator is overloaded by row type, so
// `std::visit` picks the handler at compile time. A row type added to the variant without a
// handler fails to build.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;
}  // namespace

std::string_view CatalogueEntry::type() const {
    return std::visit(Overloaded{[](const CatalogEntry* item) { return item->kind; },
                                 [](const HangarEntry* item) {
                                     // Ships are the hangar rows without a slot. Both words are
                                     // wrapped in `std::string_view` because `std::visit` needs
                                     // the same return type from every handler.
                                     return item->slot.empty() ? std::string_view("ship")
                                                               : std::string_view("equipment");
                                 },
                                 [](const SupplyEntry* item) { return item->category; },
                                 [](const Crew::Pilot*) { return std::string_view("wing"); }},
                      row);
}

std::string_view CatalogueEntry::id() const {
    return std::visit([](const auto* item) { return item->id; }, row);
}

std::string_view CatalogueEntry::name() const {
    return std::visit([](const auto* item) { return item->name; }, row);
}

std::string_view CatalogueEntry::kind() const {
    return std::visit(Overloaded{[](const CatalogEntry* item) { return item->kind; },
                                 [](const HangarEntry*) { return HANGAR_KIND; },
                                 [](const SupplyEntry*) { return SUPPLY_KIND; },
                                 [](const Crew::Pilot*) { return std::string_view(); }},
                      row);
}

int CatalogueEntry::price() const {
    return std::visit([](const auto* item) { return item->price; }, row);
}

std::string_view CatalogueEntry::color() const {
    return std::visit(Overloaded{[](const CatalogEntry* item) { return item->color; },
                                 [](const HangarEntry*) { return HANGAR_COLOR; },
                                 [](const SupplyEntry*) { return SUPPLY_COLOR; },
                                 [](const Crew::Pilot*) { return std::string_view(); }},
                      row);
}

// Hangar and supply rows keep this number in `level`; a pilot has no such requirement here, hence
// 0.
int CatalogueEntry::unlock() const {
    return std::visit(
        Overloaded{[](const CatalogEntry* item) { return item->unlock; },
                   [](const HangarEntry* item) { return item->level; },
                   [](const SupplyEntry* item) { return item->level; }, [](const Crew::Pilot*) { return 0; }},
        row);
}

std::string_view CatalogueEntry::base_text() const {
    return std::visit(Overloaded{[](const CatalogEntry* item) { return item->detail; },
                                 [](const HangarEntry* item) { return item->detail; },
                                 [](const SupplyEntry* item) { return item->detail; },
                                 [](const Crew::Pilot*) { return std::string_view(); }},
                      row);
}
