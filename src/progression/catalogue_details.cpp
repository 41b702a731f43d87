/*
 * Builds the short texts of a catalogue entry: what it does, its role, and how it compares with
 * the player's present choice. detail and comparison ask the entry in turn whether it is a hangar
 * item, a supply or a wing pilot and treat the rest as profile items, while role goes by the type
 * name. The helpers in the unnamed namespace then write the text for one type, mostly from the
 * game's own stats. A part that does not apply is passed as an empty string, which joined leaves
 * out.
 */
#include "progression/catalogue_details.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "enemies/crew.hpp"
#include "platform/text_case.hpp"
#include "progression/classes.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
// A factor that misses 1 only by floating-point error counts as unchanged and adds no part to a
// class text.
constexpr double FACTOR_TOLERANCE = 1e-9;
constexpr std::string_view BLOODRUNNER_TEXT = "-2 HP PER SHOT / +1 HP PER HIT / +6 HP PER KILL";
constexpr std::string_view BULLET_TEXT = "COSMETIC OUTER TRACER / AMMO CORE KEPT / NO DMG BONUS";

// The class stats a class card names, in order.
struct ClassLabel {
    // A pointer to member, which lets class_detail read a different stat for each row in a single
    // loop.
    double ClassStats::*factor;
    std::string_view label;
};
constexpr ClassLabel CLASS_LABELS[] = {{&ClassStats::speed, "SPEED"},
                                       {&ClassStats::dash, "DASH CD"},
                                       {&ClassStats::cooldown, "ABILITY CD"},
                                       {&ClassStats::weapon, "WEAPON DMG"},
                                       {&ClassStats::power, "ABILITY POWER"}};

