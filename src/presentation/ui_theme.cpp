/*
 * Turns colours, radii and flags into shared flat styles and draws the game's panels, plates and
 * meters with them. Each style request builds a text key from its inputs and goes through one
 * process-wide cache, which builds the style only on a miss. Most derived styles start from a copy
 * of a cached panel, so a miss on one can add two entries. The drawing functions pick colours
 * first, then ask for a style and draw it at once. The text colour rules at the end stand apart
 * from the cache and depend only on their arguments.
 */
#include "presentation/ui_theme.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

// == Style cache ==
namespace {
const Color CLEAR{0, 0, 0, 0};
const Color WHITE{1, 1, 1, 1};
// The game object's older muted grey, which button labels treat as the kit's MUTED.
constexpr Color LEGACY_MUTED = opaque_rgb(0x809bb0);
constexpr Color BEZEL = opaque_rgb(0x141e27);

// Insertion-ordered and first in, first out: a look-up never refreshes an entry, so insertion
// stays cheap. Evicting only drops the cache's share of a style.
class StyleCache {
public:
    StyleRef find(const std::string& key) const {
        const auto found = styles.find(key);
        return found == styles.end() ? nullptr : found->second;
    }
    // Call this only after find has missed. A second insert of a key would leave the old style in
    // the map but queue the key twice, and the queue would no longer match the map.
    StyleRef insert(const std::string& key, FlatStyle style) {
        auto shared = std::make_shared<const FlatStyle>(std::move(style));
        styles.emplace(key, shared);
        order.push_back(key);
        // The queue's front is the oldest key, so the 129th style pushes out the first. The new
        // entry sits at the back and survives.
        while (styles.size() > UiTheme::PANEL_CACHE_LIMIT) {
            styles.erase(order.front());
            order.pop_front();
        }
        return shared;
    }
    std::size_t size() const { return styles.size(); }

private:
    std::unordered_map<std::string, StyleRef> styles;
    std::deque<std::string> order;
};

// Created on first use and shared by every style function here. Access takes no lock, so styles
// have to be requested from one thread.
StyleCache& cache() {
    static StyleCache styles;
    return styles;
}

// Keys hold the exact channel values (shortest text that reads back the same float), and
// each kind of style starts with its own name, so kinds never share a key.
class KeyText {
public:
    // The separator goes before each number, which keeps neighbouring values apart: 1 then 12
    // gives "|1|12", and 11 then 2 gives "|11|2".
    explicit KeyText(std::string_view kind) : text(kind) {}
    KeyText& add(float value) {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.push_back('|');
        text.append(buffer, written.ptr);
        return *this;
    }
    KeyText& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    std::string str() const { return text; }

private:
    std::string text;
};

// The key must cover every input the builder reads; one left out would hand a style built for
// other values to a later caller. The builder runs before the insert starts, so it may itself
// request cached styles.
template <class Build>
StyleRef cached(const std::string& key, Build&& build) {
    if (StyleRef found = cache().find(key)) return found;
    return cache().insert(key, build());
}

FlatStyle::Sides all_sides(float value) { return {value, value, value, value}; }
FlatStyle::Corners all_corners(float value) { return {value, value, value, value}; }

FlatStyle base_style(Color fill, Color edge, float radius) {
    FlatStyle style;
    style.fill = fill;
    style.draw_fill = true;
    style.border = edge;
    style.border_width = all_sides(1);
    style.corner_radius = all_corners(radius);
    style.corner_detail = radius >= 12 ? 10 : 8;
    style.smoothing = true;
    style.shadow_color = Color{0, 0.006f, 0.012f, 0.5f};
    // Nearly clear fills and tight corners look wrong with a soft shadow under them.
    style.shadow_size = fill.a > 0.1f && radius >= 8 ? 7 : 0;
    style.shadow_offset = {0, 3};
    style.margin = {16, 8, 16, 8};
    return style;
}

// A style of its own, not a copy of the base one.
FlatStyle outline_style(Color edge, float width, float radius, int corner_detail) {
    FlatStyle style;
    // Only the border is drawn, so whatever lies under the outline stays visible.
    style.draw_fill = false;
    style.border = edge;
    style.border_width = all_sides(width);
    style.corner_radius = all_corners(radius);
    style.corner_detail = corner_detail;
    return style;
}
}  // namespace

StyleRef UiTheme::panel(Color fill, Color edge, float radius) {
    return cached(KeyText("panel").add(fill).add(edge).add(radius).str(),
                  [&] { return base_style(fill, edge, radius); });
}

StyleRef UiTheme::variant(Color fill, Color edge, float radius, float rail, bool lifted) {
    const std::string key =
        KeyText("variant").add(fill).add(edge).add(radius).add(rail).add(lifted ? 1.0f : 0.0f).str();
    return cached(key, [&] {
        // The dereference copies the cached panel. The edits below touch this copy alone, and the
        // plain panel keeps its even border and its shadow.
        FlatStyle style = *panel(fill, edge, radius);
        if (rail > 0) style.border_width.left = rail;
        if (!lifted) style.shadow_size = 0;
        return style;
    });
}

