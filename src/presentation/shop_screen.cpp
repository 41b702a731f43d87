/*
 * Turns clicks, keys and pad focus on the shop and inventory pages into changes of the linked
 * ShopState and calls on the player's stores. One constant control table serves the input paths:
 * the pad walks it by focus number, keys are matched against it, and clicks try its first part
 * before the card and footer tests. The control functions are short and hand over to the screen's
 * operations, which ask ShopListing for the current list. No card list is kept between calls, so a
 * card index holds only for the page, filter and sheet of that moment.
 */
#include "presentation/shop_screen.hpp"

#include <algorithm>
#include <string>

#include "enemies/crew.hpp"
#include "input/preferences.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
using Id = ShopScreen::Id;
using Control = ShopScreen::Control;

// Focus order: the cards, the footer, the tabs, the pager, then the current page's filters.
constexpr int HOME_FOCUS = ShopListing::PAGE_SIZE;
// Each base starts where the group before it ends. With 6 cards, 6 footer places, 5 tabs, 2 pager
// buttons, 4 style and 3 gear filters the bases are 6, 12, 17, 19, 23 and 26, so the twelve
// inventory filters take 26 to 37 and no two controls share a number.
constexpr int TAB_FOCUS = HOME_FOCUS + 6;
constexpr int PAGER_FOCUS = TAB_FOCUS + static_cast<int>(ShopListing::PAGES.size());
constexpr int STYLE_FILTER_FOCUS = PAGER_FOCUS + 2;
constexpr int GEAR_FILTER_FOCUS =
    STYLE_FILTER_FOCUS + static_cast<int>(ShopListing::SHOP_STYLE_FILTERS.size());
constexpr int INVENTORY_FILTER_FOCUS =
    GEAR_FILTER_FOCUS + static_cast<int>(ShopListing::SHOP_GEAR_FILTERS.size());
// Positions in FILTER_SETS. The order of that array must match; the header's filter target
// functions also use 0, 1 and 2 directly.
constexpr int INVENTORY_SET = 0, GEAR_SET = 1, STYLE_SET = 2;

bool on_inventory(const ShopScreen& screen) { return screen.linked().shop.shop_page == "inventory"; }
bool off_inventory(const ShopScreen& screen) { return !on_inventory(screen); }
// Counts the current sheet, not the whole page. The catalogue is asked again on each call, so the
// result follows a purchase or filter change at once.
int card_count(const ShopScreen& screen) {
    return static_cast<int>(ShopListing::shop_catalog(screen.linked().shop, screen.held()).size());
}

// `linked()` returns a const reference, but the members of Links are references themselves, so the
// program's current screen can be set through it.
void go_home(ShopScreen& screen) { screen.linked().screen = Screen::menu; }
// Links refers to the options pointer itself, so a node created after this screen is still found
// here; until then the button does nothing.
void toggle_settings(ShopScreen& screen) {
    if (Preferences* options = screen.linked().options) options->toggle();
}
void reset_look(ShopScreen& screen) { screen.linked().profile.reset_look(); }

// The index is a template argument, not a captured value: the lambdas stay captureless, which lets
// the whole control table be a compile-time constant.
template <int I>
constexpr Control tab(Id id) {
    return {.id = id,
            .rect = ShopScreen::shop_tab_rect(I),
            .label = ShopListing::PAGES[I].tab,
            .focus = TAB_FOCUS + I,
            .action = [](ShopScreen& screen) { screen.switch_shop(ShopListing::PAGES[I].key); }};
}

template <int SET, int I>
constexpr Control filter(Id id, Rect2 rect, int focus_base) {
    return {.id = id,
            .rect = rect,
            .focus = focus_base + I,
            .shown =
                [](const ShopScreen& screen) {
                    return screen.linked().shop.shop_page == ShopScreen::FILTER_SETS[SET].page;
                },
            .action =
                [](ShopScreen& screen) {
                    const ShopFilterSet& set = ShopScreen::FILTER_SETS[SET];
                    screen.set_filter(set, set.filters[I].key);
                }};
}

