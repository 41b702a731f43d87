// The in-run HUD (class Hud): the panels, and the parts over the arena laid on top of them.

#include "presentation/hud.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/screen_text.hpp"
#include "platform/text_case.hpp"
#include "presentation/ammo_strip.hpp"
#include "presentation/boss_art.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/connection_stats_view.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/number_format.hpp"
#include "presentation/palette.hpp"
#include "presentation/tactical_feedback.hpp"
#include "presentation/ui_font.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/damage_rewards.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr Color BAR_FILL = opaque_rgb(0x061a24);
// The plate spans y 73 to 99, so it hides the status text that wave_lines sets at y 87 and leaves
// the WAVE line at y 65 readable.
constexpr Rect2 COOP_LINK_PANEL{786, 73, 242, 26};
constexpr Color HULL_FILL = opaque_rgb(0x07171f);
constexpr Color FOOTER_FILL = opaque_rgb(0x061921);
constexpr Color MINIMAP_FILL = opaque_rgb(0x06141c);
constexpr Color MINIMAP_GRID = opaque_rgb(0x102e38);
constexpr Color GUEST_PLATE = opaque_rgb(0x10343e);
constexpr Color PILOT_GOLD = opaque_rgb(0xffd485);
constexpr Color DIVIDER = opaque_rgb(0x284252);
constexpr Color BEACON_RED = opaque_rgb(0xff405d);
constexpr Color BEACON_BLUE = opaque_rgb(0x398dff);
constexpr Color BANNER_FILL{0.035f, 0.065f, 0.1f, 0.94f};
// Given to UiTheme::panel for the colour that a layer of the beacon leaves out.
constexpr Color CLEAR{0, 0, 0, 0};
constexpr double BEACON_HALF_CYCLE = 0.6;  // seconds each light leads
constexpr double BANNER_MAX_WIDTH = 960;
constexpr double BOSS_BANNER_HOLD = 1.8;  // a boss room shows its banner only in the last seconds

// The profile keeps its colour as hex text; text that does not parse falls back to cyan.
Color palette_color(const Hud::Links& links) {
    return Color::parse_hex(links.profile.color()).value_or(Palette::CYAN);
}

// std::fmod keeps the sign of the value, so a negative rest is lifted by one divisor: -0.5 with
// divisor 1.2 gives 0.7. The divisor must be positive.
double positive_mod(double value, double divisor) {
    const double rest = std::fmod(value, divisor);
    return rest < 0 ? rest + divisor : rest;
}

// How far a cooldown has come back: 1 is ready.
double readiness(double time_left, double cooldown) {
    // A cooldown of zero or less has nothing to wait for; returning here also keeps the division
    // below away from zero.
    if (cooldown <= 0) return 1.0;
    // With 2 s left of 8 the result is 0.75. The clamp holds it at 0 when more time is left than
    // the cooldown lasts.
    return 1.0 - std::clamp(time_left / cooldown, 0.0, 1.0);
}

// Only zero or less reads READY, so the last hundredths of a second can still show as "0.0s".
std::string cooldown_text(double time_left) {
    return time_left <= 0 ? std::string("READY") : ScreenText::format("%.1fs", time_left);
}

// Both the drawing and the table's `shown` entries ask this one test, so the two buttons are
// painted and offered under the same conditions.
bool shows_level_clear_row(const Hud::Links& links) {
    return links.screen == Screen::playing && links.room_cleared() && !links.touch_layout() &&
           !links.coop_guest();
}

// Gives the test above the Hud parameter that the control table's functions take.
bool level_clear_row(const Hud& hud) { return shows_level_clear_row(hud.linked()); }

// Used for `keys_live` of the X and N rows. It asks for a cleared room and nothing else, so unlike
// the row test it also holds under the touch layout, where the drawn buttons are hidden.
bool cleared(const Hud& hud) { return hud.linked().room_cleared(); }

