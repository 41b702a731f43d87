// The duel node's menu-like screens: the mode menu, hosting, the relay room, joining, the
// lobby, the map picker, the guide and the ended connection, each in the frame of the lobby
// (the star map's backdrop, the header and body panels, the status line). The typed fields
// are the node's own controls, drawn over the canvas.

#include <algorithm>
#include <cstdio>
#include <string>

#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/os.hpp"
#include "presentation/connection_stats_view.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/ui_theme.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {
using Id = DuelScreens::Id;
using Control = DuelScreens::Control;

constexpr Color CYAN = Duel::CYAN;
constexpr Color ORANGE = Duel::ORANGE;
constexpr Color MUTED = Palette::MUTED;
constexpr Rect2 WHOLE{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};

// Clamps the index to 0..3 before the table lookup, so a bad value still gives a name: -1 reads
// entry 0 and 7 reads entry 3. It returns a std::string because the callers join it to literals
// with +.
std::string map_name(int map) {
    return std::string(ArenaMaps::NAMES[static_cast<std::size_t>(std::clamp(map, 0, 3))]);
}

// Gives "?" both when no preferences are linked and when the action has no entry, so the hint line
// can be built in either case.
std::string binding_of(const DuelScreens& screens, std::string_view action) {
    const Preferences* options = screens.linked().options;
    if (!options) return "?";
    const auto found = options->keys.find(std::string(action));
    return found == options->keys.end() ? "?" : Preferences::binding_label(found->second);
}

// One layout serves the duel and both co-op families. The family picks the wording, while the
// rectangles come from the control table, so the buttons stay put when the mode changes.
void draw_menu(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    // Family 0 is the duel and 1 and 2 are the co-op modes, the same numbers the three mode
    // buttons select.
    const bool coop = duel.mode_family() != 0;
    DuelScreens::center(canvas, duel,
                        coop ? "Shared hull, XP and rig / host chooses upgrades / both earn shards"
                             : "One arena. Two runners. First to three.",
                        195, 18, MUTED);
    // The label given here replaces the table's own. The next two calls give none, and an empty
    // label falls back to the table.
    screens.draw_control(canvas, Id::same_pc, coop ? "SAME-PC CO-OP" : "SAME-PC DUEL");
    screens.draw_control(canvas, Id::host_friend);
    screens.draw_control(canvas, Id::join_friend);
    DuelScreens::text(canvas, duel, "CYAN  /  WASD + mouse", {145, 350}, 18, CYAN);
    char controls[160];
    // Dash and rockets follow the player's bindings, while the mouse button and Q are fixed text.
    // The strings behind c_str() are temporaries that live until the call ends, and snprintf cuts
    // a long line to fit the 160 bytes.
    std::snprintf(controls, sizeof controls, "LMB fire / %s dash / %s rockets / Q ability",
                  binding_of(screens, "dash").c_str(), binding_of(screens, "rocket").c_str());
    DuelScreens::text(canvas, duel, controls, {145, 376}, 15, MUTED);
    DuelScreens::text(canvas, duel, "ORANGE  /  Arrow keys + IJKL aim", {700, 350}, 18, ORANGE);
    DuelScreens::text(canvas, duel, "O fire  /  U dash  /  P ability", {700, 376}, 15, MUTED);
    // The ability lookup runs only in a duel and has no clamp, so loadouts must hold valid
    // indices. The [1] and [2] in these lines are the keys of the two stepping controls, which
    // have no button of their own.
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
    // The order must follow the family numbers, because the loop index is compared with
    // mode_family(): family 2 puts the mark on mode_nightmare.
    constexpr Id MODES[] = {Id::mode_duel, Id::mode_normal, Id::mode_nightmare};
    for (int i = 0; i < 3; ++i) {
        const Rect2 rect = DuelScreens::Control::of(DuelScreens::CONTROLS, MODES[i]).rect;
        screens.draw_control(canvas, MODES[i]);
        // Drawn after the button, so that the plate does not cover the mark.
        if (duel.mode_family() == i) UiTheme::selected_mark(canvas, rect, UiTheme::ACCENT);
    }
    // The same button shows the run length in co-op and the first map in a duel. Any coop_mode
    // that does not end in "classic" reads as ENDLESS.
    const std::string detail =
        coop ? std::string("RUN [V]: ") + (duel.coop_mode.ends_with("classic") ? "SIX SECTORS" : "ENDLESS")
             : "MAP [V]: " + map_name(duel.selected_map);
    screens.draw_control(canvas, Id::mode_detail, detail);
    DuelScreens::center(canvas, duel, "Choose Duel, Normal Co-op or Nightmare Co-op / G cycles modes", 593,
                        14, MUTED);
    screens.draw_control(canvas, Id::menu_back);
}

