/*
 * Builds the shop's constant tables at compile time and declares the lookups over them. Small
 * makers turn the few fields an item family uses into a full `CatalogEntry`, and weapon rows are
 * pulled by id from `CombatItemDefs`, so that their price, unlock level and card text have one
 * source. The four `CatalogEntry` tables form a single id space, which `item` searches; body
 * models have their own row type and are reached through `model`. The rows have static lifetime,
 * so a pointer to one can be kept, as `CatalogueEntry` does.
 */
#pragma once
// The profile's item tables: looks, bullet styles, gear and the shop entries of the pilot
// classes, plus the six ship body models. Constant data only; the profile (`Cosmetics`)
// sells, equips and checks them.

#include <array>
#include <string_view>

#include "progression/combat_item_defs.hpp"

// One shop item. Fields a family does not use stay empty (or 0).
struct CatalogEntry {
    // Must be unique across CATALOG, GEAR, SHOTS and CLASSES together: `item` returns the first
    // match, so a later row with the same id could not be found through it.
    std::string_view id;
    std::string_view name;
    std::string_view kind;  // "palette", "halo", "trail", "bullet", "weapon", "ability", "class"
    // Zero is a real price, not a sign of an unset field: "rig_rounds", "sidearm", "pulse" and the
    // classes all carry it.
    int price = 0;
    std::string_view color;  // six hex digits: palettes, bullet styles but "rig_rounds", classes
    std::string_view detail;
    int unlock = 0;  // equipment unlock level needed (gear only)
    // Set by `pilot_class` alone, as is `downside`; the other makers leave both empty.
    std::string_view perks;
    std::string_view downside;
};

// Carries no kind, price or colour, and `CatalogueEntry` has no constructor for it, so a model
// cannot be wrapped as a card entry like the other rows.
struct ModelEntry {
    std::string_view id;
    std::string_view name;
};

// Row makers, so each table lists only the fields its family uses.
namespace catalog_rows {
constexpr CatalogEntry look(std::string_view id, std::string_view name, std::string_view kind, int price,
                            std::string_view color, std::string_view detail) {
    // The braces fill `CatalogEntry` by position, here and in the other makers. Seven of its nine
    // fields are string views, so swapping two of them in the struct would still compile and could
    // put the detail text into `color`. Change the struct and the makers together.
    return {id, name, kind, price, color, detail, 0, {}, {}};
}
// The kind is "bullet" although the table is named SHOTS, and `CatalogueEntry::type` and `kind`
// return that word for these rows, so comparisons have to use it.
constexpr CatalogEntry shot(std::string_view id, std::string_view name, int price, std::string_view color,
                            std::string_view detail) {
    return {id, name, "bullet", price, color, detail, 0, {}, {}};
}
// Price comes before unlock level and both are ints, so swapped arguments would compile: 850, 20
// for "nanites" means price 850 at level 20.
constexpr CatalogEntry gear(std::string_view id, std::string_view name, std::string_view kind, int price,
                            int unlock, std::string_view detail) {
    return {id, name, kind, price, {}, detail, unlock, {}, {}};
}
// A weapon's shop row, from the combat table.
consteval CatalogEntry weapon(std::string_view id) {
    // `row` runs at compile time, so a misspelt id stops the build instead of falling back to the
    // sidearm as `CombatItemDefs::weapon` does. For "carbine" the entry gets price 250, unlock 5
    // and the text "Rapid / 14 damage / 0.13s".
    const WeaponStats& row = CombatItemDefs::row(id);
    return gear(row.id, row.name, "weapon", row.price, row.unlock, row.detail);
}
// Has no price or unlock parameter, so a class row holds 0 for both.
constexpr CatalogEntry pilot_class(std::string_view id, std::string_view name, std::string_view color,
                                   std::string_view detail, std::string_view perks,
                                   std::string_view downside) {
    return {id, name, "class", 0, color, detail, 0, perks, downside};
}
}  // namespace catalog_rows