// While the pad's row is open its buttons drop their key hints; the hint line under them
// names the pad buttons instead.
void draw_level_clear_buttons(const Hud::Links& links, Canvas& canvas) {
    if (!shows_level_clear_row(links)) return;
    // The options pointer is null until that node exists, so it is tested before use; without
    // options the row counts as closed.
    const bool row_open = links.options && links.options->run_actions.active(*links.options);
    for (const Hud::Id id : {Hud::Id::next_sector, Hud::Id::extract}) {
        const Hud::Control& button = Hud::control(id);
        std::string_view label = button.label;
        // "NEXT SECTOR [N]" becomes "NEXT SECTOR". A label without " [" stays whole, because find
        // then returns npos and substr takes everything.
        if (row_open) label = label.substr(0, label.find(" ["));
        links.kit.button(canvas, button.rect, label);
    }
    // The hint line needs the options, and with the row closed it also needs a connected pad. The
    // null test has to stay first, since the second half reads through the pointer.
    if (!links.options || (!row_open && links.options->pad_readings().connected().empty())) return;
    CommandUi::fit(canvas, links.kit, links.options->run_actions.run_action_hint(*links.options),
                   {Hud::CLEAR_HINT.x, Hud::CLEAR_HINT.y + 14}, Hud::CLEAR_HINT.w, 12, Palette::MUTED, false);
}

// A boss room with 3 s of banner time left shows nothing yet, and with 1.5 s left it shows the
// banner. Once the level is paid the hold no longer applies and the banner shows for all its
// remaining time.
bool shows_banner(const Hud::Links& links) {
    if (links.screen != Screen::playing || links.banner_time <= 0) return false;
    return !links.boss_level() || links.banner_time < BOSS_BANNER_HOLD || links.run.level_paid;
}

void draw_banner(const Hud::Links& links, Canvas& canvas) {
    if (!shows_banner(links)) return;
    const std::string text = NumberFormat::ui(links.banner);
    // Measured at size 18, the size it is drawn at below, so the panel hugs the text with 20 on
    // either side until the cap of 960 is reached.
    const double w = std::min(BANNER_MAX_WIDTH, UiFont::width(canvas, text, 18));
    // In a cleared room the banner moves up to y 530. Being 37 high it ends at 567, above the
    // level-clear buttons that start at 590; at its usual 585 it would lie across them.
    const double top = links.touch_layout() ? 260 : links.room_cleared() ? Hud::CLEAR_RECAP.y : 585;
    const double left = (DrawKit::WIDTH - w) / 2;
    links.kit.panel(canvas, {left - 20, top, w + 40, 37}, BANNER_FILL, Palette::CYAN.darkened(0.55f));
    CommandUi::fit(canvas, links.kit, text, {left, top + 25}, w, 18, Palette::CYAN, false);
}

void draw_footer_hints(const Hud::Links& links, Canvas& canvas) {
    if (links.touch_layout()) return;
    // The shard warning appears only while something is at risk, but the settings hint below it is
    // drawn either way.
    if (links.profile.run_at_risk > 0)
        links.kit.txt(canvas,
                      ScreenText::format("SECTOR SHARDS / %lld UNSECURED / BANK AFTER CLEAR",
                                         static_cast<long long>(links.profile.run_at_risk)),
                      {70, 711}, 10, Palette::MUTED);
    links.kit.txt(canvas, "ESC / SETTINGS", {1090, 711}, 10, Palette::MUTED);
}
}  // namespace

