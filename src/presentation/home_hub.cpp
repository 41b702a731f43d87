// The home hub: the first screen and the screen of the state "menu". Everything is drawn
// again each frame from the game's stores and nodes; the controls are the rows of
// CONTROLS, which the pointer handling and the pad focus walk as well.

#include "presentation/home_hub.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "core/autosave.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "online/crew_screen.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"
#include "platform/build_info.hpp"
#include "platform/key_codes.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/number_format.hpp"
#include "presentation/palette.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/star_chart.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/run.hpp"
#include "world/run_save.hpp"

namespace {
// The centre of the flight deck's ship display; its discs, arcs, hairlines and the ship itself are
// placed from this point.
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
// Fully transparent. It leaves out the letter fill when just the outline of a text is wanted, and
// the fill or border of a style box.
const Color CLEAR{0, 0, 0, 0};

// Works byte by byte. The cast to unsigned char is needed because `toupper` is undefined for
// negative values, which a plain char can hold for non-ASCII text.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Changes the first byte alone, so "nightmare" becomes "Nightmare"; an empty text comes back
// empty.
std::string capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// A profile colour that does not parse falls back to cyan, so the callers always have a colour to
// draw with.
Color player_color(const HomeHub& hub) {
    return Color::parse_hex(hub.linked().profile.color()).value_or(Palette::CYAN);
}

std::string class_name(const HomeHub& hub) {
    const CatalogEntry* entry = Cosmetics::item(hub.linked().profile.selected_class());
    return entry ? std::string(entry->name) : "Standard";
}

// An unknown ship id falls back to the default ship. Callers use the pointer without a check, so
// `DEFAULT_SHIP` must stay in the hangar's catalogue.
const HangarEntry* selected_ship(const HomeHub& hub) {
    const HangarEntry* ship = Hangar::item(hub.linked().hangar.ship);
    return ship ? ship : Hangar::item(Hangar::DEFAULT_SHIP);
}

// An empty slot and an id the catalogue does not know both give an empty text, which leaves the
// plate's line blank.
std::string equipped_name(const HomeHub& hub, std::string_view slot) {
    const auto found = hub.linked().hangar.equipped.find(slot);
    const HangarEntry* entry =
        found != hub.linked().hangar.equipped.end() ? Hangar::item(found->second) : nullptr;
    return entry ? std::string(entry->name) : "";
}

// Rounds to the nearest whole number, with halves going away from zero: 99.5 shows as 100.
std::string whole(double value) { return std::to_string(static_cast<long long>(std::lround(value))); }

// A career with no honor recorded yet reads as 0.
std::int64_t honor(const HomeHub& hub) {
    const auto found = hub.linked().career.stats.find("honor");
    return found != hub.linked().career.stats.end() ? found->second : 0;
}

// An empty dictionary means no checkpoint, the same as a value that is not a dictionary.
bool checkpoint_held(const HomeHub& hub) {
    return hub.linked().checkpoint.is_dictionary() && hub.linked().checkpoint.size() > 0;
}

// Shared by the MAP button and the chart preview, so both open the same screen.
void open_star_map(HomeHub& hub) { hub.linked().screens.chart.open(); }
void open_hangar(HomeHub& hub) { hub.linked().screens.hangar.open(); }
void open_duel(HomeHub& hub) { hub.linked().begin_duel(); }
void open_missions(HomeHub& hub) { hub.linked().screens.hangar.open_missions(); }

// The leaderboard is optional: with no board linked, the pilot card does nothing.
void open_leaderboard(HomeHub& hub) {
    if (Leaderboard* board = hub.linked().board) board->open();
}

void open_own_profile(HomeHub& hub) {
    if (Leaderboard* board = hub.linked().board) board->open_profile();
}

// A claim pays out, then the focus returns to the Play card.
void claim_all(HomeHub& hub) {
    hub.linked().hangar.claim_all();
    // Paying out can bring the claim count to 0, which takes away the button that had the focus.
    // Index 0 is the Play card, which has no `shown` condition.
    hub.linked().reset_focus(0);
}

// The row is a template argument, not a captured value, so every row gets a plain function whose
// address can stand in the constexpr table.
template <int ROW>
void claim_row(HomeHub& hub) {
    const std::vector<int> missions = hub.feed_missions();
    // The row is turned into a mission once, so the check and the claim below act on the same
    // mission. The index is not range checked: the feed must hold more than `ROW` missions.
    const int mission = missions[static_cast<std::size_t>(ROW)];
    // Checks completion again at the moment of the press, so the claim does not rely on the button
    // having been shown.
    if (hub.row_complete(mission)) hub.linked().hangar.claim(mission);
    hub.linked().reset_focus(0);
}

// Sorts the feed again on each call, so the answer belongs to the mission that holds the row now,
// not to the one that held it when the hub was last drawn.
template <int ROW>
bool row_ready(const HomeHub& hub) {
    return hub.row_complete(hub.feed_missions()[static_cast<std::size_t>(ROW)]);
}

template <int SLOT>
void select_model(HomeHub& hub) {
    hub.select_model(SLOT);
}

using Id = HomeHub::Id;
using Control = HomeHub::Control;

// The rows take focus places 23, 24 and 25, and CLAIM ALL follows at 26. A fourth row would
// collide with it unless the later places were moved.
template <int ROW>
constexpr Control feed_claim(Id id) {
    return {.id = id,
            .rect = HomeHub::feed_claim_rect(ROW),
            .label = "CLAIM",
            .focus = 23 + ROW,
            .shown = &row_ready<ROW>,
            .action = &claim_row<ROW>};
}

// The six tiles fill focus places 8 to 13, between the name button at 7 and NORMAL at 14. There is
// no label, since `models` draws the tile's content itself.
template <int SLOT>
constexpr Control model_tile(Id id) {
    return {.id = id, .rect = HomeHub::model_rect(SLOT), .focus = 8 + SLOT, .action = &select_model<SLOT>};
}
}  // namespace

