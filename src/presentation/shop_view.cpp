#include "presentation/shop_view.hpp"

#include <string>
#include <vector>

#include "core/main.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/shop_art.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"

namespace {
constexpr Color ACCENT_FALLBACK = opaque_rgb(0x60eadf);
constexpr std::string_view LEGEND = "GREEN: Equipped   /   AMBER: Owned, unequipped   /   GREY: Not owned";
constexpr std::string_view CLASS_NOTE =
    "Applies to new runs and Duel sessions. Co-op uses the host class. Banked runs keep their build.";
constexpr float BADGE_RADIUS = 6;
constexpr double HANGAR_ICON_SIZE = 0.6;
constexpr double SUPPLY_ICON_SIZE = 0.8;

using Id = ShopScreen::Id;

bool on_inventory(const Main& g) { return g.shop.shop_page == "inventory"; }

Color colour_of(std::string_view hex, Color fallback) {
    return hex.empty() ? fallback : Color::parse_hex(hex).value_or(fallback);
}

void header(Main& g, Canvas& canvas) {
    const ShopPage* page = ShopListing::page(g.shop.shop_page);
    g.kit.txt(canvas, on_inventory(g) ? "YOUR INVENTORY" : "THE VESK EXCHANGE", {75, 66}, 34, Main::CYAN);
    g.kit.txt(canvas, std::to_string(g.cosmetics->wallet) + " VESK SHARDS", {900, 65}, 23,
          colour_of(g.cosmetics->color(), Main::CYAN));
    if (page) g.kit.txt(canvas, page->subtitle, {75, 100}, 17, UiTheme::SECONDARY);
    g.kit.txt(canvas, "Equipment unlock level: " + std::to_string(g.cosmetics->highest_level), {900, 100}, 15,
          Main::MUTED);
}

void choice_button(Main& g, Canvas& canvas, const Rect2& rect, std::string_view label, bool current) {
    g.kit.button(canvas, rect, label, current ? Main::CYAN : Main::MUTED);
    if (current) UiTheme::selected_mark(canvas, rect);
}

void tabs_and_pager(Main& g, Canvas& canvas) {
    for (int i = 0; i < static_cast<int>(ShopListing::PAGES.size()); ++i) {
        const ShopPage& page = ShopListing::PAGES[static_cast<std::size_t>(i)];
        choice_button(g, canvas, ShopScreen::shop_tab_rect(i), page.tab, page.key == g.shop.shop_page);
    }
    g.kit.button(canvas, ShopScreen::shop_pager_rect(-1), "<");
    g.kit.button(canvas, ShopScreen::shop_pager_rect(1), ">");
    g.kit.txt(canvas,
              "Page " + std::to_string(g.shop.shop_sheet + 1) + " of " +
                  std::to_string(ShopListing::sheet_count(g.shop, ShopScreen::held(g))),
              {966, 140}, 16, Main::WHITE);
}

void filter_row(Main& g, Canvas& canvas) {
    for (const ShopFilterSet& set : ShopScreen::FILTER_SETS) {
        if (set.page != g.shop.shop_page) continue;
        for (int i = 0; i < static_cast<int>(set.filters.size()); ++i) {
            const ShopFilter& filter = set.filters[static_cast<std::size_t>(i)];
            const std::string label =
                std::string(filter.label) + " (" +
                std::to_string(ShopListing::filter_count(ShopScreen::held(g), set, filter.key)) + ")";
            choice_button(g, canvas, set.rect(i), label, g.shop.*set.current == filter.key);
        }
        if (set.page != "inventory")
            g.kit.txt(
                canvas,
                std::to_string(ShopListing::shop_all_items(g.shop, ShopScreen::held(g)).size()) + " ITEMS",
                {1105, 185}, 14, Main::MUTED);
    }
}

// Ships, equipment and supplies wear the icons of the stores that own them, at the card's size.
void icon(Main& g, Canvas& canvas, Vec2 p, const CatalogueEntry& entry) {
    if (const CatalogEntry* item = entry.profile_item()) return ShopArt::draw(canvas, p, *item, g.kit.glow());
    if (const HangarEntry* item = entry.hangar_item())
        return HangarIcons::draw_icon(canvas, p, *item, HANGAR_ICON_SIZE);
    if (const SupplyEntry* item = entry.supply_item())
        HangarIcons::draw_supply_icon(canvas, p, *item, SUPPLY_ICON_SIZE);
}

void badge(Main& g, Canvas& canvas, Vec2 corner, const CatalogueEntry& entry, const CardState& state) {
    const Color status = ShopListing::status_color(state);
    const Rect2 rect{corner.x + 18, corner.y + 125, 314, 20};
    UiTheme::panel(status.darkened(0.9f), status.darkened(0.65f), BADGE_RADIUS)->draw(canvas, rect);
    canvas.draw_circle(rect.position() + Vec2{10, 10}, 3, status);
    const Vec2 text = rect.position() + Vec2{20, 14};
    if (entry.kind() == "class" && !state.owned) {
        const std::vector<std::string> lines =
            TextWrap::wrapped(canvas, g.cosmetics->class_requirement(entry.id()), 286, 10, 1);
        if (!lines.empty()) g.kit.txt(canvas, lines.front(), text, 10, status);
        return;
    }
    g.kit.txt(canvas, text_case::upper(entry.kind()), text, 11, Main::MUTED);
    const std::string label = ShopListing::shop_status_label(*g.supplies, entry, state.active, state.owned);
    const double width = UiFont::width(canvas, label, 11);
    g.kit.txt(canvas, label, {rect.x + rect.w - 8 - width, text.y}, 11, status);
}

void action_button(Main& g, Canvas& canvas, int index, const CatalogueEntry& entry, const CardState& state) {
    const Rect2 rect = ShopScreen::shop_action_rect(g, index);
    const Color colour = state.owned    ? ShopListing::status_color(state)
                         : state.locked ? Main::MUTED
                                        : Main::CYAN;
    const bool quiet = state.active || state.locked;
    UiTheme::panel(quiet ? UiTheme::SURFACE : colour.darkened(0.85f), quiet ? colour.darkened(0.6f) : colour)
        ->draw(canvas, rect);
    const std::string label = ShopListing::shop_action_label(entry, state.active, state.owned, state.locked);
    const double width = UiFont::width(canvas, label, 14);
    g.kit.txt(canvas, label, {rect.x + (rect.w - width) / 2, rect.y + (on_inventory(g) ? 18 : 23)}, 14, colour);
}

void card(Main& g, Canvas& canvas, int index, const CatalogueEntry& entry) {
    const Rect2 rect = ShopScreen::shop_rect(g, index);
    const Vec2 corner = rect.position();
    const CardState state = ShopListing::card_state(ShopScreen::held(g), entry);
    UiTheme::card_plate(canvas, rect, index == g.shop.shop_index,
                        ShopListing::status_color(state).darkened(0.5f));
    icon(g, canvas, corner + Vec2{38, 23}, entry);
    g.kit.txt(canvas, entry.name(), corner + Vec2{66, 28}, 20, UiTheme::TEXT);
    g.kit.txt(canvas, CatalogueDetails::role(entry), corner + Vec2{66, 46}, 12,
          UiTheme::caption_tint(colour_of(entry.color(), ACCENT_FALLBACK)));
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, CatalogueDetails::detail(entry), ShopView::TEXT_WIDTH, 14, 4);
    for (std::size_t j = 0; j < lines.size(); ++j)
        g.kit.txt(canvas, lines[j], corner + Vec2{18, 64.0 + 16 * static_cast<double>(j)}, 14, Main::MUTED);
    badge(g, canvas, corner, entry, state);
    action_button(g, canvas, index, entry, state);
}