// The touch layout has its own buttons for these, so the drawn ones take no clicks there.
constexpr Hud::Controls Hud::CONTROLS = {{
    {.id = Id::upgrades,
     .rect = {1034, 48, 176, 54},
     .shown =
         [](const Hud& hud) { return hud.linked().upgrades_available() && !hud.linked().touch_layout(); },
     .action = [](Hud& hud) { hud.linked().open_upgrades(); }},
    {.id = Id::extract,
     .rect = {830, 590, 300, 40},
     .label = "BANK + SAVE RUN [X]",
     .keys = {'x'},
     .shown = &level_clear_row,
     .keys_live = &cleared,
     .action = [](Hud& hud) { hud.linked().extract_run(); }},
    {.id = Id::interact, .binding = "vesk_interact", .action = [](Hud& hud) { hud.linked().interact(); }},
    {.id = Id::next_sector,
     .rect = {490, 590, 300, 40},
     .label = "NEXT SECTOR [N]",
     .keys = {'n'},
     .shown = &level_clear_row,
     .keys_live = &cleared,
     .action = [](Hud& hud) { hud.linked().continue_sector(); }},
}};
// The rows must stand in the order of the Id enum. Adding or moving a row without changing the
// enum to match stops the build here.
static_assert(Hud::Control::in_id_order(Hud::CONTROLS));

// == The whole HUD ==

void Hud::draw(Canvas& canvas) const {
    // The co-op guest's ability and dash times come from the duel's co-op state, everyone else's
    // from the ship. The duel pointer is used untested, so coop_guest() may hold only while a duel
    // exists.
    if (links.coop_guest())
        panels(canvas, links.duel->coop.guest.ability, links.duel->coop.guest.dash);
    else
        panels(canvas, links.ship.pulse_timer, links.ship.dash_timer);
    // From here on the parts go over the panels; the banner follows the boss art, so it ends up on
    // top where they meet.
    draw_level_clear_buttons(links, canvas);
    canvas.draw_line({70, 110}, {1210, 110}, DIVIDER, 1);
    BossArt::draw_hud(canvas, links.kit, links.world, links.touch_layout());
    draw_banner(links, canvas);
    draw_footer_hints(links, canvas);
}

// == Panels ==

void Hud::panels(Canvas& canvas, double ability_time, double dash_time) const {
    top_bar(canvas);
    minimap(canvas, MINIMAP);
    // Without options auto-aim counts as off.
    const double auto_aim = links.options ? links.options->value("auto_aim") : 0.0;
    // The scanner takes the place of the ship's name and armor lines while there is a target, so
    // exactly one of the two is drawn.
    if (const Enemy* target = TacticalFeedback::target(links.screen, auto_aim))
        TacticalFeedback::scanner(canvas, links.kit, *target, links.ship.player);
    else
        ship_lines(canvas);
    hull_panel(canvas);
    wave_lines(canvas);
    // Must come after wave_lines, or the status text would be painted over the link's figures.
    if (links.coop_active()) coop_link(canvas);
    if (links.screen == Screen::playing && links.run.pending_upgrades > 0) saved_upgrades(canvas);
    bottom_panels(canvas, ability_time, dash_time);
}

void Hud::top_bar(Canvas& canvas) const {
    links.kit.panel(canvas, TOP_BAR, BAR_FILL, EDGE);
    links.kit.txt(canvas, links.run.nightmare() ? "VESK KORVEX / NIGHTMARE" : "VESK KORVEX", {75, 31}, 15,
                  Palette::CYAN);
    // An active galaxy gate shows its name, wave and lives in place of the sector; otherwise room
    // 7 reads "SECTOR 07 / " and the room's name. The std::string copy gives %s a null-terminated
    // text that lasts until the call is done.
    const std::string sector =
        links.gates.active()
            ? ScreenText::format("%s / WAVE %d / %d LIVES", std::string(links.gates.current().name).c_str(),
                                 links.run.room, links.gates.lives())
            : ScreenText::format("SECTOR %02d / %s", links.run.room, links.room_name().c_str());
    CommandUi::fit(canvas, links.kit, sector, {383, 30}, 365, 14, Palette::WHITE);
    // At least 100, which keeps the division for the bar away from zero. The same number is
    // printed, so text and bar agree.
    const int needed = std::max(100, DamageRewards::xp_needed(links.run));
    CommandUi::fit(canvas, links.kit,
                   ScreenText::format("RUN LV %d / XP %d : %d", links.run.player_level, links.run.xp, needed),
                   {790, 28}, 260, 12, UiTheme::SECONDARY);
    canvas.draw_rect({790, 35, 265, 3}, UiTheme::EDGE);
    // The cast comes before the division, which would otherwise drop the fraction if both were
    // integers. With 45 of 120 XP the share is 0.375 and the bar about 99 of 265 wide; surplus XP
    // stops at a full bar.
    const double share = std::clamp(static_cast<double>(links.run.xp) / needed, 0.0, 1.0);
    if (share > 0) canvas.draw_rect({790, 35, 265 * share, 3}, Palette::CYAN);
    links.kit.txt(canvas, ScreenText::clock(links.run.elapsed), {1135, 31}, 17, Palette::WHITE);
}

