/*
 * Drives the duel node's screens from one table of controls, in which a row ties a rectangle,
 * label, keys and focus place to a condition and an action. DuelView turns key presses, clicks and
 * focus activation into those actions, and the drawing code takes its buttons from the same rows.
 * The rows keep no state: conditions and actions reach the node through the linked duel.
 * Conditions cope with a missing duel, but actions do not, so DuelView checks for one before it
 * consults the table. Chat and Escape are dealt with ahead of the table.
 */
#include "presentation/duel_screens.hpp"

#include <algorithm>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_fields.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"

namespace {
using Id = DuelScreens::Id;
using Row = DuelScreens::Control;
constexpr Color CYAN = Duel::CYAN;
constexpr Color ORANGE = Duel::ORANGE;
constexpr Color MUTED = Palette::MUTED;
constexpr Rect2 WHOLE{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};

// May be null, so the conditions test it before reading anything.
const Duel* duel_of(const DuelScreens& screens) { return screens.linked().duel; }
// Dereferences without a test and is meant for actions, which run only with a duel present. The
// reference is mutable even from const screens, because constness does not pass through the
// pointer.
Duel& node(const DuelScreens& screens) { return *screens.linked().duel; }
// An open overlay makes this false for every screen, so while the in-match menu is up the controls
// beneath it are gone and only RESUME and LEAVE DUEL remain. The null test has to come first.
bool on(const DuelScreens& screens, DuelScreen screen) {
    return duel_of(screens) && !duel_of(screens)->overlay && duel_of(screens)->screen == screen;
}
// The screens that offer JOIN HELP. The lobby, the maps and the guide itself are left out.
bool menu_link_screen(const DuelScreens& screens) {
    return on(screens, DuelScreen::menu) || on(screens, DuelScreen::host) || on(screens, DuelScreen::join) ||
           on(screens, DuelScreen::relay) || on(screens, DuelScreen::disconnected);
}

// == Conditions ==
bool overlay_open(const DuelScreens& screens) {
    // The overlay flag alone is not enough: the in-match menu exists only while a match is on.
    return duel_of(screens) && duel_of(screens)->overlay && duel_of(screens)->in_match();
}
bool on_menu(const DuelScreens& screens) { return on(screens, DuelScreen::menu); }
bool on_maps(const DuelScreens& screens) { return on(screens, DuelScreen::maps); }
bool on_host(const DuelScreens& screens) { return on(screens, DuelScreen::host); }
bool on_relay(const DuelScreens& screens) { return on(screens, DuelScreen::relay); }
bool on_join(const DuelScreens& screens) { return on(screens, DuelScreen::join); }
bool on_lobby(const DuelScreens& screens) { return on(screens, DuelScreen::lobby); }
bool hosting_lobby(const DuelScreens& screens) {
    // The dereference relies on on_lobby having proved that the duel is there, so the two tests
    // cannot be swapped. The other compound conditions lean on the same order.
    return on_lobby(screens) && duel_of(screens)->mode == DuelMode::host;
}
bool direct_lobby(const DuelScreens& screens) { return hosting_lobby(screens) && !duel_of(screens)->relay; }
bool port_shown(const DuelScreens& screens) {
    // The web build has no port field, so the control is hidden there and cannot take focus.
    return (on_host(screens) || on_join(screens)) && !Os::is_web();
}
bool on_match_over(const DuelScreens& screens) { return on(screens, DuelScreen::match_over); }
bool can_retry(const DuelScreens& screens) {
    // Needs a dictionary with at least one entry. A null or empty last_connection means there is
    // nothing to retry, and both the button and its R key go away.
    return on(screens, DuelScreen::disconnected) && duel_of(screens)->last_connection.is_dictionary() &&
           duel_of(screens)->last_connection.size() > 0;
}
bool on_disconnected(const DuelScreens& screens) { return on(screens, DuelScreen::disconnected); }
bool on_guide(const DuelScreens& screens) { return on(screens, DuelScreen::guide); }
bool mode_keys(const DuelScreens& screens) {
    // A client is shut out because the mode is not its to change.
    return (on_menu(screens) || on_relay(screens) || on_host(screens)) &&
           duel_of(screens)->mode != DuelMode::client;
}
bool detail_keys(const DuelScreens& screens) {
    // Adds the lobby to the screens above. The client test is repeated because the lobby branch
    // does not pass through mode_keys, and a guest there must not change the map.
    return (mode_keys(screens) || on_lobby(screens)) && duel_of(screens)->mode != DuelMode::client;
}

// == Actions ==
void resume(DuelScreens& screens) { node(screens).overlay = false; }
// Used by LEAVE DUEL in the match and by BACK TO HOME on the menu.
void leave(DuelScreens& screens) { node(screens).leave_duel(); }
// The table holds plain function pointers, which cannot carry an argument. The number is therefore
// part of the function: family<2> is a function of its own that selects family 2. The map and
// ability actions work the same way.
template <int Family>
void family(DuelScreens& screens) {
    node(screens).select_mode_family(Family);
}
void same_pc(DuelScreens& screens) { node(screens).start_local(); }
// Opens the relay screen, not the direct host screen, which is reached from there.
void host_friend(DuelScreens& screens) { node(screens).show(DuelScreen::relay); }
void join_friend(DuelScreens& screens) { node(screens).show(DuelScreen::join); }
void detail(DuelScreens& screens) { node(screens).activate_mode_detail(); }
template <int Map>
void pick_map(DuelScreens& screens) {
    // The screen to return to must have been stored in previous_map_screen when the picker was
    // opened.
    Duel& duel = node(screens);
    duel.select_map(Map);
    duel.screen = duel.previous_map_screen;
}
// The port is read at the moment of the press, so the last typed value counts.
void start_hosting(DuelScreens& screens) { node(screens).start_host(node(screens).typed_port()); }
void to_relay(DuelScreens& screens) { node(screens).show(DuelScreen::relay); }
void create_room(DuelScreens& screens) { node(screens).start_relay_host(Duel::DEFAULT_RELAY()); }
void direct_options(DuelScreens& screens) {
    // On the web this steps back to the menu and skips the direct host screen. draw_relay labels
    // the button BACK to match.
    node(screens).show(Os::is_web() ? DuelScreen::menu : DuelScreen::host);
}
void join(DuelScreens& screens) { node(screens).start_join(node(screens).fields->join().text()); }
void paste(DuelScreens& screens) { node(screens).paste_invite(); }
void join_back(DuelScreens& screens) { node(screens).screen = DuelScreen::menu; }
// A pad or a click puts the keyboard in the field.
void type_join(DuelScreens& screens) { node(screens).fields->join().grab_focus(); }
void type_port(DuelScreens& screens) { node(screens).fields->port().grab_focus(); }
void type_invite_address(DuelScreens& screens) { node(screens).fields->invite_address().grab_focus(); }
void copy_invite(DuelScreens& screens) { node(screens).copy_invite(); }
void public_address(DuelScreens& screens) { node(screens).request_public_ip(); }
void ready(DuelScreens& screens) { node(screens).set_ready(); }
template <int Ability>
void choose_ability(DuelScreens& screens) {
    node(screens).select_ability(Ability);
}
void rematch(DuelScreens& screens) { node(screens).request_rematch(); }
void retry(DuelScreens& screens) { node(screens).retry_connection(); }
void duel_menu(DuelScreens& screens) { node(screens).show(DuelScreen::menu); }
// Relies on previous_screen having been set when the guide was opened.
void guide_back(DuelScreens& screens) { node(screens).screen = node(screens).previous_screen; }
void guide(DuelScreens& screens) { node(screens).open_connection_guide(); }
void cycle(DuelScreens& screens) { node(screens).cycle_coop_mode(); }
// Used on the menu, where one keyboard sets both loadouts: slot 0 is cyan and slot 1 is orange.
template <int Slot>
void step_ability(DuelScreens& screens) {
    int& loadout = node(screens).loadouts[Slot];
    // Wraps round the three abilities, 0 to 1 to 2 and back to 0. The reference writes straight
    // into the node.
    loadout = (loadout + 1) % 3;
}

// Widens a character to the int used for key codes. The table's letters are lower case, so K('v')
// is 118.
constexpr int K(char c) { return c; }

// == Drawing helpers ==
bool menu_screen(const Duel& duel) {
    // Tells text() which screens get the menu colouring. The lobby is not among them, although it
    // is drawn by the same code.
    constexpr DuelScreen MENUS[] = {DuelScreen::menu,  DuelScreen::maps,        DuelScreen::host,
                                    DuelScreen::relay, DuelScreen::join,        DuelScreen::connecting,
                                    DuelScreen::guide, DuelScreen::disconnected};
    return std::find(std::begin(MENUS), std::end(MENUS), duel.screen) != std::end(MENUS);
}

}  // namespace