template <class... Args>
std::string format(const char* pattern, Args... args) {
    // Longer text is cut to 255 characters. The arguments go through C varargs, so strings must be
    // passed as c_str() and a double meant for %d must go through whole first.
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Rounds to the nearest, with halves away from zero; a plain cast would turn 14.999 into 14.
int whole(double value) { return static_cast<int>(std::lround(value)); }

std::string first_part(std::string_view text) {
    // Without a separator find gives npos, and substr then returns the whole text.
    return std::string(text.substr(0, text.find(CatalogueDetails::SEPARATOR)));
}

// The `name` of the row with that id; the id in capitals when none; "NONE" for no id.
template <class Table>
std::string name_in(const Table& table, std::string_view id) {
    if (id.empty()) return "NONE";
    for (const auto& row : table)
        if (row.id == id) return std::string(row.name);
    return text_case::upper(id);
}

std::string colour_text(const CatalogueEntry& entry) { return text_case::upper(entry.color()); }

// == Details by type ==

std::string ship_detail(const HangarEntry& ship) {
    return format("HP %d / SHIELD %d / SPEED x%.2f / DMG x%.2f / %s", whole(ship.hp), whole(ship.shield),
                  ship.speed, ship.damage, std::string(ship.detail).c_str());
}

std::string wing_detail(const Crew::Pilot& pilot) {
    // Damage 12 every 0.8 seconds gives "12 DMG EVERY 0.8s / 15.0 DPS". The rate uses the
    // unrounded damage, so it can differ slightly from what the printed figures suggest.
    return format("HULL %d / %d DMG EVERY %ss / %.1f DPS / SPEED %d", whole(pilot.hull), whole(pilot.damage),
                  CatalogueDetails::short_number(pilot.interval).c_str(), pilot.damage / pilot.interval,
                  whole(pilot.speed));
}

std::string class_detail(std::string_view id) {
    const ClassStats& stats = Cosmetics::class_stats(id);
    std::vector<std::string> parts{format("HULL %d", whole(stats.hull))};
    // Armor is a fraction: 0.15 reads "ARMOR 15%", and a class with none gets no armor part.
    if (stats.armor > 0) parts.push_back(format("ARMOR %d%%", whole(stats.armor * 100)));
    for (const ClassLabel& label : CLASS_LABELS) {
        const double factor = stats.*label.factor;
        if (std::abs(factor - 1) > FACTOR_TOLERANCE)
            parts.push_back(std::string(label.label) + " " + CatalogueDetails::percent(factor));
    }
    if (id == "bloodrunner") parts.emplace_back(BLOODRUNNER_TEXT);
    return CatalogueDetails::joined(parts);
}

std::string bullet_look(const CatalogueEntry& entry) {
    if (entry.id().find("rainbow") != std::string_view::npos) return "CYCLES RAINBOW COLORS";
    const std::string colour = colour_text(entry);
    // Besides ids containing "match", a bullet without a colour of its own ends up here, which
    // keeps a bare "RGB " from being shown.
    if (entry.id().find("match") != std::string_view::npos || colour.empty()) return "MATCHES RIG COLOR";
    return "RGB " + colour;
}

std::string pack_text(const SupplyEntry& supply) {
    // A supply without a price gives an empty string, so the joined text has no pack part.
    return supply.price > 0 ? format("PACK %d / %d SHARDS", supply.amount, supply.price) : std::string();
}

double boost_factor(std::string_view id) {
    for (const auto& [booster, factor] : Supplies::BOOST_FACTORS)
        if (booster == id) return factor;
    // A booster missing from the table gets the neutral factor, shown as "(x1)".
    return 1.0;
}

std::string ammo_text(const SupplyEntry& supply) {
    const std::string pulls = format("%d TRIGGER PULLS", supply.amount);
    // Tested before the damage factor is read, because this text names no laser multiplier.
    if (supply.id == "sab50")
        return CatalogueDetails::joined(
            {"SHIELD DAMAGE ONLY / LEECH 50% OF SHIELD DRAINED", pulls, pack_text(supply)});
    const std::string first =
        "x" + CatalogueDetails::short_number(Supplies::ammo_factor(supply.id)) + " LASER DMG";
    // This ammo and the next leave out the trigger pulls and the pack price, which the general
    // case below adds.
    if (supply.id == "lcb10") return CatalogueDetails::joined({first, "UNLIMITED"});
    if (supply.id == "ucb100")
        return CatalogueDetails::joined({first, "EARNED FROM GATE WINS / NOT PURCHASABLE"});
    return CatalogueDetails::joined({first, pulls, pack_text(supply)});
}

std::string rocket_text(const SupplyEntry& supply) {
    const std::string launches = format("%d LAUNCHES", supply.amount);
    if (supply.id == "rocket_basic") return "UNLIMITED RELOADS / x1 ROCKET DMG";
    // The percentages here and in the next case are typed into the text, unlike the ammo factors,
    // which come from Supplies. A change to the rocket's damage needs a change here as well.
    if (supply.id == "plt2026")
        return CatalogueDetails::joined({"+25% ROCKET DMG", launches, pack_text(supply)});
    if (supply.id == "pld8")
        return CatalogueDetails::joined(
            {"50% ROCKET DMG / BRIEFLY DELAYS ENEMY ATTACKS", launches, pack_text(supply)});
    // Rockets without a text of their own show the detail from their table row.
    return std::string(supply.detail);
}

std::string pet_text(const SupplyEntry& supply) {
    // Range and timing are fixed text too and have to be kept in step with the pet's behaviour by
    // hand.
    if (supply.id == "pet_collector") return "COLLECTS REPAIRS WITHIN 150 RANGE / EVERY 3s / NO DAMAGE";
    if (supply.id == "pet_mender") return "+1 HP EVERY 8s OUTSIDE COMBAT / NO DAMAGE";
    return std::string(supply.detail);
}

std::string booster_text(const SupplyEntry& supply) {
    const std::string effect = text_case::upper(first_part(supply.detail)) + " (x" +
                               CatalogueDetails::short_number(boost_factor(supply.id)) + ")";
    // The search is case-sensitive and covers the whole detail, though only its first part is
    // shown above.
    const bool host = supply.detail.find("host") != std::string_view::npos;
    return CatalogueDetails::joined({effect, host ? "HOST TEAM STATS" : "",
                                     format("%d ACTIVE MIN PER PACK", supply.amount / 60),
                                     "REPEATS ADD TIME, NOT STRENGTH", pack_text(supply)});
}

std::string supply_text(const SupplyEntry& supply) {
    if (supply.category == "ammo") return ammo_text(supply);
    if (supply.category == "rocket") return rocket_text(supply);
    if (supply.category == "pet") return pet_text(supply);
    if (supply.category == "booster") return booster_text(supply);
    return std::string(supply.detail);
}

// == Comparisons by type ==

std::string ship_comparison(const Hangar& hangar, const HangarEntry& ship) {
    const HangarEntry* current = Hangar::item(hangar.ship);
    // An unknown ship id falls back to the default ship. That result is used unchecked, so
    // DEFAULT_SHIP must exist in the hangar's table.
    if (!current) current = Hangar::item(Hangar::DEFAULT_SHIP);
    if (current->id == ship.id) return "CURRENT SHIP";
    // The plus flag prints a sign for gains too, and no change reads +0. Differences are rounded
    // after subtracting: 150.6 against 100.4 gives +50, not the 51 of two rounded values.
    return format("VS %s: HP %+d / SHIELD %+d / SPEED %+.2f / DMG %+.2f",
                  text_case::upper(current->name).c_str(), whole(ship.hp - current->hp),
                  whole(ship.shield - current->shield), ship.speed - current->speed,
                  ship.damage - current->damage);
}

std::string equipment_comparison(const Hangar& hangar, const HangarEntry& piece) {
    const std::string slot = text_case::upper(piece.slot);
    const std::string_view current = hangar.equipped_piece(piece.slot);
    if (current == piece.id) return "EQUIPPED IN " + slot + " SLOT";
    // An empty slot gives an empty id, which name_in shows as "NONE".
    return slot + " NOW: " + name_in(Hangar::EQUIPMENT, current) + " / NEXT RUN";
}

// Looks for the player's own selection, then the category's default, then gives an empty id. The
// view may point into supplies.selected, so use it before the selection changes.
std::string_view selected_supply(const Supplies& supplies, std::string_view category) {
    const auto found = supplies.selected.find(category);
    if (found != supplies.selected.end()) return found->second;
    for (const auto& [name, fallback] : Supplies::SELECTION_DEFAULTS)
        if (name == category) return fallback;
    return {};
}

std::string supply_comparison(const Supplies& supplies, const SupplyEntry& supply) {
    // Boosters run on time instead of being selected, so they report the time left. An entry that
    // has run down to zero counts as inactive.
    if (supply.category == "booster") {
        const auto left = supplies.boosters.find(supply.id);
        if (left == supplies.boosters.end() || left->second <= 0) return "INACTIVE";
        return "ACTIVE / " + supplies.booster_time(supply.id) + " LEFT";
    }
    const std::string_view current = selected_supply(supplies, supply.category);
    if (current == supply.id) return "SELECTED";
    return "SELECTED NOW: " + name_in(Supplies::CATALOG, current);
}

bool listed(const std::vector<std::string>& ids, std::string_view id) {
    for (const std::string& entry : ids)
        if (entry == id) return true;
    return false;
}

std::string wing_comparison(const Crew& crew, const Crew::Pilot& pilot) {
    // Deployed is tested first, so a pilot in both lists reads "DEPLOYED".
    if (listed(crew.deployed, pilot.id)) return "DEPLOYED";
    if (listed(crew.owned, pilot.id)) return "OWNED / NOT DEPLOYED";
    return format("RECRUIT / %d SHARDS", pilot.price);
}

std::string equipped_of_kind(const Cosmetics& profile, std::string_view kind) {
    const auto found = profile.equipped.find(kind);
    if (found != profile.equipped.end()) return found->second;
    // EQUIP_KINDS and EQUIP_DEFAULTS are parallel arrays: the default of a kind stands at the same
    // index.
    for (std::size_t i = 0; i < Cosmetics::EQUIP_KINDS.size(); ++i)
        if (Cosmetics::EQUIP_KINDS[i] == kind) return std::string(Cosmetics::EQUIP_DEFAULTS[i]);
    return {};
}

std::string profile_comparison(const Cosmetics& profile, const CatalogEntry& item) {
    const std::string current = equipped_of_kind(profile, item.kind);
    if (current == item.id) return "EQUIPPED";
    // Shows the id in capitals, not the item's display name.
    const std::string against = text_case::upper(current);
    if (item.kind == "weapon")
        return format("VS %s: BASE DPS %+.1f", against.c_str(),
                      CatalogueDetails::base_dps(item.id) - CatalogueDetails::base_dps(current));
    if (item.kind == "ability")
        return format("VS %s: COOLDOWN %+.1fs", against.c_str(),
                      CombatItemDefs::ability_wait(item.id) - CombatItemDefs::ability_wait(current));
    if (item.kind == "class")
        return format("VS %s: HULL %+d", against.c_str(),
                      whole(Cosmetics::class_stats(item.id).hull - Cosmetics::class_stats(current).hull));
    return "EQUIPPED NOW: " + against;
}

std::string profile_detail(const CatalogueEntry& entry) {
    const std::string_view type = entry.type();
    const std::string base(entry.base_text());
    if (type == "weapon")
        return CatalogueDetails::joined({CombatItemDefs::detail(entry.id()),
                                         format("BASE DPS %.1f", CatalogueDetails::base_dps(entry.id())),
                                         "CLASS & AMMO MODIFIERS APPLY ADDITIONALLY"});
    if (type == "ability") return CombatItemDefs::detail(entry.id());
    if (type == "class") return class_detail(entry.id());
    if (type == "palette") {
        const std::string colour = colour_text(entry);
        return CatalogueDetails::joined({colour.empty() ? "" : "RGB " + colour, "COSMETIC ONLY"});
    }
    if (type == "bullet") return CatalogueDetails::joined({bullet_look(entry), std::string(BULLET_TEXT)});
    if (type == "halo") return CatalogueDetails::joined({base, "COSMETIC ONLY"});
    if (type == "trail") return CatalogueDetails::joined({base, "COSMETIC ONLY / DRAWN BEHIND SHIP"});
    // Types without a rule here show their base text unchanged.
    return base;
}

}  // namespace