void Hud::ship_lines(Canvas& canvas) const {
    const Value* ship = links.run.run_loadout.get("ship");
    // A loadout without a ship uses the default one. If the id is not in the hangar's table the
    // entry is null, and the default ship's id is shown as the name.
    const HangarEntry* entry =
        Hangar::item(ship ? ship->as_string(Hangar::DEFAULT_SHIP) : Hangar::DEFAULT_SHIP);
    const std::string name = entry ? std::string(entry->name) : std::string(Hangar::DEFAULT_SHIP);
    CommandUi::fit(canvas, links.kit, text_case::upper(name), {181, 69}, 244, 15, Palette::WHITE);
    // Armor is a fraction shown as a whole percentage, rounded down: 0.256 reads 25%.
    const std::string line =
        Classes::hud(links.run.run_class) +
        ScreenText::format(" / ARMOR %d%%", static_cast<int>(std::floor(links.ship.armor * 100)));
    CommandUi::fit(canvas, links.kit, line, {181, 91}, 244, 11, Palette::MUTED);
}

void Hud::hull_panel(Canvas& canvas) const {
    links.kit.panel(canvas, HULL_PANEL, HULL_FILL, EDGE);
    // The gates' bonus health belongs to the hull row alone; the shield row passes 0 and so keeps
    // its plain numbers.
    hull_row(canvas, 0, links.ship.hull, links.ship.max_hull, links.gates.bonus_health());
    hull_row(canvas, 1, links.ship.shield, links.ship.max_shield, 0);
}

// Row 0 is the hull at y 59 and row 1 the shield at y 81. Everything in a row is placed from that
// y except the shield's status text, which has a fixed place.
void Hud::hull_row(Canvas& canvas, int row, double amount, double maximum, double bonus) const {
    const bool hull = row == 0;
    const double y = 59 + 22 * row;
    links.kit.txt(canvas, hull ? "HULL" : "SHIELD", {457, y + 8}, 10, Palette::MUTED);
    // A maximum of 0 is divided as 1, so a ship without a shield gets an empty meter and no
    // division by zero.
    const double limit = std::max(1.0, maximum);
    UiTheme::meter(canvas, {510, y - 2, 162, hull ? 13.0 : 10.0}, amount / limit,
                   hull ? Palette::CYAN : BLUE);
    if (!hull) {
        const std::string status = TacticalFeedback::shield_status(links.ship);
        if (!status.empty()) links.kit.txt(canvas, status, {516, 101}, 9, BLUE);
    }
    // The bonus is a strip 4 high along the top of the hull meter, sized against the normal
    // maximum: 50 on a maximum of 200 is 40.5 of 162 wide. It must follow the meter, which would
    // otherwise cover it.
    if (bonus > 0) {
        canvas.draw_rect({510, y - 2, 162 * std::clamp(bonus / limit, 0.0, 1.0), 4}, BONUS);
        // These numbers round up while the plain ones below drop the fraction: a hull of 120.4
        // with a bonus of 50 reads "121+50" here, but "120 / 200" without a bonus.
        CommandUi::fit(canvas, links.kit,
                       ScreenText::format("%d+%d", static_cast<int>(std::ceil(amount)),
                                          static_cast<int>(std::ceil(bonus))),
                       {683, y + 8}, 72, 10, BONUS);
        // Both texts use the same spot, so the plain numbers must not follow.
        return;
    }
    CommandUi::fit(canvas, links.kit,
                   ScreenText::format("%d / %d", static_cast<int>(std::trunc(amount)),
                                      static_cast<int>(std::trunc(maximum))),
                   {683, y + 8}, 72, 10, Palette::WHITE);
}

