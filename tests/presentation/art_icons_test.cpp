/*
 * Checks the shop and upgrade icons by drawing each one at the same centre and comparing hashes or
 * chosen pixels. Catalogue tests tie the icon list to the catalogue tables and make sure that each
 * entry adds something of its own to the shared base. The pixel tests rely on the icons' exact
 * geometry, so moving a dot, ring or tick means moving the sampled coordinates with it. Glow is
 * read from the game's kit at drawing time, which lets a test switch it off between two pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_fixture.hpp"
#include "core/main.hpp"
#include "world/upgrades.hpp"
#include "input/preferences.hpp"
#include "presentation/art_canvas.hpp"
#include "presentation/shop_art.hpp"
#include "presentation/upgrade_art.hpp"
#include "progression/cosmetic_catalog.hpp"

namespace {
using art_canvas::Picture;
using art_canvas::render;

const Vec2 CENTRE{640, 360};

// Gathers the four tables that have shop icons into one list. It holds pointers to the tables' own
// entries, so nothing is copied.
std::vector<const CatalogEntry*> every_catalogue_entry() {
    std::vector<const CatalogEntry*> entries;
    for (const CatalogEntry& e : CosmeticCatalog::CATALOG) entries.push_back(&e);
    for (const CatalogEntry& e : CosmeticCatalog::SHOTS) entries.push_back(&e);
    for (const CatalogEntry& e : CosmeticCatalog::GEAR) entries.push_back(&e);
    for (const CatalogEntry& e : CosmeticCatalog::CLASSES) entries.push_back(&e);
    return entries;
}

int colour_distance(std::uint32_t pixel, Color expected) {
    return Picture::distance(pixel, expected.to_rgba32());
}
}  // namespace

// == Shop icons ==

TEST(ShopArtIcons, ListEveryCatalogueIdExactlyOnce) {
    const std::set<std::string_view> listed(ShopArt::ICONS.begin(), ShopArt::ICONS.end());
    // A set drops duplicates, so equal sizes mean that no id is listed twice. Comparing the two
    // sets below then catches both a missing id and a surplus one.
    EXPECT_EQ(listed.size(), ShopArt::ICONS.size());
    std::set<std::string_view> catalogue;
    for (const CatalogEntry* entry : every_catalogue_entry()) catalogue.insert(entry->id);
    EXPECT_EQ(listed, catalogue);
}

TEST(ShopArtIcons, KindColoursReplaceTheEntrysOwn) {
    // The entries carry pure red, which none of the expected colours equals, so a result taken
    // from the entry itself would fail.
    const CatalogEntry weapon{"rail", "", "weapon", 0, "ff0000", {}, 0, {}, {}};
    const CatalogEntry ability{"pulse", "", "ability", 0, "ff0000", {}, 0, {}, {}};
    const CatalogEntry trail{"comet", "", "trail", 0, "ff0000", {}, 0, {}, {}};
    EXPECT_EQ(ShopArt::icon_color(weapon), Color::hex("ffb784"));
    EXPECT_EQ(ShopArt::icon_color(ability), Color::hex("bca4ff"));
    EXPECT_EQ(ShopArt::icon_color(trail), Color::hex("8cdaff"));
    EXPECT_EQ(ShopArt::icon_color(*CosmeticCatalog::item("halo")), Color::hex("60eadf"));
    EXPECT_EQ(ShopArt::icon_color(*CosmeticCatalog::item("ruby")), Color::hex("ff4d6d"));
}

class ShopIcons : public GameFixture {
protected:
    Picture icon(const CatalogEntry& entry) {
        return render([&](Canvas& c) { ShopArt::draw(c, CENTRE, entry, game().kit.glow()); });
    }
    // The region reaches 40 units from the centre on each side (600 to 680, 320 to 400).
    std::uint64_t icon_hash(const CatalogEntry& entry) { return icon(entry).hash({600, 320, 80, 80}); }
};

TEST_F(ShopIcons, EveryCatalogueIconIsDistinctAndMoreThanTheBase) {
    std::map<std::uint64_t, std::string_view> seen;
    for (const CatalogEntry* entry : every_catalogue_entry()) {
        const std::uint64_t hash = icon_hash(*entry);
        // On a repeated hash, emplace keeps the first entry and returns it, so the message can
        // name both icons that look alike.
        const auto [where, added] = seen.emplace(hash, entry->id);
        EXPECT_TRUE(added) << entry->id << " looks like " << where->second;
        // The base alone in the same colour: an unknown id of a kind that draws no rows.
        CatalogEntry bare = *entry;
        bare.id = "no_such_item";
        // A bullet draws its rows even for an unknown id, so it borrows another kind to get the
        // bare base. The assertion below makes sure that this swap did not change the colour,
        // which would make the hashes differ for the wrong reason.
        if (bare.kind == "bullet") bare.kind = "halo";
        ASSERT_EQ(ShopArt::icon_color(bare), ShopArt::icon_color(*entry));
        EXPECT_NE(hash, icon_hash(bare)) << entry->id << " shows only the base";
    }
    EXPECT_EQ(seen.size(), 71u);
}

TEST_F(ShopIcons, RigRoundsCycleHuesWhileOtherBulletsKeepTheirColour) {
    const auto row_heads = [&](std::string_view id) {
        const Picture picture = icon(*CosmeticCatalog::item(id));
        // Samples the three rows 11 to the right of the centre, 7 apart: y = 353, 360 and 367.
        return std::vector<std::uint32_t>{picture.at(651, 353), picture.at(651, 360), picture.at(651, 367)};
    };
    const auto rig = row_heads("rig_rounds");
    EXPECT_GT(Picture::distance(rig[0], rig[1]), 30);
    EXPECT_GT(Picture::distance(rig[1], rig[2]), 30);
    for (const std::uint32_t head : row_heads("cobalt_rounds"))
        EXPECT_LT(colour_distance(head, Color::hex("527dff")), 20);
}

TEST_F(ShopIcons, PaletteFamilyDotsFollowTheirPlace) {
    const Color acid = Color::hex("c8ff48");
    const Picture acid_icon = icon(*CosmeticCatalog::item("acid"));  // three dots
    for (const int x : {635, 640, 645}) EXPECT_LT(colour_distance(acid_icon.at(x, 360), acid), 40) << x;
    const Picture copper_icon = icon(*CosmeticCatalog::item("copper"));  // one dot
    EXPECT_LT(colour_distance(copper_icon.at(640, 360), Color::hex("ffb16e")), 40);
    // A family of three dots has one at x = 635. Its absence here shows that copper has just the
    // middle dot.
    EXPECT_GT(colour_distance(copper_icon.at(635, 360), Color::hex("ffb16e")), 200);
}

TEST_F(ShopIcons, GlowOffRemovesOnlyTheGlowDisc) {
    const CatalogEntry& gold = *CosmeticCatalog::item("gold_rounds");
    ASSERT_NE(game().prefs, nullptr);
    // Must be drawn before the preference changes, because icon() asks the kit for the glow each
    // time it draws.
    const Picture glowing = icon(gold);
    game().prefs->set_value("glow", 0);
    const Picture plain = icon(gold);
    // Between the face (18) and the glow's edge (21), in the ring's gap on the right.
    EXPECT_NE(glowing.at(659, 360), plain.at(659, 360));
    // x = 659 is 19 from the centre, so it lies past the face at 18 and inside the glow at 21, and
    // goes back to plain background.
    EXPECT_EQ(plain.at(659, 360), art_canvas::BACKGROUND.to_rgba32());
    EXPECT_EQ(glowing.hash({630, 350, 20, 20}), plain.hash({630, 350, 20, 20}));
}

// == Upgrade icons ==

class UpgradeIcons : public GameFixture {
protected:
    Picture icon(int kind) {
        return render([&](Canvas& c) { UpgradeArt::draw(c, CENTRE, kind, game().kit.glow()); });
    }
    // Reaches 60 units out on each side, enough to include the ticks that end at 51.
    static constexpr Rect2 ICON_AREA{580, 300, 120, 120};
};

TEST_F(UpgradeIcons, EveryKindIsDistinctAndOutsideKindsShowTheCyanFrame) {
    std::set<std::uint64_t> hashes;
    for (int kind = 0; kind < Upgrades::COUNT; ++kind) hashes.insert(icon(kind).hash(ICON_AREA));
    EXPECT_EQ(hashes.size(), 24u);
    // Kind -1 gives the frame without a symbol. Zero matches among the real kinds means that each
    // of them draws something inside it.
    const std::uint64_t frame_alone = icon(-1).hash(ICON_AREA);
    EXPECT_EQ(icon(Upgrades::COUNT).hash(ICON_AREA), frame_alone);
    EXPECT_EQ(hashes.count(frame_alone), 0u);
    EXPECT_EQ(UpgradeArt::color_of(99), Color::hex("60eadf"));
}

TEST_F(UpgradeIcons, FrameWearsTheGroupColour) {
    // Four group colours with two kinds each, so a colour given to a single kind by accident does
    // not pass for its group.
    const std::map<int, Color> groups = {{Upgrades::FIELD_REPAIR, Color::hex("86bfff")},
                                         {Upgrades::RUNNER_BOOTS, Color::hex("60eadf")},
                                         {Upgrades::HUNTER_PROTOCOL, Color::hex("ffab75")},
                                         {Upgrades::POWER_AMPLIFIER, Color::hex("ffab75")},
                                         {Upgrades::SIPHON_ROUNDS, Color::hex("c9a4ff")},
                                         {Upgrades::ABILITY_CAPACITOR, Color::hex("c9a4ff")},
                                         {Upgrades::GHOST_DRIVE, Color::hex("60eadf")},
                                         {Upgrades::PHASE_BUFFER, Color::hex("86bfff")}};
    for (const auto& [kind, colour] : groups) {
        EXPECT_EQ(UpgradeArt::color_of(kind), colour) << kind;
        // The tick to the left, 44 to 51 units out, 2 wide across y = 360: its core row.
        const Picture picture = icon(kind);
        // Starts far above the limit of 20, so the check passes only if one of the sampled rows
        // really comes close to the colour.
        int nearest = 1000;
        for (int y = 358; y <= 361; ++y)
            nearest = std::min(nearest, colour_distance(picture.at(640 - 48, y), colour));
        EXPECT_LT(nearest, 20) << kind;
    }
}

TEST_F(UpgradeIcons, RunnerBootsAddOnlyTreadsToGhostDrive) {
    const Picture ghost = icon(Upgrades::GHOST_DRIVE);
    const Picture boots = icon(Upgrades::RUNNER_BOOTS);
    int differing = 0;
    for (int y = 300; y < 420; ++y)
        for (int x = 580; x < 700; ++x)
            if (ghost.at(x, y) != boots.at(x, y)) {
                ++differing;
                // The treads lie 22 to 30 below the centre, in rows 382 to 390. A difference
                // anywhere else means that the shared part of the two icons has drifted apart.
                EXPECT_TRUE(y >= 360 + 22 && y <= 360 + 30) << x << "," << y;
            }
    // Without this, two identical icons would pass, because the loop would find nothing to check.
    EXPECT_GT(differing, 0);
}

TEST_F(UpgradeIcons, GlowOffRemovesOnlyTheOuterGlow) {
    const Picture glowing = icon(Upgrades::CRITICAL_CORE);
    game().prefs->set_value("glow", 0);
    const Picture plain = icon(Upgrades::CRITICAL_CORE);
    // At 46 units, between the ring (43) and the glow's edge (48), away from the ticks.
    const Vec2 outside = CENTRE + Vec2::from_angle(0.8) * 46;
    // Works out to pixel (672, 392): 46 x cos 0.8 is about 32.05 and 46 x sin 0.8 just under 33,
    // and the cast cuts off the fraction.
    const int x = static_cast<int>(outside.x), y = static_cast<int>(outside.y);
    EXPECT_NE(glowing.at(x, y), plain.at(x, y));
    EXPECT_EQ(plain.at(x, y), art_canvas::BACKGROUND.to_rgba32());
    // The corners of this square are about 35 from the centre, well within the ring at 43.
    EXPECT_EQ(glowing.hash({615, 335, 50, 50}), plain.hash({615, 335, 50, 50}));  // inside the face
}
