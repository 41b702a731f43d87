/*
 * Draws a round shop icon: a tinted base first, then one figure on top of it. ShopArt::draw tries
 * the palette family, then the bullet rows, then a glyph function found by id in GLYPHS; an id
 * that matches none of them leaves the bare base. Glyph functions receive a Glyph holding canvas,
 * centre and colour, so their coordinates are offsets from the icon's centre. Nothing is kept
 * between calls.
 */
#include "presentation/shop_art.hpp"

#include <algorithm>
#include <cmath>

#include "presentation/icon_pen.hpp"
#include "presentation/palette.hpp"
#include "progression/cosmetic_catalog.hpp"

namespace {
constexpr double PI = std::numbers::pi;
constexpr double TAU = IconPen::TAU;
constexpr double GLYPH_WIDTH = 2;  // lines of a glyph unless the glyph says otherwise
constexpr double THIN = 1.5;
constexpr Color DEFAULT_COLOR = Palette::CYAN;
const Color WEAPON_COLOR = Color::hex("ffb784");
const Color ABILITY_COLOR = Color::hex("bca4ff");
const Color TRAIL_COLOR = Color::hex("8cdaff");
const Color BASE_FACE = Color::hex("091823");

// A shop glyph: the icon's pen, plus the regular-polygon mark of the shop icons.
struct Glyph : IconPen {
    // The offset at moves the mark away from the icon's centre. Rotation is the angle of the first
    // corner: 0 puts it on the right and -PI / 2 at the top, because y grows downward. Four sides
    // at rotation 0 therefore give a diamond.
    void mark(Color color, int sides, double radius, double rotation, Vec2 at) const {
        ShopArt::polygon(canvas, p + at, sides, radius, color, rotation);
    }
    void mark(int sides, double radius, double rotation = 0, Vec2 at = {}) const {
        mark(c, sides, radius, rotation, at);
    }
    // A line along that angle, from `from` to `to` units out (negative: behind the centre).
    void spoke(double angle, double from, double to, double width) const {
        const Vec2 u = Vec2::from_angle(angle);
        segment(u * from, u * to, width);
    }
    // The arm is measured from the centre, so an arm of 8 gives a cross 16 units wide.
    void plus(double arm, double width) const {
        segment({-arm, 0}, {arm, 0}, width);
        segment({0, -arm}, {0, arm}, width);
    }
};

// == Palettes with a sign of their own ==

void mint(const Glyph& g) {
    g.mark(6, 12, -PI / 2);
    // With y growing downward, the middle point at y = 5 is the lowest, which makes this a tick.
    g.path({{-7, 0}, {-2, 5}, {7, -6}}, GLYPH_WIDTH);
}
void violet(const Glyph& g) {
    g.mark(3, 12, -PI / 2);
    g.path({{4, -6}, {-4, 1}, {3, 1}, {-3, 7}}, GLYPH_WIDTH);
}
void gold(const Glyph& g) {
    g.mark(4, 12, -PI / 2);
    g.disc({}, 5);
    g.segment({-13, 0}, {13, 0}, 1);
}
void ember(const Glyph& g) {
    g.mark(3, 12, -PI / 2);
    g.outline({{-4, 5}, {0, -8}, {5, 5}, {0, 8}}, GLYPH_WIDTH);
}
void ice(const Glyph& g) {
    g.mark(6, 12, -PI / 2);
    // Each spoke runs from -9 to 9 through the centre, so three lines at 0, 60 and 120 degrees
    // make six arms.
    for (const double angle : {0.0, PI / 3, 2 * PI / 3}) g.spoke(angle, -9, 9, THIN);
}
void rose(const Glyph& g) {
    g.mark(5, 12, -PI / 2);
    // Half a turn away from the outer pentagon, the inner one has its corners facing the middle of
    // the outer sides.
    g.mark(5, 6, PI / 2);
}

// == Halos ==

void halo(const Glyph& g) {
    // The arc stops 0.5 radians short of a full circle, leaving a gap at the upper right. The disc
    // lies about 12 units out, at the end of the gap where the arc begins.
    g.arc({}, 12, -0.7, TAU - 1.2, 32, GLYPH_WIDTH);
    g.disc({9, -8}, 3);
}
void orbit(const Glyph& g) {
    g.ring({}, 12, 32, 1, g.dark(0.4f));
    g.disc({}, 3);
    // The factor 12 matches the ring's radius, which keeps the discs on the line; change both
    // together.
    for (const double angle : {0.0, TAU / 3, 2 * TAU / 3}) g.disc(Vec2::from_angle(angle) * 12, 3);
}
void crown(const Glyph& g) {
    g.outline({{-12, 6}, {-13, -7}, {-6, -1}, {0, -12}, {6, -1}, {13, -7}, {12, 6}}, GLYPH_WIDTH);
    g.segment({-9, 10}, {9, 10}, GLYPH_WIDTH);
}
void hex(const Glyph& g) {
    g.mark(6, 13);
    // A turn of PI / 6 is half the angle between two corners, so the inner corners point at the
    // middle of the outer sides.
    g.mark(6, 7, PI / 6);
}
void wings(const Glyph& g) {
    // The sign s mirrors x, so one list of points gives both wings. An x written without s would
    // break the symmetry.
    for (const double s : {-1.0, 1.0})
        g.path({{2 * s, 7}, {14 * s, -10}, {12 * s, 4}, {5 * s, 11}}, GLYPH_WIDTH);
}
void scanner(const Glyph& g) {
    g.ring({}, 6, 32, 1);
    g.ring({}, 12, 32, 1);
    g.segment({}, {10, -10}, GLYPH_WIDTH);
    g.disc({-7, 4}, 2);
}
void solar_fins(const Glyph& g) {
    for (const double s : {-1.0, 1.0}) g.outline({{3 * s, -9}, {15 * s, 3}, {8 * s, 12}}, GLYPH_WIDTH);
}
void reticle_halo(const Glyph& g) {
    // One corner bracket is turned by a quarter four times. The first turn takes (7, -13) to (13,
    // 7), which moves the bracket from the upper right to the lower right.
    for (int k = 0; k < 4; ++k) {
        const double turn = k * PI / 2;
        g.path({Vec2{7, -13}.rotated(turn), Vec2{13, -13}.rotated(turn), Vec2{13, -7}.rotated(turn)},
               GLYPH_WIDTH);
    }
}
void beacon(const Glyph& g) {
    g.segment({0, 12}, {0, -6}, GLYPH_WIDTH);
    g.disc({0, -8}, 3);
    // Negative angles lie above the centre here, so both arcs open around the straight-up
    // direction, and they share their centre with the disc.
    for (const double radius : {7.0, 12.0}) g.arc({0, -8}, radius, -0.8 * PI, -0.2 * PI, 12, THIN);
}

// == Trails ==

void spark(const Glyph& g) {
    // The alpha rises through 0.4, 0.7 and 1.0 as the boxes step right and down, so the last one
    // is solid.
    for (int i = 0; i < 3; ++i) g.box({-12.0 + 8 * i, -6.0 + 3 * i, 5, 5}, g.c.with_alpha(0.4f + 0.3f * i));
}
void comet(const Glyph& g) {
    // The lines start at y = -6, 0 and 6 and meet at (7, 0), where the disc drawn afterwards
    // covers the joint.
    for (int i = 0; i < 3; ++i)
        g.segment({-13, -6.0 + 6 * i}, {7, 0}, GLYPH_WIDTH, g.c.with_alpha(0.4f + 0.3f * i));
    g.disc({10, 0}, 4);
}
// The hue steps through 0.5, 0.68 and 0.86 and the alpha through 0.5, 0.75 and 1.0. The pen's
// colour is not used, so a change to the entry's colour reaches only the base.
void prism(const Glyph& g) {
    for (int i = 0; i < 3; ++i)
        g.mark(Color::from_hsv(0.5f + 0.18f * i, 0.5f, 1.0f, 0.5f + 0.25f * i), 4, 7, 0, {-8.0 + 8 * i, 0});
}
void ion(const Glyph& g) {
    for (const double s : {-1.0, 1.0})
        g.path({{-13, 7 * s}, {-2, 7 * s}, {4, 3 * s}, {13, 3 * s}}, GLYPH_WIDTH);
}
void stardust(const Glyph& g) {
    // The same points place the crosses and the line that joins them, so moving a star moves both.
    const std::array<Vec2, 3> stars{Vec2{-10, 5}, Vec2{0, -7}, Vec2{10, 4}};
    for (const Vec2 star : stars) {
        g.segment(star - Vec2{4, 0}, star + Vec2{4, 0}, THIN);
        g.segment(star - Vec2{0, 4}, star + Vec2{0, 4}, THIN);
    }
    g.path(stars, 1, g.dark(0.4f));
}
void echo(const Glyph& g) {
    for (int i = 0; i < 3; ++i) g.mark(g.c.with_alpha(0.25f + 0.35f * i), 4, 8, 0, {-8.0 + 8 * i, 0});
}
void ripple(const Glyph& g) {
    // Centres at -9, -1 and 7 with radii 3, 6 and 9 make the rings grow and overlap towards the
    // right.
    for (int i = 0; i < 3; ++i)
        g.ring({-9.0 + 8 * i, 0}, 3.0 + 3 * i, 20, THIN, g.c.with_alpha(0.3f + 0.3f * i));
}
void weave(const Glyph& g) {
    for (const double s : {-1.0, 1.0}) {
        // The array holds 13 points because k runs from 0 to 12 inclusive; a larger bound would
        // write past its end. x goes from -15 to 15 in steps of 2.5, and the strands mirror each
        // other in y, so they cross wherever the sine is zero.
        std::array<Vec2, 13> strand;
        for (int k = 0; k <= 12; ++k) strand[k] = {-15 + 2.5 * k, 7 * s * std::sin(0.6 * k)};
        g.path(strand, THIN, g.c);
    }
}
void afterburn(const Glyph& g) {
    // Radius, green and alpha all grow with k: the last disc has radius 3.2, green 0.82 and alpha
    // 0.98. A sixth disc would ask for an alpha of 1.15, above the full value of 1.
    for (int k = 0; k < 5; ++k)
        g.disc({-12.0 + 6 * k, 6 * std::sin(2.1 * k)}, 1 + 0.55 * k,
               Color{1.0f, 0.5f + 0.08f * k, 0.2f, 0.3f + 0.17f * k});
}

// == Weapons ==

void sidearm(const Glyph& g) {
    g.outline({{-12, -6}, {12, -6}, {12, 0}, {-1, 0}, {-4, 10}, {-11, 10}, {-8, 0}, {-12, 0}}, GLYPH_WIDTH);
}
void carbine(const Glyph& g) {
    g.path({{-15, -3},
            {-7, -7},
            {8, -7},
            {8, -3},
            {15, -3},
            {15, 0},
            {-2, 0},
            {-4, 8},
            {-8, 8},
            {-8, 0},
            {-15, 2}},
           GLYPH_WIDTH);
    g.segment({-4, -10}, {4, -10}, THIN);
}
void scatter(const Glyph& g) {
    g.disc({-9, 0}, 4);
    for (const double angle : {-0.6, 0.0, 0.6}) {
        // The line and its disc share this end point, 14 units from the muzzle at (-5, 0); the
        // middle one lands at (9, 0).
        const Vec2 end = Vec2{-5, 0} + Vec2::from_angle(angle) * 14;
        g.segment({-5, 0}, end, THIN);
        g.disc(end, 2);
    }
}
void rail(const Glyph& g) {
    for (const double s : {-1.0, 1.0}) g.path({{-13, 6 * s}, {2, 6 * s}, {7, 3 * s}, {12, 3 * s}}, THIN);
    g.segment({-15, 0}, {15, 0}, GLYPH_WIDTH);
    g.path({{10, -4}, {15, 0}, {10, 4}}, GLYPH_WIDTH);
}
void viper(const Glyph& g) {
    g.path({{-14, -6}, {9, -6}, {14, -2}, {4, 1}, {1, 10}, {-6, 10}, {-4, 1}, {-14, 1}}, GLYPH_WIDTH);
    for (const double y : {-9.0, -4.0, 2.0}) g.segment({11, y}, {16, y}, THIN);
}
void twinfang(const Glyph& g) {
    for (const double s : {-1.0, 1.0})
        g.path({{-12, 5 * s}, {11, 5 * s}, {15, 9 * s}, {0, 9 * s}, {-4, 14 * s}}, GLYPH_WIDTH);
}
void lance(const Glyph& g) {
    g.path({{-15, -6}, {2, -6}, {10, 0}, {2, 6}, {-15, 6}}, GLYPH_WIDTH);
    g.segment({-13, 0}, {16, 0}, GLYPH_WIDTH);
    g.segment({11, -5}, {16, 0}, GLYPH_WIDTH);
    g.segment({11, 5}, {16, 0}, GLYPH_WIDTH);
}

// == Abilities ==

void pulse(const Glyph& g) {
    g.disc({}, 3);
    // Each arc leaves 0.4 radians open on the right, and the spoke at angle 0 passes through the
    // outer gap.
    for (const double radius : {7.0, 13.0}) g.arc({}, radius, 0.2, TAU - 0.2, 32, THIN);
    for (int k = 0; k < 4; ++k) g.spoke(k * PI / 2, 10, 16, THIN);
}
void mines(const Glyph& g) {
    g.mark(6, 9);
    g.disc({}, 3);
    // The hexagon has a corner at angle 0, so spokes every 60 degrees stand on its corners. They
    // begin at 10, just outside its radius of 9.
    for (int k = 0; k < 6; ++k) g.spoke(k * PI / 3, 10, 15, GLYPH_WIDTH);
}
void turret(const Glyph& g) {
    g.path({{-12, 11}, {-8, 3}, {8, 3}, {12, 11}}, GLYPH_WIDTH);
    // The turn of PI / 4 sets the diamond on a flat side. The radius reaches the corners, so each
    // side is about 11.3 units long.
    g.mark(4, 8, PI / 4);
    g.segment({}, {12, -9}, 4);
    g.segment({-12, 13}, {12, 13}, GLYPH_WIDTH);
}
void nanites(const Glyph& g) {
    g.mark(6, 14);
    g.plus(8, 4);
}
void scrambler(const Glyph& g) {
    // The arcs are centred on the right and on the left, which leaves the top and bottom open.
    for (const double middle : {0.0, PI}) {
        g.arc({}, 10, middle - 0.8, middle + 0.8, 18, GLYPH_WIDTH);
        g.arc({}, 16, middle - 0.7, middle + 0.7, 18, THIN);
    }
    g.path({{2, -8}, {-4, 1}, {3, 1}, {-2, 9}}, GLYPH_WIDTH);
}
void shardfan(const Glyph& g) {
    for (int i = 0; i < 5; ++i) {
        // Subtracting 2 centres the fan on angle 0: the five angles are -0.8, -0.4, 0, 0.4 and
        // 0.8. The spokes begin 8 units behind the centre and so cross there, and the diamonds use
        // the same distance of 14 as the spoke ends.
        const double angle = (i - 2) * 0.4;
        g.spoke(angle, -8, 14, THIN);
        g.mark(4, 3, 0, Vec2::from_angle(angle) * 14);
    }
}

// == Classes ==

void standard(const Glyph& g) {
    g.mark(6, 13);
    g.plus(8, GLYPH_WIDTH);
}
void bloodrunner(const Glyph& g) {
    g.outline({{0, 12}, {-12, -1}, {-10, -9}, {-5, -11}, {0, -6}, {5, -11}, {10, -9}, {12, -1}}, GLYPH_WIDTH);
    g.path({{-6, -2}, {-3, 5}, {0, -2}, {3, 5}, {6, -2}}, THIN);
}
void bulwark(const Glyph& g) {
    g.outline({{-12, -10}, {0, -14}, {12, -10}, {10, 5}, {0, 14}, {-10, 5}}, GLYPH_WIDTH);
    g.segment({0, -9}, {0, 9}, 3);
    g.segment({-7, 0}, {7, 0}, GLYPH_WIDTH);
}
void ghostrunner(const Glyph& g) {
    g.outline({{3, -13}, {-8, 1}, {-1, 1}, {-4, 13}, {10, -4}, {3, -4}}, GLYPH_WIDTH);
    for (const double y : {-6.0, 0.0, 6.0}) g.segment({-15, y}, {-10, y}, THIN);
}
void artificer(const Glyph& g) {
    g.mark(6, 11);
    g.ring({}, 4, 32, GLYPH_WIDTH);
    for (int k = 0; k < 6; ++k) g.spoke(k * PI / 3, 12, 16, GLYPH_WIDTH);
}
void vanguard(const Glyph& g) {
    g.outline({{-12, 8}, {0, -13}, {12, 8}, {0, 2}}, GLYPH_WIDTH);
    g.segment({0, 2}, {0, 14}, 3);
}
void deadeye(const Glyph& g) {
    g.ring({}, 11, 32, GLYPH_WIDTH);
    g.disc({}, 3);
    // The spokes run from 7 to 16 and so cross the ring at 11.
    for (int k = 0; k < 4; ++k) g.spoke(k * PI / 2, 7, 16, GLYPH_WIDTH);
}
void stormcaller(const Glyph& g) {
    g.path({{5, -15}, {-8, 2}, {1, 2}, {-4, 15}, {10, -3}, {2, -3}}, GLYPH_WIDTH);
    // Angles between 0 and PI lie below the centre, so this arc runs under the bolt.
    g.arc({}, 16, 0.3, 2.7, 24, 1);
}
void pathfinder(const Glyph& g) {
    // Each x places one chevron whose tip is 3 units to its right and whose ends are 5 to its
    // left.
    for (const double x : {-10.0, 0.0, 10.0}) g.path({{x - 5, -10}, {x + 3, 0}, {x - 5, 10}}, GLYPH_WIDTH);
}
void siegebreaker(const Glyph& g) {
    g.outline({{-12, -7}, {12, -7}, {12, 11}, {-12, 11}}, GLYPH_WIDTH);
    g.segment({0, -6}, {0, -17}, 5);
    for (const double x : {-8.0, 8.0}) g.segment({x, 11}, {x, 15}, 3);
}
// One list of points serves both shields, the second at a scale of 0.6, so the two shapes cannot
// drift apart.
void aegis(const Glyph& g) {
    for (const double scale : {1.0, 0.6})
        g.outline({{-13, -9}, {0, -14}, {13, -9}, {9, 8}, {0, 15}, {-9, 8}}, GLYPH_WIDTH, scale);
}

// A plain function pointer lets the table below be a compile-time constant.
struct GlyphEntry {
    std::string_view id;
    void (*draw)(const Glyph&);
};

// The size must match the number of rows. Too many rows do not compile, but too few leave entries
// with an empty id and a null function at the end.
constexpr std::array<GlyphEntry, 48> GLYPHS{{
    {"mint", mint},
    {"violet", violet},
    {"gold", gold},
    {"ember", ember},
    {"ice", ice},
    {"rose", rose},
    {"halo", halo},
    {"orbit", orbit},
    {"crown", crown},
    {"hex", hex},
    {"wings", wings},
    {"scanner", scanner},
    {"solar_fins", solar_fins},
    {"reticle_halo", reticle_halo},
    {"beacon", beacon},
    {"spark", spark},
    {"comet", comet},
    {"prism", prism},
    {"ion", ion},
    {"stardust", stardust},
    {"echo", echo},
    {"ripple", ripple},
    {"weave", weave},
    {"afterburn", afterburn},
    {"sidearm", sidearm},
    {"carbine", carbine},
    {"scatter", scatter},
    {"rail", rail},
    {"viper", viper},
    {"twinfang", twinfang},
    {"lance", lance},
    {"pulse", pulse},
    {"mines", mines},
    {"turret", turret},
    {"nanites", nanites},
    {"scrambler", scrambler},
    {"shardfan", shardfan},
    {"standard", standard},
    {"bloodrunner", bloodrunner},
    {"bulwark", bulwark},
    {"ghostrunner", ghostrunner},
    {"artificer", artificer},
    {"vanguard", vanguard},
    {"deadeye", deadeye},
    {"stormcaller", stormcaller},
    {"pathfinder", pathfinder},
    {"siegebreaker", siegebreaker},
    {"aegis", aegis},
}};

// The row must be 0 to 2 as draw_bullet_rows passes it. Rainbow rows get hues 0.1, 0.43 and 0.76,
// rig rows 0.35, 0.51 and 0.67; other styles keep the entry's colour in each row.
Color bullet_row_tint(std::string_view id, Color c, int row) {
    if (id == "rainbow_rounds") return Color::from_hsv(0.1f + 0.33f * row, 0.65f, 1.0f);
    if (id == "rig_rounds") return Color::from_hsv(0.35f + 0.16f * row, 0.45f, 1.0f);
    return c;
}
}  // namespace