// == Shared rules ==

std::string CatalogueDetails::joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        // Skipping empty parts before adding a separator avoids doubled or trailing ones: "A", ""
        // and "B" give A and B with one separator between.
        if (part.empty()) continue;
        if (!text.empty()) text += SEPARATOR;
        text += part;
    }
    return text;
}

std::string CatalogueDetails::percent(double factor) { return format("%+d%%", whole((factor - 1) * 100)); }

std::string CatalogueDetails::short_number(double number) {
    char text[32];
    // Writes the shortest digits that read back as the same double, so 2.0 becomes "2" and 0.8
    // stays "0.8". Such text fits well within 32 characters, and since to_chars adds no
    // terminator, the end pointer sets the length.
    const auto written = std::to_chars(text, text + sizeof text, number);
    return std::string(text, written.ptr);
}

double CatalogueDetails::base_dps(std::string_view weapon_id) {
    const WeaponStats stats = CombatItemDefs::weapon(weapon_id);
    // Counts every pellet as a hit: 10 damage, 3 pellets and an interval of 0.5 seconds give 60.
    // The interval must not be zero.
    return stats.damage * stats.pellets / stats.interval;
}

// == The three texts ==

std::string CatalogueDetails::detail(const CatalogueEntry& entry) {
    if (const HangarEntry* item = entry.hangar_item())
        return item->slot.empty() ? ship_detail(*item) : std::string(item->detail);
    if (const SupplyEntry* supply = entry.supply_item()) return supply_text(*supply);
    if (const Crew::Pilot* pilot = entry.wing_pilot()) return wing_detail(*pilot);
    return profile_detail(entry);
}