// Rows stand in id order, so a new control needs its row at the matching place and a larger count.
// Focus numbers start again on each screen. A key may appear twice as long as the conditions never
// overlap: 1 picks an ability in the lobby and steps cyan's on the menu. The typed fields have no
// keys, and their action only gives them the keyboard. The last three rows are keyboard only,
// without rectangle, label or focus place.
constexpr std::array<Row, 38> DuelScreens::CONTROLS = {{
    {.id = Id::resume,
     .rect = {490, 340, 300, 55},
     .label = "RESUME",
     .focus = 0,
     .shown = overlay_open,
     .keys_live = overlay_open,
     .action = resume},
    {.id = Id::leave,
     .rect = {490, 415, 300, 55},
     .label = "LEAVE DUEL",
     .focus = 1,
     .shown = overlay_open,
     .keys_live = overlay_open,
     .action = leave},
    {.id = Id::mode_duel,
     .rect = {145, 490, 310, 40},
     .label = "DUEL",
     .focus = 3,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = family<0>},
    {.id = Id::mode_normal,
     .rect = {485, 490, 310, 40},
     .label = "NORMAL CO-OP",
     .focus = 4,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = family<1>},
    {.id = Id::mode_nightmare,
     .rect = {825, 490, 310, 40},
     .label = "NIGHTMARE CO-OP",
     .focus = 5,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = family<2>},
    {.id = Id::same_pc,
     .rect = {145, 225, 310, 85},
     .label = "SAME-PC DUEL",
     .focus = 0,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = same_pc},
    {.id = Id::host_friend,
     .rect = {485, 225, 310, 85},
     .label = "HOST FRIEND",
     .focus = 1,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = host_friend},
    {.id = Id::join_friend,
     .rect = {825, 225, 310, 85},
     .label = "JOIN FRIEND",
     .focus = 2,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = join_friend},
    {.id = Id::menu_back,
     .rect = {500, 599, 280, 46},
     .label = "BACK TO HOME",
     .focus = 7,
     .shown = on_menu,
     .keys_live = on_menu,
     .action = leave},
    {.id = Id::mode_detail,
     .rect = {485, 542, 310, 36},
     .label = "MAP [V]: ",
     .keys = {K('v')},
     .focus = 6,
     .shown = on_menu,
     .keys_live = detail_keys,
     .action = detail},
    {.id = Id::map_0,
     .rect = map_card(0),
     .focus = 0,
     .shown = on_maps,
     .keys_live = on_maps,
     .action = pick_map<0>},
    {.id = Id::map_1,
     .rect = map_card(1),
     .focus = 1,
     .shown = on_maps,
     .keys_live = on_maps,
     .action = pick_map<1>},
    {.id = Id::map_2,
     .rect = map_card(2),
     .focus = 2,
     .shown = on_maps,
     .keys_live = on_maps,
     .action = pick_map<2>},
    {.id = Id::map_3,
     .rect = map_card(3),
     .focus = 3,
     .shown = on_maps,
     .keys_live = on_maps,
     .action = pick_map<3>},
    {.id = Id::start_hosting,
     .rect = {470, 310, 340, 65},
     .label = "START HOSTING",
     .focus = 0,
     .shown = on_host,
     .keys_live = on_host,
     .action = start_hosting},
    {.id = Id::host_via_relay,
     .rect = {470, 390, 340, 55},
     .label = "HOST VIA RELAY",
     .focus = 1,
     .shown = on_host,
     .keys_live = on_host,
     .action = to_relay},
    {.id = Id::create_room,
     .rect = {470, 371, 340, 55},
     .label = "CREATE PRIVATE ROOM",
     .focus = 0,
     .shown = on_relay,
     .keys_live = on_relay,
     .action = create_room},
    {.id = Id::direct_options,
     .rect = {470, 440, 340, 45},
     .label = "DIRECT / LAN OPTIONS",
     .focus = 1,
     .shown = on_relay,
     .keys_live = on_relay,
     .action = direct_options},
    {.id = Id::join,
     .rect = {250, 371, 230, 55},
     .label = "JOIN",
     .focus = 1,
     .shown = on_join,
     .keys_live = on_join,
     .action = join},
    {.id = Id::paste_invite,
     .rect = {500, 371, 230, 55},
     .label = "PASTE INVITE",
     .focus = 0,
     .shown = on_join,
     .keys_live = on_join,
     .action = paste},
    {.id = Id::join_back,
     .rect = {750, 371, 280, 55},
     .label = "BACK",
     .focus = 2,
     .shown = on_join,
     .keys_live = on_join,
     .action = join_back},
    {.id = Id::join_field, .rect = DuelFields::JOIN_RECT, .focus = 3, .shown = on_join, .action = type_join},
    {.id = Id::port_field,
     .rect = DuelFields::PORT_RECT,
     .focus = 4,
     .shown = port_shown,
     .action = type_port},
    {.id = Id::copy_invite,
     .rect = {860, 317, 170, 46},
     .label = "INVITE FRIEND",
     .focus = 3,
     .shown = hosting_lobby,
     .keys_live = hosting_lobby,
     .action = copy_invite},
    {.id = Id::public_address,
     .rect = {250, 382, 360, 48},
     .label = "USE INTERNET ADDRESS",
     .focus = 5,
     .shown = direct_lobby,
     .keys_live = direct_lobby,
     .action = public_address},
    {.id = Id::invite_address_field,
     .rect = DuelFields::INVITE_ADDRESS_RECT,
     .focus = 6,
     .shown = direct_lobby,
     .action = type_invite_address},
    {.id = Id::ready,
     .rect = {490, 567, 300, 55},
     .label = "READY  [ENTER]",
     .keys = {LOGICAL_ENTER},
     .focus = 4,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = ready},
    {.id = Id::ability_0,
     .rect = {170, 452, 300, 90},
     .keys = {K('1')},
     .focus = 0,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = choose_ability<0>},
    {.id = Id::ability_1,
     .rect = {490, 452, 300, 90},
     .keys = {K('2')},
     .focus = 1,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = choose_ability<1>},
    {.id = Id::ability_2,
     .rect = {810, 452, 300, 90},
     .keys = {K('3')},
     .focus = 2,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = choose_ability<2>},
    {.id = Id::rematch,
     .rect = {490, 421, 300, 60},
     .label = "REMATCH  [R]",
     .keys = {K('r'), LOGICAL_ENTER},
     .focus = 0,
     .shown = on_match_over,
     .keys_live = on_match_over,
     .action = rematch},
    {.id = Id::retry,
     .rect = {330, 400, 300, 60},
     .label = "RETRY  [R]",
     .keys = {K('r')},
     .focus = 0,
     .shown = can_retry,
     .keys_live = can_retry,
     .action = retry},
    {.id = Id::duel_menu,
     .rect = {650, 400, 300, 60},
     .label = "DUEL MENU",
     .focus = 1,
     .shown = on_disconnected,
     .keys_live = on_disconnected,
     .action = duel_menu},
    {.id = Id::guide_back,
     .rect = {490, 570, 300, 55},
     .label = "BACK  [ESC]",
     .focus = 0,
     .shown = on_guide,
     .keys_live = on_guide,
     .action = guide_back},
    {.id = Id::join_help,
     .rect = {1050, 650, 170, 35},
     .label = "JOIN HELP  [H]",
     .keys = {K('h')},
     .focus = 9,
     .shown = menu_link_screen,
     .keys_live = menu_link_screen,
     .action = guide},
    {.id = Id::cycle_mode, .keys = {K('g')}, .keys_live = mode_keys, .action = cycle},
    {.id = Id::step_cyan_ability, .keys = {K('1')}, .keys_live = on_menu, .action = step_ability<0>},
    {.id = Id::step_orange_ability, .keys = {K('2')}, .keys_live = on_menu, .action = step_ability<1>},
}};
// Checked at compile time, so a row in the wrong place stops the build instead of giving a button
// another control's rectangle and action.
static_assert(Row::in_id_order(DuelScreens::CONTROLS));

