#include "presentation/duel_screens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {
using Id = DuelScreens::Id;
using Control = DuelScreens::Control;
constexpr Color CYAN = Duel::CYAN;
constexpr Color ORANGE = Duel::ORANGE;
constexpr Color MUTED = Palette::MUTED;
constexpr Rect2 WHOLE{0, 0, Main::W, Main::H};

Duel& node(Main& g) { return *g.duel; }
bool on(const Main& g, DuelScreen screen) { return g.duel && !g.duel->overlay && g.duel->screen == screen; }
bool menu_link_screen(const Main& g) {
    return on(g, DuelScreen::menu) || on(g, DuelScreen::host) || on(g, DuelScreen::join) ||
           on(g, DuelScreen::relay) || on(g, DuelScreen::disconnected);
}

// == Conditions ==
bool overlay_open(const Main& g) { return g.duel && g.duel->overlay && g.duel->in_match(); }
bool on_menu(const Main& g) { return on(g, DuelScreen::menu); }
bool on_maps(const Main& g) { return on(g, DuelScreen::maps); }
bool on_host(const Main& g) { return on(g, DuelScreen::host); }
bool on_relay(const Main& g) { return on(g, DuelScreen::relay); }
bool on_join(const Main& g) { return on(g, DuelScreen::join); }
bool on_lobby(const Main& g) { return on(g, DuelScreen::lobby); }
bool hosting_lobby(const Main& g) { return on_lobby(g) && g.duel->mode == DuelMode::host; }
bool direct_lobby(const Main& g) { return hosting_lobby(g) && !g.duel->relay; }
bool on_match_over(const Main& g) { return on(g, DuelScreen::match_over); }
bool can_retry(const Main& g) {
    return on(g, DuelScreen::disconnected) && g.duel->last_connection.is_dictionary() &&
           g.duel->last_connection.size() > 0;
}
bool on_disconnected(const Main& g) { return on(g, DuelScreen::disconnected); }
bool on_guide(const Main& g) { return on(g, DuelScreen::guide); }
bool mode_keys(const Main& g) {
    return (on_menu(g) || on_relay(g) || on_host(g)) && g.duel->mode != DuelMode::client;
}
bool detail_keys(const Main& g) { return (mode_keys(g) || on_lobby(g)) && g.duel->mode != DuelMode::client; }

// == Actions ==
void resume(Main& g) { node(g).overlay = false; }
void leave(Main& g) { node(g).leave_duel(); }
template <int Family>
void family(Main& g) {
    node(g).select_mode_family(Family);
}
void same_pc(Main& g) { node(g).start_local(); }
void host_friend(Main& g) { node(g).show(DuelScreen::relay); }
void join_friend(Main& g) { node(g).show(DuelScreen::join); }
void detail(Main& g) { node(g).activate_mode_detail(); }
template <int Map>
void pick_map(Main& g) {
    Duel& duel = node(g);
    duel.select_map(Map);
    duel.screen = duel.previous_map_screen;
}
void start_hosting(Main& g) { node(g).start_online("Direct hosting"); }
void to_relay(Main& g) { node(g).show(DuelScreen::relay); }
void create_room(Main& g) { node(g).start_online("Relay hosting"); }
void direct_options(Main& g) { node(g).show(Os::is_web() ? DuelScreen::menu : DuelScreen::host); }
void join(Main& g) { node(g).start_online("Joining"); }
void paste(Main& g) { node(g).start_online("Joining"); }
void join_back(Main& g) { node(g).screen = DuelScreen::menu; }
void copy_invite(Main& g) { node(g).start_online("Invites"); }
void public_address(Main& g) { node(g).start_online("The address lookup"); }
void ready(Main& g) { node(g).start_online("Readiness"); }
template <int Ability>
void choose_ability(Main& g) {
    Duel& duel = node(g);
    duel.loadouts[static_cast<std::size_t>(duel.local_slot)] = Ability;
}
void rematch(Main& g) { node(g).request_rematch(); }
void retry(Main& g) { node(g).start_online("Reconnecting"); }
void duel_menu(Main& g) { node(g).show(DuelScreen::menu); }
void guide_back(Main& g) { node(g).screen = node(g).previous_screen; }
void guide(Main& g) { node(g).open_connection_guide(); }
void cycle(Main& g) { node(g).cycle_coop_mode(); }
template <int Slot>
void step_ability(Main& g) {
    int& loadout = node(g).loadouts[Slot];
    loadout = (loadout + 1) % 3;
}