// The cards are painted here rather than through draw_control. The table's map controls take their
// rectangles from the same map_card(i), which keeps the picture and the click area together.
void draw_maps(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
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
        // Draws a small plan of each arena inside its card. Walls are taken relative to the
        // arena's corner, scaled, then moved to 20 right and 80 below the card's corner.
        for (const Rect2& wall : ArenaMaps::walls(i, 0.0)) {
            // The scales differ, 0.42 across and 0.12 down, so the plan is flattened to fit the
            // card. A wall 200 right of and 100 below the arena corner, 100 by 50 in size, starts
            // at 104, 92 within the card and measures 42 by 6.
            const Vec2 at = Vec2{card.x + 20, card.y + 80} +
                            Vec2{(wall.x - DuelMatch::ARENA.x) * 0.42, (wall.y - DuelMatch::ARENA.y) * 0.12};
            canvas.draw_rect({at, {wall.w * 0.42, wall.h * 0.12}}, color.lightened(0.3f));
        }
    }
    DuelScreens::center(canvas, duel, "A nonrepeating four-map cycle changes the arena after every round.",
                        600, 15, MUTED);
}

// START HOSTING reads the typed port when pressed, while HOST VIA RELAY only moves to the relay
// screen. The caption for the port is drawn here, but the field itself is not.
void draw_host(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "HOST A FRIEND DUEL", 200, 28);
    DuelScreens::text(canvas, duel, "UDP port", {840, 236}, 16, MUTED);
    DuelScreens::center(canvas, duel, "Your PC runs the match. Start hosting, then copy an invite.", 290, 16,
                        MUTED);
    screens.draw_control(canvas, Id::start_hosting);
    screens.draw_control(canvas, Id::host_via_relay);
    DuelScreens::center(canvas, duel, "Direct: LAN, reachable internet address, or configured private VPN.",
                        480, 15, MUTED);
    DuelScreens::center(canvas, duel, "Relay: both players connect outward to an existing relay service.",
                        505, 15, MUTED);
    // There is no map button on this screen. The V key works because the mode detail control has
    // live keys here although it is shown only on the menu.
    DuelScreens::center(canvas, duel, "FIRST MAP [V]: " + map_name(duel.selected_map), 545, 17, CYAN);
    DuelScreens::center(canvas, duel, "ESC back", 575, 14, MUTED);
}

// HOST FRIEND on the menu leads here first. The direct host screen is one step further, behind the
// second button.
void draw_relay(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, duel.mode_family() != 0 ? "HOST A CO-OP RUN" : "HOST A FRIEND DUEL",
                        200, 28);
    DuelScreens::center(canvas, duel, "FIRST MAP [V]: " + map_name(duel.selected_map), 245, 17, CYAN);
    DuelScreens::center(canvas, duel, "A PRIVATE ROOM FOR YOU AND A FRIEND", 330, 20);
    screens.draw_control(canvas, Id::create_room);
    // On the web this button returns to the menu instead of opening the direct host screen, so its
    // label changes with its action. The empty string elsewhere keeps the table's label.
    screens.draw_control(canvas, Id::direct_options, Os::is_web() ? "BACK" : "");
    DuelScreens::center(canvas, duel,
                        "Both players connect outward. Your home router needs no incoming game port.", 525,
                        15, MUTED);
    DuelScreens::center(canvas, duel, "Create a room, share its seven-digit code, and ready up together.",
                        550, 15, MUTED);
    DuelScreens::center(canvas, duel, "Relay available while its host PC is online. ESC back.", 575, 15,
                        MUTED);
}

// Only captions and buttons are drawn here. JOIN hands the text of the join field to the node as
// it stands, so nothing on this side checks for seven digits.
void draw_join(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "JOIN YOUR FRIEND", 200, 28);
    DuelScreens::text(canvas, duel, "UDP port", {840, 236}, 16, MUTED);
    DuelScreens::text(canvas, duel, "SEVEN-DIGIT SESSION CODE / COMPATIBLE INVITE", {250, 285}, 16, MUTED);
    screens.draw_control(canvas, Id::join);
    screens.draw_control(canvas, Id::paste_invite);
    screens.draw_control(canvas, Id::join_back);
    DuelScreens::center(
        canvas, duel, "Type or paste your friend's seven digits, then JOIN. Old VK1 / VK2 invites also work.",
        470, 15, MUTED);
}