template <int I>
constexpr Control inventory_filter(Id id) {
    return filter<INVENTORY_SET, I>(id, ShopScreen::inventory_filter_rect(I), INVENTORY_FILTER_FOCUS);
}
template <int I>
constexpr Control gear_filter(Id id) {
    return filter<GEAR_SET, I>(id, ShopScreen::shop_gear_filter_rect(I), GEAR_FILTER_FOCUS);
}
template <int I>
constexpr Control style_filter(Id id) {
    return filter<STYLE_SET, I>(id, ShopScreen::shop_style_filter_rect(I), STYLE_FILTER_FOCUS);
}

// Acting on a card through its button or the pad makes it the selected card first; on the
// inventory page the card is only acted on.
template <int I>
constexpr Control card(Id id) {
    // There is no fixed rectangle: the button's place comes from `place`, since the card grid
    // moves with the page. A sheet with four cards shows controls 0 to 3 and hides 4 and 5.
    return {.id = id,
            .focus = I,
            .shown = [](const ShopScreen& screen) { return I < card_count(screen); },
            .action =
                [](ShopScreen& screen) {
                    if (off_inventory(screen)) screen.linked().shop.shop_index = I;
                    screen.shop_acquire(I);
                },
            .place = [](const ShopScreen& screen) { return screen.shop_action_rect(I); }};
}

template <int STEP>
constexpr Control selection_key(Id id, int key) {
    return {.id = id, .keys = {key}, .action = [](ShopScreen& screen) { screen.move_selection(STEP); }};
}

// Tab steps through PAGES and wraps: from inventory at position 4, (4 + 1) % 5 gives 0, the style
// page. A page key that is not in the list also leads to the first page.
void next_page(ShopScreen& screen) {
    const auto& pages = ShopListing::PAGES;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].key == screen.linked().shop.shop_page) next = (i + 1) % pages.size();
    screen.switch_shop(pages[next].key);
}

// Finds the control at a position of the current focus list, wrapping in both directions: with 20
// entries, 20 gives 0 and -1 gives 19. The second modulo is needed because C++ keeps the sign of a
// negative remainder. An empty list gives null, which callers must check.
const Control* focused_control(const ShopScreen& screen, int index) {
    const std::vector<const Control*> order = Control::focus_order(ShopScreen::CONTROLS, screen);
    if (order.empty()) return nullptr;
    const int size = static_cast<int>(order.size());
    return order[static_cast<std::size_t>(((index % size) + size) % size)];
}
}  // namespace

// Each row ties a page to its buttons, to the ShopState member that holds the choice and to the
// function that places the buttons. Input and drawing both read it, so the buttons are drawn where
// they are clicked.
const std::array<ShopFilterSet, 3> ShopScreen::FILTER_SETS = {{
    {"inventory", InventoryList::INVENTORY_FILTERS, &ShopState::inventory_filter, &inventory_filter_rect},
    {"gear", ShopListing::SHOP_GEAR_FILTERS, &ShopState::shop_gear_filter, &shop_gear_filter_rect},
    {"style", ShopListing::SHOP_STYLE_FILTERS, &ShopState::shop_style_filter, &shop_style_filter_rect},
}};

CatalogueDetails::Choices ShopScreen::held() const {
    return {links.profile, links.hangar, links.supplies, links.crew};
}