// == Drawing kit of the node ==

void DuelScreens::text(Canvas& canvas, const Duel& duel, std::string_view line, Vec2 at, int size,
                       Color color) {
    // The colour asked for is only a request: ui_text_color settles it from the size and from
    // whether this is a menu screen.
    canvas.draw_text(at, line, size, UiTheme::ui_text_color(color, MUTED, CYAN, size, menu_screen(duel)));
}

void DuelScreens::center(Canvas& canvas, const Duel& duel, std::string_view line, double y, int size,
                         Color color) {
    text(canvas, duel, line, {(DrawKit::WIDTH - canvas.measure_text(line, size).x) / 2, y}, size, color);
}

// Fits the label to the plate by shrinking its size, then centres it. Hover follows the linked
// pointer position.
void DuelScreens::button(Canvas& canvas, const Rect2& rect, std::string_view label, Color color) const {
    const bool hover = rect.contains(links.pointer);
    UiTheme::button_plate(canvas, rect, color, hover);
    // The floor of 1 keeps an empty label from causing a division by zero below.
    const double width = std::max(1.0, canvas.measure_text(label, 18).x);
    // Leaves 32 for the margins and scales down from 18. In a plate 170 wide, a label measuring
    // 160 gives 18 * 138 / 160 = 15.5, cut to 15. Short labels stop at 18. Very long ones stop at
    // 10 and may then run past the margins.
    const int size = std::clamp(static_cast<int>(18 * (rect.w - 32) / width), 10, 18);
    // Measured again at the final size, since the width taken at 18 would put a shrunken label off
    // centre.
    const double x = rect.x + (rect.w - canvas.measure_text(label, size).x) / 2;
    canvas.draw_text({x, rect.y + rect.h / 2 + 0.35 * size}, label, size, UiTheme::label_color(color, hover));
}

