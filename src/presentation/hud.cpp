// The in-run HUD (class Hud): the panels, and the parts over the arena laid on top of them.

#include "presentation/hud.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/screen_text.hpp"
#include "platform/text_case.hpp"
#include "presentation/ammo_strip.hpp"
#include "presentation/boss_art.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/connection_stats_view.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/number_format.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/star_chart.hpp"
#include "presentation/tactical_feedback.hpp"
#include "presentation/ui_font.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

namespace {
constexpr Color BAR_FILL = opaque_rgb(0x061a24);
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
constexpr Color CLEAR{0, 0, 0, 0};
constexpr double BEACON_HALF_CYCLE = 0.6;  // seconds each light leads
constexpr double BANNER_MAX_WIDTH = 960;
constexpr double BOSS_BANNER_HOLD = 1.8;  // a boss room shows its banner only in the last seconds

Color palette_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

double positive_mod(double value, double divisor) {
    const double rest = std::fmod(value, divisor);
    return rest < 0 ? rest + divisor : rest;
}

// How far a cooldown has come back: 1 is ready.
double readiness(double time_left, double cooldown) {
    if (cooldown <= 0) return 1.0;
    return 1.0 - std::clamp(time_left / cooldown, 0.0, 1.0);
}

std::string cooldown_text(double time_left) {
    return time_left <= 0 ? std::string("READY") : ScreenText::format("%.1fs", time_left);
}

bool shows_level_clear_row(const Main& g) {
    return g.state == Screen::playing && g.room_cleared() && !g.native_touch_layout() && !g.coop_guest();
}

bool cleared(const Main& g) { return g.room_cleared(); }

// While the pad's row is open its buttons drop their key hints; the hint line under them
// names the pad buttons instead.
void draw_level_clear_buttons(Main& g, Canvas& canvas) {
    if (!shows_level_clear_row(g)) return;
    const bool row_open = g.prefs && g.prefs->run_actions.active(*g.prefs);
    for (const Hud::Id id : {Hud::Id::next_sector, Hud::Id::extract}) {
        const Hud::Control& button = Hud::control(id);
        std::string_view label = button.label;
        if (row_open) label = label.substr(0, label.find(" ["));
        g.kit.button(canvas, button.rect, label);
    }
    if (!g.prefs || (!row_open && g.prefs->pad_readings().connected().empty())) return;
    CommandUi::fit(canvas, g.kit, g.prefs->run_actions.run_action_hint(*g.prefs),
                   {Hud::CLEAR_HINT.x, Hud::CLEAR_HINT.y + 14}, Hud::CLEAR_HINT.w, 12, Main::MUTED, false);
}

bool shows_banner(const Main& g) {
    if (g.state != Screen::playing || g.banner_time <= 0) return false;
    return !g.boss_level() || g.banner_time < BOSS_BANNER_HOLD || g.run.level_paid;
}

void draw_banner(Main& g, Canvas& canvas) {
    if (!shows_banner(g)) return;
    const std::string text = NumberFormat::ui(g.banner);
    const double w = std::min(BANNER_MAX_WIDTH, UiFont::width(canvas, text, 18));
    const double top = g.native_touch_layout() ? 260 : g.room_cleared() ? Hud::CLEAR_RECAP.y : 585;
    const double left = (Main::W - w) / 2;
    g.kit.panel(canvas, {left - 20, top, w + 40, 37}, BANNER_FILL, Main::CYAN.darkened(0.55f));
    CommandUi::fit(canvas, g.kit, text, {left, top + 25}, w, 18, Main::CYAN, false);
}

void draw_footer_hints(Main& g, Canvas& canvas) {
    if (g.native_touch_layout()) return;
    if (g.cosmetics->run_at_risk > 0)
        g.kit.txt(canvas,
              ScreenText::format("SECTOR SHARDS / %lld UNSECURED / BANK AFTER CLEAR",
                                 static_cast<long long>(g.cosmetics->run_at_risk)),
              {70, 711}, 10, Main::MUTED);
    g.kit.txt(canvas, "ESC / SETTINGS", {1090, 711}, 10, Main::MUTED);
}
}  // namespace

// The touch layout has its own buttons for these, so the drawn ones take no clicks there.
constexpr Hud::Controls Hud::CONTROLS = {{
    {.id = Id::upgrades,
     .rect = {1034, 48, 176, 54},
     .shown = [](const Main& g) { return g.upgrades_available() && !g.native_touch_layout(); },
     .action = [](Main& g) { g.open_upgrades(false); }},
    {.id = Id::extract,
     .rect = {830, 590, 300, 40},
     .label = "BANK + SAVE RUN [X]",
     .keys = {'x'},
     .shown = &shows_level_clear_row,
     .keys_live = &cleared,
     .action = [](Main& g) { g.extract_run(); }},
    {.id = Id::interact, .binding = "vesk_interact", .action = [](Main& g) { g.interact_run(); }},
    {.id = Id::next_sector,
     .rect = {490, 590, 300, 40},
     .label = "NEXT SECTOR [N]",
     .keys = {'n'},
     .shown = &shows_level_clear_row,
     .keys_live = &cleared,
     .action = [](Main& g) { g.continue_sector(); }},
}};
static_assert(Hud::Control::in_id_order(Hud::CONTROLS));

