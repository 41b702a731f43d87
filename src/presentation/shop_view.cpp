/*
 * Draws the whole shop or inventory screen from the current state, without changing it.
 * `draw_shop` bundles the screen and the drawing kit into a Page and passes it to the helpers from
 * header to footer. Rectangles come from ShopScreen, so that buttons appear where clicks are
 * tested, and lists, card flags and texts come from ShopListing and CatalogueDetails. They are
 * asked again on each draw, so a purchase or a new filter shows the next time the screen is drawn.
 */
#include "presentation/shop_view.hpp"

#include <string>
#include <vector>

#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/palette.hpp"
#include "presentation/shop_art.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"

namespace {
// Stands in for an item's own colour in its role line when that colour is empty or cannot be
// parsed.
constexpr Color ACCENT_FALLBACK = opaque_rgb(0x60eadf);
// The colour words have to keep in step with ACTIVE_COLOR, OWNED_COLOR and NOT_OWNED_COLOR in
// ShopListing.
constexpr std::string_view LEGEND = "GREEN: Equipped   /   AMBER: Owned, unequipped   /   GREY: Not owned";
constexpr std::string_view CLASS_NOTE =
    "Applies to new runs and Duel sessions. Co-op uses the host class. Banked runs keep their build.";
constexpr float BADGE_RADIUS = 6;
constexpr double HANGAR_ICON_SIZE = 0.6;
constexpr double SUPPLY_ICON_SIZE = 0.8;

using Id = ShopScreen::Id;

// What every part of the drawing reads: the shop screen and the kit it draws with.
struct Page {
    // Both members are references, so a Page must not outlive the `draw_shop` call that builds it.
    const ShopScreen& screen;
    const DrawKit& kit;
    const ShopState& shop() const { return screen.linked().shop; }
    const Cosmetics& profile() const { return screen.linked().profile; }
};

bool on_inventory(const Page& view) { return view.shop().shop_page == "inventory"; }

// Empty and unreadable colour texts both end in the fallback, so callers need no check of their
// own.
Color colour_of(std::string_view hex, Color fallback) {
    return hex.empty() ? fallback : Color::parse_hex(hex).value_or(fallback);
}

void header(const Page& view, Canvas& canvas) {
    const ShopPage* page = ShopListing::page(view.shop().shop_page);
    view.kit.txt(canvas, on_inventory(view) ? "YOUR INVENTORY" : "THE VESK EXCHANGE", {75, 66}, 34,
                 Palette::CYAN);
    view.kit.txt(canvas, std::to_string(view.profile().wallet) + " VESK SHARDS", {900, 65}, 23,
                 colour_of(view.profile().color(), Palette::CYAN));
    // `page` is null for a key that PAGES does not hold; the subtitle is then left out and the
    // rest of the header still drawn.
    if (page) view.kit.txt(canvas, page->subtitle, {75, 100}, 17, UiTheme::SECONDARY);
    view.kit.txt(canvas, "Equipment unlock level: " + std::to_string(view.profile().highest_level),
                 {900, 100}, 15, Palette::MUTED);
}

// Shared by tabs and filters. The current choice differs in two ways, by its colour and by a mark
// drawn over the button, so the mark has to come after the button.
void choice_button(const Page& view, Canvas& canvas, const Rect2& rect, std::string_view label,
                   bool current) {
    view.kit.button(canvas, rect, label, current ? Palette::CYAN : Palette::MUTED);
    if (current) UiTheme::selected_mark(canvas, rect);
}

void tabs_and_pager(const Page& view, Canvas& canvas) {
    for (int i = 0; i < static_cast<int>(ShopListing::PAGES.size()); ++i) {
        const ShopPage& page = ShopListing::PAGES[static_cast<std::size_t>(i)];
        choice_button(view, canvas, ShopScreen::shop_tab_rect(i), page.tab,
                      page.key == view.shop().shop_page);
    }
    view.kit.button(canvas, ShopScreen::shop_pager_rect(-1), "<");
    view.kit.button(canvas, ShopScreen::shop_pager_rect(1), ">");
    // Sheets are stored from 0 and shown from 1. An empty list still has one sheet and reads "Page
    // 1 of 1".
    view.kit.txt(canvas,
                 "Page " + std::to_string(view.shop().shop_sheet + 1) + " of " +
                     std::to_string(ShopListing::sheet_count(view.shop(), view.screen.held())),
                 {966, 140}, 16, Palette::WHITE);
}

void filter_row(const Page& view, Canvas& canvas) {
    for (const ShopFilterSet& set : ShopScreen::FILTER_SETS) {
        // Bullets and classes match no set, so nothing is drawn for them.
        if (set.page != view.shop().shop_page) continue;
        for (int i = 0; i < static_cast<int>(set.filters.size()); ++i) {
            const ShopFilter& filter = set.filters[static_cast<std::size_t>(i)];
            // The number on a button is counted over the page's whole catalogue, so it does not
            // change when another filter is chosen. The ITEMS total further down does follow the
            // chosen filter.
            const std::string label =
                std::string(filter.label) + " (" +
                std::to_string(ShopListing::filter_count(view.screen.held(), set, filter.key)) + ")";
            choice_button(view, canvas, set.rect(i), label, view.shop().*set.current == filter.key);
        }
        // The inventory's filter buttons reach x = 75 + 190 * 5 + 178 = 1203 and would lie under
        // this text at 1105; the four style buttons end at 783.
        if (set.page != "inventory")
            view.kit.txt(canvas,
                         std::to_string(ShopListing::shop_all_items(view.shop(), view.screen.held()).size()) +
                             " ITEMS",
                         {1105, 185}, 14, Palette::MUTED);
    }
}

// Ships, equipment and supplies wear the icons of the stores that own them, at the card's size.
void icon(const Page& view, Canvas& canvas, Vec2 p, const CatalogueEntry& entry) {
    // An entry belongs to one of three stores, and the accessor that returns a pointer tells which
    // one. If none does, no icon is drawn.
    if (const CatalogEntry* item = entry.profile_item())
        return ShopArt::draw(canvas, p, *item, view.kit.glow());
    if (const HangarEntry* item = entry.hangar_item())
        return HangarIcons::draw_icon(canvas, p, *item, HANGAR_ICON_SIZE);
    if (const SupplyEntry* item = entry.supply_item())
        HangarIcons::draw_supply_icon(canvas, p, *item, SUPPLY_ICON_SIZE);
}

void badge(const Page& view, Canvas& canvas, Vec2 corner, const CatalogueEntry& entry,
           const CardState& state) {
    const Color status = ShopListing::status_color(state);
    // The strip ends at 125 + 20 = 145, just above the action button, which starts at 148 on
    // inventory cards and at 154 on the others.
    const Rect2 rect{corner.x + 18, corner.y + 125, 314, 20};
    UiTheme::panel(status.darkened(0.9f), status.darkened(0.65f), BADGE_RADIUS)->draw(canvas, rect);
    canvas.draw_circle(rect.position() + Vec2{10, 10}, 3, status);
    const Vec2 text = rect.position() + Vec2{20, 14};
    // A class that is not owned shows its requirement in place of the kind and status texts, hence
    // the early return, which is taken even when wrapping gives no line.
    if (entry.kind() == "class" && !state.owned) {
        const std::vector<std::string> lines =
            TextWrap::wrapped(canvas, view.profile().class_requirement(entry.id()), 286, 10, 1);
        if (!lines.empty()) view.kit.txt(canvas, lines.front(), text, 10, status);
        return;
    }
    view.kit.txt(canvas, text_case::upper(entry.kind()), text, 11, Palette::MUTED);
    const std::string label =
        ShopListing::shop_status_label(view.screen.linked().supplies, entry, state.active, state.owned);
    // The label is measured first so that it ends 8 before the strip's right edge: a text 60 wide
    // starts at 314 - 8 - 60 = 246 from the left.
    const double width = UiFont::width(canvas, label, 11);
    view.kit.txt(canvas, label, {rect.x + rect.w - 8 - width, text.y}, 11, status);
}

void action_button(const Page& view, Canvas& canvas, int index, const CatalogueEntry& entry,
                   const CardState& state) {
    const Rect2 rect = view.screen.shop_action_rect(index);
    // Owned is tested before locked, so an owned card keeps its status colour even if it is also
    // flagged as locked.
    const Color colour = state.owned    ? ShopListing::status_color(state)
                         : state.locked ? Palette::MUTED
                                        : Palette::CYAN;
    // Active and locked cards get the plain surface and a dimmed colour; the remaining buttons use
    // the full colour and stand out.
    const bool quiet = state.active || state.locked;
    UiTheme::panel(quiet ? UiTheme::SURFACE : colour.darkened(0.85f), quiet ? colour.darkened(0.6f) : colour)
        ->draw(canvas, rect);
    const std::string label = ShopListing::shop_action_label(entry, state.active, state.owned, state.locked);
    const double width = UiFont::width(canvas, label, 14);
    // Half of the free width goes to the left: a label 100 wide starts at (314 - 100) / 2 = 107.
    // The text height differs because the button is 24 high on the inventory page and 30
    // elsewhere.
    view.kit.txt(canvas, label, {rect.x + (rect.w - width) / 2, rect.y + (on_inventory(view) ? 18 : 23)}, 14,
                 colour);
}

void card(const Page& view, Canvas& canvas, int index, const CatalogueEntry& entry) {
    const Rect2 rect = view.screen.shop_rect(index);
    const Vec2 corner = rect.position();
    // The flags are worked out once and shared by plate, badge and button, so the three parts of a
    // card agree.
    const CardState state = ShopListing::card_state(view.screen.held(), entry);
    UiTheme::card_plate(canvas, rect, index == view.shop().shop_index,
                        ShopListing::status_color(state).darkened(0.5f));
    icon(view, canvas, corner + Vec2{38, 23}, entry);
    view.kit.txt(canvas, entry.name(), corner + Vec2{66, 28}, 20, UiTheme::TEXT);
    view.kit.txt(canvas, CatalogueDetails::role(entry), corner + Vec2{66, 46}, 12,
                 UiTheme::caption_tint(colour_of(entry.color(), ACCENT_FALLBACK)));
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, CatalogueDetails::detail(entry), ShopView::TEXT_WIDTH, 14, 4);
    // The fourth line is at 64 + 16 * 3 = 112, above the badge strip at 125. A fifth would be at
    // 128 and run into it, so the line limit and the strip's position depend on each other.
    for (std::size_t j = 0; j < lines.size(); ++j)
        view.kit.txt(canvas, lines[j], corner + Vec2{18, 64.0 + 16 * static_cast<double>(j)}, 14,
                     Palette::MUTED);
    badge(view, canvas, corner, entry, state);
    action_button(view, canvas, index, entry, state);
}