// In click order: tabs, filters, pager, cards, footer; the key-only rows last.
constexpr ShopScreen::Controls ShopScreen::CONTROLS = {{
    tab<0>(Id::tab_0),
    tab<1>(Id::tab_1),
    tab<2>(Id::tab_2),
    tab<3>(Id::tab_3),
    tab<4>(Id::tab_4),
    inventory_filter<0>(Id::inventory_filter_0),
    inventory_filter<1>(Id::inventory_filter_1),
    inventory_filter<2>(Id::inventory_filter_2),
    inventory_filter<3>(Id::inventory_filter_3),
    inventory_filter<4>(Id::inventory_filter_4),
    inventory_filter<5>(Id::inventory_filter_5),
    inventory_filter<6>(Id::inventory_filter_6),
    inventory_filter<7>(Id::inventory_filter_7),
    inventory_filter<8>(Id::inventory_filter_8),
    inventory_filter<9>(Id::inventory_filter_9),
    inventory_filter<10>(Id::inventory_filter_10),
    inventory_filter<11>(Id::inventory_filter_11),
    gear_filter<0>(Id::gear_filter_0),
    gear_filter<1>(Id::gear_filter_1),
    gear_filter<2>(Id::gear_filter_2),
    style_filter<0>(Id::style_filter_0),
    style_filter<1>(Id::style_filter_1),
    style_filter<2>(Id::style_filter_2),
    style_filter<3>(Id::style_filter_3),
    {.id = Id::pager_back,
     .rect = shop_pager_rect(-1),
     .label = "<",
     .keys = {PAGE_UP},
     .focus = PAGER_FOCUS,
     .action = [](ShopScreen& screen) { screen.shop_turn(-1); }},
    {.id = Id::pager_forward,
     .rect = shop_pager_rect(1),
     .label = ">",
     .keys = {PAGE_DOWN},
     .focus = PAGER_FOCUS + 1,
     .action = [](ShopScreen& screen) { screen.shop_turn(1); }},
    card<0>(Id::card_0),
    card<1>(Id::card_1),
    card<2>(Id::card_2),
    card<3>(Id::card_3),
    card<4>(Id::card_4),
    card<5>(Id::card_5),
    {.id = Id::home,
     .rect = HOME_RECT,
     .label = "HOME / ESC",
     .keys = {LOGICAL_ESCAPE},
     .focus = HOME_FOCUS,
     .action = &go_home},
    {.id = Id::previous,
     .rect = PREVIOUS_RECT,
     .label = "PREVIOUS",
     .focus = HOME_FOCUS + 1,
     .shown = &on_inventory,
     .action = [](ShopScreen& screen) { screen.inventory_turn(-1); }},
    {.id = Id::next,
     .rect = NEXT_RECT,
     .label = "NEXT",
     .focus = HOME_FOCUS + 2,
     .shown = &on_inventory,
     .action = [](ShopScreen& screen) { screen.inventory_turn(1); }},
    // R restores the look on every page, also where the button is not shown.
    {.id = Id::reset_look,
     .rect = RESET_RECT,
     .label = "RESET LOOK",
     .keys = {'r'},
     .focus = HOME_FOCUS + 3,
     .shown = &off_inventory,
     .action = &reset_look},
    {.id = Id::shortcut,
     .rect = SHORTCUT_RECT,
     .focus = HOME_FOCUS + 4,
     .action =
         [](ShopScreen& screen) { on_inventory(screen) ? screen.open("style") : screen.shop_shortcut(); }},
    {.id = Id::settings,
     .rect = SETTINGS_RECT,
     .label = "SETTINGS",
     .focus = HOME_FOCUS + 5,
     .action = &toggle_settings},
    {.id = Id::next_page, .keys = {LOGICAL_TAB}, .action = &next_page},
    selection_key<-1>(Id::select_left, LEFT),
    selection_key<1>(Id::select_right, RIGHT),
    selection_key<-ROW>(Id::select_up, UP),
    selection_key<ROW>(Id::select_down, DOWN),
    {.id = Id::acquire_selected,
     .keys = {LOGICAL_ENTER},
     .action = [](ShopScreen& screen) { screen.shop_acquire(screen.linked().shop.shop_index); }},
}};
// FIRST_CARD is an Id value but is used as a length of this table, so the rows must stand in Id
// order. A row added out of order would put the wrong controls in the part that `click` tests
// first.
static_assert(ShopScreen::Control::in_id_order(ShopScreen::CONTROLS));

// == Rectangles ==

Rect2 ShopScreen::shop_rect(int index) const {
    // The grid starts below whatever filter rows the page has. The second inventory filter row
    // ends at 226 and its cards start at 242; bullets and classes have no filters and start at
    // 170. Card 4 is column 1, row 1: x is 75 + 380 = 455, and y is 408 on the gear page.
    const std::string& page = links.shop.shop_page;
    double top = 170, step = 208, height = 194;
    if (page == "inventory") {
        top = 242, step = 184, height = 176;
    } else if (page == "gear" || page == "style") {
        top = 206, step = 202, height = 194;
    }
    return {75.0 + 380 * (index % ROW), top + step * (index / ROW), 350, height};
}

