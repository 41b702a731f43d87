// The home hub: the first screen and the screen of the state "menu". Everything is drawn
// again each frame from the game object and its components; the controls are the rows of
// CONTROLS, which the pointer handling and the pad focus walk as well.

#include "presentation/home_hub.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "core/autosave.hpp"
#include "core/main.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"
#include "platform/key_codes.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/number_format.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/star_chart.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/run_save.hpp"

namespace {
const Vec2 SHIP_CENTER{600, 277};
constexpr double SHIP_SCALE = 3.6;
const Color TOP_BAR_FILL = Color::hex("04121b");
const Color STRIP_FILL = Color::hex("061b25");
const Color DECK_FILL{0.025f, 0.075f, 0.1f, 0.96f};
const Color DECK_BORDER = Color::hex("346170");
const Color DISPLAY_DISC = Color::hex("091c27");
const Color DISPLAY_ARC = Color::hex("2d5965");
const Color HAIRLINE = Color::hex("153440");
const Color CHART_FILL = Color::hex("06141c");
const Color CHART_GRID = Color::hex("102e38");
const Color NOTICE_FILL = Color::hex("0c2631");
const Color GATES_VIOLET = Color::hex("bb98ff");
const Color TILE_LIT = Color::hex("193b46");
const Color TILE_DARK = Color::hex("091721");
const Color TILE_EDGE = Color::hex("355264");
const Color LOCKED_BODY = Color::hex("526675");
const Color CLEAR{0, 0, 0, 0};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

Color player_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

std::string class_name(const Main& g) {
    const CatalogEntry* entry = Cosmetics::item(g.cosmetics->selected_class());
    return entry ? std::string(entry->name) : "Standard";
}

const HangarEntry* selected_ship(const Main& g) {
    const HangarEntry* ship = Hangar::item(g.hangar->ship);
    return ship ? ship : Hangar::item(Hangar::DEFAULT_SHIP);
}

std::string equipped_name(const Main& g, std::string_view slot) {
    const auto found = g.hangar->equipped.find(slot);
    const HangarEntry* entry = found != g.hangar->equipped.end() ? Hangar::item(found->second) : nullptr;
    return entry ? std::string(entry->name) : "";
}

std::string whole(double value) { return std::to_string(static_cast<long long>(std::lround(value))); }

std::int64_t honor(const Main& g) {
    const auto found = g.pilot->stats.find("honor");
    return found != g.pilot->stats.end() ? found->second : 0;
}

bool checkpoint_held(const Main& g) { return g.resume_data.is_dictionary() && g.resume_data.size() > 0; }

void open_star_map(Main& g) { g.screens->star_chart().open(); }
void open_hangar(Main& g) { HangarScreen::open(g); }
void open_duel(Main& g) { g.begin_duel(); }
void open_missions(Main& g) { HangarScreen::open_missions(g); }

void open_leaderboard(Main& g) {
    if (g.leaderboard) g.leaderboard->open();
}

void open_own_profile(Main& g) {
    if (g.leaderboard) g.leaderboard->open_profile();
}

// A claim pays out, then the focus returns to the Play card.
void claim_all(Main& g) {
    g.hangar->claim_all();
    g.reset_focus();
}

template <int ROW>
void claim_row(Main& g) {
    const std::vector<int> missions = HomeHub::feed_missions(g);
    const int mission = missions[static_cast<std::size_t>(ROW)];
    if (HomeHub::row_complete(g, mission)) g.hangar->claim(mission);
    g.reset_focus();
}

template <int ROW>
bool row_ready(const Main& g) {
    return HomeHub::row_complete(g, HomeHub::feed_missions(g)[static_cast<std::size_t>(ROW)]);
}

template <int SLOT>
void select_model(Main& g) {
    g.select_home_model(SLOT);
}

using Id = HomeHub::Id;
using Control = HomeHub::Control;

template <int ROW>
constexpr Control feed_claim(Id id) {
    return {.id = id,
            .rect = HomeHub::feed_claim_rect(ROW),
            .label = "CLAIM",
            .focus = 23 + ROW,
            .shown = &row_ready<ROW>,
            .action = &claim_row<ROW>};
}

template <int SLOT>
constexpr Control model_tile(Id id) {
    return {.id = id, .rect = HomeHub::model_rect(SLOT), .focus = 8 + SLOT, .action = &select_model<SLOT>};
}
}  // namespace