// Paints the row without asking its condition, so the caller must decide whether the control
// belongs on the screen.
void DuelScreens::draw_control(Canvas& canvas, Id id, std::string_view label) const {
    const Row& control = Row::of(CONTROLS, id);
    const Color color = id == Id::leave ? ORANGE : CYAN;
    button(canvas, control.rect, label.empty() ? control.label : label, color);
}

void DuelScreens::draw(const Duel& duel, Canvas& canvas) const {
    // An active co-op run leaves the canvas untouched, and even the background fill is skipped.
    if (duel.coop.active) return;
    // An opaque fill comes first, so nothing drawn earlier shows through either view.
    canvas.draw_rect(WHOLE, opaque_rgb(0x09121f));
    if (duel.in_match())
        draw_arena(duel, canvas);
    else
        draw_lobby(duel, canvas);
}

std::string DuelScreens::pilot_name(int slot) const {
    // A linked duel decides the name. Without one, slot 0 takes the local profile's username.
    if (links.duel) return links.duel->pilot_name(slot);
    if (slot == 0) return links.profile.username;
    return slot == 0 ? "Cyan" : "Orange";
}

// == The screen ==

void DuelView::open() { screens.linked().begin_duel(); }

void DuelView::draw(Canvas& canvas) {
    if (duel()) screens.draw(*duel(), canvas);
}