// The host and the guest share this screen. The invite block is the host's alone, while the
// ability cards, READY and the connection figures are drawn for both.
void draw_lobby_screen(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    // Every mode other than host is worded as the orange guest.
    const bool host = duel.mode == DuelMode::host;
    DuelScreens::center(canvas, duel, host ? "YOU ARE CYAN / HOST" : "YOU ARE ORANGE / GUEST", 190, 22,
                        host ? CYAN : ORANGE);
    // Pilot names vary in length, so the line is bounded: snprintf cuts what does not fit in 256
    // bytes and still ends it with a zero.
    char line[256];
    std::snprintf(line, sizeof line, "%s [CYAN] %s   vs   %s [ORANGE] %s", screens.pilot_name(0).c_str(),
                  duel.ready_flags[0] ? "READY" : "WAITING", screens.pilot_name(1).c_str(),
                  duel.ready_flags[1] ? "READY" : "WAITING");
    DuelScreens::center(canvas, duel, line, 225, 18);
    // The guest's text leaves out V because detail_keys turns that key off for a client.
    DuelScreens::center(
        canvas, duel,
        "MAP: " + map_name(duel.selected_map) + (host ? " / host changes with V" : " / changes every round"),
        255, 16, MUTED);
    // Matches the hosting_lobby condition in the control table, so a guest sees no invite button
    // that would not respond.
    if (host) {
        // The button offers a code once relay_code is filled. Until then the empty label keeps
        // INVITE FRIEND.
        screens.draw_control(canvas, Id::copy_invite, duel.relay_code.empty() ? "" : "COPY CODE");
        if (duel.relay) {
            // Until the code arrives, the room id stands in for it, so the line is not left blank.
            const std::string room = duel.relay_code.empty() ? "PRIVATE RELAY ROOM / " + duel.relay_room_id()
                                                             : "ROOM CODE / " + duel.relay_code;
            DuelScreens::text(canvas, duel, room, {250, 347}, 22, CYAN);
            DuelScreens::text(
                canvas, duel,
                "Keep the code private. Waiting codes expire after 10 minutes; leaving ends the room.",
                {250, 400}, 13, MUTED);
        } else {
            // The caption carries only the port. The address belongs to the invite address field,
            // which is shown in a direct lobby and not for a relay room.
            DuelScreens::text(canvas, duel, "INVITE ADDRESS  /  UDP " + std::to_string(duel.test_port),
                              {250, 300}, 16, MUTED);
            // Drawn only in the branch without a relay, in step with the direct_lobby condition
            // that makes the button respond.
            screens.draw_control(canvas, Id::public_address);
            DuelScreens::text(canvas, duel,
                              "HTTPS lookup via " + Duel::ip_echo_name() + "; does not open router ports.",
                              {630, 412}, 13, MUTED);
        }
    }
    DuelScreens::center(canvas, duel, "Choose a module below. Your host controls the shared arena.", 442, 15,
                        MUTED);
    // Indexed by ability number, so the order has to match DuelMatch::ABILITIES.
    constexpr const char* DETAILS[] = {"Clear nearby shots + shockwave", "Block incoming shots briefly",
                                       "Five angled power projectiles"};
    for (int i = 0; i < 3; ++i) {
        // Repeats the rectangles of ability_0 to ability_2 in the control table: i = 0, 1, 2 gives
        // x = 170, 490, 810. Change both together, or clicks will miss the painted cards.
        const Rect2 card{170.0 + 320 * i, 452, 300, 90};
        // local_slot says which of the two loadouts belongs to this player, so the highlight shows
        // one's own choice and not the other pilot's.
        const bool chosen = duel.loadouts[static_cast<std::size_t>(duel.local_slot)] == i;
        UiTheme::card_plate(canvas, card, chosen);
        // The number in the title is the key to press, one above the ability index: [1] chooses
        // ability 0.
        char title[64];
        std::snprintf(title, sizeof title, "[%d] %s", i + 1,
                      std::string(DuelMatch::ABILITIES[static_cast<std::size_t>(i)]).c_str());
        DuelScreens::text(canvas, duel, title, {190.0 + 320 * i, 482}, 20, chosen ? CYAN : MUTED);
        DuelScreens::text(canvas, duel, DETAILS[i], {190.0 + 320 * i, 518}, 14, MUTED);
    }
    screens.draw_control(canvas, Id::ready);
    // Sits at y 686, below the body panel, which ends at 149 + 512 = 661.
    ConnectionStatsView::draw(duel, canvas, {70, 686}, 11, duel.mode_family() != 0);
}