// Drawing does not consult this list. Its 71 ids are 48 glyphs, 8 family palettes and 15 bullet
// styles, and a new id also needs a place in one of those groups, or its icon is the bare base.
const std::array<std::string_view, 71> ShopArt::ICONS = {
    // Looks
    "mint", "violet", "gold", "halo", "orbit", "crown", "spark", "comet", "prism", "ember", "ice", "rose",
    "hex", "wings", "scanner", "ion", "stardust", "echo", "aurora", "cobalt", "ruby", "copper", "arctic",
    "acid", "orchid", "sunset", "ripple", "weave", "afterburn", "solar_fins", "reticle_halo", "beacon",
    // Bullet styles
    "rig_rounds", "cyan_rounds", "mint_rounds", "rose_rounds", "violet_rounds", "gold_rounds", "frost_rounds",
    "ember_rounds", "rainbow_rounds", "plasma_rounds", "acid_rounds", "cobalt_rounds", "pearl_rounds",
    "amber_rounds", "ruby_rounds",
    // Weapons and abilities
    "sidearm", "carbine", "scatter", "rail", "pulse", "mines", "turret", "viper", "twinfang", "lance",
    "nanites", "scrambler", "shardfan",
    // Classes
    "standard", "bloodrunner", "bulwark", "ghostrunner", "artificer", "vanguard", "deadeye", "stormcaller",
    "pathfinder", "siegebreaker", "aegis"};