// The focus order is the pad's walk over the hub: the launch cards, the top bar's shop side,
// the identity column, the difficulty, the rest of the top bar, the feed, then settings, the
// Play header, the chart and the two controls that come and go.
constexpr HomeHub::Controls HomeHub::CONTROLS =
    {
        {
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
             .action = [](HomeHub& hub) { hub.linked().screens.crews.open(); }},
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
             .action = [](HomeHub& hub) { hub.linked().screens.shop.open("style"); }},
            {.id = Id::inventory,
             .rect = {936, 14, 148, 34},
             .label = "INVENTORY [I]",
             .keys = {'i'},
             .focus = 5,
             .action = [](HomeHub& hub) { hub.linked().screens.shop.open("inventory"); }},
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
             .shown = [](const HomeHub& hub) { return hub.linked().hangar.claim_summary().count > 0; },
             .action = &claim_all},
            {.id = Id::chart, .rect = {38, 471, 222, 119}, .focus = 29, .action = &open_star_map},
            {.id = Id::play_header,
             .rect = {318, 423, 220, 25},
             .label = "PLAY",
             .focus = 28,
             .action = [](HomeHub& hub) { hub.linked().play_selected(); }},
            // H has no button: the line above the two difficulty buttons names it.
            {
                .id = Id::difficulty,
                .label = "DIFFICULTY [H]",
                .keys = {'h'},
                .action =
                    [](HomeHub& hub) {
                        // Anything other than "nightmare" switches to "nightmare", so one key goes
                        // back and forth between the two.
                        hub.linked().select_difficulty(hub.linked().difficulty == "nightmare" ? "normal"
                                                                                              : "nightmare");
                    }},
            {.id = Id::normal,
             .rect = {322, 451, 270, 36},
             .label = "NORMAL",
             .focus = 14,
             .action = [](HomeHub& hub) { hub.linked().select_difficulty("normal"); }},
            {.id = Id::nightmare,
             .rect = {610, 451, 270, 36},
             .label = "NIGHTMARE",
             .focus = 15,
             .action = [](HomeHub& hub) { hub.linked().select_difficulty("nightmare"); }},
            // The one primary action card; its title and detail come from the held run.
            {.id = Id::play_card,
             .rect = {322, 497, 270, 58},
             .keys = {LOGICAL_ENTER},
             .focus = 0,
             .action = [](HomeHub& hub) { hub.linked().play_selected(); }},
            {.id = Id::six_sectors,
             .rect = {610, 497, 270, 58},
             .label = "SIX SECTORS [V]",
             .keys = {'v'},
             .focus = 1,
             .action = [](HomeHub& hub) { hub.linked().start_run(RunMode::classic); }},
            // Co-op opens the duel node, which must not see the same G press.
            {.id = Id::coop,
             .rect = {322, 567, 270, 54},
             .label = "CO-OP [G]",
             .keys = {'g'},
             .focus = 3,
             .action = [](HomeHub& hub) { hub.linked().begin_coop(); },
             .marks_handled = true},
            {.id = Id::gates,
             .rect = {610, 567, 270, 54},
             .label = "GALAXY GATES [J]",
             .keys = {'j'},
             .focus = 17,
             .action = [](HomeHub& hub) { hub.linked().screens.gates.open(); }},
            // N starts a new Endless run also with no checkpoint held, when the button is not there.
            {.id = Id::new_endless,
             .rect = {322, 638, 270, 28},
             .label = "NEW ENDLESS [N]",
             .keys = {'n'},
             .focus = 30,
             .shown = &checkpoint_held,
             .action = [](HomeHub& hub) { hub.linked().start_run(RunMode::endless); }},
            // The pilot card belongs to the leaderboard, which draws it itself.
            {.id = Id::pilot,
             .rect = {944, 120, 312, 62},
             .keys = {'p'},
             .focus = 19,
             .action = &open_leaderboard},
            {.id = Id::class_choice,
             .rect = {944, 214, 312, 34},
             .label = "CLASS",
             .keys = {'l'},
             .focus = 16,
             .action = [](HomeHub& hub) { hub.linked().screens.shop.open("classes"); }},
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
             .action = [](HomeHub& hub) { hub.linked().options->open_player(); }},
            {.id = Id::update,
             .rect = {930, 638, 326, 28},
             .label = "UPDATE TO CURRENT VERSION",
             .focus = 31,
             .shown = [](const HomeHub& hub) { return hub.update_available(); },
             .action = [](HomeHub& hub) { hub.linked().updater->open_download(); }},
            {.id = Id::options, .rect = {24, 638, 250, 28}, .focus = 27},
        }};