Rect2 ShopScreen::shop_action_rect(int index) const {
    const Vec2 corner = shop_rect(index).position();
    // Inventory cards are 176 high instead of 194, so their button is higher up and lower in
    // height: it ends at 148 + 24 = 172, inside the card.
    if (on_inventory(*this)) return {corner.x + 18, corner.y + 148, 314, 24};
    return {corner.x + 18, corner.y + 154, 314, 30};
}

// == Operations ==

void ShopScreen::open(std::string_view page) {
    links.screen = Screen::shop;
    switch_shop(page);
}

void ShopScreen::switch_shop(std::string_view page) {
    // An unknown key leaves before anything is written, so page, sheet, selection and focus stay
    // together as they were.
    if (!ShopListing::page(page)) return;
    links.shop.shop_page = std::string(page);
    // Sheet and selection belong to the old page's list and could lie past the end of the new one.
    // The filters are left alone.
    links.shop.shop_sheet = 0;
    links.shop.shop_index = 0;
    links.reset_focus(0);
}

void ShopScreen::shop_shortcut() {
    const std::string& page = links.shop.shop_page;
    // The choice made here must agree with the button's text, which the view picks separately from
    // the same page key.
    if (page == "gear")
        switch_shop("classes");
    else if (page == "style" || page == "classes")
        switch_shop("gear");
    else
        switch_shop("style");
}

void ShopScreen::shop_turn(int direction) {
    ShopState& shop = links.shop;
    const int sheets = ShopListing::sheet_count(shop, held());
    // Wraps in both directions: on sheet 0 of 3, a step of -1 gives (-1 + 3) % 3 = 2. The divisor
    // is never zero, because `sheet_count` is at least 1 also for an empty list.
    shop.shop_sheet = ((shop.shop_sheet + direction) % sheets + sheets) % sheets;
    shop.shop_index = 0;
    links.reset_focus(0);
}

void ShopScreen::set_shop_style_filter(std::string_view key) { set_filter(FILTER_SETS[STYLE_SET], key); }
void ShopScreen::set_shop_gear_filter(std::string_view key) { set_filter(FILTER_SETS[GEAR_SET], key); }
void ShopScreen::set_inventory_filter(std::string_view key) { set_filter(FILTER_SETS[INVENTORY_SET], key); }

void ShopScreen::set_filter(const ShopFilterSet& set, std::string_view key) {
    ShopState& shop = links.shop;
    // A filter of another page is refused: changing it would reset the sheet and selection of a
    // list it does not affect.
    if (shop.shop_page != set.page) return;
    const auto found = std::find_if(set.filters.begin(), set.filters.end(),
                                    [&](const ShopFilter& filter) { return filter.key == key; });
    if (found == set.filters.end()) return;
    // `current` is a pointer to member, so this one line writes whichever of the three filter
    // strings the set names.
    shop.*set.current = std::string(key);
    shop.shop_sheet = 0;
    shop.shop_index = 0;
    // The list of targets is the one after the change: the card count may have changed.
    const Rect2 button = set.rect(static_cast<int>(found - set.filters.begin()));
    // The pressed button keeps the focus although its position moves with the number of cards. On
    // the style page with six cards, PALETTES follows 6 cards, 4 footer buttons, 5 tabs, 2 pager
    // buttons and ALL STYLES, so it is at 18; with two cards it is at 14.
    const std::vector<Rect2> list = targets();
    links.reset_focus(static_cast<int>(std::find(list.begin(), list.end(), button) - list.begin()));
}

std::vector<Rect2> ShopScreen::filter_targets(const ShopFilterSet& set) const {
    std::vector<Rect2> rects;
    if (links.shop.shop_page != set.page) return rects;
    for (int i = 0; i < static_cast<int>(set.filters.size()); ++i) rects.push_back(set.rect(i));
    return rects;
}

