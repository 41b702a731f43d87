#include "presentation/wing_tab.hpp"

#include <algorithm>
#include <vector>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/fleet_name_dialog.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/pilot_career.hpp"

namespace {
constexpr Vec2 UP{0, -1};
constexpr Vec2 SLOT_LINE_AT{60, 583};
constexpr Vec2 HELP_AT{60, 604};
constexpr Vec2 NOTICE_AT{60, 626};

bool listed(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int pilot_level(const Main& g) { return static_cast<int>(g.pilot->level()); }
}  // namespace

void WingTab::activate(Main& g, int index) {
    if (index >= 0 && index < std::ssize(Crew::PILOTS))
        g.crew->recruit(Crew::PILOTS[static_cast<std::size_t>(index)].id);
    if (index == Crew::NAME_TARGET) edit_name(g);
    if (index == Crew::POLICY_TARGET) g.crew->flip_policy();
}

void WingTab::edit_name(Main& g) {
    if (!g.fleet_name_dialog) {
        g.fleet_name_dialog = &g.add<FleetNameDialog>();
        g.fleet_name_dialog->on_saved = [&crew = *g.crew](const std::string& text) { crew.rename(text); };
    }
    g.fleet_name_dialog->open(g.crew->crew_name);
}

std::string WingTab::slot_line(const Main& g) {
    return "PILOT LEVEL " + std::to_string(pilot_level(g)) + " / " + std::to_string(g.crew->deployed.size()) +
           " OF " + std::to_string(g.crew->slots()) + " COMPANION SLOTS SELECTED";
}

std::string WingTab::name_label(const Crew& crew) {
    return crew.crew_name.empty() ? "FLEET NAME" : text_case::upper(crew.crew_name) + " / RENAME FLEET";
}

std::string_view WingTab::policy_label(const Crew& crew) { return crew.all_pve ? ALL_PVE : NIGHTMARE_ONLY; }

std::string WingTab::action_label(const Main& g, int card) {
    const Crew::Pilot& pilot = Crew::PILOTS[static_cast<std::size_t>(card)];
    if (listed(g.crew->deployed, pilot.id)) return "REMOVE FROM WING";
    if (listed(g.crew->owned, pilot.id)) return "DEPLOY / OWNED";
    if (pilot_level(g) >= pilot.level) return "RECRUIT";
    return "UNLOCK LEVEL " + std::to_string(pilot.level);
}

void WingTab::draw(Main& g, Canvas& canvas) {
    const Crew& crew = *g.crew;
    g.kit.button(canvas, Crew::NAME_BUTTON, name_label(crew), Main::CYAN);
    g.kit.button(canvas, Crew::POLICY_BUTTON, policy_label(crew),
             crew.all_pve ? Color::hex(WING_COLOR) : Main::MUTED);
    for (int i = 0; i < static_cast<int>(Crew::PILOTS.size()); ++i) pilot_card(g, canvas, i);
    g.kit.txt(canvas, slot_line(g), SLOT_LINE_AT, 15, Main::CYAN);
    CommandUi::fit(canvas, g.kit, HELP, HELP_AT, NOTICE_WIDTH, 13, Main::MUTED);
    CommandUi::fit(canvas, g.kit, crew.notice, NOTICE_AT, NOTICE_WIDTH, 14, Main::WHITE);
}

void WingTab::pilot_card(Main& g, Canvas& canvas, int index) {
    const Crew::Pilot& pilot = Crew::PILOTS[static_cast<std::size_t>(index)];
    const Rect2 plate = Crew::card(index);
    const Vec2 corner = plate.position();
    const bool flying = listed(g.crew->deployed, pilot.id);
    const Color color = Color::hex(flying ? WING_COLOR : RESERVE_COLOR);
    UiTheme::card_plate(canvas, plate, flying, color.darkened(0.5f));
    g.kit.txt(canvas, pilot.name, corner + Vec2{18, 34}, 22, color);
    g.kit.txt(canvas, text_case::upper(pilot.role), corner + Vec2{18, 56}, 13, Main::MUTED);
    ShipArt::draw(canvas, corner + Vec2{plate.w / 2, 118}, UP, SHIP_SCALE, color, pilot.ship);
    const std::vector<std::string> lines =
        TextWrap::wrapped(canvas, CatalogueDetails::detail(pilot), DETAIL_WIDTH, 14, DETAIL_LINES);
    for (std::size_t j = 0; j < lines.size(); ++j)
        g.kit.txt(canvas, lines[j], corner + Vec2{18, 190.0 + 20 * j}, 14, j == 0 ? Main::WHITE : Main::MUTED);
    g.kit.txt(canvas,
          "PILOT LEVEL " + std::to_string(pilot.level) + " / " + std::to_string(pilot.price) + " SHARDS",
          corner + Vec2{18, 266}, 13, UiTheme::SECONDARY);
    const bool locked = pilot_level(g) < pilot.level;
    g.kit.button(canvas, Crew::action_rect(index), action_label(g, index), locked ? Main::MUTED : color);
}