void Hud::wave_lines(Canvas& canvas) const {
    CommandUi::fit(canvas, links.kit,
                   ScreenText::format("WAVE %d / %d   HOSTILES %02d", links.run.wave, links.run.waves_total,
                                      static_cast<int>(links.world.enemies.size())),
                   {790, 65}, 232, 13, Palette::WHITE);
    // One status line serves three messages in order of urgency: the countdown, then the queued
    // spawns, then the missions. A negative timer means no countdown. The seconds round up, so 2.1
    // reads "03S" and "00S" appears only at exactly zero.
    if (links.run.stalker_wave_timer >= 0) {
        links.kit.txt(canvas,
                      ScreenText::format("NEXT WAVE / %02dS",
                                         static_cast<int>(std::ceil(links.run.stalker_wave_timer))),
                      {790, 87}, 12, Palette::ORANGE);
    } else if (!links.world.wave_spawn_queue.empty()) {
        links.kit.txt(canvas,
                      ScreenText::format("REINFORCEMENTS / %02d QUEUED",
                                         static_cast<int>(links.world.wave_spawn_queue.size())),
                      {790, 87}, 12, Palette::ORANGE);
    } else {
        links.kit.txt(canvas,
                      ScreenText::format("MISSIONS / %d READY", MissionBoard::ready_count(links.hangar)),
                      {790, 87}, 11, Palette::MUTED);
    }
}

// The co-op link's quality covers the status line.
void Hud::coop_link(Canvas& canvas) const {
    // Fill and edge share one colour, so the plate blends into the bar without a border.
    links.kit.panel(canvas, COOP_LINK_PANEL, BAR_FILL, BAR_FILL);
    ConnectionStatsView::draw(*links.duel, canvas, {790, 88}, 9, true);
}

namespace {
// The co-op guest's own rocket cooldown, else the ship's.
double rocket_time(const Hud::Links& links) {
    // A guest without a reported rocket time counts as 0, which cooldown_text turns into READY.
    return links.coop_guest() ? links.duel->coop.guest.rocket.value_or(0.0) : links.ship.rocket_timer;
}
}  // namespace

std::string Hud::rocket_line() const {
    // While the hangar has rocket feedback it replaces the whole line: key, cooldown and stock.
    const std::string feedback = links.hangar.rocket_feedback();
    if (!feedback.empty()) return feedback;
    // A negative stock stands for unlimited ammo and reads INF. With 1.5 s left, 12 rounds and a
    // key labelled R, the line is "ROCKET [R] / 1.5s / AMMO 12".
    const std::int64_t stock = links.supplies.ammo_stock(links.supplies.combat_ammo());
    return "ROCKET [" + key_label(links.options, "rocket") + "] / " + cooldown_text(rocket_time(links)) +
           " / AMMO " + (stock < 0 ? std::string("INF") : std::to_string(stock));
}

