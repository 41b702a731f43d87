#include "presentation/hangar_equipment_page.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/main.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
const Vec2 PREVIEW_CENTER{260, 245};
const Vec2 PREVIEW_HEADING = Vec2{0.8, -0.3}.normalized();
constexpr double PREVIEW_SCALE = 1.5;
const std::string ELLIPSIS = "...";
constexpr Vec2 ICON_IN_CARD{29, 31};
constexpr std::string_view PART_SEPARATOR = " / ";

const HangarEntry& selected_ship(const Hangar& hangar) {
    const HangarEntry* ship = Hangar::item(hangar.ship);
    return ship ? *ship : *Hangar::item(Hangar::DEFAULT_SHIP);
}

std::string item_name(std::string_view id) {
    const HangarEntry* entry = Hangar::item(id);
    return entry ? std::string(entry->name) : std::string(id);
}

Color player_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

// The line cut back, word by word and then letter by letter, until it fits with "...".
std::string with_ellipsis(const Canvas& canvas, std::string line, double width, int size) {
    while (!line.empty() && UiFont::width(canvas, line + ELLIPSIS, size) > width) line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + ELLIPSIS;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}
}  // namespace

// == Geometry and catalogue ==

Rect2 HangarEquipmentPage::card(int index) {
    return {480.0 + 368 * (index % 2), 163.0 + 111 * (index / 2), 350, 100};
}

Rect2 HangarEquipmentPage::action_rect(int index) {
    const Rect2 plate = card(index);
    return {plate.x + 188, plate.y + 58, 148, 30};
}

std::vector<const HangarEntry*> HangarEquipmentPage::catalog(int sheet) {
    std::vector<const HangarEntry*> all;
    for (const HangarEntry& entry : Hangar::EQUIPMENT) all.push_back(&entry);
    const std::size_t first = static_cast<std::size_t>(std::max(0, sheet)) * CARDS_PER_SHEET;
    if (first >= all.size()) return {};
    const std::size_t last = std::min(all.size(), first + CARDS_PER_SHEET);
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(last)};
}

int HangarEquipmentPage::sheet_count() {
    const int pieces = static_cast<int>(Hangar::EQUIPMENT.size());
    return (pieces + CARDS_PER_SHEET - 1) / CARDS_PER_SHEET;
}

std::string_view HangarEquipmentPage::equipped_id(const Hangar& hangar, std::string_view slot) {
    const auto found = hangar.equipped.find(slot);
    if (found != hangar.equipped.end()) return found->second;
    for (const auto& [name, free_piece] : Hangar::DEFAULT_LOADOUT)
        if (name == slot) return free_piece;
    return {};
}

// == Texts ==

std::string HangarEquipmentPage::comparison(const Hangar& hangar, const HangarEntry& entry) {
    const std::string slot = text_case::upper(entry.slot);
    const std::string_view current = equipped_id(hangar, entry.slot);
    if (current == entry.id) return "EQUIPPED IN " + slot + " SLOT";
    return slot + " NOW: " + item_name(current) + " / NEXT RUN";
}

std::string HangarEquipmentPage::action_label(const Main& g, const HangarEntry& entry) {
    if (equipped_id(*g.hangar, entry.slot) == entry.id) return "EQUIPPED";
    if (g.hangar->owns(entry.id) || entry.price == 0) return "EQUIP / OWNED";
    if (g.cosmetics->highest_level < entry.level) return "LOCKED / LV " + std::to_string(entry.level);
    return "BUY / " + std::to_string(g.hangar->purchase_price(entry.id));
}

std::vector<std::string> HangarEquipmentPage::wrapped(const Canvas& canvas, std::string_view text,
                                                      double width, int size, int most_lines) {
    const auto fits = [&](const std::string& line) { return UiFont::width(canvas, line, size) <= width; };
    std::vector<std::string> lines;
    if (most_lines <= 0) return lines;
    std::string line;
    for (const std::string& word : words_of(text)) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (line.empty() || fits(longer)) {
            line = longer;
            continue;
        }
        if (static_cast<int>(lines.size()) + 1 == most_lines) {
            lines.push_back(with_ellipsis(canvas, line, width, size));
            return lines;
        }
        lines.push_back(line);
        line = word;
    }
    if (!line.empty()) lines.push_back(fits(line) ? line : with_ellipsis(canvas, line, width, size));
    return lines;
}

// == Drawing ==

