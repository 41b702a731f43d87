#include "presentation/hangar_supply_page.hpp"

#include <algorithm>
#include <vector>

#include "core/main.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr Color CARD_FILL = opaque_rgb(0x0d202c);
constexpr double LINE_STEP = 18;

bool stocked(std::string_view id) {
    return std::find(Supplies::STOCK_IDS.begin(), Supplies::STOCK_IDS.end(), id) != Supplies::STOCK_IDS.end();
}

bool owned_pet(const Main& g, std::string_view id) {
    return std::find(g.supplies->owned.begin(), g.supplies->owned.end(), id) != g.supplies->owned.end();
}

bool has_time(const Main& g, std::string_view id) {
    const auto left = g.supplies->boosters.find(id);
    return left != g.supplies->boosters.end() && left->second > 0;
}

bool selected(const Main& g, const SupplyEntry& entry) {
    const auto found = g.supplies->selected.find(entry.category);
    return found != g.supplies->selected.end() && found->second == entry.id;
}

bool shows_pack(const Main& g, const SupplyEntry& entry) {
    return stocked(entry.id) && entry.price > 0 && g.supplies->ammo_stock(entry.id) > 0;
}

std::string with_number(std::string_view text, std::int64_t number) {
    return std::string(text) + std::to_string(number);
}
}  // namespace

void HangarSupplyPage::draw(Main& g, Canvas& canvas) {
    const bool pets = g.hangar->page == HangarScreen::PETS;
    if (pets)
        g.kit.txt(canvas, PETS_HEADING, {65, 185}, 16, Color::hex(HangarIcons::PET_COLOR));
    else
        filters(g, canvas);
    for (int i = 0; i < HangarScreen::sheet_size(g); ++i)
        if (const SupplyEntry* entry = HangarScreen::supply_on_card(g, i)) supply_card(g, canvas, i, *entry);
}

void HangarSupplyPage::filters(Main& g, Canvas& canvas) {
    for (std::size_t i = 0; i < Supplies::FILTERS.size(); ++i) {
        const auto& [id, label] = Supplies::FILTERS[i];
        g.kit.button(canvas, HangarScreen::supply_filter_rect(static_cast<int>(i)), label,
                 g.supplies->filter == id ? Main::CYAN : Main::MUTED);
    }
}

std::string HangarSupplyPage::information(const Main& g, const SupplyEntry& entry) {
    if (entry.category == "booster")
        return has_time(g, entry.id) ? "ACTIVE / " + g.supplies->booster_time(entry.id) + " LEFT"
                                     : "TIME STACKS / ACTIVE PLAYTIME ONLY";
    if (stocked(entry.id)) return with_number("STOCK ", g.supplies->ammo_stock(entry.id));
    if (owned_pet(g, entry.id) || entry.price == 0) return "OWNED";
    return with_number("UNLOCK LV ", entry.level);
}

std::string HangarSupplyPage::price(const Main& g, const SupplyEntry& entry) {
    if (entry.id == "ucb100") return "Gate reward";
    if (stocked(entry.id) && g.supplies->ammo_stock(entry.id) > 0)
        return with_number("", entry.price) + " SHARDS";
    if (stocked(entry.id))
        return with_number("", entry.price) + " SHARDS / PACK " + std::to_string(entry.amount);
    if (entry.price > 0) return with_number("", entry.price) + " SHARDS";
    return "FREE / UNLIMITED";
}

std::string HangarSupplyPage::action_label(const Main& g, const SupplyEntry& entry) {
    if (g.cosmetics->highest_level < entry.level) return with_number("UNLOCK LEVEL ", entry.level);
    if (entry.id == "ucb100" && g.supplies->ammo_stock(entry.id) <= 0) return "COMPLETE A GATE";
    if (entry.category == "booster") return has_time(g, entry.id) ? "ADD 10 MINUTES" : "BUY + ACTIVATE";
    if (selected(g, entry)) return "EQUIPPED";
    const bool usable = owned_pet(g, entry.id) || entry.price == 0 ||
                        (stocked(entry.id) && g.supplies->ammo_stock(entry.id) > 0);
    return usable ? "EQUIP / OWNED" : "BUY + EQUIP";
}

void HangarSupplyPage::supply_card(Main& g, Canvas& canvas, int index, const SupplyEntry& entry) {
    const int page = g.hangar->page;
    const Rect2 plate = HangarScreen::card(page, index);
    const Vec2 corner = plate.position();
    const Color color = HangarIcons::supply_color(entry);
    const bool pet = entry.category == "pet";
    UiTheme::draw_panel(canvas, plate, CARD_FILL, color.darkened(0.65f));
    const int name_size = std::max(
        9, std::min(
               19, static_cast<int>(19 * NAME_WIDTH / std::max(1.0, UiFont::width(canvas, entry.name, 19)))));
    g.kit.txt(canvas, entry.name, corner + Vec2{15, 28}, name_size, color);
    HangarIcons::draw_supply_icon(canvas, corner + Vec2{249, 24}, entry, ICON_SCALE);
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, CatalogueDetails::detail(entry), TEXT_WIDTH, 14, pet ? 3 : 2);
    for (std::size_t j = 0; j < lines.size(); ++j)
        g.kit.txt(canvas, lines[j], corner + Vec2{15, 57 + LINE_STEP * static_cast<double>(j)}, 14, Main::WHITE);
    const bool pack = shows_pack(g, entry);
    const double width = pack ? BESIDE_PACK_WIDTH : TEXT_WIDTH;
    const auto one_line = [&](const std::string& text) {
        const std::vector<std::string> fitted = TextWrap::wrapped(canvas, text, width, 12, 1);
        return fitted.empty() ? std::string() : fitted.front();
    };
    g.kit.txt(canvas, one_line(information(g, entry)), corner + Vec2{15, pet ? 112.0 : 100.0}, 12, color);
    g.kit.txt(canvas, one_line(price(g, entry)), corner + Vec2{15, 126}, 12, Main::MUTED);
    const bool reached = g.cosmetics->highest_level >= entry.level;
    g.kit.button(canvas, HangarScreen::action_rect(page, index), action_label(g, entry),
             reached ? color : Main::MUTED);
    if (pack) g.kit.button(canvas, HangarScreen::pack_rect(page, index), "BUY PACK", color);
}