constexpr int K(char c) { return c; }

// == Drawing helpers ==
bool menu_screen(const Duel& duel) {
    constexpr DuelScreen MENUS[] = {DuelScreen::menu,  DuelScreen::maps,        DuelScreen::host,
                                    DuelScreen::relay, DuelScreen::join,        DuelScreen::connecting,
                                    DuelScreen::guide, DuelScreen::disconnected};
    return std::find(std::begin(MENUS), std::end(MENUS), duel.screen) != std::end(MENUS);
}

std::string map_name(int map) {
    return std::string(ArenaMaps::NAMES[static_cast<std::size_t>(std::clamp(map, 0, 3))]);
}

std::string binding_of(const Main& g, std::string_view action) {
    if (!g.prefs) return "?";
    const auto found = g.prefs->keys.find(std::string(action));
    return found == g.prefs->keys.end() ? "?" : Preferences::binding_label(found->second);
}

}  // namespace

constexpr std::array<Control, 35> DuelScreens::CONTROLS = {{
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
     .focus = 0,
     .shown = on_join,
     .keys_live = on_join,
     .action = join},
    {.id = Id::paste_invite,
     .rect = {500, 371, 230, 55},
     .label = "PASTE INVITE",
     .focus = 1,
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
    {.id = Id::copy_invite,
     .rect = {860, 317, 170, 46},
     .label = "INVITE FRIEND",
     .focus = 0,
     .shown = hosting_lobby,
     .keys_live = hosting_lobby,
     .action = copy_invite},
    {.id = Id::public_address,
     .rect = {250, 382, 360, 48},
     .label = "USE INTERNET ADDRESS",
     .focus = 1,
     .shown = direct_lobby,
     .keys_live = direct_lobby,
     .action = public_address},
    {.id = Id::ready,
     .rect = {490, 567, 300, 55},
     .label = "READY  [ENTER]",
     .keys = {LOGICAL_ENTER},
     .focus = 5,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = ready},
    {.id = Id::ability_0,
     .rect = {170, 452, 300, 90},
     .keys = {K('1')},
     .focus = 2,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = choose_ability<0>},
    {.id = Id::ability_1,
     .rect = {490, 452, 300, 90},
     .keys = {K('2')},
     .focus = 3,
     .shown = on_lobby,
     .keys_live = on_lobby,
     .action = choose_ability<1>},
    {.id = Id::ability_2,
     .rect = {810, 452, 300, 90},
     .keys = {K('3')},
     .focus = 4,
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
static_assert(Control::in_id_order(DuelScreens::CONTROLS));

// == Drawing kit of the node ==

void DuelScreens::text(Canvas& canvas, const Duel& duel, std::string_view line, Vec2 at, int size,
                       Color color) {
    canvas.draw_text(at, line, size, UiTheme::ui_text_color(color, MUTED, CYAN, size, menu_screen(duel)));
}

void DuelScreens::center(Canvas& canvas, const Duel& duel, std::string_view line, double y, int size,
                         Color color) {
    text(canvas, duel, line, {(Main::W - canvas.measure_text(line, size).x) / 2, y}, size, color);
}

void DuelScreens::button(Main& g, Canvas& canvas, const Rect2& rect, std::string_view label, Color color) {
    const bool hover = rect.contains(g.mouse_position);
    UiTheme::button_plate(canvas, rect, color, hover);
    const double width = std::max(1.0, canvas.measure_text(label, 18).x);
    const int size = std::clamp(static_cast<int>(18 * (rect.w - 32) / width), 10, 18);
    const double x = rect.x + (rect.w - canvas.measure_text(label, size).x) / 2;
    canvas.draw_text({x, rect.y + rect.h / 2 + 0.35 * size}, label, size, UiTheme::label_color(color, hover));
}

void DuelScreens::draw_control(Main& g, Canvas& canvas, Id id, std::string_view label) {
    const Control& control = Control::of(CONTROLS, id);
    const Color color = id == Id::leave ? ORANGE : CYAN;
    button(g, canvas, control.rect, label.empty() ? control.label : label, color);
}

void DuelScreens::draw(Main& g, const Duel& duel, Canvas& canvas) {
    if (duel.coop.active) return;
    canvas.draw_rect(WHOLE, opaque_rgb(0x09121f));
    if (duel.in_match())
        draw_arena(g, duel, canvas);
    else
        draw_lobby(g, duel, canvas);
}

namespace {
void draw_menu(Main& g, const Duel& duel, Canvas& canvas) {
    const bool coop = duel.mode_family() != 0;
    DuelScreens::center(canvas, duel,
                        coop ? "Shared hull, XP and rig / host chooses upgrades / both earn shards"
                             : "One arena. Two runners. First to three.",
                        195, 18, MUTED);
    DuelScreens::draw_control(g, canvas, Id::same_pc, coop ? "SAME-PC CO-OP" : "SAME-PC DUEL");
    DuelScreens::draw_control(g, canvas, Id::host_friend);
    DuelScreens::draw_control(g, canvas, Id::join_friend);
    DuelScreens::text(canvas, duel, "CYAN  /  WASD + mouse", {145, 350}, 18, CYAN);
    char controls[160];
    std::snprintf(controls, sizeof controls, "LMB fire / %s dash / %s rockets / Q ability",
                  binding_of(g, "dash").c_str(), binding_of(g, "rocket").c_str());
    DuelScreens::text(canvas, duel, controls, {145, 376}, 15, MUTED);
    DuelScreens::text(canvas, duel, "ORANGE  /  Arrow keys + IJKL aim", {700, 350}, 18, ORANGE);
    DuelScreens::text(canvas, duel, "O fire  /  U dash  /  P ability", {700, 376}, 15, MUTED);
    const std::string cyan =
        coop ? "SHARED / HULL, XP + RIG"
             : "[1] CYAN ability: " +
                   std::string(DuelMatch::ABILITIES[static_cast<std::size_t>(duel.loadouts[0])]);
    const std::string orange =
        coop ? "HOST / UPGRADES + REROLLS"
             : "[2] ORANGE ability: " +
                   std::string(DuelMatch::ABILITIES[static_cast<std::size_t>(duel.loadouts[1])]);
    DuelScreens::text(canvas, duel, cyan, {145, 440}, 16, CYAN);
    DuelScreens::text(canvas, duel, orange, {700, 440}, 16, ORANGE);
    constexpr Id MODES[] = {Id::mode_duel, Id::mode_normal, Id::mode_nightmare};
    for (int i = 0; i < 3; ++i) {
        const Rect2 rect = DuelScreens::Control::of(DuelScreens::CONTROLS, MODES[i]).rect;
        DuelScreens::draw_control(g, canvas, MODES[i]);
        if (duel.mode_family() == i) UiTheme::selected_mark(canvas, rect, UiTheme::ACCENT);
    }
    const std::string detail =
        coop ? std::string("RUN [V]: ") + (duel.coop_mode.ends_with("classic") ? "SIX SECTORS" : "ENDLESS")
             : "MAP [V]: " + map_name(duel.selected_map);
    DuelScreens::draw_control(g, canvas, Id::mode_detail, detail);
    DuelScreens::center(canvas, duel, "Choose Duel, Normal Co-op or Nightmare Co-op / G cycles modes", 593,
                        14, MUTED);
    DuelScreens::draw_control(g, canvas, Id::menu_back);
}

void draw_maps(Main& g, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "CHOOSE YOUR FIRST ARENA", 195, 28);
    for (int i = 0; i < ArenaMaps::COUNT; ++i) {
        const Rect2 card = DuelScreens::map_card(i);
        const Color color = ArenaMaps::color(i);
        UiTheme::draw_panel(canvas, card, color.darkened(0.5f), UiTheme::EDGE);
        if (duel.selected_map == i) UiTheme::selected_mark(canvas, card, UiTheme::ACCENT, 14);
        DuelScreens::text(canvas, duel, ArenaMaps::NAMES[static_cast<std::size_t>(i)],
                          {card.x + 22, card.y + 35}, 22, UiTheme::TEXT);
        DuelScreens::text(canvas, duel, ArenaMaps::DETAILS[static_cast<std::size_t>(i)],
                          {card.x + 22, card.y + 65}, 15, MUTED);
        for (const Rect2& wall : ArenaMaps::walls(i, 0.0)) {
            const Vec2 at = Vec2{card.x + 20, card.y + 80} +
                            Vec2{(wall.x - DuelMatch::ARENA.x) * 0.42, (wall.y - DuelMatch::ARENA.y) * 0.12};
            canvas.draw_rect({at, {wall.w * 0.42, wall.h * 0.12}}, color.lightened(0.3f));
        }
    }
    (void)g;
    DuelScreens::center(canvas, duel, "A nonrepeating four-map cycle changes the arena after every round.",
                        600, 15, MUTED);
}

void draw_host(Main& g, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "HOST A FRIEND DUEL", 200, 28);
    DuelScreens::text(canvas, duel, "UDP port", {840, 236}, 16, MUTED);
    DuelScreens::center(canvas, duel, "Your PC runs the match. Start hosting, then copy an invite.", 290, 16,
                        MUTED);
    DuelScreens::draw_control(g, canvas, Id::start_hosting);
    DuelScreens::draw_control(g, canvas, Id::host_via_relay);
    DuelScreens::center(canvas, duel, "Direct: LAN, reachable internet address, or configured private VPN.",
                        480, 15, MUTED);
    DuelScreens::center(canvas, duel, "Relay: both players connect outward to an existing relay service.",
                        505, 15, MUTED);
    DuelScreens::center(canvas, duel, "FIRST MAP [V]: " + map_name(duel.selected_map), 545, 17, CYAN);
    DuelScreens::center(canvas, duel, "ESC back", 575, 14, MUTED);
}

void draw_relay(Main& g, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, duel.mode_family() != 0 ? "HOST A CO-OP RUN" : "HOST A FRIEND DUEL",
                        200, 28);
    DuelScreens::center(canvas, duel, "FIRST MAP [V]: " + map_name(duel.selected_map), 245, 17, CYAN);
    DuelScreens::center(canvas, duel, "A PRIVATE ROOM FOR YOU AND A FRIEND", 330, 20);
    DuelScreens::draw_control(g, canvas, Id::create_room);
    DuelScreens::draw_control(g, canvas, Id::direct_options, Os::is_web() ? "BACK" : "");
    DuelScreens::center(canvas, duel,
                        "Both players connect outward. Your home router needs no incoming game port.", 525,
                        15, MUTED);
    DuelScreens::center(canvas, duel, "Create a room, share its seven-digit code, and ready up together.",
                        550, 15, MUTED);
    DuelScreens::center(canvas, duel, "Relay available while its host PC is online. ESC back.", 575, 15,
                        MUTED);
}

void draw_join(Main& g, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "JOIN YOUR FRIEND", 200, 28);
    DuelScreens::text(canvas, duel, "UDP port", {840, 236}, 16, MUTED);
    DuelScreens::text(canvas, duel, "SEVEN-DIGIT SESSION CODE / COMPATIBLE INVITE", {250, 285}, 16, MUTED);
    UiTheme::draw_panel(canvas, {250, 297, 780, 48}, UiTheme::BACKDROP, UiTheme::EDGE);
    DuelScreens::draw_control(g, canvas, Id::join);
    DuelScreens::draw_control(g, canvas, Id::paste_invite);
    DuelScreens::draw_control(g, canvas, Id::join_back);
    DuelScreens::center(
        canvas, duel, "Type or paste your friend's seven digits, then JOIN. Old VK1 / VK2 invites also work.",
        470, 15, MUTED);
}