void Hud::bottom_panels(Canvas& canvas, double ability_time, double dash_time) const {
    // All three backgrounds go down first, since the texts and meters below are laid on top of
    // them.
    for (const Rect2& rect : {SUPPLY_PANEL, PILOT_PANEL, COOLDOWN_PANEL})
        links.kit.panel(canvas, rect, FOOTER_FILL, EDGE);
    links.ammo.draw(canvas);
    CommandUi::fit(canvas, links.kit, rocket_line(), {81, 688}, 316, 10, Palette::ORANGE);
    // A pilot with no honor entry reads as 0; the lookup adds nothing to the stats.
    const auto honor = links.career.stats.find("honor");
    CommandUi::fit(
        canvas, links.kit,
        ScreenText::format("PILOT LV %lld / HONOR %lld", static_cast<long long>(links.career.level()),
                           static_cast<long long>(honor == links.career.stats.end() ? 0 : honor->second)),
        {435, 670}, 370, 12, PILOT_GOLD);
    CommandUi::fit(canvas, links.kit,
                   ScreenText::format("RUN %d / WALLET %lld", links.run.run_shards,
                                      static_cast<long long>(links.profile.wallet)),
                   {435, 688}, 370, 12, palette_color(links));
    CommandUi::fit(canvas, links.kit, text_case::upper(links.run.run_ability), {842, 670}, 91, 10,
                   Palette::MUTED);
    // The meter fills as the time left shrinks, so a full bar goes with READY in the text beside
    // it.
    UiTheme::meter(canvas, {944, 659, 155, 12}, readiness(ability_time, links.ship.pulse_cooldown), ABILITY);
    CommandUi::fit(canvas, links.kit, cooldown_text(ability_time), {1111, 670}, 89, 10, ABILITY);
    links.kit.txt(canvas, "DASH", {842, 688}, 10, Palette::MUTED);
    UiTheme::meter(canvas, {944, 678, 155, 12}, readiness(dash_time, links.ship.dash_cooldown),
                   Palette::CYAN);
    CommandUi::fit(canvas, links.kit, cooldown_text(dash_time), {1111, 688}, 89, 10, Palette::CYAN);
    HomeHub::save_status(canvas, links.kit, links.autosave, {600, 711}, 370);
}

// == Minimap ==

void Hud::minimap(Canvas& canvas, const Rect2& rect) const {
    links.kit.panel(canvas, rect, MINIMAP_FILL, EDGE);
    // Three lines each way cut the map into 4 by 4 cells; on the HUD's map, 96 wide, they stand 24
    // apart.
    for (int i = 1; i <= 3; ++i) {
        const double x = rect.x + rect.w * i / 4, y = rect.y + rect.h * i / 4;
        canvas.draw_line({x, rect.y}, {x, rect.y + rect.h}, MINIMAP_GRID, 1);
        canvas.draw_line({rect.x, y}, {rect.x + rect.w, y}, MINIMAP_GRID, 1);
    }
    // The margin of 5 leaves room for the dots, whose radius is at most 2.5, so a ship at the
    // arena's edge is not drawn across the panel's border.
    const Rect2 inner = rect.grown(-5);
    TacticalFeedback::radar_portals(canvas, inner, links.run, links.gates, links.room_cleared(),
                                    links.map_index());
    // Only the first 80 enemies in list order get a dot; with 120 alive the last 40 are left out.
    // The explicit type is needed because the size and the limit have different integer types.
    const std::size_t shown = std::min<std::size_t>(links.world.enemies.size(), MINIMAP_ENEMY_LIMIT);
    for (std::size_t i = 0; i < shown; ++i)
        canvas.draw_circle(TacticalFeedback::radar_point(inner, links.world.enemies[i].pos), 1.5,
                           Palette::ORANGE);
    // Drawn after the enemies so that a crowd of dots cannot hide the player.
    canvas.draw_circle(TacticalFeedback::radar_point(inner, links.ship.player), 2.5, Palette::CYAN);
    if (links.coop_active())
        canvas.draw_circle(TacticalFeedback::radar_point(inner, links.duel->coop.guest.pos), 2.2, BLUE);
}

// == Saved upgrades ==

std::string Hud::saved_count_text(int count) {
    return ScreenText::format("%d SAVED UPGRADE%s", count, count == 1 ? "" : "S");
}

