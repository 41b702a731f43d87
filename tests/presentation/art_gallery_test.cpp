// One picture of all the art, saved for a look: hulls, body models, attachments, trails,
// crosshairs, upgrade icons and shop icons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_fixture.hpp"
#include "core/main.hpp"
#include "presentation/art_canvas.hpp"
#include "presentation/crosshair.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/ship_cosmetics.hpp"
#include "presentation/shop_art.hpp"
#include "presentation/upgrade_art.hpp"
#include "progression/cosmetic_catalog.hpp"
#include "world/upgrades.hpp"

namespace {
const Color TEAL = Color::hex("60eadf");
const Color LABEL = Color::hex("809bb0");
// A slanted heading, up and to the right, shows more of a drawing's rotation than one along an
// axis.
const Vec2 HEADING = Vec2{1, -0.35}.normalized();

void label(Canvas& canvas, Vec2 at, std::string_view text) { canvas.draw_text(at, text, 12, LABEL); }

void draw_hulls_and_models(Canvas& canvas) {
    int i = 0;
    for (const ShipArt::Hull& hull : ShipArt::hulls()) {
        // The counter advances inside the expression, once per hull, so columns stand 105 apart:
        // 70, 175, 280 and so on.
        const Vec2 at{70.0 + 105 * i++, 70};
        ShipArt::draw(canvas, at, HEADING, 1.3, TEAL, hull.id, 0.7);
        label(canvas, at + Vec2{-24, 58}, hull.id);
    }
    // Restarts the columns, because the models form their own group from x = 810 on the same row.
    i = 0;
    for (const ModelEntry& model : CosmeticCatalog::MODELS) {
        const Vec2 at{810.0 + 82 * i++, 70};
        ModelBodyArt::draw(canvas, at, HEADING, 1.6, TEAL, model.id);
        label(canvas, at + Vec2{-24, 48}, model.id);
    }
}

void draw_attachments(Canvas& canvas, double clock) {
    int i = 0;
    for (const CatalogEntry& entry : CosmeticCatalog::CATALOG) {
        // Skipping comes before the counter advances, so entries of other kinds leave no gaps in
        // the row.
        if (entry.kind != "halo") continue;
        const Vec2 at{60.0 + 112 * i++, 185};
        ShipArt::draw(canvas, at, HEADING, 1.2, TEAL, "rezuze");
        ShipCosmetics::attachment(canvas, at, 1.2, HEADING, entry.id, TEAL, clock);
        label(canvas, at + Vec2{-30, 52}, entry.id);
    }
}

void draw_trails(Canvas& canvas, double clock) {
    int i = 0;
    for (const CatalogEntry& entry : CosmeticCatalog::CATALOG) {
        if (entry.kind != "trail") continue;
        const Vec2 start{30.0 + 125 * i++, 285};
        std::vector<TrailPoint> points;
        // Nine points 11 apart on a shallow wave. The ages run from 8 x 0.07 = 0.56 at the left
        // end down to 0 at the right, so the trail reads as left by something moving right.
        for (int k = 0; k < 9; ++k)
            points.push_back({start + Vec2{11.0 * k, 6 * std::sin(0.8 * k)}, (8 - k) * 0.07});
        ShipCosmetics::trail(canvas, points, entry.id, TEAL, clock);
        label(canvas, start + Vec2{0, 34}, entry.id);
    }
}

void draw_crosshairs(Canvas& canvas) {
    for (int shape = 0; shape < 6; ++shape) {
        // Two groups share this row: the small reticles run from x = 50 to 360 and the large ones
        // from 450 to 800.
        const Vec2 small{50.0 + 62 * shape, 365};
        const Vec2 large{450.0 + 70 * shape, 365};
        Crosshair::draw_reticle(canvas, small, shape, TEAL, 1.0);
        Crosshair::draw_reticle(canvas, large, shape, Color::hex("ff9862"), 1.65);
        label(canvas, small + Vec2{-20, 34}, Crosshair::SHAPES[shape]);
    }
}

// Icons drawn at their own size around the origin, then placed by the canvas transform.
void draw_scaled(Canvas& canvas, Vec2 at, double scale, const std::function<void()>& draw) {
    // The callers draw at the origin, so this transform alone decides place and size. It has to be
    // reset afterwards, or everything drawn later would be shifted and scaled too.
    canvas.set_transform({at, 0, scale});
    draw();
    canvas.set_transform({});
}

void draw_upgrade_icons(const Main& g, Canvas& canvas) {
    for (int kind = 0; kind < Upgrades::COUNT; ++kind) {
        // Twelve icons to a row: kind 13 falls in column 1 of row 1, at (102, 526).
        const Vec2 at{40.0 + 62 * (kind % 12), 460.0 + 66 * (kind / 12)};
        draw_scaled(canvas, at, 0.52, [&] { UpgradeArt::draw(canvas, {}, kind, g.kit.glow()); });
    }
}

void draw_shop_icons(const Main& g, Canvas& canvas) {
    int i = 0;
    for (const std::string_view id : ShopArt::ICONS) {
        // The index is used twice here, for column and row, so it advances at the end of the loop.
        // Index 12 gives (834, 484).
        const Vec2 at{790.0 + 44 * (i % 11), 440.0 + 44 * (i / 11)};
        draw_scaled(canvas, at, 0.95,
                    [&] { ShopArt::draw(canvas, {}, *CosmeticCatalog::item(id), g.kit.glow()); });
        ++i;
    }
}
}  // namespace

class ArtGallery : public GameFixture {};

TEST_F(ArtGallery, SavesAPictureOfEveryDrawing) {
    const Main& g = game();
    Display& display = art_canvas::display();
    Canvas& canvas = display.begin_frame(art_canvas::BACKGROUND);
    draw_hulls_and_models(canvas);
    // A fixed clock keeps the animated ornaments and trails in the same pose on every run.
    draw_attachments(canvas, 1.3);
    draw_trails(canvas, 1.3);
    draw_crosshairs(canvas);
    draw_upgrade_icons(g, canvas);
    draw_shop_icons(g, canvas);
    display.end_frame();

    const std::filesystem::path folder = Os::executable_dir() / "captures";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "art_gallery.png";
    // Stops here if saving failed, since file_size throws for a file that does not exist.
    ASSERT_EQ(display.save_png(path.string()), 0);
    // A size above 10000 bytes tells a filled picture from an empty one, but how the art looks is
    // left to the eye.
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
}
