// The card texts of every catalogue: details, roles and comparisons as the cards show them.

#include "progression/catalogue_details.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/game_fixture.hpp"
#include "progression/cosmetics.hpp"

namespace {
using CatalogueTexts = GameFixture;

// The three helpers dereference the table lookup directly, so they may be given only ids that the
// table in question contains. CatalogueEntry wraps rows of several types, which lets one list of
// cases mix them.
CatalogueEntry profile_item(std::string_view id) { return CatalogueEntry(*Cosmetics::item(id)); }
CatalogueEntry hangar_item(std::string_view id) { return CatalogueEntry(*Hangar::item(id)); }
CatalogueEntry supply(std::string_view id) { return CatalogueEntry(*Supplies::item(id)); }

TEST_F(CatalogueTexts, DetailsReadAsTheTablesPlay) {
    // Derived figures can be recomputed from the row: 18 damage / 0.22 s = 81.8 for the sidearm,
    // and 6 / 0.75 = 8.0 for the pilot. Zero effects are left out, so the standard class shows its
    // hull alone.
    const std::pair<CatalogueEntry, std::string> cases[] = {
        {profile_item("sidearm"),
         "18 DMG / 0.22s / BASE DPS 81.8 / CLASS & AMMO MODIFIERS APPLY ADDITIONALLY"},
        {profile_item("bloodrunner"), "HULL 100 / -2 HP PER SHOT / +1 HP PER HIT / +6 HP PER KILL"},
        {profile_item("standard"), "HULL 100"},
        {profile_item("siegebreaker"),
         "HULL 135 / ARMOR 8% / SPEED -28% / DASH CD +40% / ABILITY CD +30% / WEAPON DMG +25% / ABILITY "
         "POWER +10%"},
        {profile_item("rig_rounds"),
         "MATCHES RIG COLOR / COSMETIC OUTER TRACER / AMMO CORE KEPT / NO DMG BONUS"},
        {profile_item("mint"), "RGB 8CFFA9 / COSMETIC ONLY"},
        {supply("mcb25"), "x2 LASER DMG / 200 TRIGGER PULLS / PACK 200 / 140 SHARDS"},
        {supply("shield_b01"),
         "+25% SHIELD CAPACITY (x1.25) / HOST TEAM STATS / 10 ACTIVE MIN PER PACK / REPEATS ADD TIME, NOT "
         "STRENGTH / PACK 600 / 180 SHARDS"},
        {supply("lcb10"), "x1 LASER DMG / UNLIMITED"},
        {supply("pet_none"), std::string(Supplies::item("pet_none")->detail)},
        {CatalogueEntry(Crew::PILOTS[0]), "HULL 70 / 6 DMG EVERY 0.75s / 8.0 DPS / SPEED 195"},
    };
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(CatalogueDetails::detail(entry), expected) << entry.id();
    EXPECT_TRUE(CatalogueDetails::detail(profile_item("rainbow_rounds")).starts_with("CYCLES RAINBOW COLORS"))
        << "although it has a colour";
    // The expected text is only part of the card, so the rest of the wording can change without
    // breaking this check.
    EXPECT_NE(CatalogueDetails::detail(hangar_item("gen_engine")).find("10 less max hull"),
              std::string::npos);
    // This entry must show neither a pack size nor a price, unlike the ammunition and boosters
    // above.
    const std::string gate_cache = CatalogueDetails::detail(supply("ucb100"));
    EXPECT_EQ(gate_cache.find("PACK"), std::string::npos);
    EXPECT_EQ(gate_cache.find("SHARDS"), std::string::npos);
}

TEST_F(CatalogueTexts, ComparisonsAreAgainstTheCurrentChoice) {
    Main& g = game();
    // The texts are relative to what is equipped, so the baseline is set by hand instead of
    // leaning on the fixture's defaults.
    g.cosmetics->equipped["weapon"] = "sidearm";
    g.cosmetics->equipped["ability"] = "pulse";
    g.cosmetics->equipped["class"] = "standard";
    g.hangar->ship = std::string(Hangar::DEFAULT_SHIP);
    // Differences are candidate minus current. Rail deals 60 / 0.78 = 76.9 per second against the
    // sidearm's 81.8, hence -4.9. Bulwark has 150 hull against 100, hence +50. An entry that is
    // already in use gets a plain status in place of a difference.
    const std::pair<CatalogueEntry, std::string> cases[] = {
        {profile_item("rail"), "VS SIDEARM: BASE DPS -4.9"},
        {profile_item("sidearm"), "EQUIPPED"},
        {profile_item("mines"), "VS PULSE: COOLDOWN -2.9s"},
        {profile_item("bulwark"), "VS STANDARD: HULL +50"},
        {profile_item("mint"), "EQUIPPED NOW: CLASSIC"},
        {hangar_item("vadovu"), "VS NRMY: HP +10 / SHIELD +5 / SPEED +0.08 / DMG -0.05"},
        {hangar_item("phoenix"), "CURRENT SHIP"},
        {hangar_item("laser_focus"), "LASER NOW: Pulse laser / NEXT RUN"},
        {hangar_item("gen_stock"), "EQUIPPED IN GENERATOR SLOT"},
        {supply("lcb10"), "SELECTED"},
        {supply("mcb25"), "SELECTED NOW: LCB-10 / Standard"},
        {supply("dmg_b01"), "INACTIVE"},
        {CatalogueEntry(Crew::PILOTS[0]), "RECRUIT / 350 SHARDS"},
    };
    // The comparison is worked out from the current records at each call, which is why the edits
    // below show up at once.
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(CatalogueDetails::comparison({*g.cosmetics, *g.hangar, *g.supplies, *g.crew}, entry),
                  expected)
            << entry.id();
    // Removing the record differs from recording cpu_none, yet both must read as the free piece
    // being worn.
    g.hangar->equipped.erase("cpu");
    EXPECT_EQ(CatalogueDetails::comparison({*g.cosmetics, *g.hangar, *g.supplies, *g.crew},
                                           hangar_item("cpu_none")),
              "EQUIPPED IN CPU SLOT")
        << "a slot with no record wears its free piece";
    // The value is the remaining time in seconds: 4975 = 1 h 22 min 55 s. The leftover 55 seconds
    // are dropped, not rounded up to 23 minutes. Before this line the same booster read INACTIVE.
    g.supplies->boosters["dmg_b01"] = 4975;
    EXPECT_EQ(
        CatalogueDetails::comparison({*g.cosmetics, *g.hangar, *g.supplies, *g.crew}, supply("dmg_b01")),
        "ACTIVE / 1h 22m LEFT");
}

TEST_F(CatalogueTexts, RolesNameWhatAnEntryIs) {
    // How specific the role is depends on the kind of entry: a weapon says how it shoots and a
    // ship has a description of its own, while abilities, classes and cosmetics give just their
    // kind, and equipment names its slot.
    const std::pair<CatalogueEntry, std::string> cases[] = {
        {profile_item("rail"), "PIERCING"},
        {profile_item("mines"), "ABILITY"},
        {profile_item("aegis"), "CLASS"},
        {profile_item("halo"), "COSMETIC"},
        {hangar_item("vadovu"), "AGILE PATROL SHIP"},
        {hangar_item("cpu_repair"), "CPU SLOT"},
        {supply("dmg_b01"), "BOOSTER"},
        {CatalogueEntry(Crew::PILOTS[0]), "WING PILOT"},
    };
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(CatalogueDetails::role(entry), expected) << entry.id();
}

TEST(CatalogueTextRules, PartsJoinAndFactorsReadAsPercent) {
    // The empty part vanishes together with its separator, so callers can pass optional parts
    // without testing them first.
    EXPECT_EQ(CatalogueDetails::joined({"A", "", "B"}), "A / B");
    // percent takes a factor, not a share: 1.1 means 10% more and 0.72 means 28% less.
    EXPECT_EQ(CatalogueDetails::percent(1.1), "+10%");
    EXPECT_EQ(CatalogueDetails::percent(0.72), "-28%");
    // Whole numbers lose their decimals, while 0.75 keeps both.
    EXPECT_EQ(CatalogueDetails::short_number(2.0), "2");
    EXPECT_EQ(CatalogueDetails::short_number(0.75), "0.75");
}
}  // namespace