// == The whole HUD ==

void Hud::draw(Main& g, Canvas& canvas) {
    if (g.coop_guest())
        panels(g, canvas, g.duel->coop.guest.ability, g.duel->coop.guest.dash);
    else
        panels(g, canvas, g.ship.pulse_timer, g.ship.dash_timer);
    draw_level_clear_buttons(g, canvas);
    canvas.draw_line({70, 110}, {1210, 110}, DIVIDER, 1);
    BossArt::draw_hud(canvas, g.kit, g.world, g.native_touch_layout());
    draw_banner(g, canvas);
    draw_footer_hints(g, canvas);
}

// == Panels ==

void Hud::panels(Main& g, Canvas& canvas, double ability_time, double dash_time) {
    top_bar(g, canvas);
    minimap(g, canvas, MINIMAP, true);
    if (const Enemy* target = TacticalFeedback::target(g.state, g.option_value("auto_aim", 0.0)))
        TacticalFeedback::scanner(canvas, g.kit, *target, g.ship.player);
    else
        ship_lines(g, canvas);
    hull_panel(g, canvas);
    wave_lines(g, canvas);
    if (g.coop_active()) coop_link(g, canvas);
    if (g.state == Screen::playing && g.run.pending_upgrades > 0) saved_upgrades(g, canvas);
    bottom_panels(g, canvas, ability_time, dash_time);
}

void Hud::top_bar(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, TOP_BAR, BAR_FILL, EDGE);
    g.kit.txt(canvas, g.nightmare() ? "VESK KORVEX / NIGHTMARE" : "VESK KORVEX", {75, 31}, 15, Main::CYAN);
    const std::string sector =
        g.gates->active()
            ? ScreenText::format("%s / WAVE %d / %d LIVES", std::string(g.gates->current().name).c_str(),
                                 g.run.room, g.gates->lives())
            : ScreenText::format("SECTOR %02d / %s", g.run.room, g.room_name().c_str());
    CommandUi::fit(canvas, g.kit, sector, {383, 30}, 365, 14, Main::WHITE);
    const int needed = std::max(100, g.xp_needed());
    CommandUi::fit(canvas, g.kit,
                   ScreenText::format("RUN LV %d / XP %d : %d", g.run.player_level, g.run.xp, needed),
                   {790, 28}, 260, 12, UiTheme::SECONDARY);
    canvas.draw_rect({790, 35, 265, 3}, UiTheme::EDGE);
    const double share = std::clamp(static_cast<double>(g.run.xp) / needed, 0.0, 1.0);
    if (share > 0) canvas.draw_rect({790, 35, 265 * share, 3}, Main::CYAN);
    g.kit.txt(canvas, ScreenText::clock(g.run.elapsed), {1135, 31}, 17, Main::WHITE);
}

void Hud::ship_lines(Main& g, Canvas& canvas) {
    const Value* ship = g.run.run_loadout.get("ship");
    const HangarEntry* entry =
        Hangar::item(ship ? ship->as_string(Hangar::DEFAULT_SHIP) : Hangar::DEFAULT_SHIP);
    const std::string name = entry ? std::string(entry->name) : std::string(Hangar::DEFAULT_SHIP);
    CommandUi::fit(canvas, g.kit, text_case::upper(name), {181, 69}, 244, 15, Main::WHITE);
    const std::string line =
        Classes::hud(g.run.run_class) +
        ScreenText::format(" / ARMOR %d%%", static_cast<int>(std::floor(g.ship.armor * 100)));
    CommandUi::fit(canvas, g.kit, line, {181, 91}, 244, 11, Main::MUTED);
}

void Hud::hull_panel(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, HULL_PANEL, HULL_FILL, EDGE);
    hull_row(g, canvas, 0, g.ship.hull, g.ship.max_hull, g.gates->bonus_health());
    hull_row(g, canvas, 1, g.ship.shield, g.ship.max_shield, 0);
}

