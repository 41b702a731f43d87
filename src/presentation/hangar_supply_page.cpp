/*
 * Draws one sheet of supply or pet cards and works out the wording on them. `draw` puts the filter
 * row or the pets' heading at the top, then passes the sheet's non-null entries to `supply_card`,
 * which gets its text from `information`, `price` and `action_label`. Those three read the same
 * `Supplies` state through the small helpers of this file, so the lines and buttons of a card
 * agree with each other. The state is taken by const reference and nothing is kept between calls.
 */
#include "presentation/hangar_supply_page.hpp"

#include <algorithm>
#include <vector>

#include "presentation/draw_kit.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/palette.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr Color CARD_FILL = opaque_rgb(0x0d202c);
constexpr double LINE_STEP = 18;

bool stocked(std::string_view id) {
    return std::find(Supplies::STOCK_IDS.begin(), Supplies::STOCK_IDS.end(), id) != Supplies::STOCK_IDS.end();
}

// Despite the name this looks the id up in the general `owned` list; the entry's category is not
// checked.
bool owned_pet(const Supplies& supplies, std::string_view id) {
    return std::find(supplies.owned.begin(), supplies.owned.end(), id) != supplies.owned.end();
}

// A booster with no record and one whose time has run down to 0 both count as inactive.
bool has_time(const Supplies& supplies, std::string_view id) {
    const auto left = supplies.boosters.find(id);
    return left != supplies.boosters.end() && left->second > 0;
}

// There is one choice per category, so selecting a supply leaves the choices of other categories
// alone. A category with no record has nothing selected.
bool selected(const Supplies& supplies, const SupplyEntry& entry) {
    const auto found = supplies.selected.find(entry.category);
    return found != supplies.selected.end() && found->second == entry.id;
}

// The extra BUY PACK button appears while some stock is left. At zero stock it goes, and the main
// button itself reads BUY + EQUIP.
bool shows_pack(const Supplies& supplies, const SupplyEntry& entry) {
    return stocked(entry.id) && entry.price > 0 && supplies.ammo_stock(entry.id) > 0;
}

std::string with_number(std::string_view text, std::int64_t number) {
    return std::string(text) + std::to_string(number);
}
}  // namespace

void HangarSupplyPage::draw(Canvas& canvas, const DrawKit& kit, const Supplies& supplies,
                            std::int64_t highest_level, int page, std::span<const SupplyEntry* const> sheet) {
    const bool pets = page == HangarScreen::PETS;
    if (pets)
        kit.txt(canvas, PETS_HEADING, {65, 185}, 16, Color::hex(HangarIcons::PET_COLOR));
    else
        filters(canvas, kit, supplies);
    // A null entry is skipped but still uses up its index, so the entries after it stay on their
    // own cards.
    for (std::size_t i = 0; i < sheet.size(); ++i)
        if (const SupplyEntry* entry = sheet[i])
            supply_card(canvas, kit, supplies, highest_level, page, static_cast<int>(i), *entry);
}

void HangarSupplyPage::filters(Canvas& canvas, const DrawKit& kit, const Supplies& supplies) {
    for (std::size_t i = 0; i < Supplies::FILTERS.size(); ++i) {
        const auto& [id, label] = Supplies::FILTERS[i];
        kit.button(canvas, HangarScreen::supply_filter_rect(static_cast<int>(i)), label,
                   supplies.filter == id ? Palette::CYAN : Palette::MUTED);
    }
}

// The tests run from special to general: a booster returns before stock is looked at, and a
// stocked item shows its count even when it is free. What is left is owned, free or still to be
// unlocked.
std::string HangarSupplyPage::information(const Supplies& supplies, const SupplyEntry& entry) {
    if (entry.category == "booster")
        return has_time(supplies, entry.id) ? "ACTIVE / " + supplies.booster_time(entry.id) + " LEFT"
                                            : "TIME STACKS / ACTIVE PLAYTIME ONLY";
    if (stocked(entry.id)) return with_number("STOCK ", supplies.ammo_stock(entry.id));
    if (owned_pet(supplies, entry.id) || entry.price == 0) return "OWNED";
    return with_number("UNLOCK LV ", entry.level);
}

