#include "presentation/hangar_screen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/main.hpp"
#include "core/screen_links.hpp"
#include "enemies/crew.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/fleet_name_dialog.hpp"
#include "presentation/hangar_equipment_page.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/hangar_supply_page.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/mission_page.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "presentation/wing_tab.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"

static_assert(HangarScreen::MISSIONS == Hangar::MISSIONS_PAGE);

namespace {
using Id = HangarScreen::Id;
using Control = HangarScreen::Control;
using Screen_ = HangarScreen;

constexpr Vec2 UP{0, -1};
constexpr double SHIP_ICON_SIZE = 1.25;
constexpr double COMPARISON_WIDTH = 248;
constexpr std::string_view SHIP_HINT =
    "Loadouts apply to new solo / team runs. Duel uses balanced arena gear.";
constexpr std::array<std::string_view, 6> PAGE_HINTS = {
    SHIP_HINT,
    SHIP_HINT,
    "Repeatable / shared co-op progress / saved automatically",
    "Ammo, rockets and boosters / apply to your next run",
    "Support pets / one equipped / no weapon damage",
    "Wing pilots / recruit, equip and manage your companions",
};

int page_of(const Main& g) { return g.hangar->page; }
bool on_page(const Main& g, int page) { return page_of(g) == page; }

int first_on_sheet(const Main& g) { return std::max(0, g.hangar->sheet) * Screen_::CARDS_PER_SHEET; }

template <class T>
const T* on_card(const std::vector<const T*>& all, const Main& g, int index) {
    const std::size_t at = static_cast<std::size_t>(first_on_sheet(g) + index);
    return index >= 0 && index < Screen_::CARDS_PER_SHEET && at < all.size() ? all[at] : nullptr;
}

std::vector<const SupplyEntry*> page_supplies(const Main& g) {
    return g.supplies->filtered(on_page(g, Screen_::PETS));
}

bool stocked(std::string_view id) {
    return std::find(Supplies::STOCK_IDS.begin(), Supplies::STOCK_IDS.end(), id) != Supplies::STOCK_IDS.end();
}

// A stocked kind with a price and some stock left offers a restock that keeps the selection.
bool offers_pack(const Main& g, const SupplyEntry* entry) {
    return entry && stocked(entry->id) && entry->price > 0 && g.supplies->ammo_stock(entry->id) > 0;
}

Color profile_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

void edit_fleet_name(Main& g) {
    if (!g.fleet_name_dialog) {
        g.fleet_name_dialog = &g.add<FleetNameDialog>();
        g.fleet_name_dialog->on_saved = [&crew = *g.crew](const std::string& text) { crew.rename(text); };
    }
    g.fleet_name_dialog->open(g.crew->crew_name);
}

// == Controls ==

template <int I>
void wing_action(Main& g) {
    HangarScreen::act_on_wing(g, I);
}

template <int I>
Rect2 wing_place(const Main&) {
    return Crew::wing_targets()[I];
}

template <int I>
bool card_shown(const Main& g) {
    return I < Screen_::sheet_size(g);
}

template <int I>
Rect2 card_place(const Main& g) {
    return Screen_::action_rect(page_of(g), I);
}

template <int I>
void card_action(Main& g) {
    if (on_page(g, Screen_::MISSIONS)) {
        if (const MissionDefinition* mission = MissionPage::mission_on_card(*g.hangar, I))
            g.hangar->claim(static_cast<int>(mission - MissionBoard::MISSIONS.data()));
    } else if (on_page(g, Screen_::SUPPLIES) || on_page(g, Screen_::PETS)) {
        if (const SupplyEntry* entry = Screen_::supply_on_card(g, I)) g.supplies->activate(entry->id);
    } else if (const HangarEntry* entry = on_page(g, Screen_::SHIPS) ? Screen_::ship_on_card(g, I)
                                                                     : Screen_::equipment_on_card(g, I)) {
        g.hangar->acquire(entry->id);
    }
}

bool tabs_shown(const Main& g) { return !on_page(g, Screen_::MISSIONS); }

template <int I>
void tab_action(Main& g) {
    g.hangar->page = Screen_::TAB_PAGES[I];
    g.hangar->sheet = 0;
}

bool claim_all_shown(const Main& g) {
    return on_page(g, Screen_::MISSIONS) && g.hangar->claim_summary().count > 0;
}
void claim_all_action(Main& g) { g.hangar->claim_all(); }

bool mission_page(const Main& g) { return on_page(g, Screen_::MISSIONS); }

template <int I>
void mission_filter_action(Main& g) {
    g.hangar->mission_filter = std::string(MissionBoard::FILTERS[I].first);
    g.hangar->sheet = 0;
}

bool supplies_page(const Main& g) { return on_page(g, Screen_::SUPPLIES); }

template <int I>
void supply_filter_action(Main& g) {
    g.supplies->filter = std::string(Supplies::FILTERS[I].first);
    g.hangar->sheet = 0;
}

template <int I>
bool pack_shown(const Main& g) {
    return on_page(g, Screen_::SUPPLIES) && offers_pack(g, Screen_::supply_on_card(g, I));
}

template <int I>
Rect2 pack_place(const Main& g) {
    return Screen_::pack_rect(page_of(g), I);
}

template <int I>
void pack_action(Main& g) {
    if (const SupplyEntry* entry = Screen_::supply_on_card(g, I)) g.supplies->activate(entry->id, true);
}

void back_action(Main& g) { g.state = Screen::menu; }

bool turns_shown(const Main& g) {
    return page_of(g) >= Screen_::EQUIPMENT && page_of(g) <= Screen_::PETS && Screen_::page_count(g) > 1;
}

void turn(Main& g, int step) {
    const int count = Screen_::page_count(g);
    g.hangar->sheet = ((g.hangar->sheet + step) % count + count) % count;
}
void previous_action(Main& g) { turn(g, -1); }
void next_action(Main& g) { turn(g, 1); }

constexpr int focus_of(Id id) { return static_cast<int>(id); }

template <int I>
Control wing_control() {
    const Id id = static_cast<Id>(focus_of(Id::wing_0) + I);
    return {.id = id,
            .focus = focus_of(id),
            .shown = [](const Main& g) { return on_page(g, Screen_::WING); },
            .action = wing_action<I>,
            .place = wing_place<I>};
}

template <int I>
Control card_control() {
    const Id id = static_cast<Id>(focus_of(Id::card_0) + I);
    return {.id = id,
            .focus = focus_of(id),
            .shown = card_shown<I>,
            .action = card_action<I>,
            .place = card_place<I>};
}

template <int I>
Control tab_control() {
    const Id id = static_cast<Id>(focus_of(Id::tab_0) + I);
    return {.id = id,
            .rect = Screen_::tab_rect(I),
            .label = Screen_::TAB_LABELS[I],
            .focus = focus_of(id),
            .shown = tabs_shown,
            .action = tab_action<I>};
}

template <int I>
Control mission_filter_control() {
    const Id id = static_cast<Id>(focus_of(Id::mission_filter_0) + I);
    return {.id = id,
            .rect = MissionPage::filter_rect(I),
            .label = MissionBoard::FILTERS[I].second,
            .focus = focus_of(id),
            .shown = mission_page,
            .action = mission_filter_action<I>};
}

template <int I>
Control supply_filter_control() {
    const Id id = static_cast<Id>(focus_of(Id::supply_filter_0) + I);
    return {.id = id,
            .rect = Screen_::supply_filter_rect(I),
            .label = Supplies::FILTERS[I].second,
            .focus = focus_of(id),
            .shown = supplies_page,
            .action = supply_filter_action<I>};
}

template <int I>
Control pack_control() {
    const Id id = static_cast<Id>(focus_of(Id::pack_0) + I);
    return {.id = id,
            .label = "BUY PACK",
            .focus = focus_of(id),
            .shown = pack_shown<I>,
            .action = pack_action<I>,
            .place = pack_place<I>};
}
}  // namespace

