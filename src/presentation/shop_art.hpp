#pragma once
// The small round icons of the shop catalogue: palettes, halos, trails, bullet styles,
// weapons, abilities and classes, each drawn in code from lines, arcs and discs around a
// centre point (offsets in canvas units, y down).

#include <array>
#include <span>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

struct CatalogEntry;

class ShopArt {
public:
    // Every catalogue id that has an icon, once each: 32 looks, 15 bullet styles, 13 weapons
    // and abilities, 11 classes. The catalogue checks require every item to be listed here.
    static const std::array<std::string_view, 71> ICONS;
    // Palettes drawn as a numbered family of marks rather than glyphs of their own.
    static constexpr std::array<std::string_view, 8> PALETTE_FAMILY = {
        "aurora", "cobalt", "ruby", "copper", "arctic", "acid", "orchid", "sunset"};

    // Draws the entry's icon centred at p; an id without an icon shows the round base alone.
    // `glow` is the options' glow strength.
    static void draw(Canvas& canvas, Vec2 p, const CatalogEntry& entry, double glow);
    // The colour an entry is drawn in: its own, or the one of its kind.
    static Color icon_color(const CatalogEntry& entry);
    // An open line through p plus each point; a closed figure repeats its first point.
    static void stroke(Canvas& canvas, Vec2 p, std::span<const Vec2> points, Color c, double width = 1.6);
    // The outline of a regular polygon around p, 1.5 wide.
    static void polygon(Canvas& canvas, Vec2 p, int sides, double radius, Color c, double rotation = 0);

private:
    static void draw_base(Canvas& canvas, Vec2 p, Color c, double glow);
    static void draw_palette_family(Canvas& canvas, Vec2 p, Color c, int index);
    static void draw_bullet_rows(Canvas& canvas, Vec2 p, Color c, std::string_view id);
};
