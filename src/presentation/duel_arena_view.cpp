// The arena view of the duel's match screens: the map with its walls and pads, shots, hit
// rings and both fighters, a panel per fighter, the score and clock, the controls line and
// crosshairs, then the round's overlay and the in-match menu.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/connection_stats_view.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/pilot_plates.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
using Id = DuelScreens::Id;
constexpr Color CYAN = Duel::CYAN;
constexpr Color ORANGE = Duel::ORANGE;
constexpr Color MUTED = Palette::MUTED;
constexpr Color WHITE = DuelScreens::WHITE_TEXT;
constexpr int SECTOR_COUNT = 32;

std::string upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return out;
}

std::string printed(const char* format, auto... values) {
    char line[192];
    // Longer results are cut to 191 characters and still end properly. The values must match the
    // format's conversions in number and type, so a std::string cannot be passed for %s.
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// Each map's decoration over the backdrop and under the walls.
void draw_map_details(Canvas& canvas, const Duel& duel) {
    // The moving details take their phase from the arena's time, so they stand still whenever it
    // does.
    const double t = duel.arena_time;
    const Color line = ArenaMaps::color(duel.current_map).lightened(0.25f);
    switch (duel.current_map) {
        case 0:
            for (Vec2 at : {Vec2{190, 200}, Vec2{190, 570}, Vec2{1090, 200}, Vec2{1090, 570}}) {
                canvas.draw_ring(at, 27, 28, line, 2);
                for (int tooth = 0; tooth < 8; ++tooth) {
                    // Eight teeth 45 degrees apart, each crossing the ring of radius 27 from 20 to
                    // 35, turn together by a tenth of a radian per unit of time.
                    const Vec2 dir = Vec2::from_angle(t * 0.1 + tooth * FULL_TURN / 8);
                    canvas.draw_line(at + dir * 20, at + dir * 35, line, 3);
                }
            }
            for (double x : {260.0, 1020.0}) canvas.draw_line({x, 155}, {x, 610}, line, 1);
            break;
        case 1:
            // Two rows of half arcs, 48 apart, bob by up to 5 units. The x term in the sine puts
            // neighbours 4.8 radians out of step, which makes each row ripple.
            for (double y : {178.0, 572.0})
                for (double x = 95; x < 1210; x += 48)
                    canvas.draw_arc({x, y + std::sin(t + x * 0.1) * 5}, 16, FULL_TURN / 2, FULL_TURN, 8, line,
                                    2);
            for (Vec2 c : {Vec2{150, 380}, Vec2{1130, 380}}) {
                canvas.draw_rect({c.x - 45, c.y - 52, 90, 104}, line, false, 2);
                for (int slat = -2; slat <= 2; ++slat)
                    canvas.draw_line({c.x - 45, c.y + slat * 20}, {c.x + 45, c.y + slat * 20}, line, 1);
            }
            break;
        case 2:
            for (Vec2 at : {Vec2{190, 205}, Vec2{1090, 205}, Vec2{190, 565}, Vec2{1090, 565}}) {
                for (int petal = 0; petal < 5; ++petal)
                    canvas.draw_circle(at + Vec2::from_angle(petal * FULL_TURN / 5) * 15, 12,
                                       line.with_alpha(0.6f));
                canvas.draw_circle(at, 9, opaque_rgb(0xfff09a));
            }
            for (double x = 490; x <= 800; x += 35) canvas.draw_line({x, 207}, {x + 10, 185}, line, 2);
            break;
        // Takes map 3 and any index without a case of its own. The pads are asked for by the
        // number 3, so they do not follow the index.
        default: {
            const Vec2 left[] = {{360, 330}, {395, 360}, {410, 380}, {430, 410}, {460, 440}};
            const Vec2 right[] = {{710, 340}, {740, 372}, {760, 390}, {782, 420}, {810, 448}};
            canvas.draw_polyline(left, line, 2);
            canvas.draw_polyline(right, line, 2);
            for (Vec2 pad : ArenaMaps::pads(3))
                for (int ring = 0; ring < 3; ++ring)
                    canvas.draw_arc(pad, 18.0 + 6 * ring, t + ring, t + ring + 4.5, 24, line, 2);
            break;
        }
    }
}

// Paints from the back to the front: frame, backdrop, map details, floor dots, centre line, pads,
// bands and walls. The walls come last so that nothing of the floor shows through them.
void draw_field(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    const Rect2 arena = DuelMatch::ARENA;
    UiTheme::draw_panel(canvas, arena.grown(8), opaque_rgb(0x102130), opaque_rgb(0x2b485b));
    // The remainder in C++ keeps the sign of its left side, so the count is added and the
    // remainder taken again to land in 0 to 31. Round 3 on map 2 gives sector 4; round 0 on map 0
    // gives -1 and then 31.
    screens.linked().backdrop.draw(
        canvas, arena,
        ((duel.round_number - 1 + duel.current_map) % SECTOR_COUNT + SECTOR_COUNT) % SECTOR_COUNT);
    draw_map_details(canvas, duel);
    for (double x = 90; x <= 1170; x += 40)
        for (double y = 160; y <= 600; y += 40) canvas.draw_circle({x, y}, 1, opaque_rgb(0x263747));
    canvas.draw_line({640, 150}, {640, 625}, opaque_rgb(0x253948), 1);
    for (Vec2 pad : ArenaMaps::pads(duel.current_map)) {
        canvas.draw_ring(pad, 32, 32, opaque_rgb(0xfff09a), 2);
        canvas.draw_arc(pad, 19, duel.arena_time, duel.arena_time + 4, 20, CYAN, 3);
    }
    // The bands are translucent and lie over the dots and pads, which stay visible through them.
    if (duel.current_map == 1)
        for (const Rect2& band : {Rect2{80, 160, 1120, 60}, Rect2{80, 550, 1120, 60}})
            canvas.draw_rect(band, Color(0.1f, 0.5f, 0.6f, 0.18f));
    for (const Rect2& wall : ArenaMaps::walls(duel.current_map, duel.arena_time)) {
        // The shadow goes down just before its panel, which covers all of it but the overhang of 5
        // to the right and 7 below.
        canvas.draw_rect({wall.position() + Vec2{5, 7}, wall.size()}, opaque_rgb(0x060f18));
        UiTheme::draw_panel(canvas, wall, opaque_rgb(0x1c3040), opaque_rgb(0x486374));
        canvas.draw_line(wall.position() + Vec2{8, 9}, {wall.x + wall.w - 8, wall.y + 9}, MUTED, 1);
    }
}

void draw_shots(const Duel& duel, Canvas& canvas) {
    // A client moves shots on by the time since its last snapshot, so that they glide between
    // updates. The cap stops them from flying on when snapshots stay away: at a speed of 600 the
    // lead is 18 units after 0.03 seconds and no more than 24 later. Host and local play need no
    // lead.
    const double ahead = duel.mode == DuelMode::client ? std::min(duel.mirror.snapshot_age, 0.04) : 0.0;
    for (const DuelBullet& bullet : duel.bullets) {
        // The tint is checked before it is parsed as hex; one that fails gives way to the colour
        // of the shot's owner.
        const Color color = Cosmetics::valid_tint(bullet.tint) ? Color::hex(bullet.tint)
                                                               : duel.bullet_color_for(bullet.owner);
        const Vec2 at = bullet.pos + bullet.vel * ahead;
        canvas.draw_line(at - bullet.vel.normalized() * 17, at, color, 3);
        canvas.draw_circle(at, 4, WHITE);
    }
    // The ring widens as the effect's life runs out: with 0.1 seconds used up its radius is 9 + 9
    // = 18.
    for (const DuelEffect& effect : duel.effects)
        canvas.draw_ring(effect.pos, 9 + (DuelMatch::EFFECT_SECONDS - effect.life) * 90, 20,
                         Duel::slot_color(effect.owner), 2);
}

void draw_fighters(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    // Without exactly two players the loop does not run at all, so the indexing below stays within
    // the list.
    for (int slot = 0; slot < 2 && duel.players.size() == 2; ++slot) {
        const DuelPlayer& player = duel.players[static_cast<std::size_t>(slot)];
        // The body, the rings and the plates hang on the display position and not on the player's
        // own, so they stay together wherever the fighter is shown.
        const Vec2 at = duel.display_positions[static_cast<std::size_t>(slot)];
        const Color own = Duel::slot_color(slot);
        // A flash whitens the body, the rings and the identity plate; the health bar keeps the
        // seat's colour.
        const Color color = player.flash > 0.0 ? WHITE : own;
        canvas.draw_circle(at + Vec2{0, 6}, 18, Color(0, 0, 0, 0.5f));
        ModelBodyArt::draw(canvas, at, player.aim, 1.0, color,
                           duel.model_ids[static_cast<std::size_t>(slot)]);
        canvas.draw_line(at, at + player.aim * 29, color, 5);
        canvas.draw_circle(at, 5, WHITE);
        if (player.immune > 0.0 || player.shield > 0.0) canvas.draw_ring(at, 25, 28, color, 3);
        // Starts at the shield ring's radius of 25 and grows by 190 per second, so it is at 44
        // after 0.1 seconds.
        if (player.pulse > 0.0)
            canvas.draw_ring(at, 25 + (DuelMatch::PULSE_SECONDS - player.pulse) * 190, 36, color, 3);
        // A maximum that is not positive is taken as 100, which keeps the bar's division sound.
        const double maximum = player.max_hp > 0.0 ? player.max_hp : 100.0;
        const PilotPlates plates(screens.linked().run);
        plates.draw_health(canvas, at, player.hp, maximum, own);
        // Rank and gate mask belong to this machine's profile, so they go to one fighter: the
        // first seat in local play, the local seat online. The other is shown with zeros.
        const bool mine = duel.mode == DuelMode::local ? slot == 0 : slot == duel.local_slot;
        const int rank = mine ? static_cast<int>(screens.linked().career.last_rank) : 0;
        plates.draw_identity(canvas, at, screens.pilot_name(slot), rank, color,
                             mine ? screens.linked().gates.completion_mask() : 0);
    }
}

void cooldown_row(Canvas& canvas, const Duel& duel, double x, double y, std::string_view label, double left,
                  double full, Color color) {
    DuelScreens::text(canvas, duel, label, {x + 100, y}, 13, MUTED);
    canvas.draw_rect({x + 180, y - 8, 85, 5}, UiTheme::RAISED);
    // The bar fills up as the wait runs down: 3 of 12 seconds left gives 0.75, or 63.75 of the 85
    // units. A full wait of zero or less shows a filled bar instead of dividing by it.
    const double share = full > 0.0 ? std::clamp(1.0 - left / full, 0.0, 1.0) : 1.0;
    canvas.draw_rect({x + 180, y - 8, 85 * share, 5}, color);
    DuelScreens::text(canvas, duel, left <= 0.0 ? "READY" : printed("%.1fs", left), {x + 275, y}, 13, color);
}

void draw_panels(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    for (int slot = 0; slot < 2 && duel.players.size() == 2; ++slot) {
        const DuelPlayer& player = duel.players[static_cast<std::size_t>(slot)];
        const ClassStats& stats = duel.class_of(slot);
        const Color color = Duel::slot_color(slot);
        const double x = slot == 0 ? 70 : 880;
        DuelScreens::text(canvas, duel, screens.pilot_name(slot) + (slot == 0 ? " / CYAN" : " / ORANGE"),
                          {x, 39}, 16, color);
        canvas.draw_rect({x, 53, 330, 13}, UiTheme::RAISED);
        const double maximum = player.max_hp > 0.0 ? player.max_hp : 100.0;
        canvas.draw_rect({x, 53, 330 * std::clamp(player.hp / maximum, 0.0, 1.0), 13}, color);
        // The cast drops the fraction, so 0.6 hull reads 000 while the bar still shows a sliver.
        DuelScreens::text(canvas, duel, printed("%03d HULL", static_cast<int>(player.hp)), {x, 86}, 15,
                          color);
        DuelScreens::text(canvas, duel, upper(stats.name), {x, 110}, 13, MUTED);
        // The loadout is used directly as an index, so it must lie within the ability table.
        const std::string ability = upper(
            DuelMatch::ABILITIES[static_cast<std::size_t>(duel.loadouts[static_cast<std::size_t>(slot)])]);
        // The full wait is scaled by the class just as the dash wait below is; without the factor
        // the bar would be out of step with the time left for classes that change it.
        cooldown_row(canvas, duel, x, 86, ability, player.ability_cd,
                     DuelMatch::ABILITY_WAIT * stats.cooldown, color);
        cooldown_row(canvas, duel, x, 110, "DASH", player.dash_cd, DuelMatch::DASH_WAIT * stats.dash, color);
    }
    DuelScreens::center(canvas, duel, printed("%d  :  %d", duel.score[0], duel.score[1]), 62, 34);
    // Whole seconds with the fraction dropped and negative times held at zero: 75.9 reads 01:15.
    const int seconds = std::max(0, static_cast<int>(duel.round_time));
    DuelScreens::center(canvas, duel,
                        printed("ROUND %02d   /   %02d:%02d", duel.round_number, seconds / 60, seconds % 60),
                        90, 15, MUTED);
    DuelScreens::center(
        canvas, duel,
        upper(ArenaMaps::NAMES[static_cast<std::size_t>(duel.current_map)]) + " / FIRST TO THREE", 114, 13,
        MUTED);
}

void draw_footer(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    if (duel.mode == DuelMode::local) {
        DuelScreens::text(canvas, duel, "P1  WASD + mouse / LMB / SPACE / Q", {70, 672}, 14, CYAN);
        DuelScreens::text(canvas, duel, "P2 arrows / IJKL / O fire / U dash / P ability", {700, 672}, 14,
                          ORANGE);
    } else {
        DuelScreens::text(canvas, duel, "WASD move / LMB fire / dash / rockets / Q ability", {70, 672}, 14,
                          MUTED);
        DuelScreens::text(canvas, duel, duel.local_slot == 0 ? "YOU: CYAN" : "YOU: ORANGE", {1050, 672}, 14,
                          Duel::slot_color(duel.local_slot));
    }
    // The two escapes are the UTF-8 bytes of a middle dot. A hex escape takes in all the hex
    // digits that follow it, so the space after the second one has to stay.
    DuelScreens::center(canvas, duel, "ESC / SETTINGS   \xC2\xB7   LEAVING EARLY LOSES 35% OF MATCH SHARDS",
                        700, 12, MUTED);
    // Crosshairs belong to live fighting alone, so the menu, the chat or an active options panel
    // hides them. The options node is tested for null before it is asked whether it is active.
    const bool aiming = duel.screen == DuelScreen::fight && !duel.overlay && !duel.chat_open() &&
                        screens.linked().options && !screens.linked().options->active();
    if (!aiming || duel.players.size() != 2) return;
    for (int slot = 0; slot < 2; ++slot) {
        // Online just the local seat's crosshair is drawn; in local play both fighters get one.
        if (duel.mode != DuelMode::local && slot != duel.local_slot) continue;
        const DuelPlayer& player = duel.players[static_cast<std::size_t>(slot)];
        screens.linked().options->draw_crosshair(
            canvas, screens.linked().options->crosshair_position(player.pos, player.aim, slot,
                                                                 duel.mode == DuelMode::local));
    }
}

void draw_round_overlay(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    if (duel.screen == DuelScreen::countdown) {
        // Rounded up and held at 1 or more: 2.3 reads 3, and a timer that has just run out still
        // reads 1 instead of 0. The countdown returns before the dark band below, so the arena
        // stays in view.
        DuelScreens::center(canvas, duel,
                            std::to_string(std::max(1, static_cast<int>(std::ceil(duel.phase_timer)))), 380,
                            72, CYAN);
        DuelScreens::center(canvas, duel, printed("ROUND %02d / FIRST TO THREE", duel.round_number), 430, 20);
        return;
    }
    if (duel.screen != DuelScreen::round_over && duel.screen != DuelScreen::match_over) return;
    const bool over = duel.screen == DuelScreen::match_over;
    // Covers the arena from 140 down to 630 and leaves the score panels above and the footer below
    // readable.
    canvas.draw_rect({0, 140, 1280, 490}, Color(0.02f, 0.04f, 0.065f, 0.9f));
    // A negative winner means a draw; otherwise 0 is cyan and any other value orange.
    const std::string winner = duel.round_winner < 0
                                   ? "DRAW"
                                   : std::string(duel.round_winner == 0 ? "CYAN" : "ORANGE") +
                                         (over ? " WINS THE MATCH" : " TAKES THE ROUND");
    DuelScreens::center(canvas, duel, winner, 300, 40, duel.round_winner == 0 ? CYAN : ORANGE);
    DuelScreens::center(canvas, duel, printed("%d  :  %d", duel.score[0], duel.score[1]), 365, 34);
    // The end of a match waits for rematch requests, so it shows the control and both flags where
    // the end of a round shows a timer.
    if (over) {
        screens.draw_control(canvas, Id::rematch);
        DuelScreens::center(canvas, duel,
                            printed("Ready:  CYAN %s  /  ORANGE %s", duel.rematch_flags[0] ? "YES" : "--",
                                    duel.rematch_flags[1] ? "YES" : "--"),
                            520, 16, MUTED);
        DuelScreens::center(canvas, duel,
                            duel.mode == DuelMode::local
                                ? "Press R to begin a new match. ESC opens the menu."
                                : "Both players must request a rematch. ESC opens the menu.",
                            550, 15, MUTED);
    } else {
        DuelScreens::center(
            canvas, duel,
            printed("Next round in %d", std::max(1, static_cast<int>(std::ceil(duel.phase_timer)))), 420, 18,
            MUTED);
    }
}

void draw_match_menu(const DuelScreens& screens, const Duel& duel, Canvas& canvas) {
    if (!duel.overlay) return;
    const bool local = duel.mode == DuelMode::local;
    // Fills the whole screen, unlike the round overlay, so the panels and the footer are dimmed
    // too.
    canvas.draw_rect({0, 0, DrawKit::WIDTH, DrawKit::HEIGHT}, Color(0.02f, 0.04f, 0.065f, 0.94f));
    DuelScreens::center(canvas, duel, local ? "DUEL PAUSED" : "DUEL MENU", 290, 34);
    DuelScreens::center(
        canvas, duel, local ? "Both players are paused." : "Online match continues while this menu is open.",
        320, 16, MUTED);
    screens.draw_control(canvas, Id::resume);
    screens.draw_control(canvas, Id::leave);
}
}  // namespace

// The order of the calls is the order of the layers. The menu comes last, so it covers a round
// overlay that is showing at the same time; the connection line at the top is clear of the round's
// band but goes under the menu.
void DuelScreens::draw_arena(const Duel& duel, Canvas& canvas) const {
    const DuelScreens& screens = *this;
    draw_field(screens, duel, canvas);
    draw_shots(duel, canvas);
    draw_fighters(screens, duel, canvas);
    draw_panels(screens, duel, canvas);
    draw_footer(screens, duel, canvas);
    ConnectionStatsView::draw(duel, canvas, {505, 14}, 12);
    draw_round_overlay(screens, duel, canvas);
    draw_match_menu(screens, duel, canvas);
}