// Weapons, abilities and trails return before the entry's own colour is read. For other kinds,
// text that does not parse as a colour gives DEFAULT_COLOR.
Color ShopArt::icon_color(const CatalogEntry& entry) {
    if (entry.kind == "weapon") return WEAPON_COLOR;
    if (entry.kind == "ability") return ABILITY_COLOR;
    if (entry.kind == "trail") return TRAIL_COLOR;
    return Color::parse_hex(entry.color).value_or(DEFAULT_COLOR);
}

void ShopArt::draw(Canvas& canvas, Vec2 p, const CatalogEntry& entry, double glow) {
    const Color c = icon_color(entry);
    draw_base(canvas, p, c, glow);
    const auto family = std::find(PALETTE_FAMILY.begin(), PALETTE_FAMILY.end(), entry.id);
    // Both the kind and the id must match, so an item of another kind that shares a family name is
    // not drawn as a palette.
    if (entry.kind == "palette" && family != PALETTE_FAMILY.end()) {
        draw_palette_family(canvas, p, c, static_cast<int>(family - PALETTE_FAMILY.begin()));
        return;
    }
    if (entry.kind == "bullet") {
        draw_bullet_rows(canvas, p, c, entry.id);
        return;
    }
    const auto glyph =
        std::find_if(GLYPHS.begin(), GLYPHS.end(), [&](const GlyphEntry& row) { return row.id == entry.id; });
    // The inner braces fill the IconPen base of Glyph. The test against end() is needed because an
    // unknown id has no row to call.
    if (glyph != GLYPHS.end()) glyph->draw(Glyph{{canvas, p, c}});
}