StyleRef UiTheme::margins(Color fill, Color edge, float radius, float h, float v) {
    return cached(KeyText("margins").add(fill).add(edge).add(radius).add(h).add(v).str(), [&] {
        FlatStyle style = *panel(fill, edge, radius);
        style.margin = {h, v, h, v};
        return style;
    });
}

StyleRef UiTheme::focus_ring(float radius) {
    return cached(KeyText("focus").add(radius).str(), [&] {
        FlatStyle style = outline_style(ACCENT, 2, radius, 8);
        style.margin = {16, 8, 16, 8};
        return style;
    });
}

StyleRef UiTheme::header_cap() {
    // A fixed key is enough, as the style has no inputs. It holds no '|', so it cannot equal a
    // KeyText key that has had a value added.
    return cached("header-cap", [] {
        FlatStyle style = *panel(RAISED, EDGE.with_alpha(0.6f), 13);
        style.border_width = {0, 0, 0, 1};
        style.shadow_size = 0;
        style.corner_radius.bottom_left = style.corner_radius.bottom_right = 0;
        return style;
    });
}

StyleRef UiTheme::arena_frame() {
    return cached("arena-bezel", [] { return outline_style(BEZEL, 8, 14, 10); });
}

std::size_t UiTheme::cache_size() { return cache().size(); }

// == Console surfaces ==

bool UiTheme::is_console_surface(const Rect2& rect, Color fill) {
    // All four conditions must hold. The luminance limit falls between two palette colours:
    // SURFACE comes to about 0.097 and passes, RAISED to about 0.145 and does not.
    return rect.w >= 140 && rect.h >= 24 && fill.a >= 0.85f && luminance(fill) < 0.14;
}

Color UiTheme::resolve_surface(const Rect2& rect, Color fill) {
    // Moves only a quarter of the way from SURFACE to the requested fill, so different dark fills
    // end up close together. The fill's own alpha is put back afterwards.
    return is_console_surface(rect, fill) ? SURFACE.lerp(fill, 0.25f).with_alpha(fill.a) : fill;
}

void UiTheme::draw_panel(Canvas& canvas, const Rect2& rect, Color fill, Color edge) {
    if (!is_console_surface(rect, fill)) {
        panel(fill, edge, BUTTON_RADIUS)->draw(canvas, rect);
        return;
    }
    // Scaling by the edge's alpha keeps a transparent edge transparent and lets a fading one fade.
    const Color border = EDGE.lerp(edge, 0.3f).with_alpha(0.85f * edge.a);
    panel(resolve_surface(rect, fill), border, PANEL_RADIUS)->draw(canvas, rect);
    // The highlight is inset by 14, the panel radius, so it stays on the straight part of the top
    // edge.
    if (rect.h >= 60)
        canvas.draw_line({rect.x + 14, rect.y + 1.5}, {rect.x + rect.w - 14, rect.y + 1.5},
                         WHITE.with_alpha(0.05f));
}

// == Plates ==

void UiTheme::button_plate(Canvas& canvas, const Rect2& rect, Color color, bool hover) {
    Color fill = RAISED.lerp(color, hover ? 0.12f : 0.04f);
    if (hover) fill = fill.lightened(0.05f);
    panel(fill, hover ? color.with_alpha(0.6f) : EDGE, BUTTON_RADIUS)->draw(canvas, rect);
    // Leaves 10 above and below: a plate 44 high gets a rail of 24. Plates under 26 high keep a
    // rail of 6, still centred.
    const double rail_height = std::max(6.0, rect.h - 20);
    const Rect2 rail{rect.x + 8, rect.y + (rect.h - rail_height) / 2, 3, rail_height};
    // A radius of 2 is below base_style's shadow limit of 8, so the rail casts no shadow on the
    // plate.
    panel(color.with_alpha(hover ? 0.9f : 0.35f), CLEAR, 2)->draw(canvas, rail);
    if (hover)
        canvas.draw_line({rect.x + 10, rect.y + 1.5}, {rect.x + rect.w - 10, rect.y + 1.5},
                         WHITE.with_alpha(0.07f));
}

void UiTheme::primary_plate(Canvas& canvas, const Rect2& rect, Color color, bool hover) {
    panel(hover ? color.lightened(0.1f) : color, WHITE.with_alpha(hover ? 0.85f : 0.55f), BUTTON_RADIUS)
        ->draw(canvas, rect);
    canvas.draw_line({rect.x + 10, rect.y + 1.5}, {rect.x + rect.w - 10, rect.y + 1.5},
                     WHITE.with_alpha(0.25f));
}