// The order matters beyond tidiness: `top_bar` uses ids as positions in the table, and the feed
// rows and model tiles reach their controls by adding an index to `claim_0` or `model_0`. Those
// runs of ids must stay unbroken.
static_assert(HomeHub::Control::in_id_order(HomeHub::CONTROLS));

// == The hub's own state ==

bool HomeHub::update_available() const { return links.updater && links.updater->outdated(); }

// An index outside the catalogue is ignored. The profile is given the model's id, not its place in
// the list.
void HomeHub::select_model(int index) {
    if (index < 0 || index >= static_cast<int>(Cosmetics::MODELS.size())) return;
    links.profile.select_model(Cosmetics::MODELS[static_cast<std::size_t>(index)].id);
}

std::vector<Rect2> HomeHub::targets() const { return Control::targets(CONTROLS, *this); }

// == The hub in painting order ==

void HomeHub::draw(Canvas& canvas) const {
    // The backdrop must come first, as the panels are painted over it. The notice comes last
    // because its plate lies across the flight deck, which would otherwise cover it.
    CommandUi::backdrop(canvas, links.backdrop, links.star_map);
    top_bar(canvas);
    status_strip(canvas);
    mission_feed(canvas);
    star_chart(canvas);
    flight_deck(canvas);
    launch_band(canvas);
    right_column(canvas);
    footer(canvas);
    profile_notice(canvas);
}

void HomeHub::top_bar(Canvas& canvas) const {
    links.kit.panel(canvas, {14, 6, 1252, 49}, TOP_BAR_FILL, CommandUi::EDGE);
    // Takes the run of rows from `hangar` to `profile`, both included: positions 0 to 7, so eight
    // buttons. A control whose id is put between the two lands in the bar without a change here.
    const auto first = static_cast<std::size_t>(Id::hangar), last = static_cast<std::size_t>(Id::profile);
    for (const Control& button : std::span(CONTROLS).subspan(first, last - first + 1))
        links.kit.button(canvas, button.rect, button.label, CommandUi::BLUE);
}

void HomeHub::status_strip(Canvas& canvas) const {
    links.kit.panel(canvas, {14, 61, 1252, 31}, STRIP_FILL, CommandUi::EDGE);
    // The four texts of the strip have fixed columns, and the fitted widths keep them apart. This
    // one ends at 26 + 340 = 366 and the next starts at 402, so a wider limit here could run into
    // the pilot's name.
    CommandUi::fit(canvas, links.kit, std::string("VESK KORVEX v") + BuildInfo::VERSION, {26, 82}, 340, 12,
                   UiTheme::SECONDARY, false);
    // The name stays as typed, so the level is grouped here and the line is not formatted.
    const std::string pilot =
        upper(links.profile.username) + " / PILOT LV " + NumberFormat::integer(links.career.level());
    CommandUi::fit(canvas, links.kit, pilot, {402, 82}, 330, 13, Palette::WHITE, false);
    // Honor and shards are passed as plain digits and leave the last argument at its default,
    // unlike the pilot line, which turns formatting off because it holds a name.
    CommandUi::fit(canvas, links.kit, "HONOR " + std::to_string(honor(*this)), {752, 82}, 180, 12,
                   Palette::MUTED);
    CommandUi::fit(canvas, links.kit, std::to_string(links.profile.wallet) + " VESK SHARDS", {1000, 82}, 244,
                   13, player_color(*this));
}