std::string pilot_name(const Main& g, int slot) {
    if (slot == 0 && g.cosmetics) return g.cosmetics->username;
    return slot == 0 ? "Cyan" : "Orange";
}

void draw_lobby_screen(Main& g, const Duel& duel, Canvas& canvas) {
    const bool host = duel.mode == DuelMode::host;
    DuelScreens::center(canvas, duel, host ? "YOU ARE CYAN / HOST" : "YOU ARE ORANGE / GUEST", 190, 22,
                        host ? CYAN : ORANGE);
    char line[256];
    std::snprintf(line, sizeof line, "%s [CYAN] %s   vs   %s [ORANGE] %s", pilot_name(g, 0).c_str(),
                  duel.ready_flags[0] ? "READY" : "WAITING", pilot_name(g, 1).c_str(),
                  duel.ready_flags[1] ? "READY" : "WAITING");
    DuelScreens::center(canvas, duel, line, 225, 18);
    DuelScreens::center(
        canvas, duel,
        "MAP: " + map_name(duel.selected_map) + (host ? " / host changes with V" : " / changes every round"),
        255, 16, MUTED);
    if (host) {
        DuelScreens::draw_control(g, canvas, Id::copy_invite, duel.relay_code.empty() ? "" : "COPY CODE");
        if (!duel.relay) {
            DuelScreens::text(canvas, duel, "INVITE ADDRESS  /  UDP " + std::to_string(Duel::DEFAULT_PORT),
                              {250, 300}, 16, MUTED);
            UiTheme::draw_panel(canvas, {250, 317, 590, 46}, UiTheme::BACKDROP, UiTheme::EDGE);
            DuelScreens::text(canvas, duel, duel.invite_address, {264, 347}, 18, UiTheme::TEXT);
            DuelScreens::draw_control(g, canvas, Id::public_address);
            DuelScreens::text(canvas, duel, "HTTPS lookup via api.ipify.org; does not open router ports.",
                              {630, 412}, 13, MUTED);
        }
    }
    DuelScreens::center(canvas, duel, "Choose a module below. Your host controls the shared arena.", 442, 15,
                        MUTED);
    constexpr const char* DETAILS[] = {"Clear nearby shots + shockwave", "Block incoming shots briefly",
                                       "Five angled power projectiles"};
    for (int i = 0; i < 3; ++i) {
        const Rect2 card{170.0 + 320 * i, 452, 300, 90};
        const bool chosen = duel.loadouts[static_cast<std::size_t>(duel.local_slot)] == i;
        UiTheme::card_plate(canvas, card, chosen);
        char title[64];
        std::snprintf(title, sizeof title, "[%d] %s", i + 1,
                      std::string(DuelMatch::ABILITIES[static_cast<std::size_t>(i)]).c_str());
        DuelScreens::text(canvas, duel, title, {190.0 + 320 * i, 482}, 20, chosen ? CYAN : MUTED);
        DuelScreens::text(canvas, duel, DETAILS[i], {190.0 + 320 * i, 518}, 14, MUTED);
    }
    DuelScreens::draw_control(g, canvas, Id::ready);
}