const std::array<HangarScreen::Control, 41> HangarScreen::CONTROLS = {
    wing_control<0>(),
    wing_control<1>(),
    wing_control<2>(),
    wing_control<3>(),
    wing_control<4>(),
    wing_control<5>(),
    card_control<0>(),
    card_control<1>(),
    card_control<2>(),
    card_control<3>(),
    card_control<4>(),
    card_control<5>(),
    card_control<6>(),
    card_control<7>(),
    tab_control<0>(),
    tab_control<1>(),
    tab_control<2>(),
    tab_control<3>(),
    tab_control<4>(),
    {.id = Id::claim_all,
     .rect = CLAIM_ALL,
     .label = "CLAIM ALL",
     .focus = focus_of(Id::claim_all),
     .shown = claim_all_shown,
     .action = claim_all_action},
    mission_filter_control<0>(),
    mission_filter_control<1>(),
    mission_filter_control<2>(),
    mission_filter_control<3>(),
    mission_filter_control<4>(),
    mission_filter_control<5>(),
    supply_filter_control<0>(),
    supply_filter_control<1>(),
    supply_filter_control<2>(),
    supply_filter_control<3>(),
    pack_control<0>(),
    pack_control<1>(),
    pack_control<2>(),
    pack_control<3>(),
    pack_control<4>(),
    pack_control<5>(),
    pack_control<6>(),
    pack_control<7>(),
    {.id = Id::back, .rect = BACK, .label = "BACK / ESC", .focus = focus_of(Id::back), .action = back_action},
    {.id = Id::previous,
     .rect = PREVIOUS,
     .label = "< PREVIOUS",
     .focus = focus_of(Id::previous),
     .shown = turns_shown,
     .action = previous_action},
    {.id = Id::next,
     .rect = NEXT,
     .label = "NEXT >",
     .focus = focus_of(Id::next),
     .shown = turns_shown,
     .action = next_action},
};

// == Layout and catalogue ==

Rect2 HangarScreen::tab_rect(int index) { return {65.0 + index * 232, 96, 218, 40}; }

Rect2 HangarScreen::card(int page, int index) {
    if (page == EQUIPMENT) return HangarEquipmentPage::card(index);
    const double y0 = page == SHIPS ? 175 : 209, step = page == SHIPS ? 208 : 206;
    return {65.0 + (index % 4) * 297, y0 + (index / 4) * step, 278, 190};
}

Rect2 HangarScreen::action_rect(int page, int index) {
    if (page == EQUIPMENT) return HangarEquipmentPage::action_rect(index);
    const Rect2 plate = card(page, index);
    return {plate.x + 14, plate.y + 140, 250, 36};
}

Rect2 HangarScreen::supply_filter_rect(int index) { return {65.0 + index * 234, 163, 220, 32}; }

Rect2 HangarScreen::pack_rect(int page, int index) {
    const Rect2 plate = card(page, index);
    return {plate.x + 164, plate.y + 94, 99, 30};
}

std::vector<int> HangarScreen::tab_pages(const Main& g) {
    if (!tabs_shown(g)) return {};
    return {TAB_PAGES.begin(), TAB_PAGES.end()};
}

int HangarScreen::catalog_size(const Main& g) {
    switch (page_of(g)) {
        case SHIPS:
            return static_cast<int>(Hangar::SHIPS.size());
        case EQUIPMENT:
            return static_cast<int>(Hangar::EQUIPMENT.size());
        case MISSIONS:
            return static_cast<int>(MissionBoard::filtered(g.hangar->mission_filter).size());
        case SUPPLIES:
        case PETS:
            return static_cast<int>(page_supplies(g).size());
        default:
            return 0;
    }
}

// Ships fill one sheet, and the wing page has none of its own.
int HangarScreen::page_count(const Main& g) {
    if (page_of(g) == SHIPS || page_of(g) == WING) return 1;
    return std::max(1, (catalog_size(g) + CARDS_PER_SHEET - 1) / CARDS_PER_SHEET);
}

int HangarScreen::sheet_size(const Main& g) {
    return std::clamp(catalog_size(g) - first_on_sheet(g), 0, CARDS_PER_SHEET);
}

const HangarEntry* HangarScreen::ship_on_card(const Main& g, int index) {
    std::vector<const HangarEntry*> ships;
    for (const HangarEntry& ship : Hangar::SHIPS) ships.push_back(&ship);
    return on_card(ships, g, index);
}

const HangarEntry* HangarScreen::equipment_on_card(const Main& g, int index) {
    const std::vector<const HangarEntry*> sheet = HangarEquipmentPage::catalog(g.hangar->sheet);
    return index >= 0 && index < static_cast<int>(sheet.size()) ? sheet[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

const SupplyEntry* HangarScreen::supply_on_card(const Main& g, int index) {
    return on_card(page_supplies(g), g, index);
}

// == Focus and activation ==

std::vector<Rect2> HangarScreen::targets(const Main& g) { return Control::targets(CONTROLS, g); }

std::optional<int> HangarScreen::activate(Main& g, int index) {
    const std::vector<const Control*> order = Control::focus_order(CONTROLS, g);
    if (index < 0 || index >= static_cast<int>(order.size())) return std::nullopt;
    const Control& fired = *order[static_cast<std::size_t>(index)];
    fired.action(g);
    return focus_after(g, fired.id, index);
}

std::optional<int> HangarScreen::focus_after(const Main& g, Id fired, int index) {
    const int id = static_cast<int>(fired);
    const auto between = [id](Id first, Id last) { return id >= focus_of(first) && id <= focus_of(last); };
    // CLAIM ALL may have left the list, so the focus stays within what is left.
    if (fired == Id::claim_all) return std::min(index, static_cast<int>(targets(g).size()) - 1);
    if (between(Id::tab_0, Id::tab_4) || between(Id::mission_filter_0, Id::supply_filter_3) ||
        fired == Id::previous || fired == Id::next)
        return 0;
    return std::nullopt;
}

void HangarScreen::click(Main& g, Vec2 p) {
    const std::vector<Rect2> rects = targets(g);
    const auto hit =
        std::find_if(rects.begin(), rects.end(), [p](const Rect2& rect) { return rect.contains(p); });
    if (hit == rects.end()) return;
    const std::optional<int> focus = activate(g, static_cast<int>(hit - rects.begin()));
    if (focus) g.reset_focus(*focus);
}

std::optional<int> HangarScreen::bump(Main& g, int direction) {
    const int step = direction < 0 ? -1 : 1;
    Rect2 focused;
    if (on_page(g, MISSIONS)) {
        const int count = static_cast<int>(MissionBoard::FILTERS.size());
        int current = 0;
        for (int i = 0; i < count; ++i)
            if (MissionBoard::FILTERS[static_cast<std::size_t>(i)].first == g.hangar->mission_filter)
                current = i;
        const int next = ((current + step) % count + count) % count;
        g.hangar->mission_filter = std::string(MissionBoard::FILTERS[static_cast<std::size_t>(next)].first);
        focused = MissionPage::filter_rect(next);
    } else {
        const int count = static_cast<int>(TAB_PAGES.size());
        const auto at = std::find(TAB_PAGES.begin(), TAB_PAGES.end(), page_of(g));
        const int current = at != TAB_PAGES.end() ? static_cast<int>(at - TAB_PAGES.begin()) : 0;
        const int next = ((current + step) % count + count) % count;
        g.hangar->page = TAB_PAGES[static_cast<std::size_t>(next)];
        focused = tab_rect(next);
    }
    g.hangar->sheet = 0;
    const std::vector<Rect2> rects = targets(g);
    const auto found = std::find(rects.begin(), rects.end(), focused);
    return found != rects.end() ? std::optional<int>(static_cast<int>(found - rects.begin())) : std::nullopt;
}

int HangarScreen::equipment_inspection_index(const Main& g, int focused) {
    const int cards = static_cast<int>(HangarEquipmentPage::catalog(g.hangar->sheet).size());
    if (cards == 0) return -1;
    // A pointer parked between the cards leaves the choice to the focus.
    if (g.hangar->inspection_pointer)
        for (int i = 0; i < cards; ++i)
            if (HangarEquipmentPage::card(i).contains(g.hangar->inspection_pointer_position)) return i;
    const std::vector<const Control*> order = Control::focus_order(CONTROLS, g);
    if (order.empty()) return 0;
    const int at = ((focused % static_cast<int>(order.size())) + static_cast<int>(order.size())) %
                   static_cast<int>(order.size());
    const int card = static_cast<int>(order[static_cast<std::size_t>(at)]->id) - focus_of(Id::card_0);
    return card >= 0 && card < cards ? card : 0;
}

void HangarScreen::act_on_wing(Main& g, int index) {
    if (index >= 0 && index < std::ssize(Crew::PILOTS))
        g.crew->recruit(Crew::PILOTS[static_cast<std::size_t>(index)].id);
    if (index == Crew::NAME_TARGET) edit_fleet_name(g);
    if (index == Crew::POLICY_TARGET) g.crew->flip_policy();
}

// Event positions are already canvas units, so the stored point needs no conversion.
// Opening switches to the screen with the focus on its first target, not where the home hub
// left it.
void HangarScreen::open(Main& g) {
    g.hangar->reset_pages();
    g.state = Screen::hangar;
    g.reset_focus();
}

void HangarScreen::open_missions(Main& g) {
    open(g);
    g.hangar->page = Hangar::MISSIONS_PAGE;
}

void HangarScreen::track_inspection(Main& g, const InputEvent& event) {
    if (g.state != Screen::hangar || !on_page(g, EQUIPMENT)) return;
    std::optional<Vec2> pointer;
    if (const auto* motion = event.as<MouseMotionEvent>()) pointer = motion->position;
    if (const auto* button = event.as<MouseButtonEvent>()) pointer = button->position;
    if (const auto* touch = event.as<TouchEvent>()) pointer = touch->position;
    if (const auto* drag = event.as<TouchDragEvent>()) pointer = drag->position;
    g.hangar->inspection_pointer = pointer.has_value();
    if (pointer) g.hangar->inspection_pointer_position = *pointer;
}

// == Drawing ==

void HangarScreen::draw(Main& g, Canvas& canvas, int focused) {
    frame(g, canvas);
    tabs(g, canvas);
    g.kit.txt(canvas, "Page " + std::to_string(g.hangar->sheet + 1) + " of " + std::to_string(page_count(g)),
          {1090, 154}, 13, Main::MUTED);
    switch (page_of(g)) {
        case SHIPS:
            ship_cards(g, canvas);
            break;
        case EQUIPMENT:
            HangarEquipmentPage::draw(ScreenLinks::hangar_equipment(g), canvas,
                                      equipment_inspection_index(g, focused));
            break;
        case MISSIONS:
            g.kit.txt(canvas, "Repeatable contracts / Claim All covers every category", {65, 130}, 15,
                  Main::MUTED);
            claim_all_button(g, canvas);
            MissionPage::draw(canvas, g.kit, *g.hangar, g.clock_time);
            break;
        case SUPPLIES:
        case PETS: {
            std::vector<const SupplyEntry*> sheet;
            for (int i = 0; i < sheet_size(g); ++i) sheet.push_back(supply_on_card(g, i));
            HangarSupplyPage::draw(canvas, g.kit, *g.supplies, g.cosmetics->highest_level, g.hangar->page,
                                   sheet);
            break;
        }
        default:
            WingTab::draw(canvas, g.kit, *g.crew, static_cast<int>(g.pilot->level()));
    }
    footer(g, canvas);
    status_line(g, canvas);
}

void HangarScreen::frame(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, FRAME, UiTheme::SURFACE, CommandUi::EDGE);
    UiTheme::header_cap()->draw(canvas, {FRAME.x + 1, FRAME.y + 1, FRAME.w - 2, 52});
    g.kit.txt(canvas, on_page(g, MISSIONS) ? MISSIONS_TITLE : TITLE, {65, 68}, 26, Main::CYAN);
    const std::string purse = std::to_string(g.cosmetics->wallet) + " SHARDS / EQUIPMENT LEVEL " +
                              std::to_string(g.cosmetics->highest_level);
    const int size = 16;
    const double width = UiFont::width(canvas, purse, size);
    g.kit.txt(canvas, purse, {FRAME.x + FRAME.w - 24 - width, 66}, size, profile_color(g));
}

void HangarScreen::tabs(Main& g, Canvas& canvas) {
    const std::vector<int> shown = tab_pages(g);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Rect2 rect = tab_rect(static_cast<int>(i));
        const bool current = shown[i] == page_of(g);
        g.kit.button(canvas, rect, TAB_LABELS[i], current ? UiTheme::ACCENT : Main::MUTED);
        if (current) UiTheme::selected_mark(canvas, rect, UiTheme::ACCENT);
    }
}

void HangarScreen::claim_all_button(Main& g, Canvas& canvas) {
    const ClaimSummary summary = g.hangar->claim_summary();
    const bool ready = summary.count > 0;
    HomeHub::claim_button(
        canvas, g.kit, g.clock_time, CLAIM_ALL,
        ready ? "CLAIM ALL / +" + std::to_string(summary.reward) + " SHARDS" : "NO REWARDS READY", ready);
}

void HangarScreen::ship_cards(Main& g, Canvas& canvas) {
    for (int i = 0; i < sheet_size(g); ++i)
        if (const HangarEntry* ship = ship_on_card(g, i)) ship_card(g, canvas, i, *ship);
}

void HangarScreen::ship_card(Main& g, Canvas& canvas, int index, const HangarEntry& ship) {
    const Rect2 plate = card(SHIPS, index);
    const Vec2 corner = plate.position();
    const bool selected = g.hangar->ship == ship.id;
    UiTheme::card_plate(canvas, plate, selected, CommandUi::EDGE);
    if (selected) UiTheme::selected_mark(canvas, plate, UiTheme::ACCENT);
    CommandUi::fit(canvas, g.kit, ship.name, corner + Vec2{15, 30}, 190, 19,
                   selected ? UiTheme::ACCENT : Main::WHITE);
    HangarIcons::draw_icon(canvas, corner + Vec2{238, 44}, ship, SHIP_ICON_SIZE);
    g.kit.txt(canvas,
          "HULL " + std::to_string(std::lround(ship.hp)) + " / SHIELD " +
              std::to_string(std::lround(ship.shield)),
          corner + Vec2{15, 58}, 13, UiTheme::SECONDARY);
    g.kit.txt(canvas,
          "SPEED " + std::to_string(std::lround(ship.speed * 100)) + "% / DAMAGE " +
              std::to_string(std::lround(ship.damage * 100)) + "%",
          corner + Vec2{15, 78}, 13, UiTheme::SECONDARY);
    const std::vector<std::string> lines = TextWrap::wrapped(
        canvas, CatalogueDetails::comparison({*g.cosmetics, *g.hangar, *g.supplies, *g.crew}, ship),
        COMPARISON_WIDTH, 12, 2);
    for (std::size_t j = 0; j < lines.size(); ++j)
        g.kit.txt(canvas, lines[j], corner + Vec2{15, 102.0 + 16 * j}, 12, Main::MUTED);
    const bool owned = g.hangar->owns(ship.id) || ship.price == 0;
    const std::string label =
        selected ? "EQUIPPED"
        : owned  ? "EQUIP / OWNED"
                 : "LEVEL " + std::to_string(ship.level) + " / " + std::to_string(ship.price) + " SHARDS";
    const bool reached = g.cosmetics->highest_level >= ship.level;
    g.kit.button(canvas, action_rect(SHIPS, index), label, reached ? UiTheme::ACCENT : Main::MUTED);
}

void HangarScreen::footer(Main& g, Canvas& canvas) {
    for (const Id id : {Id::back, Id::previous, Id::next}) {
        const Control& control = Control::of(CONTROLS, id);
        if (control.present(g)) g.kit.button(canvas, control.rect, control.label);
    }
}

void HangarScreen::status_line(Main& g, Canvas& canvas) {
    const Hangar& hangar = *g.hangar;
    if (hangar.notice_time > 0) {
        const float opacity = static_cast<float>(std::min(1.0, hangar.notice_time));
        CommandUi::fit(canvas, g.kit, hangar.notice, STATUS_AT, STATUS_WIDTH, 14,
                       UiTheme::ACCENT.with_alpha(opacity));
        return;
    }
    const std::size_t page = static_cast<std::size_t>(std::clamp(page_of(g), 0, WING));
    CommandUi::fit(canvas, g.kit, PAGE_HINTS[page], STATUS_AT, STATUS_WIDTH, 13, Main::MUTED);
}