void footer_line(const Page& view, Canvas& canvas, const std::vector<CatalogueEntry>& cards) {
    const Cosmetics& profile = view.profile();
    const int selected = view.shop().shop_index;
    // One line serves three texts. While a notice is visible it hides the comparison, and once it
    // has faded the selected card's comparison returns. The legend is left for the remaining
    // cases, such as an empty sheet, where index 0 has no card.
    if (profile.notice_alpha() <= 0 && selected >= 0 && selected < static_cast<int>(cards.size())) {
        const std::string text =
            CatalogueDetails::comparison(view.screen.held(), cards[static_cast<std::size_t>(selected)]);
        return CommandUi::fit(canvas, view.kit, text, {75, 623}, ShopView::FOOTER_WIDTH, 15, Palette::WHITE);
    }
    if (!profile.notice().empty() && profile.notice_alpha() > 0)
        return view.kit.txt(canvas, profile.notice(), {75, 623}, 15,
                            Palette::CYAN.with_alpha(static_cast<float>(profile.notice_alpha())));
    view.kit.txt(canvas, LEGEND, {75, 623}, 15, UiTheme::SECONDARY);
}

// Names the page that the shortcut button leads to, so it must follow the choices in
// `ShopScreen::shop_shortcut`. Style and classes share the last answer.
std::string_view shortcut_label(const Page& view) {
    const std::string& page = view.shop().shop_page;
    if (page == "inventory") return "SHOP";
    if (page == "gear") return "CHOOSE CLASS";
    if (page == "bullets") return "COSMETIC STYLE";
    return "GEAR";
}