void footer_line(Main& g, Canvas& canvas, const std::vector<CatalogueEntry>& cards) {
    const Cosmetics& profile = *g.cosmetics;
    const int selected = g.shop.shop_index;
    if (profile.notice_alpha() <= 0 && selected >= 0 && selected < static_cast<int>(cards.size())) {
        const std::string text =
            CatalogueDetails::comparison(ShopScreen::held(g), cards[static_cast<std::size_t>(selected)]);
        return CommandUi::fit(canvas, g.kit, text, {75, 623}, ShopView::FOOTER_WIDTH, 15, Main::WHITE);
    }
    if (!profile.notice().empty() && profile.notice_alpha() > 0)
        return g.kit.txt(canvas, profile.notice(), {75, 623}, 15,
                     Main::CYAN.with_alpha(static_cast<float>(profile.notice_alpha())));
    g.kit.txt(canvas, LEGEND, {75, 623}, 15, UiTheme::SECONDARY);
}

std::string_view shortcut_label(const Main& g) {
    const std::string& page = g.shop.shop_page;
    if (page == "inventory") return "SHOP";
    if (page == "gear") return "CHOOSE CLASS";
    if (page == "bullets") return "COSMETIC STYLE";
    return "GEAR";
}

void footer_buttons(Main& g, Canvas& canvas) {
    for (Id id : {Id::home, Id::previous, Id::next, Id::reset_look, Id::settings}) {
        const ShopScreen::Control& control = ShopScreen::Control::of(ShopScreen::CONTROLS, id);
        if (control.present(g)) g.kit.button(canvas, control.rect, control.label);
    }
    g.kit.button(canvas, ShopScreen::SHORTCUT_RECT, shortcut_label(g));
}
}  // namespace

void ShopView::draw_shop(Main& g, Canvas& canvas) {
    header(g, canvas);
    tabs_and_pager(g, canvas);
    filter_row(g, canvas);
    const std::vector<CatalogueEntry> cards = ShopListing::shop_catalog(g.shop, ShopScreen::held(g));
    if (on_inventory(g) && cards.empty())
        g.kit.txt(canvas, "NO OWNED ITEMS IN THIS CATEGORY", {75, 278}, 20, Main::MUTED);
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
        card(g, canvas, i, cards[static_cast<std::size_t>(i)]);
    if (g.shop.shop_page == "classes") g.kit.txt(canvas, CLASS_NOTE, {75, 592}, 14, Main::MUTED);
    footer_line(g, canvas, cards);
    footer_buttons(g, canvas);
}