void UiTheme::card_plate(Canvas& canvas, const Rect2& rect, bool selected, Color edge, float radius) {
    // A selected card ignores `edge` and takes an accent border with a rail 3 wide.
    const StyleRef style = selected ? variant(RAISED, ACCENT.with_alpha(0.7f), radius, 3, true)
                                    : panel(SURFACE, edge.with_alpha(edge.a * 0.85f), radius);
    style->draw(canvas, rect);
}

void UiTheme::selected_mark(Canvas& canvas, const Rect2& rect, Color color, float radius) {
    variant(color.with_alpha(0.1f), color.with_alpha(0.75f), radius, 3, false)->draw(canvas, rect);
}

void UiTheme::outcome_plate(Canvas& canvas, const Rect2& rect, Color color) {
    panel(SURFACE, color.with_alpha(0.6f), PANEL_RADIUS)->draw(canvas, rect);
    // The strip starts 24 in from each side, beyond the corner radius of 14, and so meets only the
    // straight top edge.
    panel(color.with_alpha(0.85f), CLEAR, 2)->draw(canvas, {rect.x + 24, rect.y, rect.w - 48, 3});
}

void UiTheme::meter(Canvas& canvas, const Rect2& rect, double amount, Color color) {
    panel(TRACK, EDGE.with_alpha(0.7f), 4)->draw(canvas, rect);
    if (const auto fill = meter_fill(rect, amount))
        panel(color, color.lightened(0.18f), 3)->draw(canvas, *fill);
}

std::optional<Rect2> UiTheme::meter_fill(const Rect2& rect, double amount) {
    // Written as a negated test so that NaN, for which every comparison is false, also gives no
    // fill.
    if (!(amount > 0)) return std::nullopt;
    // At least 2 wide, so that any progress at all shows.
    const double width = std::max(2.0, (rect.w - 4) * std::min(amount, 1.0));
    // The inset of 2 leaves the track's border visible all round. A meter 104 wide has 100 to
    // fill: 0.25 gives 25, while 0.001 gives 0.1 and is raised to 2.
    return Rect2{rect.x + 2, rect.y + 2, width, std::max(2.0, rect.h - 4)};
}

// == Text colours ==
namespace {
struct Hsv {
    double h = 0, s = 0, v = 0;  // hue in turns from red
};

Hsv hsv_of(Color c) {
    const double high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    const double delta = high - low;
    Hsv out{0, high > 0 ? delta / high : 0, high};
    // Greys leave here with hue and saturation 0, which also avoids dividing by a zero delta.
    if (delta <= 0) return out;
    double sixths = 0;
    if (high == c.r)
        sixths = std::fmod((c.g - c.b) / delta + 6.0, 6.0);
    else if (high == c.g)
        sixths = (c.b - c.r) / delta + 2.0;
    else
        sixths = (c.r - c.g) / delta + 4.0;
    // Reds leaning to blue come out negative before the 6 is added: (1, 0, 0.5) gives -0.5, then
    // 5.5, and a hue of about 0.917.
    out.h = sixths / 6.0;
    return out;
}
}  // namespace

Color UiTheme::ui_text_color(Color color, Color legacy_muted, Color heading, int size, bool in_menu) {
    if (same_rgb(color, legacy_muted)) return MUTED.with_alpha(color.a);
    // Large accent headings read as plain text on menus; combat text keeps its hue.
    if (in_menu && size >= 28 && same_rgb(color, heading)) return TEXT.with_alpha(color.a);
    return color;
}

Color UiTheme::label_color(Color color, bool hover) {
    // Tested before hover, so a muted label does not brighten under the pointer.
    if (same_rgb(color, MUTED) || same_rgb(color, LEGACY_MUTED)) return MUTED.with_alpha(color.a);
    // AMBER, for example, has a hue near 0.10 and a saturation near 0.52, so it keeps its colour.
    // Other hues show only on hover.
    if (is_warning_hue(color)) return color;
    if (hover) return color.lerp(TEXT, 0.2f).with_alpha(color.a);
    return SECONDARY.with_alpha(color.a);
}

Color UiTheme::caption_tint(Color color) { return SECONDARY.lerp(color, 0.4f).with_alpha(color.a); }

bool UiTheme::is_warning_hue(Color color) {
    const Hsv hsv = hsv_of(color);
    // The range wraps round red, from 0.9 through 0 to just past yellow at 1/6. The saturation
    // test matters because greys report hue 0 and would otherwise count as red.
    return hsv.s >= 0.35 && hsv.v >= 0.35 && (hsv.h < 0.17 || hsv.h > 0.9);
}

// Alpha is ignored, so a faded palette colour still matches. The tolerance absorbs float rounding
// yet is far below one 8-bit step, about 0.0039.
bool UiTheme::same_rgb(Color a, Color b) {
    constexpr float TOLERANCE = 0.00001f;
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
           std::abs(a.b - b.b) <= TOLERANCE;
}

double UiTheme::luminance(Color c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }
