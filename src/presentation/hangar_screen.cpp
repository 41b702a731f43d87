/*
 * Runs the hangar screen around one table of controls that holds each button's place, visibility
 * rule and action. A click is matched against targets(), its index goes to activate(), which finds
 * the control in the focus order and runs it, and focus_after then says where the focus belongs.
 * This needs both lists to hold the same controls in the same order. Page, sheet, filters and
 * pointer live in the linked hangar and supplies objects, so actions change those and the next
 * draw reads them. Changing the page or a filter also has to set the sheet back to 0.
 */
#include "presentation/hangar_screen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/crew.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hangar_equipment_page.hpp"
#include "presentation/hangar_icons.hpp"
#include "presentation/hangar_supply_page.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/mission_page.hpp"
#include "presentation/palette.hpp"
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

// open_missions writes the hangar's constant while the page tests here use the screen's, so the
// build stops if the two drift apart.
static_assert(HangarScreen::MISSIONS == Hangar::MISSIONS_PAGE);

namespace {
using Id = HangarScreen::Id;
using Control = HangarScreen::Control;
using Screen_ = HangarScreen;

constexpr Vec2 UP{0, -1};
constexpr double SHIP_ICON_SIZE = 1.25;
// Text starts 15 into a plate 278 wide, so this width ends it 15 before the right edge.
constexpr double COMPARISON_WIDTH = 248;
constexpr std::string_view SHIP_HINT =
    "Loadouts apply to new solo / team runs. Duel uses balanced arena gear.";
// Indexed by page number, so a hint has to stay at the position of its page and a new page needs
// one of its own.
constexpr std::array<std::string_view, 6> PAGE_HINTS = {
    SHIP_HINT,
    SHIP_HINT,
    "Repeatable / shared co-op progress / saved automatically",
    "Ammo, rockets and boosters / apply to your next run",
    "Support pets / one equipped / no weapon damage",
    "Wing pilots / recruit, equip and manage your companions",
};

int page_of(const HangarScreen& screen) { return screen.linked().hangar.page; }
bool on_page(const HangarScreen& screen, int page) { return page_of(screen) == page; }

// Position in the whole catalogue of the sheet's first card. Sheet 2 starts at 16, and a negative
// sheet counts as the first.
int first_on_sheet(const HangarScreen& screen) {
    return std::max(0, screen.linked().hangar.sheet) * Screen_::CARDS_PER_SHEET;
}

template <class T>
const T* on_card(const std::vector<const T*>& all, const HangarScreen& screen, int index) {
    // The card index counts within the sheet and at counts within the whole list: card 3 of sheet
    // 1 is entry 11. The range test on index comes before the element is read, and a card past the
    // end gives null.
    const std::size_t at = static_cast<std::size_t>(first_on_sheet(screen) + index);
    return index >= 0 && index < Screen_::CARDS_PER_SHEET && at < all.size() ? all[at] : nullptr;
}

std::vector<const SupplyEntry*> page_supplies(const HangarScreen& screen) {
    // One query serves both supply pages, with the flag true on the pets page and false elsewhere.
    return screen.linked().supplies.filtered(on_page(screen, Screen_::PETS));
}

bool stocked(std::string_view id) {
    return std::find(Supplies::STOCK_IDS.begin(), Supplies::STOCK_IDS.end(), id) != Supplies::STOCK_IDS.end();
}

// A stocked kind with a price and some stock left offers a restock that keeps the selection.
bool offers_pack(const HangarScreen& screen, const SupplyEntry* entry) {
    // The null test stands first because supply_on_card gives null for a card with nothing on it.
    return entry && stocked(entry->id) && entry->price > 0 &&
           screen.linked().supplies.ammo_stock(entry->id) > 0;
}

Color profile_color(const HangarScreen& screen) {
    return Color::parse_hex(screen.linked().profile.color()).value_or(Palette::CYAN);
}

// == Controls ==

template <int I>
void wing_action(HangarScreen& screen) {
    // A control's callback receives just the screen, so its own number is fixed as a template
    // argument. The cards, tabs, filters and packs below are built the same way.
    screen.act_on_wing(I);
}

template <int I>
Rect2 wing_place(const HangarScreen&) {
    // wing_control is built for 0 to 5, so wing_targets has to hold at least six rectangles.
    return Crew::wing_targets()[I];
}

template <int I>
bool card_shown(const HangarScreen& screen) {
    // Cards beyond the end of a short sheet drop out, so a last sheet with four entries offers
    // controls 0 to 3.
    return I < screen.sheet_size();
}

template <int I>
Rect2 card_place(const HangarScreen& screen) {
    // The button's place depends on the current page, so it is worked out on demand instead of
    // being stored as a fixed rectangle.
    return Screen_::action_rect(page_of(screen), I);
}

template <int I>
void card_action(HangarScreen& screen) {
    // One card button has a different effect on each page: claim a mission, activate a supply, or
    // acquire a ship or a piece of equipment. The last branch takes every other page for
    // equipment. The wing page does not get there through its controls, since its sheet size is 0
    // and no card is shown.
    if (on_page(screen, Screen_::MISSIONS)) {
        // claim expects the position in the full mission table, not the card number, which shifts
        // with filter and sheet. The pointer difference recovers it, so mission_on_card has to
        // return a pointer into MISSIONS itself and not to a copy.
        if (const MissionDefinition* mission = MissionPage::mission_on_card(screen.linked().hangar, I))
            screen.linked().hangar.claim(static_cast<int>(mission - MissionBoard::MISSIONS.data()));
    } else if (on_page(screen, Screen_::SUPPLIES) || on_page(screen, Screen_::PETS)) {
        if (const SupplyEntry* entry = screen.supply_on_card(I)) screen.linked().supplies.activate(entry->id);
    } else if (const HangarEntry* entry =
                   on_page(screen, Screen_::SHIPS) ? screen.ship_on_card(I) : screen.equipment_on_card(I)) {
        // Level, price and ownership are not tested at this point. The hangar gets the id alone,
        // and the button colours and labels do not stop a press.
        screen.linked().hangar.acquire(entry->id);
    }
}

bool tabs_shown(const HangarScreen& screen) { return !on_page(screen, Screen_::MISSIONS); }

template <int I>
void tab_action(HangarScreen& screen) {
    screen.linked().hangar.page = Screen_::TAB_PAGES[I];
    // The new page may have fewer sheets than the old one, and keeping the number could open it
    // past its end.
    screen.linked().hangar.sheet = 0;
}

bool claim_all_shown(const HangarScreen& screen) {
    // The control exists while there is something to claim. claim_all_button uses the same count
    // to choose between the reward text and the idle one.
    return on_page(screen, Screen_::MISSIONS) && screen.linked().hangar.claim_summary().count > 0;
}
void claim_all_action(HangarScreen& screen) { screen.linked().hangar.claim_all(); }

bool mission_page(const HangarScreen& screen) { return on_page(screen, Screen_::MISSIONS); }

template <int I>
void mission_filter_action(HangarScreen& screen) {
    // Each FILTERS pair holds the stored key first and the button's label second.
    screen.linked().hangar.mission_filter = std::string(MissionBoard::FILTERS[I].first);
    screen.linked().hangar.sheet = 0;
}

bool supplies_page(const HangarScreen& screen) { return on_page(screen, Screen_::SUPPLIES); }

template <int I>
void supply_filter_action(HangarScreen& screen) {
    screen.linked().supplies.filter = std::string(Supplies::FILTERS[I].first);
    // The filter belongs to the supplies, but the sheet number is shared by all pages and lives in
    // the hangar.
    screen.linked().hangar.sheet = 0;
}

template <int I>
bool pack_shown(const HangarScreen& screen) {
    // The page test keeps pack buttons off the pets page, although supply_on_card works there too.
    return on_page(screen, Screen_::SUPPLIES) && offers_pack(screen, screen.supply_on_card(I));
}

template <int I>
Rect2 pack_place(const HangarScreen& screen) {
    return Screen_::pack_rect(page_of(screen), I);
}

template <int I>
void pack_action(HangarScreen& screen) {
    // The extra true sets this apart from the card's own button, which activates the same id
    // without it.
    if (const SupplyEntry* entry = screen.supply_on_card(I))
        screen.linked().supplies.activate(entry->id, true);
}

void back_action(HangarScreen& screen) { screen.linked().screen = Screen::menu; }

bool turns_shown(const HangarScreen& screen) {
    // The range test relies on the page numbers: EQUIPMENT to PETS must not enclose the ships or
    // the wing page. A single sheet hides both turning buttons.
    return page_of(screen) >= Screen_::EQUIPMENT && page_of(screen) <= Screen_::PETS &&
           screen.page_count() > 1;
}

void turn(HangarScreen& screen, int step) {
    const int count = screen.page_count();
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // remainder. From sheet 0 of 3, a step back gives -1, then 2. page_count is at least 1, so the
    // division is defined.
    screen.linked().hangar.sheet = ((screen.linked().hangar.sheet + step) % count + count) % count;
}
void previous_action(HangarScreen& screen) { turn(screen, -1); }
void next_action(HangarScreen& screen) { turn(screen, 1); }

// The id's number also serves as the control's focus value, so reordering the enumerators changes
// the focus values too.
constexpr int focus_of(Id id) { return static_cast<int>(id); }

template <int I>
Control wing_control() {
    const Id id = static_cast<Id>(focus_of(Id::wing_0) + I);
    return {.id = id,
            .focus = focus_of(id),
            .shown = [](const HangarScreen& screen) { return on_page(screen, Screen_::WING); },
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
    // The button's label and the key its action stores come from the same FILTERS entry, so the
    // two cannot get out of step.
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
    // The label is fixed, but the place follows the page's card layout and is asked for when
    // needed.
    const Id id = static_cast<Id>(focus_of(Id::pack_0) + I);
    return {.id = id,
            .label = "BUY PACK",
            .focus = focus_of(id),
            .shown = pack_shown<I>,
            .action = pack_action<I>,
            .place = pack_place<I>};
}
}  // namespace

// The count is part of the type: 6 wing, 8 card, 5 tab, 1 claim, 6 mission filter, 4 supply
// filter, 8 pack and 3 footer controls make 41. A new control means raising it here and in the
// declaration. Back is the one entry that sets no visibility rule.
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
    // Ships start higher, at 175. The other pages start at 209, which leaves room for the supply
    // filter row from 163 to 195. Ship card 5 is column 1, row 1, at x 362 and y 383.
    const double y0 = page == SHIPS ? 175 : 209, step = page == SHIPS ? 208 : 206;
    return {65.0 + (index % 4) * 297, y0 + (index / 4) * step, 278, 190};
}

Rect2 HangarScreen::action_rect(int page, int index) {
    if (page == EQUIPMENT) return HangarEquipmentPage::action_rect(index);
    const Rect2 plate = card(page, index);
    // The button keeps a margin of 14 to the plate's left, right and bottom edges.
    return {plate.x + 14, plate.y + 140, 250, 36};
}

Rect2 HangarScreen::supply_filter_rect(int index) { return {65.0 + index * 234, 163, 220, 32}; }

Rect2 HangarScreen::pack_rect(int page, int index) {
    // The pack button ends 124 below the plate's top and the action button starts at 140. They
    // must not overlap, because a click goes to the first rectangle that contains it.
    const Rect2 plate = card(page, index);
    return {plate.x + 164, plate.y + 94, 99, 30};
}

std::vector<int> HangarScreen::tab_pages() const {
    // An empty list on the missions page makes tabs() draw nothing there.
    if (!tabs_shown(*this)) return {};
    return {TAB_PAGES.begin(), TAB_PAGES.end()};
}

int HangarScreen::catalog_size() const {
    // Missions and supplies are counted after filtering, so the number of sheets follows the
    // chosen filter.
    switch (page_of(*this)) {
        case SHIPS:
            return static_cast<int>(Hangar::SHIPS.size());
        case EQUIPMENT:
            return static_cast<int>(Hangar::EQUIPMENT.size());
        case MISSIONS:
            return static_cast<int>(MissionBoard::filtered(links.hangar.mission_filter).size());
        case SUPPLIES:
        case PETS:
            return static_cast<int>(page_supplies(*this).size());
        default:
            return 0;
    }
}

// Ships fill one sheet, and the wing page has none of its own.
int HangarScreen::page_count() const {
    if (page_of(*this) == SHIPS || page_of(*this) == WING) return 1;
    // Rounds up, so 20 entries give 3 sheets. An empty filter result still counts as one, which
    // turn() needs for its division and the page line for its text.
    return std::max(1, (catalog_size() + CARDS_PER_SHEET - 1) / CARDS_PER_SHEET);
}

int HangarScreen::sheet_size() const {
    // With 20 entries, sheet 2 has 20 - 16 = 4 cards. A sheet past the end gives a negative
    // difference, which the clamp turns into 0.
    return std::clamp(catalog_size() - first_on_sheet(*this), 0, CARDS_PER_SHEET);
}

const HangarEntry* HangarScreen::ship_on_card(int index) const {
    // on_card works on a list of pointers, so the table's entries are gathered by address and the
    // result points into Hangar::SHIPS.
    std::vector<const HangarEntry*> ships;
    for (const HangarEntry& ship : Hangar::SHIPS) ships.push_back(&ship);
    return on_card(ships, *this, index);
}

const HangarEntry* HangarScreen::equipment_on_card(int index) const {
    // catalog has already cut out the current sheet, so the index is used directly. Going through
    // on_card would add the sheet's offset a second time.
    const std::vector<const HangarEntry*> sheet = HangarEquipmentPage::catalog(links.hangar.sheet);
    return index >= 0 && index < static_cast<int>(sheet.size()) ? sheet[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

const SupplyEntry* HangarScreen::supply_on_card(int index) const {
    return on_card(page_supplies(*this), *this, index);
}

// == Focus and activation ==

std::vector<Rect2> HangarScreen::targets() const { return Control::targets(CONTROLS, *this); }

std::optional<int> HangarScreen::activate(int index) {
    // The order is built from the state at this moment, so the index has to come from a list made
    // under the same page, sheet and filter.
    const std::vector<const Control*> order = Control::focus_order(CONTROLS, *this);
    if (index < 0 || index >= static_cast<int>(order.size())) return std::nullopt;
    // The reference leads into the static control table, so it stays usable after the action has
    // changed the page.
    const Control& fired = *order[static_cast<std::size_t>(index)];
    fired.action(*this);
    // Asked after the action has run, because the claim case measures the list that is left.
    return focus_after(fired.id, index);
}

// An empty result tells the caller to leave the focus where it is, as after a card, pack, wing or
// back button.
std::optional<int> HangarScreen::focus_after(Id fired, int index) const {
    const int id = static_cast<int>(fired);
    const auto between = [id](Id first, Id last) { return id >= focus_of(first) && id <= focus_of(last); };
    // CLAIM ALL may have left the list, so the focus stays within what is left.
    if (fired == Id::claim_all) return std::min(index, static_cast<int>(targets().size()) - 1);
    // The second range spans mission and supply filters in one go, so these two groups have to be
    // neighbours in the enumeration. All these controls change what is listed, and the focus
    // returns to the first target.
    if (between(Id::tab_0, Id::tab_4) || between(Id::mission_filter_0, Id::supply_filter_3) ||
        fired == Id::previous || fired == Id::next)
        return 0;
    return std::nullopt;
}

void HangarScreen::click(Vec2 p) {
    const std::vector<Rect2> rects = targets();
    // The first rectangle that contains the point wins, and a click between the buttons does
    // nothing.
    const auto hit =
        std::find_if(rects.begin(), rects.end(), [p](const Rect2& rect) { return rect.contains(p); });
    if (hit == rects.end()) return;
    // The position among the rectangles is used as the focus index. No state may change between
    // targets() and this call, or another control would fire.
    const std::optional<int> focus = activate(static_cast<int>(hit - rects.begin()));
    if (focus) links.reset_focus(*focus);
}

std::optional<int> HangarScreen::bump(int direction) {
    // Any direction that is not negative steps forward, zero included.
    const int step = direction < 0 ? -1 : 1;
    Rect2 focused;
    if (on_page(*this, MISSIONS)) {
        const int count = static_cast<int>(MissionBoard::FILTERS.size());
        // A filter key that matches no entry counts as the first, so a step forward then picks the
        // second.
        int current = 0;
        for (int i = 0; i < count; ++i)
            if (MissionBoard::FILTERS[static_cast<std::size_t>(i)].first == links.hangar.mission_filter)
                current = i;
        // Wraps at both ends as turn() does: with six filters, a step back from 0 gives 5.
        const int next = ((current + step) % count + count) % count;
        links.hangar.mission_filter =
            std::string(MissionBoard::FILTERS[static_cast<std::size_t>(next)].first);
        focused = MissionPage::filter_rect(next);
    } else {
        const int count = static_cast<int>(TAB_PAGES.size());
        const auto at = std::find(TAB_PAGES.begin(), TAB_PAGES.end(), page_of(*this));
        // A page without a tab counts as the first tab, so the step starts from there.
        const int current = at != TAB_PAGES.end() ? static_cast<int>(at - TAB_PAGES.begin()) : 0;
        const int next = ((current + step) % count + count) % count;
        links.hangar.page = TAB_PAGES[static_cast<std::size_t>(next)];
        focused = tab_rect(next);
    }
    // Has to happen before targets() is built, since the sheet decides how many cards are listed
    // and with that the index found below.
    links.hangar.sheet = 0;
    const std::vector<Rect2> rects = targets();
    // The chosen filter or tab is found again by its rectangle. This works because the control
    // table takes its rectangles from the same two functions, filter_rect and tab_rect.
    const auto found = std::find(rects.begin(), rects.end(), focused);
    return found != rects.end() ? std::optional<int>(static_cast<int>(found - rects.begin())) : std::nullopt;
}

// Picks the card whose details are shown: first the one under the pointer, then the one in focus,
// and otherwise the sheet's first. The result is -1 when the sheet has no cards.
int HangarScreen::equipment_inspection_index(int focused) const {
    const int cards = static_cast<int>(HangarEquipmentPage::catalog(links.hangar.sheet).size());
    if (cards == 0) return -1;
    // A pointer parked between the cards leaves the choice to the focus.
    if (links.hangar.inspection_pointer)
        for (int i = 0; i < cards; ++i)
            if (HangarEquipmentPage::card(i).contains(links.hangar.inspection_pointer_position)) return i;
    const std::vector<const Control*> order = Control::focus_order(CONTROLS, *this);
    if (order.empty()) return 0;
    // Brings any focus number into range, negative ones too: with 12 targets, -1 becomes 11.
    const int at = ((focused % static_cast<int>(order.size())) + static_cast<int>(order.size())) %
                   static_cast<int>(order.size());
    // The distance from card_0 is the card's number. Ids outside the cards give a negative or too
    // large number and fall back to card 0.
    const int card = static_cast<int>(order[static_cast<std::size_t>(at)]->id) - focus_of(Id::card_0);
    return card >= 0 && card < cards ? card : 0;
}

// The first indices match the pilots in table order, and two fixed numbers stand for the fleet
// name and the policy. Those numbers have to lie beyond the pilots, or one press would do two
// things.
void HangarScreen::act_on_wing(int index) {
    if (index >= 0 && index < std::ssize(Crew::PILOTS))
        links.crew.recruit(Crew::PILOTS[static_cast<std::size_t>(index)].id);
    if (index == Crew::NAME_TARGET) links.edit_fleet_name();
    if (index == Crew::POLICY_TARGET) links.crew.flip_policy();
}

// Event positions are already canvas units, so the stored point needs no conversion.
// Opening switches to the screen with the focus on its first target, not where the home hub
// left it.
void HangarScreen::open() {
    // The pages are reset before the focus, so target 0 is chosen on a freshly reset hangar.
    links.hangar.reset_pages();
    links.screen = Screen::hangar;
    links.reset_focus(0);
}

void HangarScreen::open_missions() {
    open();
    // Set after open(), because the page reset in there would otherwise come after this choice.
    links.hangar.page = Hangar::MISSIONS_PAGE;
}

void HangarScreen::track_inspection(const InputEvent& event) {
    // Events on other screens or pages leave the stored pointer as it was.
    if (links.screen != Screen::hangar || !on_page(*this, EQUIPMENT)) return;
    std::optional<Vec2> pointer;
    if (const auto* motion = event.as<MouseMotionEvent>()) pointer = motion->position;
    if (const auto* button = event.as<MouseButtonEvent>()) pointer = button->position;
    if (const auto* touch = event.as<TouchEvent>()) pointer = touch->position;
    if (const auto* drag = event.as<TouchDragEvent>()) pointer = drag->position;
    // An event without a position, such as a key press, clears the flag and hands the inspection
    // to the focus. The old position stays stored but is not read while the flag is off.
    links.hangar.inspection_pointer = pointer.has_value();
    if (pointer) links.hangar.inspection_pointer_position = *pointer;
}

// == Drawing ==

void HangarScreen::draw(Canvas& canvas, int focused) const {
    // The frame's panel goes first because later drawing covers earlier drawing.
    frame(canvas);
    tabs(canvas);
    // Sheets count from 0 inside and from 1 on the screen.
    links.kit.txt(canvas,
                  "Page " + std::to_string(links.hangar.sheet + 1) + " of " + std::to_string(page_count()),
                  {1090, 154}, 13, Palette::MUTED);
    switch (page_of(*this)) {
        case SHIPS:
            ship_cards(canvas);
            break;
        case EQUIPMENT:
            HangarEquipmentPage::draw(links.equipment, canvas, equipment_inspection_index(focused));
            break;
        case MISSIONS:
            links.kit.txt(canvas, "Repeatable contracts / Claim All covers every category", {65, 130}, 15,
                          Palette::MUTED);
            claim_all_button(canvas);
            MissionPage::draw(canvas, links.kit, links.hangar, links.clock);
            break;
        case SUPPLIES:
        case PETS: {
            std::vector<const SupplyEntry*> sheet;
            // sheet_size limits the loop to filled cards, so no null pointer enters the list.
            for (int i = 0; i < sheet_size(); ++i) sheet.push_back(supply_on_card(i));
            HangarSupplyPage::draw(canvas, links.kit, links.supplies, links.profile.highest_level,
                                   links.hangar.page, sheet);
            break;
        }
        default:
            // Any page number without a case of its own ends up here, not just the wing page.
            WingTab::draw(canvas, links.kit, links.crew, static_cast<int>(links.career.level()));
    }
    footer(canvas);
    status_line(canvas);
}

void HangarScreen::frame(Canvas& canvas) const {
    links.kit.panel(canvas, FRAME, UiTheme::SURFACE, CommandUi::EDGE);
    UiTheme::header_cap()->draw(canvas, {FRAME.x + 1, FRAME.y + 1, FRAME.w - 2, 52});
    links.kit.txt(canvas, on_page(*this, MISSIONS) ? MISSIONS_TITLE : TITLE, {65, 68}, 26, Palette::CYAN);
    const std::string purse = std::to_string(links.profile.wallet) + " SHARDS / EQUIPMENT LEVEL " +
                              std::to_string(links.profile.highest_level);
    const int size = 16;
    // The purse is aligned to the right, 24 inside the frame. It has to be measured at the size it
    // is drawn with, or its end would shift.
    const double width = UiFont::width(canvas, purse, size);
    links.kit.txt(canvas, purse, {FRAME.x + FRAME.w - 24 - width, 66}, size, profile_color(*this));
}

void HangarScreen::tabs(Canvas& canvas) const {
    const std::vector<int> shown = tab_pages();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Position i serves rectangle, label and page alike. That holds because tab_pages returns
        // all the tabs or none.
        const Rect2 rect = tab_rect(static_cast<int>(i));
        const bool current = shown[i] == page_of(*this);
        links.kit.button(canvas, rect, TAB_LABELS[i], current ? UiTheme::ACCENT : Palette::MUTED);
        if (current) UiTheme::selected_mark(canvas, rect, UiTheme::ACCENT);
    }
}

void HangarScreen::claim_all_button(Canvas& canvas) const {
    // The button is drawn even with nothing to claim and then reads NO REWARDS READY.
    const ClaimSummary summary = links.hangar.claim_summary();
    const bool ready = summary.count > 0;
    HomeHub::claim_button(
        canvas, links.kit, links.clock, CLAIM_ALL,
        ready ? "CLAIM ALL / +" + std::to_string(summary.reward) + " SHARDS" : "NO REWARDS READY", ready);
}

void HangarScreen::ship_cards(Canvas& canvas) const {
    for (int i = 0; i < sheet_size(); ++i)
        if (const HangarEntry* ship = ship_on_card(i)) ship_card(canvas, i, *ship);
}

void HangarScreen::ship_card(Canvas& canvas, int index, const HangarEntry& ship) const {
    const Rect2 plate = card(SHIPS, index);
    const Vec2 corner = plate.position();
    const bool selected = links.hangar.ship == ship.id;
    UiTheme::card_plate(canvas, plate, selected, CommandUi::EDGE);
    if (selected) UiTheme::selected_mark(canvas, plate, UiTheme::ACCENT);
    CommandUi::fit(canvas, links.kit, ship.name, corner + Vec2{15, 30}, 190, 19,
                   selected ? UiTheme::ACCENT : Palette::WHITE);
    HangarIcons::draw_icon(canvas, corner + Vec2{238, 44}, ship, SHIP_ICON_SIZE);
    links.kit.txt(canvas,
                  "HULL " + std::to_string(std::lround(ship.hp)) + " / SHIELD " +
                      std::to_string(std::lround(ship.shield)),
                  corner + Vec2{15, 58}, 13, UiTheme::SECONDARY);
    links.kit.txt(canvas,
                  "SPEED " + std::to_string(std::lround(ship.speed * 100)) + "% / DAMAGE " +
                      std::to_string(std::lround(ship.damage * 100)) + "%",
                  corner + Vec2{15, 78}, 13, UiTheme::SECONDARY);
    // Two lines at 102 and 118 fit between the speed line at 78 and the button at 140.
    const std::vector<std::string> lines = TextWrap::wrapped(
        canvas, CatalogueDetails::comparison(links.equipment.held, ship), COMPARISON_WIDTH, 12, 2);
    for (std::size_t j = 0; j < lines.size(); ++j)
        links.kit.txt(canvas, lines[j], corner + Vec2{15, 102.0 + 16 * j}, 12, Palette::MUTED);
    // A ship with price 0 counts as owned without an entry in the holdings.
    const bool owned = links.hangar.owns(ship.id) || ship.price == 0;
    const std::string label =
        selected ? "EQUIPPED"
        : owned  ? "EQUIP / OWNED"
                 : "LEVEL " + std::to_string(ship.level) + " / " + std::to_string(ship.price) + " SHARDS";
    // The level changes just the button's colour. The text for a ship not yet owned names level
    // and price either way.
    const bool reached = links.profile.highest_level >= ship.level;
    links.kit.button(canvas, action_rect(SHIPS, index), label, reached ? UiTheme::ACCENT : Palette::MUTED);
}

void HangarScreen::footer(Canvas& canvas) const {
    for (const Id id : {Id::back, Id::previous, Id::next}) {
        // Rectangle, label and visibility are read from the control table, so the drawn buttons
        // follow the rules that the controls use.
        const Control& control = Control::of(CONTROLS, id);
        if (control.present(*this)) links.kit.button(canvas, control.rect, control.label);
    }
}

void HangarScreen::status_line(Canvas& canvas) const {
    const Hangar& hangar = links.hangar;
    if (hangar.notice_time > 0) {
        // Full strength until notice_time drops below 1, then a fade: 2.5 gives opacity 1 and 0.4
        // gives 0.4. While a notice lasts, it takes the place of the page hint.
        const float opacity = static_cast<float>(std::min(1.0, hangar.notice_time));
        CommandUi::fit(canvas, links.kit, hangar.notice, STATUS_AT, STATUS_WIDTH, 14,
                       UiTheme::ACCENT.with_alpha(opacity));
        return;
    }
    // The clamp keeps an odd page number from reading outside PAGE_HINTS, which therefore needs an
    // entry for every number up to WING.
    const std::size_t page = static_cast<std::size_t>(std::clamp(page_of(*this), 0, WING));
    CommandUi::fit(canvas, links.kit, PAGE_HINTS[page], STATUS_AT, STATUS_WIDTH, 13, Palette::MUTED);
}