// The order of the tests sets the priority: open chat, the chat key, Escape, then the table. With
// chat open the press is left unhandled, so it can travel on.
void DuelView::key(KeyPress& press) {
    if (!this->duel()) return;
    Duel& duel = *this->duel();
    if (duel.chat_open()) return;  // the options node's back chain closes it
    // T is refused while the overlay is up, so chat does not open on top of the in-match menu.
    if (press.key == K('t') && duel.chat_available() && !duel.overlay) {
        duel.toggle_chat();
        press.event.handled = true;
        return;
    }
    // Taken before the shared test below, so Escape works even for a press marked shared.
    if (press.key == LOGICAL_ESCAPE) {
        back();
        press.event.handled = true;
        return;
    }
    // Presses marked shared stop here and do not reach the control table.
    if (press.shared) return;
    const Row* control =
        Row::press(DuelScreens::CONTROLS, screens, press.key, [](std::string_view) { return false; });
    // A key that no control took stays unhandled.
    if (control) press.event.handled = true;
}

// left_press gives null for events that are not a left press, and those are ignored.
void DuelView::pointer(const InputEvent& event) {
    const MouseButtonEvent* press = left_press(event);
    if (press && duel()) Row::click(DuelScreens::CONTROLS, screens, press->position);
}

// The place of a rectangle in this list is the index that activate() expects, so both must be
// built from the same table and conditions.
std::vector<Rect2> DuelView::focus_targets() const {
    if (!duel()) return {};
    return Row::targets(DuelScreens::CONTROLS, screens);
}

