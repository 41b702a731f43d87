/*
 * Scans the constant tables for an exact id and returns a pointer into them, which the caller must
 * not free.
 */
#include "progression/cosmetic_catalog.hpp"

#include <span>

namespace {
// Taking a span lets one scan serve four arrays whose lengths, and so types, differ.
const CatalogEntry* find_in(std::span<const CatalogEntry> table, std::string_view id) {
    for (const CatalogEntry& entry : table)
        if (entry.id == id) return &entry;
    return nullptr;
}
}  // namespace

const CatalogEntry* CosmeticCatalog::item(std::string_view id) {
    for (std::span<const CatalogEntry> table :
         {std::span<const CatalogEntry>(CATALOG), std::span<const CatalogEntry>(GEAR),
          std::span<const CatalogEntry>(SHOTS), std::span<const CatalogEntry>(CLASSES)})
        if (const CatalogEntry* entry = find_in(table, id)) return entry;
    return nullptr;
}

const ModelEntry* CosmeticCatalog::model(std::string_view id) {
    for (const ModelEntry& entry : MODELS)
        if (entry.id == id) return &entry;
    return nullptr;
}