class CosmeticCatalog {
public:
    // Palettes, halos and trails are mixed in this table (14, 9 and 9 rows), so code that wants
    // one family has to filter by `kind`. The written size must follow the rows, here and in the
    // tables below: one row too many fails to compile, but one too few leaves a blank entry at the
    // end, whose empty id `item("")` would then find instead of returning null.
    static constexpr std::array<CatalogEntry, 32> CATALOG{{
        catalog_rows::look("mint", "Mint Circuit", "palette", 80, "8cffa9",
                           "Fresh green runner + friendly rounds"),
        catalog_rows::look("violet", "Violet Voltage", "palette", 140, "c9a4ff",
                           "Electric violet runner + rounds"),
        catalog_rows::look("gold", "Golden Hour", "palette", 220, "ffe58b", "Warm gold runner + rounds"),
        catalog_rows::look("halo", "Satellite Ring", "halo", 120, "", "A fine rotating ring around your rig"),
        catalog_rows::look("orbit", "Orbit Buddies", "halo", 200, "", "Three tiny lights orbit your runner"),
        catalog_rows::look("crown", "Signal Crown", "halo", 320, "", "Three illuminated antenna points"),
        catalog_rows::look("spark", "Spark Step", "trail", 100, "", "Fading squares follow movement"),
        catalog_rows::look("comet", "Comet Wake", "trail", 240, "", "A soft ribbon follows your path"),
        catalog_rows::look("prism", "Prism Echo", "trail", 450, "", "Color-shifting echoes of your route"),
        catalog_rows::look("ember", "Ember Core", "palette", 180, "ff846b",
                           "Coral rig + molten orange rounds"),
        catalog_rows::look("ice", "Cryo Blue", "palette", 180, "8cdaff", "Ice blue rig + frosted rounds"),
        catalog_rows::look("rose", "Vesk Rose", "palette", 260, "ff92d5", "Hot pink rig + rose rounds"),
        catalog_rows::look("hex", "Hex Halo", "halo", 280, "", "Rotating six-sided light frame"),
        catalog_rows::look("wings", "Holo Wings", "halo", 360, "", "Two luminous angular winglets"),
        catalog_rows::look("scanner", "Radar Sweep", "halo", 400, "", "A rotating scanner + pulse ring"),
        catalog_rows::look("ion", "Ion Wake", "trail", 180, "", "Twin luminous movement rails"),
        catalog_rows::look("stardust", "Stardust", "trail", 300, "", "A fading constellation behind you"),
        catalog_rows::look("echo", "Ghost Echo", "trail", 380, "", "Hollow diamond motion echoes"),
        catalog_rows::look("aurora", "Aurora Teal", "palette", 180, "45ffd3",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("cobalt", "Cobalt Drive", "palette", 200, "527dff",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("ruby", "Ruby Reactor", "palette", 240, "ff4d6d",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("copper", "Copper Glow", "palette", 200, "ffb16e",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("arctic", "Arctic Pearl", "palette", 260, "edfaff",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("acid", "Acid Lime", "palette", 180, "c8ff48",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("orchid", "Orchid Signal", "palette", 220, "e178ff",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("sunset", "Sunset Plasma", "palette", 240, "ffb3c6",
                           "Ship palette + matching rounds / cosmetic only"),
        catalog_rows::look("ripple", "Ripple Wake", "trail", 320, "", "Expanding rings follow your route"),
        catalog_rows::look("weave", "Photon Weave", "trail", 380, "", "Braided twin ribbons follow movement"),
        catalog_rows::look("afterburn", "Afterburn Embers", "trail", 340, "",
                           "Warm embers follow your engine"),
        catalog_rows::look("solar_fins", "Solar Fins", "halo", 420, "", "Swept fins turn with your ship"),
        catalog_rows::look("reticle_halo", "Vector Frame", "halo", 360, "",
                           "Four light brackets frame your rig"),
        catalog_rows::look("beacon", "Signal Beacon", "halo", 300, "", "Pulsing antenna behind your ship"),
    }};

    // The "_rounds" ending keeps these ids apart from palettes such as "mint" and "violet", which
    // `item` would find first. Some colours equal a palette's, as "8cffa9" does for both mint
    // rows, but each is a separate literal, so changing one leaves the other as it was.
    static constexpr std::array<CatalogEntry, 15> SHOTS{{
        catalog_rows::shot("rig_rounds", "Match Your Rig", 0, "", "Shots follow your character palette"),
        catalog_rows::shot("cyan_rounds", "Cyan Tracers", 80, "60eadf",
                           "Electric cyan shots / cosmetic only"),
        catalog_rows::shot("mint_rounds", "Mint Tracers", 100, "8cffa9", "Fresh green shots / cosmetic only"),
        catalog_rows::shot("rose_rounds", "Rose Tracers", 100, "ff92d5", "Hot pink shots / cosmetic only"),
        catalog_rows::shot("violet_rounds", "Violet Beams", 140, "c9a4ff",
                           "Electric violet shots / cosmetic only"),
        catalog_rows::shot("gold_rounds", "Golden Rounds", 160, "ffe58b", "Warm gold shots / cosmetic only"),
        catalog_rows::shot("frost_rounds", "Frost Bolts", 140, "c3efff", "Icy blue shots / cosmetic only"),
        catalog_rows::shot("ember_rounds", "Ember Rounds", 180, "ff846b", "Coral red shots / cosmetic only"),
        catalog_rows::shot("rainbow_rounds", "Rainbow Tracers", 300, "d5a0ff",
                           "Shots cycle the spectrum / cosmetic only"),
        catalog_rows::shot("plasma_rounds", "Plasma Magenta", 180, "f55cff",
                           "Custom bullet color / cosmetic only"),
        catalog_rows::shot("acid_rounds", "Acid Streaks", 160, "c8ff48",
                           "Custom bullet color / cosmetic only"),
        catalog_rows::shot("cobalt_rounds", "Cobalt Bolts", 180, "527dff",
                           "Custom bullet color / cosmetic only"),
        catalog_rows::shot("pearl_rounds", "Pearl Beams", 220, "edfaff",
                           "Custom bullet color / cosmetic only"),
        catalog_rows::shot("amber_rounds", "Amber Sparks", 160, "ffb347",
                           "Custom bullet color / cosmetic only"),
        catalog_rows::shot("ruby_rounds", "Ruby Lasers", 200, "ff4d6d",
                           "Custom bullet color / cosmetic only"),
    }};

    // Weapons and abilities share this table, told apart by `kind`. A weapon's shop fields are
    // edited in `CombatItemDefs::WEAPONS`, yet a new weapon appears here only once it gets its own
    // line. An ability's name, price, unlock level and text are written here, while its wait sits
    // in `ABILITY_WAIT` under the same id. The ids must match, because `ability_wait` answers an
    // id it does not know with the pulse's 6.5 seconds.
    static constexpr std::array<CatalogEntry, 13> GEAR{{
        catalog_rows::weapon("sidearm"),
        catalog_rows::weapon("carbine"),
        catalog_rows::weapon("scatter"),
        catalog_rows::weapon("rail"),
        catalog_rows::gear("pulse", "Pulse Capacitor", "ability", 0, 0, "Radial burst / knockback / 7s"),
        catalog_rows::gear("mines", "Tripwire Mines", "ability", 0, 0, "Drop mine / 62 blast damage / 4s"),
        catalog_rows::gear("turret", "Pocket Sentry", "ability", 0, 0, "Deploy 10s turret / 14s cooldown"),
        catalog_rows::weapon("viper"),
        catalog_rows::weapon("twinfang"),
        catalog_rows::weapon("lance"),
        catalog_rows::gear("nanites", "Nanite Repair", "ability", 850, 20, "Restore 24 HP / no damage / 18s"),
        catalog_rows::gear("scrambler", "Signal Scrambler", "ability", 1000, 25,
                           "Clear bullets + repel / no damage / 10s"),
        catalog_rows::gear("shardfan", "Shard Fan", "ability", 1150, 30,
                           "9-shot offensive fan / 11s cooldown"),
    }};

    // Each id pairs with a row of `Classes::SPECS`, which holds the numbers a run uses. A class
    // added only here would play as standard, since `Classes::stats` falls back to that row. The
    // texts are plain strings and do not follow the numbers: bulwark's hull 150, armor 0.2, speed
    // 0.8 and dash 1.25 are spelled out as 150 HP, 20% armor, -20% move speed and +25% dash wait,
    // so edit both together. Bloodrunner's row there equals standard's, so its health cost and
    // gains have no counterpart in that table.
    static constexpr std::array<CatalogEntry, 11> CLASSES{{
        catalog_rows::pilot_class("standard", "Standard", "60eadf", "Balanced / no special modifiers",
                                  "Balanced weapons, movement + abilities", "No class bonuses"),
        catalog_rows::pilot_class("bloodrunner", "Bloodrunner", "ff728f", "2 HP per shot / +1 hit / +6 kill",
                                  "+1 HP per hit / +6 HP per kill", "Shooting costs 2 HP per trigger"),
        catalog_rows::pilot_class("bulwark", "Bulwark / Tank", "8ebfff", "150 HP / armor / slower movement",
                                  "150 HP / starts with 20% armor", "-20% move speed / +25% dash wait"),
        catalog_rows::pilot_class("ghostrunner", "Ghostrunner / Speed", "90ffbc",
                                  "Fast movement + dash / 70 HP", "+35% move speed / -30% dash wait",
                                  "70 HP / a smaller health pool"),
        catalog_rows::pilot_class("artificer", "Artificer / Abilities", "d2abff",
                                  "Ability specialist / weaker guns", "-35% ability wait / +30% power",
                                  "85 HP / -20% weapon damage"),
        catalog_rows::pilot_class("vanguard", "Vanguard", "ffb778", "Frontline striker / durable weapon rig",
                                  "125 HP / 10% armor / +10% gun damage", "-5% speed / -10% ability power"),
        catalog_rows::pilot_class("deadeye", "Deadeye", "edce75", "Precision gunner / high-impact shots",
                                  "+35% weapon damage", "80 HP / -10% speed / +20% ability wait"),
        catalog_rows::pilot_class("stormcaller", "Stormcaller", "bb98ff",
                                  "Anomaly caster / heavy ability power",
                                  "+65% ability power / -20% ability wait", "75 HP / -30% weapon damage"),
        catalog_rows::pilot_class("pathfinder", "Pathfinder", "8cffa8",
                                  "Dash specialist / constant repositioning", "+15% speed / -45% dash wait",
                                  "85 HP / -10% guns / -15% abilities"),
        catalog_rows::pilot_class("siegebreaker", "Siegebreaker", "ff946f",
                                  "Siege gunner / powerful heavy rig", "135 HP / 8% armor / +25% gun damage",
                                  "-28% speed / +40% dash wait"),
        catalog_rows::pilot_class("aegis", "Aegis", "82d6ff", "Damage absorber / reinforced defenses",
                                  "115 HP / 30% armor / -15% ability wait",
                                  "-20% guns and abilities / -10% speed"),
    }};

    // In the order of the home screen's picker; the first two are free.
    static constexpr std::array<ModelEntry, 6> MODELS{{
        {"runner", "Runner"},
        {"diamond", "Diamond"},
        {"orb", "Orb"},
        {"sentinel", "Sentinel"},
        {"warden", "Warden"},
        {"lancer", "Lancer"},
    }};

    // The entry with that id, searched in CATALOG, GEAR, SHOTS, CLASSES order; null when none.
    static const CatalogEntry* item(std::string_view id);
    // Null when no model has that id. Models lie outside the search of `item`, so `item("runner")`
    // gives null while `model("runner")` finds the first row.
    static const ModelEntry* model(std::string_view id);
};