// The focus order is the pad's walk over the hub: the launch cards, the top bar's shop side,
// the identity column, the difficulty, the rest of the top bar, the feed, then settings, the
// Play header, the chart and the two controls that come and go.
constexpr HomeHub::Controls HomeHub::CONTROLS = {{
    {.id = Id::hangar,
     .rect = {24, 14, 150, 34},
     .label = "HANGAR [B]",
     .keys = {'b'},
     .focus = 18,
     .action = &open_hangar},
    {.id = Id::star_map,
     .rect = {178, 14, 150, 34},
     .label = "MAP [K]",
     .keys = {'k'},
     .focus = 20,
     .action = &open_star_map},
    {.id = Id::duel,
     .rect = {332, 14, 150, 34},
     .label = "DUEL [TAB]",
     .keys = {LOGICAL_TAB},
     .focus = 2,
     .action = &open_duel},
    {.id = Id::crew,
     .rect = {486, 14, 150, 34},
     .label = "CREW",
     .focus = 21,
     .action = [](Main& g) { g.screens->crew_screen().open(); }},
    {.id = Id::missions,
     .rect = {640, 14, 150, 34},
     .label = "MISSIONS [O]",
     .keys = {'o'},
     .focus = 22,
     .action = &open_missions},
    {.id = Id::shop,
     .rect = {794, 14, 138, 34},
     .label = "SHOP [C]",
     .keys = {'c'},
     .focus = 4,
     .action = [](Main& g) { g.open_shop(); }},
    {.id = Id::inventory,
     .rect = {936, 14, 148, 34},
     .label = "INVENTORY [I]",
     .keys = {'i'},
     .focus = 5,
     .action = [](Main& g) { g.open_inventory(); }},
    {.id = Id::profile,
     .rect = {1088, 14, 168, 34},
     .label = "PILOT PROFILE",
     .focus = 6,
     .action = &open_own_profile},
    feed_claim<0>(Id::claim_0),
    feed_claim<1>(Id::claim_1),
    feed_claim<2>(Id::claim_2),
    {.id = Id::claim_all,
     .rect = {38, 375, 222, 26},
     .label = "CLAIM ALL",
     .focus = 26,
     .shown = [](const Main& g) { return g.hangar->claim_summary().count > 0; },
     .action = &claim_all},
    {.id = Id::chart, .rect = {38, 471, 222, 119}, .focus = 29, .action = &open_star_map},
    {.id = Id::play_header,
     .rect = {318, 423, 220, 25},
     .label = "PLAY",
     .focus = 28,
     .action = [](Main& g) { g.play_selected(); }},
    // H has no button: the line above the two difficulty buttons names it.
    {.id = Id::difficulty,
     .label = "DIFFICULTY [H]",
     .keys = {'h'},
     .action =
         [](Main& g) { g.select_difficulty(g.selected_difficulty == "nightmare" ? "normal" : "nightmare"); }},
    {.id = Id::normal,
     .rect = {322, 451, 270, 36},
     .label = "NORMAL",
     .focus = 14,
     .action = [](Main& g) { g.select_difficulty("normal"); }},
    {.id = Id::nightmare,
     .rect = {610, 451, 270, 36},
     .label = "NIGHTMARE",
     .focus = 15,
     .action = [](Main& g) { g.select_difficulty("nightmare"); }},
    // The one primary action card; its title and detail come from the held run.
    {.id = Id::play_card,
     .rect = {322, 497, 270, 58},
     .keys = {LOGICAL_ENTER},
     .focus = 0,
     .action = [](Main& g) { g.play_selected(); }},
    {.id = Id::six_sectors,
     .rect = {610, 497, 270, 58},
     .label = "SIX SECTORS [V]",
     .keys = {'v'},
     .focus = 1,
     .action = [](Main& g) { g.start_run(-1, RunMode::classic); }},
    // Co-op opens the duel node, which must not see the same G press.
    {.id = Id::coop,
     .rect = {322, 567, 270, 54},
     .label = "CO-OP [G]",
     .keys = {'g'},
     .focus = 3,
     .action = [](Main& g) { g.begin_coop(); },
     .marks_handled = true},
    {.id = Id::gates,
     .rect = {610, 567, 270, 54},
     .label = "GALAXY GATES [J]",
     .keys = {'j'},
     .focus = 17,
     .action = [](Main& g) { g.screens->gate_screen().open(); }},
    // N starts a new Endless run also with no checkpoint held, when the button is not there.
    {.id = Id::new_endless,
     .rect = {322, 638, 270, 28},
     .label = "NEW ENDLESS [N]",
     .keys = {'n'},
     .focus = 30,
     .shown = &checkpoint_held,
     .action = [](Main& g) { g.start_run(-1, RunMode::endless); }},
    // The pilot card belongs to the leaderboard, which draws it itself.
    {.id = Id::pilot, .rect = {944, 120, 312, 62}, .keys = {'p'}, .focus = 19, .action = &open_leaderboard},
    {.id = Id::class_choice,
     .rect = {944, 214, 312, 34},
     .label = "CLASS",
     .keys = {'l'},
     .focus = 16,
     .action = [](Main& g) { g.open_classes(); }},
    model_tile<0>(Id::model_0),
    model_tile<1>(Id::model_1),
    model_tile<2>(Id::model_2),
    model_tile<3>(Id::model_3),
    model_tile<4>(Id::model_4),
    model_tile<5>(Id::model_5),
    {.id = Id::name,
     .rect = {966, 568, 268, 34},
     .label = "CHANGE NAME [F2]",
     .keys = {LOGICAL_F2},
     .focus = 7,
     .action = [](Main& g) { g.prefs->open_player(); }},
    {.id = Id::update,
     .rect = {930, 638, 326, 28},
     .label = "UPDATE TO CURRENT VERSION",
     .focus = 31,
     .shown = [](const Main& g) { return g.home_update_available(); },
     .action = [](Main& g) { g.updater->open_download(); }},
    {.id = Id::options, .rect = {24, 638, 250, 28}, .focus = 27},
}};
static_assert(HomeHub::Control::in_id_order(HomeHub::CONTROLS));