void ShopScreen::shop_acquire(int index) {
    const std::vector<CatalogueEntry> cards = ShopListing::shop_catalog(links.shop, held());
    // Enter passes the stored selection even when the sheet is empty, so the index has to be
    // checked against the cards of this moment.
    if (index < 0 || index >= static_cast<int>(cards.size())) return;
    const CatalogueEntry& entry = cards[static_cast<std::size_t>(index)];
    Cosmetics& profile = links.profile;
    if (entry.supply_item()) {
        links.supplies.activate(entry.id());
        return profile.notice(links.hangar.notice);
    }
    // The footer line draws the profile's notice, so the hangar's message is passed on to it.
    if (entry.hangar_item()) {
        links.hangar.acquire(entry.id());
        return profile.notice(links.hangar.notice);
    }
    const std::string kind(entry.kind());
    // A locked class skips the "already equipped" answer and goes on to `acquire`, also when its
    // id is the one equipped.
    const bool locked_class = kind == "class" && !profile.class_unlocked(entry.id());
    const auto equipped = profile.equipped.find(kind);
    if (!locked_class && equipped != profile.equipped.end() && equipped->second == entry.id())
        return profile.notice(std::string(entry.name()) + " is already equipped. Choose another " + kind +
                              " to replace it.");
    profile.acquire(entry.id());
}

void ShopScreen::move_selection(int step) {
    // An empty sheet counts as one card, which avoids a division by zero and leaves the selection
    // at 0. With five cards, Up from card 1 gives -2, which wraps to card 3.
    const int count = std::max(1, card_count(*this));
    links.shop.shop_index = ((links.shop.shop_index + step) % count + count) % count;
}

// == Input ==

std::vector<Rect2> ShopScreen::targets() const { return Control::targets(CONTROLS, *this); }

void ShopScreen::activate(int index) {
    if (const Control* control = focused_control(*this, index)) control->action(*this);
}

void ShopScreen::follow_focus(int index) {
    const Control* control = focused_control(*this, index);
    // Subtracting the first card's id gives the card index, which relies on the six card ids being
    // consecutive. A missing control becomes -1 and falls outside the range; focus on a tab or
    // footer button leaves the selection alone.
    const int first = static_cast<int>(Id::card_0), last = static_cast<int>(Id::card_5);
    const int id = control ? static_cast<int>(control->id) : -1;
    if (id >= first && id <= last) links.shop.shop_index = id - first;
}

void ShopScreen::key(int key) {
    Control::press(CONTROLS, *this, key, [](std::string_view) { return false; });
}

void ShopScreen::click(Vec2 p) {
    // The table's card rows cover just the action buttons and its footer rows have a gap, so
    // clicks use the table up to FIRST_CARD and then the two functions below. The first part that
    // takes the click ends the search.
    const Control::Table head(CONTROLS.data(), FIRST_CARD);
    if (Control::click(head, *this, p) || click_card(p)) return;
    click_footer(p);
}

// A click inside a card selects it; inside its action button it also acts on it.
bool ShopScreen::click_card(Vec2 p) {
    const int count = card_count(*this);
    for (int i = 0; i < count; ++i) {
        // Cards are 350 wide at a step of 380 and lower than their row step, so a point lies in
        // one card at most.
        if (!shop_rect(i).contains(p)) continue;
        // Unlike the card controls, a click selects the card on the inventory page too.
        links.shop.shop_index = i;
        if (shop_action_rect(i).contains(p)) shop_acquire(i);
        return true;
    }
    return false;
}

// The band under PREVIOUS and NEXT (or RESET LOOK) counts as a whole, gap included.
void ShopScreen::click_footer(Vec2 p) {
    if (HOME_RECT.contains(p)) return go_home(*this);
    // RESET_RECT spans x 350 to 610, the same band as PREVIOUS, the gap from 470 to 490 and NEXT.
    // On the inventory page a click at 475 turns back and one at 485 turns forward.
    if (RESET_RECT.contains(p)) {
        if (off_inventory(*this)) return reset_look(*this);
        return inventory_turn(p.x < FOOTER_SPLIT_X ? -1 : 1);
    }
    if (SETTINGS_RECT.contains(p)) return toggle_settings(*this);
    if (SHORTCUT_RECT.contains(p)) Control::of(CONTROLS, Id::shortcut).action(*this);
}