void Hud::hull_row(Main& g, Canvas& canvas, int row, double amount, double maximum, double bonus) {
    const bool hull = row == 0;
    const double y = 59 + 22 * row;
    g.kit.txt(canvas, hull ? "HULL" : "SHIELD", {457, y + 8}, 10, Main::MUTED);
    const double limit = std::max(1.0, maximum);
    UiTheme::meter(canvas, {510, y - 2, 162, hull ? 13.0 : 10.0}, amount / limit, hull ? Main::CYAN : BLUE);
    if (!hull) {
        const std::string status = TacticalFeedback::shield_status(g.ship);
        if (!status.empty()) g.kit.txt(canvas, status, {516, 101}, 9, BLUE);
    }
    if (bonus > 0) {
        canvas.draw_rect({510, y - 2, 162 * std::clamp(bonus / limit, 0.0, 1.0), 4}, BONUS);
        CommandUi::fit(canvas, g.kit,
                       ScreenText::format("%d+%d", static_cast<int>(std::ceil(amount)),
                                          static_cast<int>(std::ceil(bonus))),
                       {683, y + 8}, 72, 10, BONUS);
        return;
    }
    CommandUi::fit(canvas, g.kit,
                   ScreenText::format("%d / %d", static_cast<int>(std::trunc(amount)),
                                      static_cast<int>(std::trunc(maximum))),
                   {683, y + 8}, 72, 10, Main::WHITE);
}

void Hud::wave_lines(Main& g, Canvas& canvas) {
    CommandUi::fit(canvas, g.kit,
                   ScreenText::format("WAVE %d / %d   HOSTILES %02d", g.run.wave, g.run.waves_total,
                                      static_cast<int>(g.world.enemies.size())),
                   {790, 65}, 232, 13, Main::WHITE);
    if (g.run.stalker_wave_timer >= 0) {
        g.kit.txt(canvas,
              ScreenText::format("NEXT WAVE / %02dS", static_cast<int>(std::ceil(g.run.stalker_wave_timer))),
              {790, 87}, 12, Main::ORANGE);
    } else if (!g.world.wave_spawn_queue.empty()) {
        g.kit.txt(canvas,
              ScreenText::format("REINFORCEMENTS / %02d QUEUED",
                                 static_cast<int>(g.world.wave_spawn_queue.size())),
              {790, 87}, 12, Main::ORANGE);
    } else {
        g.kit.txt(canvas, ScreenText::format("MISSIONS / %d READY", MissionBoard::ready_count(*g.hangar)),
              {790, 87}, 11, Main::MUTED);
    }
}

// The co-op link's quality covers the status line.
void Hud::coop_link(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, COOP_LINK_PANEL, BAR_FILL, BAR_FILL);
    ConnectionStatsView::draw(*g.duel, canvas, {790, 88}, 9, true);
}

namespace {
// The co-op guest's own rocket cooldown, else the ship's.
double rocket_time(const Main& g) {
    return g.coop_guest() ? g.duel->coop.guest.rocket.value_or(0.0) : g.ship.rocket_timer;
}
}  // namespace

std::string Hud::rocket_line(const Main& g) {
    const std::string feedback = g.hangar->rocket_feedback();
    if (!feedback.empty()) return feedback;
    const std::int64_t stock = g.supplies->ammo_stock(g.supplies->combat_ammo());
    return "ROCKET [" + key_label(g, "rocket") + "] / " + cooldown_text(rocket_time(g)) + " / AMMO " +
           (stock < 0 ? std::string("INF") : std::to_string(stock));
}

void Hud::bottom_panels(Main& g, Canvas& canvas, double ability_time, double dash_time) {
    for (const Rect2& rect : {SUPPLY_PANEL, PILOT_PANEL, COOLDOWN_PANEL})
        g.kit.panel(canvas, rect, FOOTER_FILL, EDGE);
    g.ammo_strip->draw(canvas);
    CommandUi::fit(canvas, g.kit, rocket_line(g), {81, 688}, 316, 10, Main::ORANGE);
    const auto honor = g.pilot->stats.find("honor");
    CommandUi::fit(
        canvas, g.kit,
        ScreenText::format("PILOT LV %lld / HONOR %lld", static_cast<long long>(g.pilot->level()),
                           static_cast<long long>(honor == g.pilot->stats.end() ? 0 : honor->second)),
        {435, 670}, 370, 12, PILOT_GOLD);
    CommandUi::fit(canvas, g.kit,
                   ScreenText::format("RUN %d / WALLET %lld", g.run.run_shards,
                                      static_cast<long long>(g.cosmetics->wallet)),
                   {435, 688}, 370, 12, palette_color(g));
    CommandUi::fit(canvas, g.kit, text_case::upper(g.run.run_ability), {842, 670}, 91, 10, Main::MUTED);
    UiTheme::meter(canvas, {944, 659, 155, 12}, readiness(ability_time, g.ship.pulse_cooldown), ABILITY);
    CommandUi::fit(canvas, g.kit, cooldown_text(ability_time), {1111, 670}, 89, 10, ABILITY);
    g.kit.txt(canvas, "DASH", {842, 688}, 10, Main::MUTED);
    UiTheme::meter(canvas, {944, 678, 155, 12}, readiness(dash_time, g.ship.dash_cooldown), Main::CYAN);
    CommandUi::fit(canvas, g.kit, cooldown_text(dash_time), {1111, 688}, 89, 10, Main::CYAN);
    HomeHub::save_status(g, canvas, {600, 711}, 370);
}