// == The game object's part of the hub ==

bool Main::home_update_available() const { return updater && updater->outdated(); }

void Main::select_home_model(int index) {
    if (index < 0 || index >= static_cast<int>(Cosmetics::MODELS.size())) return;
    cosmetics->select_model(Cosmetics::MODELS[static_cast<std::size_t>(index)].id);
}

std::vector<Rect2> Main::home_targets() const { return HomeHub::Control::targets(HomeHub::CONTROLS, *this); }

// == The hub in painting order ==

void HomeHub::home(Main& g, Canvas& canvas) {
    CommandUi::backdrop(canvas, *g.space_backdrop, *g.star_map);
    top_bar(g, canvas);
    status_strip(g, canvas);
    mission_feed(g, canvas);
    star_chart(g, canvas);
    flight_deck(g, canvas);
    launch_band(g, canvas);
    right_column(g, canvas);
    footer(g, canvas);
    profile_notice(g, canvas);
}

void HomeHub::top_bar(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, {14, 6, 1252, 49}, TOP_BAR_FILL, CommandUi::EDGE);
    const auto first = static_cast<std::size_t>(Id::hangar), last = static_cast<std::size_t>(Id::profile);
    for (const Control& button : std::span(CONTROLS).subspan(first, last - first + 1))
        g.kit.button(canvas, button.rect, button.label, CommandUi::BLUE);
}

void HomeHub::status_strip(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, {14, 61, 1252, 31}, STRIP_FILL, CommandUi::EDGE);
    CommandUi::fit(canvas, g.kit, std::string("VESK KORVEX v") + Main::BUILD_VERSION, {26, 82}, 340, 12,
                   UiTheme::SECONDARY, false);
    // The name stays as typed, so the level is grouped here and the line is not formatted.
    const std::string pilot =
        upper(g.cosmetics->username) + " / PILOT LV " + NumberFormat::integer(g.pilot->level());
    CommandUi::fit(canvas, g.kit, pilot, {402, 82}, 330, 13, Main::WHITE, false);
    CommandUi::fit(canvas, g.kit, "HONOR " + std::to_string(honor(g)), {752, 82}, 180, 12, Main::MUTED);
    CommandUi::fit(canvas, g.kit, std::to_string(g.cosmetics->wallet) + " VESK SHARDS", {1000, 82}, 244, 13,
                   player_color(g));
}