// == The mission feed ==

void HomeHub::mission_feed(Canvas& canvas) const {
    CommandUi::band(canvas, links.kit, {24, 120, 250, 288}, "MISSION FEED");
    // One count feeds the heading, its colour and the CLAIM ALL button, so the three cannot
    // disagree within a frame.
    const std::int64_t ready = links.hangar.claim_summary().count;
    links.kit.txt(canvas, std::to_string(ready) + " REWARDS READY", {38, 171}, 14,
                  ready > 0 ? CLAIM_GREEN : Palette::MUTED);
    const std::vector<int> missions = feed_missions();
    // The feed returns the whole mission list in order and the first `FEED_ROWS` are drawn. The
    // list must be at least that long, as the index is not checked.
    for (int row = 0; row < FEED_ROWS; ++row) feed_row(canvas, row, missions[static_cast<std::size_t>(row)]);
    const Control& all = control(Id::claim_all);
    // Drawn even with nothing to claim, then as a muted "CLAIM ALL / 0". The table's `shown` test
    // decides separately whether it is a control at that moment.
    claim_button(canvas, links.kit, links.clock, all.rect,
                 std::string(all.label) + " / " + std::to_string(ready), ready > 0);
}

// `row` is the place on screen and `mission` the index in the catalogue; after sorting the two
// usually differ, so they must not be swapped.
void HomeHub::feed_row(Canvas& canvas, int row, int mission) const {
    const MissionDefinition& entry = Hangar::MISSIONS[static_cast<std::size_t>(mission)];
    const std::int64_t progress = MissionBoard::progress(links.hangar, entry);
    // Rows start at 207, 269 and 331. The last text line of the third is at 331 + 33 = 364, just
    // above the CLAIM ALL button at 375.
    const double y = 207 + 62 * row;
    CommandUi::fit(canvas, links.kit, entry.name, {38, y}, 160, 14, Palette::WHITE);
    if (progress >= entry.goal) {
        // Finds the row's button by counting on from `claim_0`, so the drawn rectangle is the one
        // in the control table.
        const Control& claim = control(static_cast<Id>(static_cast<int>(Id::claim_0) + row));
        // The button is drawn without its label, which follows at size 11 within 42 units, because
        // the button is narrow.
        claim_button(canvas, links.kit, links.clock, claim.rect, "", true);
        CommandUi::fit(canvas, links.kit, claim.label, claim.rect.position() + Vec2{7, 17}, 42, 11,
                       Palette::CYAN);
    }
    canvas.draw_rect({38, y + 12, 220, 3}, UiTheme::EDGE);
    // Both numbers become doubles before the division; whole-number division would show an empty
    // bar until the goal was met. Progress of 3 out of 12 gives 0.25, a bar 55 wide.
    const double share = static_cast<double>(progress) / static_cast<double>(entry.goal);
    if (share > 0) canvas.draw_rect({38, y + 12, 220 * share, 3}, Palette::CYAN);
    links.kit.txt(canvas,
                  std::to_string(progress) + " / " + std::to_string(entry.goal) + "   +" +
                      std::to_string(entry.reward) + " shards",
                  {38, y + 33}, 11, Palette::MUTED);
}

// Returns catalogue indices with the missions nearest completion first. The sort is stable, so
// equal shares keep catalogue order: shares of 0.5, 1 and 0.5 give 1, 0, 2, and tied rows do not
// swap places between frames. Goals must not be 0, as the share divides by them.
std::vector<int> HomeHub::feed_missions() const {
    const auto share = [&](int index) {
        const MissionDefinition& mission = Hangar::MISSIONS[static_cast<std::size_t>(index)];
        return static_cast<double>(MissionBoard::progress(links.hangar, mission)) /
               static_cast<double>(mission.goal);
    };
    std::vector<int> order(Hangar::MISSIONS.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return share(a) > share(b); });
    return order;
}