void ShopArt::stroke(Canvas& canvas, Vec2 p, std::span<const Vec2> points, Color c, double width) {
    IconPen{canvas, p, c}.path(points, width, c);
}

// The loop runs to sides inclusive, so the first corner is added again to close the line: a
// hexagon passes seven points. A count of zero would divide by zero. TAU is a double, which keeps
// the division from truncating.
void ShopArt::polygon(Canvas& canvas, Vec2 p, int sides, double radius, Color c, double rotation) {
    std::vector<Vec2> vertices;
    for (int i = 0; i <= sides; ++i)
        vertices.push_back(Vec2::from_angle(rotation + TAU * i / sides) * radius);
    stroke(canvas, p, vertices, c, THIN);
}

// The order matters: the face of radius 18 covers the middle of the glow disc and leaves a rim 3
// units wide, and the arc at 19 is drawn on that rim.
void ShopArt::draw_base(Canvas& canvas, Vec2 p, Color c, double glow) {
    canvas.draw_circle(p, 21, c.with_alpha(static_cast<float>(0.12 * glow)));
    canvas.draw_circle(p, 18, BASE_FACE);
    canvas.draw_arc(p, 19, 0.4, TAU - 0.4, 32, c.darkened(0.5f), 1);
}

// The index is the position in PALETTE_FAMILY, so reordering that list changes the icons. Sides
// repeat every 5 and dots every 3, so no pair repeats within 15 entries: index 0 has 3 sides and 1
// dot, index 5 has 3 sides and 3 dots.
void ShopArt::draw_palette_family(Canvas& canvas, Vec2 p, Color c, int index) {
    polygon(canvas, p, 3 + index % 5, 13, c, -PI / 2);
    const int dots = 1 + index % 3;
    // Dividing by 2.0 rather than 2 keeps the half step, so two dots sit at -2.5 and 2.5 instead
    // of off centre.
    for (int j = 0; j < dots; ++j) canvas.draw_circle(p + Vec2{(j - (dots - 1) / 2.0) * 5, 0}, 2, c);
}

// Rows lie at y = -7, 0 and 7 with line alphas of 0.35, 0.6 and 0.85. The tip keeps the full tint
// and begins at x = 8.5, just past the line's end at 8.
void ShopArt::draw_bullet_rows(Canvas& canvas, Vec2 p, Color c, std::string_view id) {
    for (int i = 0; i < 3; ++i) {
        const double y = -7 + 7 * i;
        const Color tint = bullet_row_tint(id, c, i);
        canvas.draw_line(p + Vec2{-13, y}, p + Vec2{8, y}, tint.with_alpha(0.35f + 0.25f * i), THIN);
        canvas.draw_circle(p + Vec2{11, y}, 2.5, tint);
    }
}