// The pack size is added while the stock is empty, when the main button buys the pack. With stock
// left the line is shorter, since it shares its row with BUY PACK.
std::string HangarSupplyPage::price(const Supplies& supplies, const SupplyEntry& entry) {
    if (entry.id == "ucb100") return "Gate reward";
    if (stocked(entry.id) && supplies.ammo_stock(entry.id) > 0)
        return with_number("", entry.price) + " SHARDS";
    if (stocked(entry.id))
        return with_number("", entry.price) + " SHARDS / PACK " + std::to_string(entry.amount);
    if (entry.price > 0) return with_number("", entry.price) + " SHARDS";
    return "FREE / UNLIMITED";
}

// The first match wins. A level that is too low hides every other state, and boosters return
// before the selection test, so they never read EQUIPPED.
std::string HangarSupplyPage::action_label(const Supplies& supplies, std::int64_t highest_level,
                                           const SupplyEntry& entry) {
    if (highest_level < entry.level) return with_number("UNLOCK LEVEL ", entry.level);
    if (entry.id == "ucb100" && supplies.ammo_stock(entry.id) <= 0) return "COMPLETE A GATE";
    if (entry.category == "booster")
        return has_time(supplies, entry.id) ? "ADD 10 MINUTES" : "BUY + ACTIVATE";
    if (selected(supplies, entry)) return "EQUIPPED";
    const bool usable = owned_pet(supplies, entry.id) || entry.price == 0 ||
                        (stocked(entry.id) && supplies.ammo_stock(entry.id) > 0);
    return usable ? "EQUIP / OWNED" : "BUY + EQUIP";
}

void HangarSupplyPage::supply_card(Canvas& canvas, const DrawKit& kit, const Supplies& supplies,
                                   std::int64_t highest_level, int page, int index,
                                   const SupplyEntry& entry) {
    const Rect2 plate = HangarScreen::card(page, index);
    const Vec2 corner = plate.position();
    const Color color = HangarIcons::supply_color(entry);
    const bool pet = entry.category == "pet";
    UiTheme::draw_panel(canvas, plate, CARD_FILL, color.darkened(0.65f));
    // Shrinks a long name to fit: 250 wide at size 19 gives 19 * 205 / 250 = 15.58, cut to 15. The
    // result stays within 9 to 19, and the inner maximum prevents a division by zero for an empty
    // name.
    const int name_size = std::max(
        9, std::min(
               19, static_cast<int>(19 * NAME_WIDTH / std::max(1.0, UiFont::width(canvas, entry.name, 19)))));
    kit.txt(canvas, entry.name, corner + Vec2{15, 28}, name_size, color);
    HangarIcons::draw_supply_icon(canvas, corner + Vec2{249, 24}, entry, ICON_SCALE);
    // Pets get a third line of detail, at 57, 75 and 93 below the corner, so their information
    // line moves down from 100 to 112. The price stays at 126.
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, CatalogueDetails::detail(entry), TEXT_WIDTH, 14, pet ? 3 : 2);
    for (std::size_t j = 0; j < lines.size(); ++j)
        kit.txt(canvas, lines[j], corner + Vec2{15, 57 + LINE_STEP * static_cast<double>(j)}, 14,
                Palette::WHITE);
    const bool pack = shows_pack(supplies, entry);
    const double width = pack ? BESIDE_PACK_WIDTH : TEXT_WIDTH;
    // Keeps the text to one line of the width left beside the pack button. The empty check matters
    // because `front` on an empty vector is undefined.
    const auto one_line = [&](const std::string& text) {
        const std::vector<std::string> fitted = TextWrap::wrapped(canvas, text, width, 12, 1);
        return fitted.empty() ? std::string() : fitted.front();
    };
    kit.txt(canvas, one_line(information(supplies, entry)), corner + Vec2{15, pet ? 112.0 : 100.0}, 12,
            color);
    kit.txt(canvas, one_line(price(supplies, entry)), corner + Vec2{15, 126}, 12, Palette::MUTED);
    const bool reached = highest_level >= entry.level;
    kit.button(canvas, HangarScreen::action_rect(page, index), action_label(supplies, highest_level, entry),
               reached ? color : Palette::MUTED);
    if (pack) kit.button(canvas, HangarScreen::pack_rect(page, index), "BUY PACK", color);
}