// Takes a catalogue index, not a row. It applies the same test as `feed_row`, so a CLAIM button is
// a live control exactly when it is drawn.
bool HomeHub::row_complete(int mission) const {
    const MissionDefinition& entry = Hangar::MISSIONS[static_cast<std::size_t>(mission)];
    return MissionBoard::progress(links.hangar, entry) >= entry.goal;
}

// == The hub's own controls ==

void HomeHub::play_header(Canvas& canvas) const {
    // The sine is moved into the range 0 to 1, which makes the glow's opacity swing between 0.12
    // and 0.32.
    const double pulse = 0.5 + 0.5 * std::sin(2.4 * links.clock);
    const Control& header = control(Id::play_header);
    const Vec2 p = header.rect.position() + Vec2{10, 21};
    const Color glow = Palette::CYAN.with_alpha(static_cast<float>(0.12 + 0.2 * pulse));
    // Three outlines with no letter fill lie over each other, widest first, so the glow gets
    // stronger towards the letters. The solid text is drawn afterwards to stay crisp on top.
    for (const int width : {8, 5, 2}) canvas.draw_text(p, header.label, 22, CLEAR, width, glow);
    links.kit.txt(canvas, header.label, p, 22, Palette::WHITE);
}

void HomeHub::difficulty_button(Canvas& canvas, const Rect2& rect, std::string_view label, bool selected,
                                Color color) const {
    // The words change as well as the colour, so the chosen difficulty can be read without telling
    // the colours apart.
    links.kit.button(canvas, rect, (selected ? "[X] " : "SELECT ") + std::string(label), color);
    if (!selected) return;
    // The tint goes over the finished button and is therefore nearly transparent. It is drawn 2
    // units in from each side, which leaves the button's edge clear.
    UiTheme::variant(color.with_alpha(0.14f), CLEAR, 7, 0, false)->draw(canvas, rect.grown(-2));
    canvas.draw_line({rect.x + 12, rect.y + rect.h - 3}, {rect.x + rect.w - 12, rect.y + rect.h - 3}, color,
                     2);
}

// Starts at 0, reaches 1 after half a `CLAIM_PERIOD` and is back at 0 after a whole one. The
// cosine gives a smooth turn at both ends, with no jump when the cycle repeats.
double HomeHub::claim_pulse(double time) {
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * time / CLAIM_PERIOD);
}

// The clock is passed in, not read from the hub, so the function needs no `HomeHub` object.
// Buttons given the same time breathe together.
void HomeHub::claim_button(Canvas& canvas, const DrawKit& kit, double clock_time, const Rect2& rect,
                           std::string_view label, bool ready) {
    if (!ready) {
        kit.button(canvas, rect, label, Palette::MUTED);
        return;
    }
    const double breath = claim_pulse(clock_time);
    const Color ring = CLAIM_GREEN.with_alpha(static_cast<float>(0.05 + 0.2 * breath));
    // Two rings, 4 and 2 units outside the button, overlap into a soft halo with an opacity of
    // 0.05 to 0.25. They come before the button, which then covers the part inside its edge.
    for (const double grow : {4.0, 2.0})
        UiTheme::variant(CLEAR, ring, 12, 0, false)->draw(canvas, rect.grown(grow));
    kit.button(canvas, rect, label, CLAIM_GREEN.lightened(static_cast<float>(0.3 * breath)));
}

// Needs no hub object either: the caller supplies the place and the width. A failed save turns the
// line orange, while the wording comes from the autosave.
void HomeHub::save_status(Canvas& canvas, const DrawKit& kit, const Autosave& autosave, Vec2 point,
                          double width) {
    CommandUi::fit(canvas, kit, autosave.text(), point, width, 10,
                   autosave.failed ? Palette::ORANGE : Palette::MUTED);
}

// == Star chart and flight deck ==

void HomeHub::star_chart(Canvas& canvas) const {
    // The selected map indexes the name list unchecked, so `selected` must be a valid map number.
    const std::string_view map = SpaceBackdrop::NAMES[static_cast<std::size_t>(links.star_map.selected)];
    CommandUi::band(canvas, links.kit, {24, 430, 250, 198}, "STAR CHART / " + std::string(map));
    const Rect2& chart = rect(Id::chart);
    links.kit.panel(canvas, chart, CHART_FILL, CommandUi::EDGE);
    // Three lines each way divide the chart into quarters. With x 38 and width 222 the upright
    // ones stand at 93.5, 149 and 204.5.
    for (int i = 1; i <= 3; ++i) {
        const double x = chart.x + chart.w * i / 4, y = chart.y + chart.h * i / 4;
        canvas.draw_line({x, chart.y}, {x, chart.y + chart.h}, CHART_GRID);
        canvas.draw_line({chart.x, y}, {chart.x + chart.w, y}, CHART_GRID);
    }
    // The map is drawn 5 units in from the panel's edge, after the grid so that its content lies
    // on top.
    links.screens.chart.draw_chart(canvas, chart.grown(-5), true);
    const std::size_t saved = links.store->banked.size();
    links.kit.txt(canvas, std::to_string(saved) + " SAVED / OPEN CHART [K]", {38, 613}, 11,
                  saved > 0 ? Palette::CYAN : Palette::MUTED);
}