// Fixed text with a single button. BACK returns to the screen remembered in previous_screen, so
// the guide can be opened from several places.
void draw_guide(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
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
    screens.draw_control(canvas, Id::guide_back);
}

void draw_disconnected(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    DuelScreens::center(canvas, duel, "CONNECTION ENDED", 300, 30);
    // RETRY needs a remembered connection, so the table's own condition is asked before painting.
    // Without one the button is left out, and DUEL MENU keeps its place on the right.
    if (DuelScreens::Control::of(DuelScreens::CONTROLS, Id::retry).present(screens))
        screens.draw_control(canvas, Id::retry);
    screens.draw_control(canvas, Id::duel_menu);
    DuelScreens::center(canvas, duel,
                        "A relay invite expires when either player leaves. Ask for a fresh invite if needed.",
                        510, 15, MUTED);
}
}  // namespace

// Paints from back to front: backdrop, veil, panels, header, the current screen, then the lines
// shared by the screens. The order matters because later drawing covers earlier. It only reads the
// duel and changes nothing in it.
void DuelScreens::draw_lobby(const Duel& duel, Canvas& canvas) const {
    const DuelScreens& screens = *this;
    screens.linked().backdrop.draw(canvas, WHOLE, screens.linked().star_map.selected);
    // The veil dims the backdrop of the selected sector so that the text stays readable over it.
    canvas.draw_rect(WHOLE, UiTheme::BACKDROP.with_alpha(0.8f));
    UiTheme::draw_panel(canvas, {60, 32, 1160, 105}, opaque_rgb(0x0b202d), opaque_rgb(0x325c6c));
    UiTheme::draw_panel(canvas, {60, 149, 1160, 512}, Color(0.025f, 0.065f, 0.09f, 0.93f),
                        opaque_rgb(0x284653));
    const bool coop = duel.mode_family() != 0;
    center(canvas, duel, coop ? "VESK KORVEX / CO-OP" : "VESK KORVEX / DUEL ARENA", 88, 34, CYAN);
    center(canvas, duel, "A Tamsary Project  /  By Ostravin", 120, 14, MUTED);
    switch (duel.screen) {
        case DuelScreen::menu:
            draw_menu(screens, duel, canvas);
            break;
        case DuelScreen::maps:
            draw_maps(screens, duel, canvas);
            break;
        case DuelScreen::host:
            draw_host(screens, duel, canvas);
            break;
        case DuelScreen::relay:
            draw_relay(screens, duel, canvas);
            break;
        case DuelScreen::join:
            draw_join(screens, duel, canvas);
            break;
        case DuelScreen::lobby:
            draw_lobby_screen(screens, duel, canvas);
            break;
        case DuelScreen::guide:
            draw_guide(screens, duel, canvas);
            break;
        case DuelScreen::disconnected:
            draw_disconnected(screens, duel, canvas);
            break;
        // This screen has no buttons. ESC works through DuelView::back, which leaves the duel for
        // a screen it has no earlier step for.
        case DuelScreen::connecting:
            center(canvas, duel, "CONNECTING...", 360, 30);
            center(canvas, duel, "ESC cancels", 400, 16, MUTED);
            break;
        // A screen without a case still gets the frame and the shared lines below.
        default:
            break;
    }
    // The status line lies just inside the foot of the body panel. Orange marks it as the reason
    // for a lost connection, and cyan is used elsewhere.
    if (!duel.status.empty())
        center(canvas, duel, duel.status, 640, 16, duel.screen == DuelScreen::disconnected ? ORANGE : CYAN);
    // Asks the table's condition, as this one button belongs to several screens but not to the
    // lobby, the maps or the guide.
    if (Control::of(DuelScreens::CONTROLS, Id::join_help).present(screens))
        draw_control(canvas, Id::join_help);
    // The two escaped bytes are the UTF-8 middle dot. A hex escape takes in every hex digit that
    // follows, so the space after it is what ends it.
    center(canvas, duel, "ESC / BACK   \xC2\xB7   START / SETTINGS", 700, 13, MUTED);
    // The co-op banner appears only on the screens where a session is set up. The menu shows its
    // family through the marked mode button instead.
    const bool coop_line = coop && (duel.screen == DuelScreen::relay || duel.screen == DuelScreen::host ||
                                    duel.screen == DuelScreen::lobby);
    if (coop_line) center(canvas, duel, "CO-OP / " + duel.coop_label() + " / SHARED TEAM RIG", 165, 14, CYAN);
}
