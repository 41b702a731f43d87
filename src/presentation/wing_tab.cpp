/*
 * Paints the wing page straight from a const Crew and a pilot level and keeps no state, so a
 * change to the crew shows at the next draw. The label functions turn crew state into text, draw
 * places the parts shared by the whole page, and pilot_card paints one row of Crew::PILOTS.
 * Whether a pilot is deployed or owned is found by looking up its id in the crew's lists.
 */
#include "presentation/wing_tab.hpp"

#include <algorithm>
#include <vector>

#include "enemies/crew.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"

namespace {
constexpr Vec2 UP{0, -1};
constexpr Vec2 SLOT_LINE_AT{60, 583};
constexpr Vec2 HELP_AT{60, 604};
constexpr Vec2 NOTICE_AT{60, 626};

bool listed(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

// Level 5 with two of three slots filled reads "PILOT LEVEL 5 / 2 OF 3 COMPANION SLOTS SELECTED".
std::string WingTab::slot_line(const Crew& crew, int pilot_level) {
    return "PILOT LEVEL " + std::to_string(pilot_level) + " / " + std::to_string(crew.deployed.size()) +
           " OF " + std::to_string(crew.slots()) + " COMPANION SLOTS SELECTED";
}

std::string WingTab::name_label(const Crew& crew) {
    return crew.crew_name.empty() ? "FLEET NAME" : text_case::upper(crew.crew_name) + " / RENAME FLEET";
}

std::string_view WingTab::policy_label(const Crew& crew) { return crew.all_pve ? ALL_PVE : NIGHTMARE_ONLY; }

std::string WingTab::action_label(const Crew& crew, int pilot_level, int card) {
    // The index is not checked, so card must be a valid position in PILOTS.
    const Crew::Pilot& pilot = Crew::PILOTS[static_cast<std::size_t>(card)];
    // The order decides the label: deployed wins over owned, and owned wins over the level, so a
    // pilot already owned never reads "UNLOCK LEVEL".
    if (listed(crew.deployed, pilot.id)) return "REMOVE FROM WING";
    if (listed(crew.owned, pilot.id)) return "DEPLOY / OWNED";
    if (pilot_level >= pilot.level) return "RECRUIT";
    return "UNLOCK LEVEL " + std::to_string(pilot.level);
}

void WingTab::draw(Canvas& canvas, const DrawKit& kit, const Crew& crew, int pilot_level) {
    kit.button(canvas, Crew::NAME_BUTTON, name_label(crew), Palette::CYAN);
    kit.button(canvas, Crew::POLICY_BUTTON, policy_label(crew),
               crew.all_pve ? Color::hex(WING_COLOR) : Palette::MUTED);
    for (int i = 0; i < static_cast<int>(Crew::PILOTS.size()); ++i)
        pilot_card(canvas, kit, crew, pilot_level, i);
    kit.txt(canvas, slot_line(crew, pilot_level), SLOT_LINE_AT, 15, Palette::CYAN);
    CommandUi::fit(canvas, kit, HELP, HELP_AT, NOTICE_WIDTH, 13, Palette::MUTED);
    CommandUi::fit(canvas, kit, crew.notice, NOTICE_AT, NOTICE_WIDTH, 14, Palette::WHITE);
}

void WingTab::pilot_card(Canvas& canvas, const DrawKit& kit, const Crew& crew, int pilot_level, int index) {
    const Crew::Pilot& pilot = Crew::PILOTS[static_cast<std::size_t>(index)];
    const Rect2 plate = Crew::card(index);
    const Vec2 corner = plate.position();
    const bool flying = listed(crew.deployed, pilot.id);
    const Color color = Color::hex(flying ? WING_COLOR : RESERVE_COLOR);
    UiTheme::card_plate(canvas, plate, flying, color.darkened(0.5f));
    kit.txt(canvas, pilot.name, corner + Vec2{18, 34}, 22, color);
    kit.txt(canvas, text_case::upper(pilot.role), corner + Vec2{18, 56}, 13, Palette::MUTED);
    ShipArt::draw(canvas, corner + Vec2{plate.w / 2, 118}, UP, SHIP_SCALE, color, pilot.ship);
    // The pilot is passed where a catalogue entry is expected, so the card shows the same stats
    // text as the catalogue.
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, CatalogueDetails::detail(pilot), DETAIL_WIDTH, 14, DETAIL_LINES);
    for (std::size_t j = 0; j < lines.size(); ++j)
        kit.txt(canvas, lines[j], corner + Vec2{18, 190.0 + 20 * j}, 14,
                j == 0 ? Palette::WHITE : Palette::MUTED);
    kit.txt(canvas,
            "PILOT LEVEL " + std::to_string(pilot.level) + " / " + std::to_string(pilot.price) + " SHARDS",
            corner + Vec2{18, 266}, 13, UiTheme::SECONDARY);
    const bool locked = pilot_level < pilot.level;
    kit.button(canvas, Crew::action_rect(index), action_label(crew, pilot_level, index),
               locked ? Palette::MUTED : color);
}