// == The mission feed ==

void HomeHub::mission_feed(Main& g, Canvas& canvas) {
    CommandUi::band(canvas, g.kit, {24, 120, 250, 288}, "MISSION FEED");
    const std::int64_t ready = g.hangar->claim_summary().count;
    g.kit.txt(canvas, std::to_string(ready) + " REWARDS READY", {38, 171}, 14,
              ready > 0 ? CLAIM_GREEN : Main::MUTED);
    const std::vector<int> missions = feed_missions(g);
    for (int row = 0; row < FEED_ROWS; ++row)
        feed_row(g, canvas, row, missions[static_cast<std::size_t>(row)]);
    const Control& all = control(Id::claim_all);
    claim_button(canvas, g.kit, g.clock_time, all.rect,
                 std::string(all.label) + " / " + std::to_string(ready), ready > 0);
}

void HomeHub::feed_row(Main& g, Canvas& canvas, int row, int mission) {
    const MissionDefinition& entry = Hangar::MISSIONS[static_cast<std::size_t>(mission)];
    const std::int64_t progress = MissionBoard::progress(*g.hangar, entry);
    const double y = 207 + 62 * row;
    CommandUi::fit(canvas, g.kit, entry.name, {38, y}, 160, 14, Main::WHITE);
    if (progress >= entry.goal) {
        const Control& claim = control(static_cast<Id>(static_cast<int>(Id::claim_0) + row));
        claim_button(canvas, g.kit, g.clock_time, claim.rect, "", true);
        CommandUi::fit(canvas, g.kit, claim.label, claim.rect.position() + Vec2{7, 17}, 42, 11, Main::CYAN);
    }
    canvas.draw_rect({38, y + 12, 220, 3}, UiTheme::EDGE);
    const double share = static_cast<double>(progress) / static_cast<double>(entry.goal);
    if (share > 0) canvas.draw_rect({38, y + 12, 220 * share, 3}, Main::CYAN);
    g.kit.txt(canvas,
              std::to_string(progress) + " / " + std::to_string(entry.goal) + "   +" +
                  std::to_string(entry.reward) + " shards",
              {38, y + 33}, 11, Main::MUTED);
}

std::vector<int> HomeHub::feed_missions(const Main& g) {
    const auto share = [&](int index) {
        const MissionDefinition& mission = Hangar::MISSIONS[static_cast<std::size_t>(index)];
        return static_cast<double>(MissionBoard::progress(*g.hangar, mission)) /
               static_cast<double>(mission.goal);
    };
    std::vector<int> order(Hangar::MISSIONS.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return share(a) > share(b); });
    return order;
}

bool HomeHub::row_complete(const Main& g, int mission) {
    const MissionDefinition& entry = Hangar::MISSIONS[static_cast<std::size_t>(mission)];
    return MissionBoard::progress(*g.hangar, entry) >= entry.goal;
}

// == The hub's own controls ==

void HomeHub::play_header(Main& g, Canvas& canvas) {
    const double pulse = 0.5 + 0.5 * std::sin(2.4 * g.clock_time);
    const Control& header = control(Id::play_header);
    const Vec2 p = header.rect.position() + Vec2{10, 21};
    const Color glow = Main::CYAN.with_alpha(static_cast<float>(0.12 + 0.2 * pulse));
    for (const int width : {8, 5, 2}) canvas.draw_text(p, header.label, 22, CLEAR, width, glow);
    g.kit.txt(canvas, header.label, p, 22, Main::WHITE);
}