void HangarEquipmentPage::draw(Main& g, Canvas& canvas, int inspected) {
    const std::vector<const HangarEntry*> entries = catalog(g.hangar->sheet);
    configuration(g, canvas, inspected, entries);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        equipment_card(g, canvas, i, *entries[static_cast<std::size_t>(i)]);
}

void HangarEquipmentPage::configuration(Main& g, Canvas& canvas, int inspected,
                                        const std::vector<const HangarEntry*>& entries) {
    const HangarEntry& ship = selected_ship(*g.hangar);
    CommandUi::band(g, canvas, {65, 163, 390, 444}, text_case::upper(ship.name) + " / CONFIGURATION");
    preview(g, canvas);
    if (inspected >= 0 && inspected < static_cast<int>(entries.size()))
        inspection(g, canvas, *entries[static_cast<std::size_t>(inspected)]);
    const std::string line = "HULL " + std::to_string(std::lround(ship.hp)) + "   /   SHIELD " +
                             std::to_string(std::lround(ship.shield)) + "   /   SPEED " +
                             std::to_string(std::lround(ship.speed * 100)) + "%";
    CommandUi::fit(g, canvas, line, {81, 421}, TEXT_WIDTH, 13, UiTheme::SECONDARY);
    loadout_rows(g, canvas);
}

// The hangar is a preview state: the figure shows the selected hull and weapon, with no flame.
void HangarEquipmentPage::preview(Main& g, Canvas& canvas) {
    const Color ring = UiTheme::EDGE.with_alpha(0.6f);
    for (int k = 0; k < 3; ++k) canvas.draw_arc(PREVIEW_CENTER, 38 + 11 * k, 0.4 + k, 5.7 + k, 60, ring, 1);
    g.draw_agent(canvas, PREVIEW_CENTER, PREVIEW_HEADING, PREVIEW_SCALE, player_color(g), "", 0);
}

void HangarEquipmentPage::inspection(Main& g, Canvas& canvas, const HangarEntry& entry) {
    const std::string detail = text_case::upper(entry.name) + " / " + std::string(entry.detail);
    const std::vector<std::string> lines = wrapped(canvas, detail, TEXT_WIDTH, 14, DETAIL_LINES);
    for (std::size_t j = 0; j < lines.size(); ++j)
        g.txt(canvas, lines[j], {81, 330.0 + 18 * j}, 14, Main::WHITE);
    const std::vector<std::string> compared =
        wrapped(canvas, comparison(*g.hangar, entry), TEXT_WIDTH, 14, 1);
    if (!compared.empty()) g.txt(canvas, compared.front(), {81, 404}, 14, UiTheme::SECONDARY);
}

void HangarEquipmentPage::loadout_rows(Main& g, Canvas& canvas) {
    int row = 0;
    for (const auto& [slot, free_piece] : Hangar::DEFAULT_LOADOUT) {
        const double y = 435 + 30 * row++;
        canvas.draw_line({81, y}, {438, y}, UiTheme::EDGE.with_alpha(0.5f));
        g.txt(canvas, text_case::upper(slot), {81, y + 19}, 10, Main::MUTED);
        CommandUi::fit(g, canvas, item_name(equipped_id(*g.hangar, slot)), {191, y + 19}, 245, 12,
                       Main::WHITE);
    }
}

void HangarEquipmentPage::equipment_card(Main& g, Canvas& canvas, int index, const HangarEntry& entry) {
    const Rect2 plate = card(index);
    const Vec2 corner = plate.position();
    const bool equipped = equipped_id(*g.hangar, entry.slot) == entry.id;
    const bool locked = g.cosmetics->highest_level < entry.level;
    UiTheme::card_plate(canvas, plate, equipped, CommandUi::EDGE);
    HangarIcons::draw_icon(canvas, corner + ICON_IN_CARD, entry);
    CommandUi::fit(g, canvas, entry.name, corner + Vec2{61, 24}, 274, 15,
                   equipped ? UiTheme::ACCENT : UiTheme::TEXT);
    const std::string_view detail = entry.detail.substr(0, entry.detail.find(PART_SEPARATOR));
    const std::vector<std::string> first = wrapped(canvas, detail, 274, 12, 1);
    if (!first.empty()) g.txt(canvas, first.front(), corner + Vec2{61, 46}, 12, Main::MUTED);
    g.txt(canvas, text_case::upper(entry.slot) + " / LV " + std::to_string(entry.level),
          corner + Vec2{14, 84}, 11, Main::MUTED);
    const Color colour = equipped ? Main::CYAN : locked ? Main::MUTED : CommandUi::BLUE;
    g.button(canvas, action_rect(index), action_label(g, entry), colour);
}
