/*
 * Draws the equipment page from references handed in on each call, so the functions share no state
 * of their own. draw cuts the current sheet out of the catalogue once and passes that list to the
 * configuration panel and to the card loop, which makes an inspected index and a card index mean
 * the same piece. The rectangle functions serve this drawing and the hangar screen's click targets
 * alike, so changing one moves the picture and its target together. action_label puts the piece's
 * state into words, while equipment_card picks the matching colour separately.
 */
#include "presentation/hangar_equipment_page.hpp"

#include <algorithm>
#include <cmath>

#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
const Vec2 PREVIEW_CENTER{260, 245};
const Vec2 PREVIEW_HEADING = Vec2{0.8, -0.3}.normalized();
constexpr double PREVIEW_SCALE = 1.5;
// The icon is placed by its centre. With a disc radius of 20 at size 0.8 it reaches 16 to each
// side, from x 13 to 45, clear of the text that starts at 61.
constexpr Vec2 ICON_IN_CARD{29, 31};

// A ship id that matches no entry falls back to the default hull. That second lookup is
// dereferenced directly, so DEFAULT_SHIP has to stay in the catalogue.
const HangarEntry& selected_ship(const Hangar& hangar) {
    const HangarEntry* ship = Hangar::item(hangar.ship);
    return ship ? *ship : *Hangar::item(Hangar::DEFAULT_SHIP);
}

// An id without a catalogue entry is shown as it stands, so its loadout row still names something.
std::string item_name(std::string_view id) {
    const HangarEntry* entry = Hangar::item(id);
    return entry ? std::string(entry->name) : std::string(id);
}

Color player_color(const Cosmetics& profile) {
    return Color::parse_hex(profile.color()).value_or(Palette::CYAN);
}

// The first line of the text at that width, cut with "..." when it needs more.
std::string first_line(const Canvas& canvas, const std::string& text, double width, int size) {
    const std::vector<std::string> lines = TextWrap::wrapped(canvas, text, width, size, 1);
    // Calling front on an empty vector is undefined, so a text that wraps to no lines becomes an
    // empty string here.
    return lines.empty() ? std::string() : lines.front();
}
}  // namespace

// == Geometry and catalogue ==

Rect2 HangarEquipmentPage::card(int index) {
    // Cards run row by row, even indices on the left and odd ones on the right. Card 5 lands in
    // column 1, row 2, at x 848 and y 385.
    return {480.0 + 368 * (index % 2), 163.0 + 111 * (index / 2), 350, 100};
}

Rect2 HangarEquipmentPage::action_rect(int index) {
    const Rect2 plate = card(index);
    return {plate.x + 188, plate.y + 58, 148, 30};
}

std::vector<const HangarEntry*> HangarEquipmentPage::catalog(int sheet) {
    std::vector<const HangarEntry*> all;
    for (const HangarEntry& entry : Hangar::EQUIPMENT) all.push_back(&entry);
    // A negative sheet counts as the first and one past the end gives an empty list. With 20
    // pieces, sheet 2 covers positions 16 to 19 and so holds four cards.
    const std::size_t first = static_cast<std::size_t>(std::max(0, sheet)) * CARDS_PER_SHEET;
    if (first >= all.size()) return {};
    const std::size_t last = std::min(all.size(), first + CARDS_PER_SHEET);
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(last)};
}

int HangarEquipmentPage::sheet_count() {
    const int pieces = static_cast<int>(Hangar::EQUIPMENT.size());
    // Adding one less than a full sheet before dividing rounds up: 20 pieces give 27 / 8 = 3
    // sheets.
    return (pieces + CARDS_PER_SHEET - 1) / CARDS_PER_SHEET;
}

// == Texts ==

std::string HangarEquipmentPage::action_label(const Hangar& hangar, const Cosmetics& profile,
                                              const HangarEntry& entry) {
    // The order of the tests decides the label. Equipped wins over owned, and owned or free wins
    // over the level lock, so a piece the player already has is not labelled locked.
    if (hangar.equipped_piece(entry.slot) == entry.id) return "EQUIPPED";
    if (hangar.owns(entry.id) || entry.price == 0) return "EQUIP / OWNED";
    if (profile.highest_level < entry.level) return "LOCKED / LV " + std::to_string(entry.level);
    return "BUY / " + std::to_string(hangar.purchase_price(entry.id));
}

// == Drawing ==

void HangarEquipmentPage::draw(const Pieces& pieces, Canvas& canvas, int inspected) {
    const std::vector<const HangarEntry*> entries = catalog(pieces.held.hangar.sheet);
    configuration(pieces, canvas, inspected, entries);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        equipment_card(pieces, canvas, i, *entries[static_cast<std::size_t>(i)]);
}