void draw_guide(Main& g, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "PLAY WITH A FRIEND", 200, 28);
    DuelScreens::text(canvas, duel, "SAME PC", {160, 250}, 18, CYAN);
    DuelScreens::text(canvas, duel, "Choose SAME-PC DUEL. No network setup needed.", {160, 276}, 15, MUTED);
    DuelScreens::text(canvas, duel, "DIRECT INVITE", {160, 318}, 18, CYAN);
    DuelScreens::text(canvas, duel, "On one network: host, copy invite, friend pastes it and joins.",
                      {160, 344}, 15, MUTED);
    DuelScreens::text(canvas, duel, "Different homes: use a reachable host or an existing private VPN.",
                      {160, 368}, 15, MUTED);
    DuelScreens::text(canvas, duel, "PRIVATE RELAY INVITE", {160, 410}, 18, CYAN);
    DuelScreens::text(canvas, duel, "HOST FRIEND > CREATE PRIVATE ROOM > INVITE FRIEND. Share seven digits.",
                      {160, 436}, 15, MUTED);
    DuelScreens::text(canvas, duel, "Friend: JOIN FRIEND > PASTE INVITE > JOIN. Both choose READY.",
                      {160, 460}, 15, MUTED);
    DuelScreens::text(canvas, duel, "PING: round trip to the other player / JITTER: recent ping variation",
                      {160, 510}, 15, MUTED);
    DuelScreens::draw_control(g, canvas, Id::guide_back);
}