void HomeHub::flight_deck(Canvas& canvas) const {
    links.kit.panel(canvas, {304, 120, 610, 290}, DECK_FILL, DECK_BORDER);
    links.kit.txt(canvas, "VESK KORVEX", {324, 153}, 31, Palette::WHITE);
    links.kit.txt(canvas, "FLIGHT DECK / READY TO DEPLOY", {326, 178}, 11, UiTheme::SECONDARY);
    // The plates follow the display because its horizontal hairline reaches x 455, just inside the
    // left plate's edge at 456.
    ship_display(canvas);
    ship_plates(canvas);
    const HangarEntry* ship = selected_ship(*this);
    // The line runs from 462 to at most 750, which keeps it in the gap between the two side
    // plates, at 456 and 758.
    CommandUi::fit(canvas, links.kit, upper(ship->name) + " / " + class_name(*this), {462, 392}, 288, 13,
                   UiTheme::SECONDARY);
}

void HomeHub::ship_display(Canvas& canvas) const {
    const Color colour = player_color(*this);
    // Ten faint discs, from radius 114 down to 51, add up to a glow. The display disc of radius
    // 100 is painted over the middle, so the glow remains as a rim around it.
    for (int k = 10; k >= 1; --k) canvas.draw_circle(SHIP_CENTER, 44 + 7 * k, colour.with_alpha(0.007f));
    canvas.draw_circle(SHIP_CENTER, 100, DISPLAY_DISC);
    // Three broken rings with radii 84, 106 and 128. Each covers 4.5 of the full 6.28 radians and
    // starts one radian after the one before, so the gaps do not line up.
    for (int k = 0; k < 3; ++k) {
        const double start = 0.07 * links.clock + k;
        canvas.draw_arc(SHIP_CENTER, 84 + 22 * k, start, start + 4.5, 70, DISPLAY_ARC, k == 1 ? 4 : 2);
    }
    // The accent arc turns at 0.1 against the rings' 0.07, so it slowly gains on them instead of
    // turning as one piece with them.
    const double fast = 0.1 * links.clock;
    canvas.draw_arc(SHIP_CENTER, 109, fast, fast + 0.75, 28, colour.with_alpha(0.7f), 5);
    canvas.draw_line(SHIP_CENTER - Vec2{145, 0}, SHIP_CENTER + Vec2{145, 0}, HAIRLINE);
    canvas.draw_line(SHIP_CENTER - Vec2{0, 115}, SHIP_CENTER + Vec2{0, 115}, HAIRLINE);
    // The ship comes after the rings and hairlines so that it covers them, and the attachment goes
    // over the ship. Both use the same centre, scale and facing, which keeps them joined.
    links.figures.draw_agent(canvas, SHIP_CENTER, links.facing, SHIP_SCALE, colour);
    links.figures.draw_attachment(canvas, SHIP_CENTER, SHIP_SCALE, links.facing);
}

void HomeHub::ship_plates(Canvas& canvas) const {
    const HangarEntry* ship = selected_ship(*this);
    links.kit.panel(canvas, {324, 228, 132, 146}, UiTheme::RAISED, UiTheme::EDGE);
    links.kit.txt(canvas, "SHIP SYSTEMS", {337, 249}, 10, UiTheme::SECONDARY);
    links.kit.txt(canvas, "HULL", {337, 276}, 10, Palette::MUTED);
    // Hull and shield are the figures of the ship's catalogue entry; nothing from the fitted
    // equipment is added here.
    links.kit.txt(canvas, whole(ship->hp), {337, 298}, 22, Palette::WHITE);
    links.kit.txt(canvas, "SHIELD", {337, 325}, 10, Palette::MUTED);
    links.kit.txt(canvas, whole(ship->shield), {337, 348}, 22, Palette::CYAN);

    links.kit.panel(canvas, {758, 228, 138, 146}, UiTheme::RAISED, UiTheme::EDGE);
    links.kit.txt(canvas, "FITTED RIG", {771, 249}, 10, UiTheme::SECONDARY);
    links.kit.txt(canvas, "WEAPON", {771, 276}, 10, Palette::MUTED);
    // The weapon shown is whatever the "laser" slot holds, and the line stays blank when that slot
    // is empty.
    CommandUi::fit(canvas, links.kit, equipped_name(*this, "laser"), {771, 298}, 112, 12, Palette::WHITE);
    links.kit.txt(canvas, "CLASS", {771, 325}, 10, Palette::MUTED);
    CommandUi::fit(canvas, links.kit, class_name(*this), {771, 348}, 112, 12, Palette::CYAN);
}