void HangarEquipmentPage::configuration(const Pieces& pieces, Canvas& canvas, int inspected,
                                        const std::vector<const HangarEntry*>& entries) {
    const HangarEntry& ship = selected_ship(pieces.held.hangar);
    CommandUi::band(canvas, pieces.kit, {65, 163, 390, 444},
                    text_case::upper(ship.name) + " / CONFIGURATION");
    preview(pieces, canvas);
    // An index of -1, or one past a short sheet, leaves the detail area empty.
    if (inspected >= 0 && inspected < static_cast<int>(entries.size()))
        inspection(pieces, canvas, *entries[static_cast<std::size_t>(inspected)]);
    // Speed is stored as a factor and shown as a percentage, so 1.05 reads 105%.
    const std::string line = "HULL " + std::to_string(std::lround(ship.hp)) + "   /   SHIELD " +
                             std::to_string(std::lround(ship.shield)) + "   /   SPEED " +
                             std::to_string(std::lround(ship.speed * 100)) + "%";
    CommandUi::fit(canvas, pieces.kit, line, {81, 421}, TEXT_WIDTH, 13, UiTheme::SECONDARY);
    loadout_rows(pieces, canvas);
}

// The hangar is a preview state: the figure shows the selected hull and weapon, with no flame.
void HangarEquipmentPage::preview(const Pieces& pieces, Canvas& canvas) {
    const Color ring = UiTheme::EDGE.with_alpha(0.6f);
    // The radii are 38, 49 and 60. Start and end both move on by k, so each arc keeps its span of
    // 5.3 radians while its gap sits at a different angle.
    for (int k = 0; k < 3; ++k) canvas.draw_arc(PREVIEW_CENTER, 38 + 11 * k, 0.4 + k, 5.7 + k, 60, ring, 1);
    pieces.figures.draw_agent(canvas, PREVIEW_CENTER, PREVIEW_HEADING, PREVIEW_SCALE,
                              player_color(pieces.held.profile), "", 0);
}

void HangarEquipmentPage::inspection(const Pieces& pieces, Canvas& canvas, const HangarEntry& entry) {
    const std::string detail = text_case::upper(entry.name) + std::string(CatalogueDetails::SEPARATOR) +
                               CatalogueDetails::detail(entry);
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, detail, TEXT_WIDTH, DETAIL_SIZE, DETAIL_LINES);
    // Four lines sit at y 330, 348, 366 and 384, above the comparison fixed at 404. A fifth would
    // land at 402, on top of it.
    for (std::size_t j = 0; j < lines.size(); ++j)
        pieces.kit.txt(canvas, lines[j], {81, 330.0 + 18 * j}, DETAIL_SIZE, Palette::WHITE);
    pieces.kit.txt(
        canvas, first_line(canvas, CatalogueDetails::comparison(pieces.held, entry), TEXT_WIDTH, DETAIL_SIZE),
        {81, 404}, DETAIL_SIZE, UiTheme::SECONDARY);
}

void HangarEquipmentPage::loadout_rows(const Pieces& pieces, Canvas& canvas) {
    int row = 0;
    for (const auto& [slot, free_piece] : Hangar::DEFAULT_LOADOUT) {
        // Rows follow the order of DEFAULT_LOADOUT, 30 apart. The fifth starts at 555, inside the
        // panel that ends at 607.
        const double y = 435 + 30 * row++;
        canvas.draw_line({81, y}, {438, y}, UiTheme::EDGE.with_alpha(0.5f));
        pieces.kit.txt(canvas, text_case::upper(slot), {81, y + 19}, 10, Palette::MUTED);
        CommandUi::fit(canvas, pieces.kit, item_name(pieces.held.hangar.equipped_piece(slot)), {191, y + 19},
                       245, 12, Palette::WHITE);
    }
}

void HangarEquipmentPage::equipment_card(const Pieces& pieces, Canvas& canvas, int index,
                                         const HangarEntry& entry) {
    const Rect2 plate = card(index);
    const Vec2 corner = plate.position();
    const bool equipped = pieces.held.hangar.equipped_piece(entry.slot) == entry.id;
    const bool locked = pieces.held.profile.highest_level < entry.level;
    UiTheme::card_plate(canvas, plate, equipped, CommandUi::EDGE);
    HangarIcons::draw_icon(canvas, corner + ICON_IN_CARD, entry, ICON_SIZE);
    CommandUi::fit(canvas, pieces.kit, entry.name, corner + Vec2{61, 24}, 274, 15,
                   equipped ? UiTheme::ACCENT : UiTheme::TEXT);
    const std::string detail = CatalogueDetails::detail(entry);
    // The card shows the detail up to the first separator. Without a separator find returns npos,
    // and substr then keeps the whole text.
    pieces.kit.txt(canvas,
                   first_line(canvas, detail.substr(0, detail.find(CatalogueDetails::SEPARATOR)),
                              CARD_TEXT_WIDTH, CARD_TEXT_SIZE),
                   corner + Vec2{61, 46}, CARD_TEXT_SIZE, Palette::MUTED);
    pieces.kit.txt(canvas, text_case::upper(entry.slot) + " / LV " + std::to_string(entry.level),
                   corner + Vec2{14, 84}, 11, Palette::MUTED);
    // Equipped is tested before locked, so a fitted piece above the player's level keeps the cyan
    // button.
    const Color colour = equipped ? Palette::CYAN : locked ? Palette::MUTED : CommandUi::BLUE;
    pieces.kit.button(canvas, action_rect(index),
                      action_label(pieces.held.hangar, pieces.held.profile, entry), colour);
}