void draw_disconnected(Main& g, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "CONNECTION ENDED", 300, 30);
    if (can_retry(g)) DuelScreens::draw_control(g, canvas, Id::retry);
    DuelScreens::draw_control(g, canvas, Id::duel_menu);
    DuelScreens::center(canvas, duel,
                        "A relay invite expires when either player leaves. Ask for a fresh invite if needed.",
                        510, 15, MUTED);
}
}  // namespace

void DuelScreens::draw_lobby(Main& g, const Duel& duel, Canvas& canvas) {
    if (g.space_backdrop && g.star_map) g.space_backdrop->draw(canvas, WHOLE, g.star_map->selected);
    canvas.draw_rect(WHOLE, UiTheme::BACKDROP.with_alpha(0.8f));
    UiTheme::draw_panel(canvas, {60, 32, 1160, 105}, opaque_rgb(0x0b202d), opaque_rgb(0x325c6c));
    UiTheme::draw_panel(canvas, {60, 149, 1160, 512}, Color(0.025f, 0.065f, 0.09f, 0.93f),
                        opaque_rgb(0x284653));
    const bool coop = duel.mode_family() != 0;
    center(canvas, duel, coop ? "VESK KORVEX / CO-OP" : "VESK KORVEX / DUEL ARENA", 88, 34, CYAN);
    center(canvas, duel, "A Tamsary Project  /  By Ostravin", 120, 14, MUTED);
    switch (duel.screen) {
        case DuelScreen::menu:
            draw_menu(g, duel, canvas);
            break;
        case DuelScreen::maps:
            draw_maps(g, duel, canvas);
            break;
        case DuelScreen::host:
            draw_host(g, duel, canvas);
            break;
        case DuelScreen::relay:
            draw_relay(g, duel, canvas);
            break;
        case DuelScreen::join:
            draw_join(g, duel, canvas);
            break;
        case DuelScreen::lobby:
            draw_lobby_screen(g, duel, canvas);
            break;
        case DuelScreen::guide:
            draw_guide(g, duel, canvas);
            break;
        case DuelScreen::disconnected:
            draw_disconnected(g, duel, canvas);
            break;
        case DuelScreen::connecting:
            center(canvas, duel, "CONNECTING...", 360, 30);
            center(canvas, duel, "ESC cancels", 400, 16, MUTED);
            break;
        default:
            break;
    }
    if (!duel.status.empty())
        center(canvas, duel, duel.status, 640, 16, duel.screen == DuelScreen::disconnected ? ORANGE : CYAN);
    if (menu_link_screen(g)) draw_control(g, canvas, Id::join_help);
    center(canvas, duel, "ESC / BACK   \xC2\xB7   START / SETTINGS", 700, 13, MUTED);
    const bool coop_line = coop && (duel.screen == DuelScreen::relay || duel.screen == DuelScreen::host ||
                                    duel.screen == DuelScreen::lobby);
    if (coop_line) center(canvas, duel, "CO-OP / " + duel.coop_label() + " / SHARED TEAM RIG", 165, 14, CYAN);
}