void DuelView::activate(int index) {
    if (!duel()) return;
    // The order is built anew at each activation because the visible controls may have changed
    // since the targets were read. An index that no longer fits is ignored. The sign is tested
    // before the cast, as -1 would turn into a huge unsigned value.
    const std::vector<const Row*> order = Row::focus_order(DuelScreens::CONTROLS, screens);
    if (index >= 0 && static_cast<std::size_t>(index) < order.size())
        order[static_cast<std::size_t>(index)]->action(screens);
}

// Escape and the pad's back: the in-match menu on the match screens, one step back on the
// menus, and out of the duel where no step is left.
bool DuelView::back() {
    // False tells the caller that there was no duel to step back in.
    if (!this->duel()) return false;
    Duel& duel = *this->duel();
    // Tested before the screens, so during a match Escape only opens or closes the menu and never
    // leaves the duel by itself.
    if (duel.in_match()) {
        duel.overlay = !duel.overlay;
        return true;
    }
    switch (duel.screen) {
        // The guide and the maps go back to the screen they remembered, while the three set-up
        // screens below go to the menu.
        case DuelScreen::guide:
            duel.screen = duel.previous_screen;
            break;
        case DuelScreen::maps:
            duel.screen = duel.previous_map_screen;
            break;
        case DuelScreen::host:
        case DuelScreen::join:
        case DuelScreen::relay:
            duel.show(DuelScreen::menu);
            break;
        // The menu, the lobby, the connecting screen and the ended connection have no earlier
        // step, so going back there leaves the duel.
        default:
            duel.leave_duel();
            break;
    }
    return true;
}