// == Minimap ==

void Hud::minimap(Main& g, Canvas& canvas, const Rect2& rect, bool live) {
    g.kit.panel(canvas, rect, MINIMAP_FILL, EDGE);
    for (int i = 1; i <= 3; ++i) {
        const double x = rect.x + rect.w * i / 4, y = rect.y + rect.h * i / 4;
        canvas.draw_line({x, rect.y}, {x, rect.y + rect.h}, MINIMAP_GRID, 1);
        canvas.draw_line({rect.x, y}, {rect.x + rect.w, y}, MINIMAP_GRID, 1);
    }
    const Rect2 inner = rect.grown(-5);
    if (!live) {
        g.screens->star_chart().draw_chart(canvas, inner, true);
        return;
    }
    TacticalFeedback::radar_portals(canvas, inner, g.run, *g.gates, g.room_cleared(), g.map_index());
    const std::size_t shown = std::min<std::size_t>(g.world.enemies.size(), MINIMAP_ENEMY_LIMIT);
    for (std::size_t i = 0; i < shown; ++i)
        canvas.draw_circle(TacticalFeedback::radar_point(inner, g.world.enemies[i].pos), 1.5, Main::ORANGE);
    canvas.draw_circle(TacticalFeedback::radar_point(inner, g.ship.player), 2.5, Main::CYAN);
    if (g.coop_active())
        canvas.draw_circle(TacticalFeedback::radar_point(inner, g.duel->coop.guest.pos), 2.2, BLUE);
}

// == Saved upgrades ==

std::string Hud::saved_count_text(int count) {
    return ScreenText::format("%d SAVED UPGRADE%s", count, count == 1 ? "" : "S");
}

std::string Hud::key_label(const Main& g, std::string_view action) {
    if (g.prefs) {
        const auto found = g.prefs->keys.find(action);
        if (found != g.prefs->keys.end()) return Preferences::binding_label(found->second);
    }
    for (const KeyDefault& key : Preferences::DEFAULT_KEYS)
        if (key.action == action) return Preferences::binding_label(key.binding);
    return {};
}

void Hud::saved_upgrades(Main& g, Canvas& canvas) {
    const Rect2& rect = control(Id::upgrades).rect;
    const bool guest = g.coop_guest();
    if (g.upgrades_available())
        upgrade_beacon(canvas, rect, g.clock_time);
    else if (guest)
        g.kit.panel(canvas, rect, GUEST_PLATE, Main::CYAN);
    CommandUi::fit(canvas, g.kit, saved_count_text(g.run.pending_upgrades), {rect.x + 9, rect.y + 25}, 158,
                   14, Main::WHITE);
    const std::string hint =
        guest ? std::string("TEAM / HOST CHOOSES") : "OPEN ANY TIME [" + key_label(g, "interact") + "]";
    CommandUi::fit(canvas, g.kit, hint, {rect.x + 9, rect.y + 43}, 158, 10, Main::WHITE);
}

std::pair<Color, Color> Hud::upgrade_lights(double time) {
    if (positive_mod(time, 2 * BEACON_HALF_CYCLE) < BEACON_HALF_CYCLE) return {BEACON_RED, BEACON_BLUE};
    return {BEACON_BLUE, BEACON_RED};
}

void Hud::upgrade_beacon(Canvas& canvas, const Rect2& rect, double time) {
    const auto [first, second] = upgrade_lights(time);
    const double wave =
        std::sin(std::numbers::pi * positive_mod(time, BEACON_HALF_CYCLE) / BEACON_HALF_CYCLE);
    const float strength = static_cast<float>(0.68 + 0.32 * wave * wave);
    for (const double grow : {7.0, 4.0, 2.0})
        UiTheme::panel(CLEAR, first.with_alpha(strength * 0.09f), UiTheme::BUTTON_RADIUS)
            ->draw(canvas, rect.grown(grow));
    UiTheme::panel(first.darkened(0.8f), first.lightened(0.18f * strength), UiTheme::BUTTON_RADIUS)
        ->draw(canvas, rect);
    const double bar = (rect.w - 24) / 2;
    UiTheme::panel(first.lightened(0.18f * strength), CLEAR, 2)
        ->draw(canvas, {rect.x + 9, rect.y + 5, bar, 4});
    UiTheme::panel(second.lightened(0.18f * strength), CLEAR, 2)
        ->draw(canvas, {rect.x + 15 + bar, rect.y + 5, bar, 4});
}