// == The screen ==

void DuelView::open(Main& g) { g.begin_duel(); }

void DuelView::draw(Main& g, Canvas& canvas) {
    if (g.duel) DuelScreens::draw(g, *g.duel, canvas);
}

void DuelView::key(Main& g, KeyPress& press) {
    if (!g.duel || g.duel->chat_open()) return;
    if (press.key == LOGICAL_ESCAPE) {
        back(g);
        press.event.handled = true;
        return;
    }
    if (press.shared) return;
    const Control* control =
        Control::press(DuelScreens::CONTROLS, g, press.key, [](std::string_view) { return false; });
    if (control) press.event.handled = true;
}

void DuelView::pointer(Main& g, const InputEvent& event) {
    const MouseButtonEvent* press = left_press(event);
    if (press && g.duel) Control::click(DuelScreens::CONTROLS, g, press->position);
}

std::vector<Rect2> DuelView::focus_targets(const Main& g) const {
    if (!g.duel) return {};
    return Control::targets(DuelScreens::CONTROLS, g);
}

void DuelView::activate(Main& g, int index) {
    if (!g.duel) return;
    const std::vector<const Control*> order = Control::focus_order(DuelScreens::CONTROLS, g);
    if (index >= 0 && static_cast<std::size_t>(index) < order.size())
        order[static_cast<std::size_t>(index)]->action(g);
}

// Escape and the pad's back: the in-match menu on the match screens, one step back on the
// menus, and out of the duel where no step is left.
bool DuelView::back(Main& g) {
    if (!g.duel) return false;
    Duel& duel = *g.duel;
    if (duel.in_match()) {
        duel.overlay = !duel.overlay;
        return true;
    }
    switch (duel.screen) {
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
        default:
            duel.leave_duel();
            break;
    }
    return true;
}