void HomeHub::difficulty_button(Main& g, Canvas& canvas, const Rect2& rect, std::string_view label,
                                bool selected, Color color) {
    g.kit.button(canvas, rect, (selected ? "[X] " : "SELECT ") + std::string(label), color);
    if (!selected) return;
    UiTheme::variant(color.with_alpha(0.14f), CLEAR, 7, 0, false)->draw(canvas, rect.grown(-2));
    canvas.draw_line({rect.x + 12, rect.y + rect.h - 3}, {rect.x + rect.w - 12, rect.y + rect.h - 3}, color,
                     2);
}

double HomeHub::claim_pulse(double time) {
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * time / CLAIM_PERIOD);
}

void HomeHub::claim_button(Canvas& canvas, const DrawKit& kit, double clock_time, const Rect2& rect,
                           std::string_view label, bool ready) {
    if (!ready) {
        kit.button(canvas, rect, label, Main::MUTED);
        return;
    }
    const double breath = claim_pulse(clock_time);
    const Color ring = CLAIM_GREEN.with_alpha(static_cast<float>(0.05 + 0.2 * breath));
    for (const double grow : {4.0, 2.0})
        UiTheme::variant(CLEAR, ring, 12, 0, false)->draw(canvas, rect.grown(grow));
    kit.button(canvas, rect, label, CLAIM_GREEN.lightened(static_cast<float>(0.3 * breath)));
}

void HomeHub::save_status(Main& g, Canvas& canvas, Vec2 point, double width) {
    CommandUi::fit(canvas, g.kit, g.autosave->text(), point, width, 10,
                   g.autosave->failed ? Main::ORANGE : Main::MUTED);
}

// == Star chart and flight deck ==

void HomeHub::star_chart(Main& g, Canvas& canvas) {
    const std::string_view map = SpaceBackdrop::NAMES[static_cast<std::size_t>(g.star_map->selected)];
    CommandUi::band(canvas, g.kit, {24, 430, 250, 198}, "STAR CHART / " + std::string(map));
    const Rect2& chart = rect(Id::chart);
    g.kit.panel(canvas, chart, CHART_FILL, CommandUi::EDGE);
    for (int i = 1; i <= 3; ++i) {
        const double x = chart.x + chart.w * i / 4, y = chart.y + chart.h * i / 4;
        canvas.draw_line({x, chart.y}, {x, chart.y + chart.h}, CHART_GRID);
        canvas.draw_line({chart.x, y}, {chart.x + chart.w, y}, CHART_GRID);
    }
    g.screens->star_chart().draw_chart(canvas, chart.grown(-5), true);
    const std::size_t saved = g.run_save->banked.size();
    g.kit.txt(canvas, std::to_string(saved) + " SAVED / OPEN CHART [K]", {38, 613}, 11,
              saved > 0 ? Main::CYAN : Main::MUTED);
}

void HomeHub::flight_deck(Main& g, Canvas& canvas) {
    g.kit.panel(canvas, {304, 120, 610, 290}, DECK_FILL, DECK_BORDER);
    g.kit.txt(canvas, "VESK KORVEX", {324, 153}, 31, Main::WHITE);
    g.kit.txt(canvas, "FLIGHT DECK / READY TO DEPLOY", {326, 178}, 11, UiTheme::SECONDARY);
    ship_display(g, canvas);
    ship_plates(g, canvas);
    const HangarEntry* ship = selected_ship(g);
    CommandUi::fit(canvas, g.kit, upper(ship->name) + " / " + class_name(g), {462, 392}, 288, 13,
                   UiTheme::SECONDARY);
}

void HomeHub::ship_display(Main& g, Canvas& canvas) {
    const Color colour = player_color(g);
    for (int k = 10; k >= 1; --k) canvas.draw_circle(SHIP_CENTER, 44 + 7 * k, colour.with_alpha(0.007f));
    canvas.draw_circle(SHIP_CENTER, 100, DISPLAY_DISC);
    for (int k = 0; k < 3; ++k) {
        const double start = 0.07 * g.clock_time + k;
        canvas.draw_arc(SHIP_CENTER, 84 + 22 * k, start, start + 4.5, 70, DISPLAY_ARC, k == 1 ? 4 : 2);
    }
    const double fast = 0.1 * g.clock_time;
    canvas.draw_arc(SHIP_CENTER, 109, fast, fast + 0.75, 28, colour.with_alpha(0.7f), 5);
    canvas.draw_line(SHIP_CENTER - Vec2{145, 0}, SHIP_CENTER + Vec2{145, 0}, HAIRLINE);
    canvas.draw_line(SHIP_CENTER - Vec2{0, 115}, SHIP_CENTER + Vec2{0, 115}, HAIRLINE);
    g.ship_drawing->draw_agent(canvas, SHIP_CENTER, g.home_facing, SHIP_SCALE, colour);
    g.ship_drawing->draw_attachment(canvas, SHIP_CENTER, SHIP_SCALE, g.home_facing);
}