void footer_buttons(const Page& view, Canvas& canvas) {
    for (Id id : {Id::home, Id::previous, Id::next, Id::reset_look, Id::settings}) {
        const ShopScreen::Control& control = ShopScreen::Control::of(ShopScreen::CONTROLS, id);
        // `present` picks the buttons of this page: PREVIOUS and NEXT on the inventory, RESET LOOK
        // elsewhere. They share the same band, so drawing them together would put one over the
        // other.
        if (control.present(view.screen)) view.kit.button(canvas, control.rect, control.label);
    }
    // Drawn apart from the loop because its text depends on the page and its table row has no
    // label.
    view.kit.button(canvas, ShopScreen::SHORTCUT_RECT, shortcut_label(view));
}
}  // namespace

void ShopView::draw_shop(const ShopScreen& shop, const DrawKit& kit, Canvas& canvas) {
    const Page view{shop, kit};
    header(view, canvas);
    tabs_and_pager(view, canvas);
    filter_row(view, canvas);
    // Fetched once for the whole draw, so the selected index in the footer line refers to the same
    // cards that are drawn above it.
    const std::vector<CatalogueEntry> cards = ShopListing::shop_catalog(view.shop(), view.screen.held());
    if (on_inventory(view) && cards.empty())
        view.kit.txt(canvas, "NO OWNED ITEMS IN THIS CATEGORY", {75, 278}, 20, Palette::MUTED);
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
        card(view, canvas, i, cards[static_cast<std::size_t>(i)]);
    // The classes page has no filter row, so its second card row ends at 170 + 208 + 194 = 572 and
    // leaves room for this note. On the gear or style page the cards reach 602 and would cover it.
    if (view.shop().shop_page == "classes") view.kit.txt(canvas, CLASS_NOTE, {75, 592}, 14, Palette::MUTED);
    footer_line(view, canvas, cards);
    footer_buttons(view, canvas);
}