// == Launch controls ==

void HomeHub::launch_band(Canvas& canvas) const {
    // The band gets an empty heading because `play_header` draws its own glowing one in that
    // place.
    CommandUi::band(canvas, links.kit, {304, 420, 610, 216}, "");
    play_header(canvas);
    links.kit.txt(canvas, control(Id::difficulty).label, {756, 441}, 12, UiTheme::SECONDARY);
    const Control& normal = control(Id::normal);
    const Control& nightmare = control(Id::nightmare);
    // The two buttons compare with the difficulty separately, so a value that is neither of the
    // two words would mark neither button.
    difficulty_button(canvas, normal.rect, normal.label, links.difficulty == "normal", Palette::CYAN);
    difficulty_button(canvas, nightmare.rect, nightmare.label, links.difficulty == "nightmare",
                      Palette::ORANGE);
    play_card(canvas);
    const std::string difficulty = capitalised(links.difficulty);
    const Control& six = control(Id::six_sectors);
    const Control& coop = control(Id::coop);
    const Control& gates = control(Id::gates);
    const Control& fresh = control(Id::new_endless);
    links.kit.home_action(canvas, six.rect, six.label, difficulty + " / final boss");
    links.kit.home_action(canvas, coop.rect, coop.label, difficulty + " / Team PvE");
    links.kit.home_action(canvas, gates.rect, gates.label, "Alpha / Beta / Gamma / Delta", GATES_VIOLET);
    // Asks the control itself whether it is present, so the button is drawn under the same
    // condition that its table row states.
    if (fresh.present(*this)) links.kit.button(canvas, fresh.rect, fresh.label, Palette::ORANGE);
}

// Only the Resume card lights up under the pointer; a fresh Play card stays a flat plate.
void HomeHub::play_card(Canvas& canvas) const {
    const Rect2& card = rect(Id::play_card);
    // Both looks use the same rectangle, title and detail; just the plate differs. Changing the
    // card's place in the table therefore moves both.
    if (links.resume_selected()) {
        links.kit.home_action(canvas, card, links.run_title(), links.run_detail());
        return;
    }
    links.kit.panel(canvas, card, Palette::CYAN, Palette::WHITE);
    // The width of 238 is the card's 270 less 16 on each side, so a long run title stays within
    // the plate.
    CommandUi::fit(canvas, links.kit, links.run_title(), card.position() + Vec2{16, 28}, 238, 22,
                   Palette::INK);
    links.kit.txt(canvas, links.run_detail(), card.position() + Vec2{16, 47}, 12, Palette::INK);
}

// == Right column, footer and notice ==

void HomeHub::right_column(Canvas& canvas) const {
    // The board pointer serves as a switch: with none linked the card is left out, while the
    // drawing itself takes just the kit and the career.
    if (links.board) LeaderboardScreen::draw_home(links.kit, links.career, canvas);
    if (links.crews)
        CommandUi::fit(canvas, links.kit, links.crews->home_label(), {946, 202}, 308, 11, Palette::MUTED);
    const Control& choice = control(Id::class_choice);
    // The current class stands between the label and its key hint, so the "[L]" is written here
    // and not in the table. It must be changed together with the row's key.
    links.kit.button(canvas, choice.rect,
                     std::string(choice.label) + " / " + upper(class_name(*this)) + " [L]", CommandUi::BLUE);
    models(canvas);
    CommandUi::band(canvas, links.kit, {944, 452, 312, 172}, "PILOT IDENTITY");
    // The last argument turns formatting off, so the name is shown as the player wrote it.
    CommandUi::fit(canvas, links.kit, links.profile.username, {960, 512}, 278, 24, Palette::WHITE, false);
    links.kit.txt(canvas, "Name shown in co-op, Duel + rankings", {960, 540}, 12, Palette::MUTED);
    const Control& name = control(Id::name);
    links.kit.button(canvas, name.rect, name.label, CommandUi::BLUE);
}