void HomeHub::ship_plates(Main& g, Canvas& canvas) {
    const HangarEntry* ship = selected_ship(g);
    g.kit.panel(canvas, {324, 228, 132, 146}, UiTheme::RAISED, UiTheme::EDGE);
    g.kit.txt(canvas, "SHIP SYSTEMS", {337, 249}, 10, UiTheme::SECONDARY);
    g.kit.txt(canvas, "HULL", {337, 276}, 10, Main::MUTED);
    g.kit.txt(canvas, whole(ship->hp), {337, 298}, 22, Main::WHITE);
    g.kit.txt(canvas, "SHIELD", {337, 325}, 10, Main::MUTED);
    g.kit.txt(canvas, whole(ship->shield), {337, 348}, 22, Main::CYAN);

    g.kit.panel(canvas, {758, 228, 138, 146}, UiTheme::RAISED, UiTheme::EDGE);
    g.kit.txt(canvas, "FITTED RIG", {771, 249}, 10, UiTheme::SECONDARY);
    g.kit.txt(canvas, "WEAPON", {771, 276}, 10, Main::MUTED);
    CommandUi::fit(canvas, g.kit, equipped_name(g, "laser"), {771, 298}, 112, 12, Main::WHITE);
    g.kit.txt(canvas, "CLASS", {771, 325}, 10, Main::MUTED);
    CommandUi::fit(canvas, g.kit, class_name(g), {771, 348}, 112, 12, Main::CYAN);
}

// == Launch controls ==

void HomeHub::launch_band(Main& g, Canvas& canvas) {
    CommandUi::band(canvas, g.kit, {304, 420, 610, 216}, "");
    play_header(g, canvas);
    g.kit.txt(canvas, control(Id::difficulty).label, {756, 441}, 12, UiTheme::SECONDARY);
    const Control& normal = control(Id::normal);
    const Control& nightmare = control(Id::nightmare);
    difficulty_button(g, canvas, normal.rect, normal.label, g.selected_difficulty == "normal", Main::CYAN);
    difficulty_button(g, canvas, nightmare.rect, nightmare.label, g.selected_difficulty == "nightmare",
                      Main::ORANGE);
    play_card(g, canvas);
    const std::string difficulty = capitalised(g.selected_difficulty);
    const Control& six = control(Id::six_sectors);
    const Control& coop = control(Id::coop);
    const Control& gates = control(Id::gates);
    const Control& fresh = control(Id::new_endless);
    g.kit.home_action(canvas, six.rect, six.label, difficulty + " / final boss");
    g.kit.home_action(canvas, coop.rect, coop.label, difficulty + " / Team PvE");
    g.kit.home_action(canvas, gates.rect, gates.label, "Alpha / Beta / Gamma / Delta", GATES_VIOLET);
    if (fresh.present(g)) g.kit.button(canvas, fresh.rect, fresh.label, Main::ORANGE);
}

// Only the Resume card lights up under the pointer; a fresh Play card stays a flat plate.
void HomeHub::play_card(Main& g, Canvas& canvas) {
    const Rect2& card = rect(Id::play_card);
    if (g.home_resume_selected()) {
        g.kit.home_action(canvas, card, g.home_run_title(), g.home_run_detail());
        return;
    }
    g.kit.panel(canvas, card, Main::CYAN, Main::WHITE);
    CommandUi::fit(canvas, g.kit, g.home_run_title(), card.position() + Vec2{16, 28}, 238, 22, Main::INK);
    g.kit.txt(canvas, g.home_run_detail(), card.position() + Vec2{16, 47}, 12, Main::INK);
}

// == Right column, footer and notice ==