// Looks in the player's own bindings, then in the defaults, which also serve an action the options
// have no entry for. An action found in neither gives empty text, so a caller's brackets would
// stay empty.
std::string Hud::key_label(const Preferences* options, std::string_view action) {
    if (options) {
        const auto found = options->keys.find(action);
        if (found != options->keys.end()) return Preferences::binding_label(found->second);
    }
    for (const KeyDefault& key : Preferences::DEFAULT_KEYS)
        if (key.action == action) return Preferences::binding_label(key.binding);
    return {};
}

void Hud::saved_upgrades(Canvas& canvas) const {
    // The plate takes its rectangle from the control table, so moving the control moves the
    // drawing and the clickable area together.
    const Rect2& rect = control(Id::upgrades).rect;
    const bool guest = links.coop_guest();
    // The beacon shows when the upgrades can be opened, and a guest, whose host chooses, otherwise
    // gets a still plate. If neither holds, only the texts below are drawn.
    if (links.upgrades_available())
        upgrade_beacon(canvas, rect, links.clock);
    else if (guest)
        links.kit.panel(canvas, rect, GUEST_PLATE, Palette::CYAN);
    // 158 is the plate's width of 176 less a margin of 9 on each side.
    CommandUi::fit(canvas, links.kit, saved_count_text(links.run.pending_upgrades), {rect.x + 9, rect.y + 25},
                   158, 14, Palette::WHITE);
    const std::string hint = guest ? std::string("TEAM / HOST CHOOSES")
                                   : "OPEN ANY TIME [" + key_label(links.options, "interact") + "]";
    CommandUi::fit(canvas, links.kit, hint, {rect.x + 9, rect.y + 43}, 158, 10, Palette::WHITE);
}

std::pair<Color, Color> Hud::upgrade_lights(double time) {
    // At 0.7 s blue leads; at 1.3 s the rest is 0.1 and red leads again.
    if (positive_mod(time, 2 * BEACON_HALF_CYCLE) < BEACON_HALF_CYCLE) return {BEACON_RED, BEACON_BLUE};
    return {BEACON_BLUE, BEACON_RED};
}

void Hud::upgrade_beacon(Canvas& canvas, const Rect2& rect, double time) {
    const auto [first, second] = upgrade_lights(time);
    // One pulse lasts as long as one light leads. The wave is 0 at each swap and 1 halfway, so
    // strength runs from 0.68 to 1 and back, and the colours change at the dimmest moment. At 0.15
    // s the squared wave is 0.5 and the strength 0.84.
    const double wave =
        std::sin(std::numbers::pi * positive_mod(time, BEACON_HALF_CYCLE) / BEACON_HALF_CYCLE);
    const float strength = static_cast<float>(0.68 + 0.32 * wave * wave);
    // Three faint layers, the widest first, build a soft halo; the plate comes after them and
    // stays on top.
    for (const double grow : {7.0, 4.0, 2.0})
        UiTheme::panel(CLEAR, first.with_alpha(strength * 0.09f), UiTheme::BUTTON_RADIUS)
            ->draw(canvas, rect.grown(grow));
    UiTheme::panel(first.darkened(0.8f), first.lightened(0.18f * strength), UiTheme::BUTTON_RADIUS)
        ->draw(canvas, rect);
    // For a width of 176 each bar is 76 long: the first runs from 9 to 85, the second from 91 to
    // 167. That leaves 6 between them and 9 at both ends.
    const double bar = (rect.w - 24) / 2;
    UiTheme::panel(first.lightened(0.18f * strength), CLEAR, 2)
        ->draw(canvas, {rect.x + 9, rect.y + 5, bar, 4});
    UiTheme::panel(second.lightened(0.18f * strength), CLEAR, 2)
        ->draw(canvas, {rect.x + 15 + bar, rect.y + 5, bar, 4});
}