void HomeHub::models(Canvas& canvas) const {
    canvas.draw_line({944, 266}, {1256, 266}, CommandUi::EDGE);
    // Gives back a copy of the tile's rectangle. The reference bound to it in the drawing loop
    // below is still valid, since a const reference keeps a temporary alive for its own scope.
    const auto tile_of = [](int i) { return rect(static_cast<Id>(static_cast<int>(Id::model_0) + i)); };
    int hovered = -1;
    // Stops at the first tile under the pointer; -1 means none. This must be settled before the
    // tiles are drawn, because the caption above them depends on it.
    for (int i = 0; i < MODEL_COUNT && hovered < 0; ++i)
        if (tile_of(i).contains(links.pointer)) hovered = i;
    const std::string caption =
        hovered >= 0
            ? links.profile.model_requirement(Cosmetics::MODELS[static_cast<std::size_t>(hovered)].id)
            : "MODEL / HOVER FOR UNLOCK DETAILS";
    CommandUi::fit(canvas, links.kit, caption, {946, 286}, 308, 11, Palette::MUTED);
    for (int i = 0; i < MODEL_COUNT; ++i) {
        // `MODEL_COUNT` must not be larger than the catalogue, as the index is not checked here.
        const ModelEntry& model = Cosmetics::MODELS[static_cast<std::size_t>(i)];
        const Rect2& tile = tile_of(i);
        const bool selected = links.profile.model_id == model.id;
        const bool locked = !links.profile.model_unlocked(model.id);
        // Selection and hover share the bright fill, but the cyan edge belongs to the selected
        // tile, so the two remain distinguishable.
        links.kit.panel(canvas, tile, selected || i == hovered ? TILE_LIT : TILE_DARK,
                        selected ? Palette::CYAN : TILE_EDGE);
        // Locked is tested first, so a locked model stays grey even if it is the selected one.
        const Color body = locked ? LOCKED_BODY : selected ? Palette::CYAN : Palette::MUTED;
        ModelBodyArt::draw(canvas, tile.position() + Vec2{49, 21}, {0, -1}, 0.53, body, model.id);
        if (locked) {
            // A small padlock in the tile's upper right: a half circle for the shackle and, below
            // it, a block 8 by 6 for the body.
            const Vec2 lock = tile.position() + Vec2{85, 13};
            canvas.draw_arc(lock - Vec2{0, 2}, 3, std::numbers::pi, 2 * std::numbers::pi, 12, Palette::ORANGE,
                            1);
            canvas.draw_rect({lock.x - 4, lock.y, 8, 6}, Palette::ORANGE);
        }
        // Measured at size 11, the size it is drawn at; the two must change together or the name
        // goes off centre. A name 60 wide on a tile 100 wide starts 20 in.
        const double width = canvas.measure_text(model.name, 11).x;
        links.kit.txt(canvas, model.name, {tile.x + (tile.w - width) / 2, tile.y + 49}, 11,
                      selected ? Palette::WHITE : Palette::MUTED);
    }
}

// The save status and the music line share the free strip between Six Sectors and the update
// button, below the launch band.
void HomeHub::footer(Canvas& canvas) const {
    // The two lines share a width of 300 and end at 912, short of the update button at 930. The
    // music line sits 14 lower and is left out when no music is linked.
    save_status(canvas, links.kit, links.autosave, {612, 652}, 300);
    if (links.music)
        CommandUi::fit(canvas, links.kit, links.music->label(), {612, 666}, 300, 10, Palette::MUTED);
    const Control& update = control(Id::update);
    // Uses the control's own `shown` test, so the button appears and becomes a target under the
    // same condition.
    if (update.present(*this)) links.kit.button(canvas, update.rect, update.label);
}

void HomeHub::profile_notice(Canvas& canvas) const {
    const std::string& notice = links.profile.notice();
    // An empty notice means there is nothing to announce, and the plate is left out too.
    if (notice.empty()) return;
    links.kit.panel(canvas, {304, 184, 610, 32}, NOTICE_FILL, CommandUi::EDGE);
    // The fade applies to the text alone; the plate keeps its full strength for as long as there
    // is a notice.
    CommandUi::fit(canvas, links.kit, notice, {316, 206}, 586, 13,
                   Palette::CYAN.with_alpha(static_cast<float>(links.profile.notice_alpha())));
}