void HomeHub::right_column(Main& g, Canvas& canvas) {
    if (g.leaderboard) LeaderboardScreen::draw_home(g.kit, *g.pilot, canvas);
    if (g.public_crews)
        CommandUi::fit(canvas, g.kit, g.public_crews->home_label(), {946, 202}, 308, 11, Main::MUTED);
    const Control& choice = control(Id::class_choice);
    g.kit.button(canvas, choice.rect, std::string(choice.label) + " / " + upper(class_name(g)) + " [L]",
                 CommandUi::BLUE);
    models(g, canvas);
    CommandUi::band(canvas, g.kit, {944, 452, 312, 172}, "PILOT IDENTITY");
    CommandUi::fit(canvas, g.kit, g.cosmetics->username, {960, 512}, 278, 24, Main::WHITE, false);
    g.kit.txt(canvas, "Name shown in co-op, Duel + rankings", {960, 540}, 12, Main::MUTED);
    const Control& name = control(Id::name);
    g.kit.button(canvas, name.rect, name.label, CommandUi::BLUE);
}

void HomeHub::models(Main& g, Canvas& canvas) {
    canvas.draw_line({944, 266}, {1256, 266}, CommandUi::EDGE);
    const auto tile_of = [](int i) { return rect(static_cast<Id>(static_cast<int>(Id::model_0) + i)); };
    int hovered = -1;
    for (int i = 0; i < MODEL_COUNT && hovered < 0; ++i)
        if (tile_of(i).contains(g.mouse_position)) hovered = i;
    const std::string caption =
        hovered >= 0 ? g.cosmetics->model_requirement(Cosmetics::MODELS[static_cast<std::size_t>(hovered)].id)
                     : "MODEL / HOVER FOR UNLOCK DETAILS";
    CommandUi::fit(canvas, g.kit, caption, {946, 286}, 308, 11, Main::MUTED);
    for (int i = 0; i < MODEL_COUNT; ++i) {
        const ModelEntry& model = Cosmetics::MODELS[static_cast<std::size_t>(i)];
        const Rect2& tile = tile_of(i);
        const bool selected = g.cosmetics->model_id == model.id;
        const bool locked = !g.cosmetics->model_unlocked(model.id);
        g.kit.panel(canvas, tile, selected || i == hovered ? TILE_LIT : TILE_DARK,
                    selected ? Main::CYAN : TILE_EDGE);
        const Color body = locked ? LOCKED_BODY : selected ? Main::CYAN : Main::MUTED;
        ModelBodyArt::draw(canvas, tile.position() + Vec2{49, 21}, {0, -1}, 0.53, body, model.id);
        if (locked) {
            const Vec2 lock = tile.position() + Vec2{85, 13};
            canvas.draw_arc(lock - Vec2{0, 2}, 3, std::numbers::pi, 2 * std::numbers::pi, 12, Main::ORANGE,
                            1);
            canvas.draw_rect({lock.x - 4, lock.y, 8, 6}, Main::ORANGE);
        }
        const double width = canvas.measure_text(model.name, 11).x;
        g.kit.txt(canvas, model.name, {tile.x + (tile.w - width) / 2, tile.y + 49}, 11,
                  selected ? Main::WHITE : Main::MUTED);
    }
}

// The save status and the music line share the free strip between Six Sectors and the update
// button, below the launch band.
void HomeHub::footer(Main& g, Canvas& canvas) {
    save_status(g, canvas, {612, 652}, 300);
    if (g.music) CommandUi::fit(canvas, g.kit, g.music->label(), {612, 666}, 300, 10, Main::MUTED);
    const Control& update = control(Id::update);
    if (update.present(g)) g.kit.button(canvas, update.rect, update.label);
}

void HomeHub::profile_notice(Main& g, Canvas& canvas) {
    const std::string& notice = g.cosmetics->notice();
    if (notice.empty()) return;
    g.kit.panel(canvas, {304, 184, 610, 32}, NOTICE_FILL, CommandUi::EDGE);
    CommandUi::fit(canvas, g.kit, notice, {316, 206}, 586, 13,
                   Main::CYAN.with_alpha(static_cast<float>(g.cosmetics->notice_alpha())));
}