std::string CatalogueDetails::role(const CatalogueEntry& entry) {
    const std::string_view type = entry.type();
    if (type == "ship") {
        const std::string first = text_case::upper(first_part(entry.base_text()));
        return first.empty() ? "SHIP" : first;
    }
    // The pointer is used unchecked: the type "equipment" must come with a hangar item, just as
    // "wing" below must come with a pilot.
    if (type == "equipment") return text_case::upper(entry.hangar_item()->slot) + " SLOT";
    if (type == "wing") {
        const std::string role = text_case::upper(entry.wing_pilot()->role);
        return role.empty() ? "WING PILOT" : role;
    }
    if (type == "weapon") return std::string(CombatItemDefs::role(entry.id()));
    if (type == "ability") return "ABILITY";
    if (type == "class") return "CLASS";
    if (type == "palette" || type == "bullet" || type == "halo" || type == "trail") return "COSMETIC";
    // A type without a branch above shows its own name in capitals.
    return text_case::upper(type);
}

std::string CatalogueDetails::comparison(const Choices& now, const CatalogueEntry& entry) {
    if (const HangarEntry* item = entry.hangar_item())
        return item->slot.empty() ? ship_comparison(now.hangar, *item)
                                  : equipment_comparison(now.hangar, *item);
    if (const SupplyEntry* supply = entry.supply_item()) return supply_comparison(now.supplies, *supply);
    if (const Crew::Pilot* pilot = entry.wing_pilot()) return wing_comparison(now.crew, *pilot);
    // Reached only when the three lookups above gave null, so such an entry must hold a profile
    // item. One without a kind has nothing to be compared with and gives an empty text.
    const CatalogEntry& item = *entry.profile_item();
    if (item.kind.empty()) return {};
    return profile_comparison(now.profile, item);
}
