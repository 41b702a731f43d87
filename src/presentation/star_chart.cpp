/*
 * Draws the star chart and turns clicks, focus indices and directions into actions on it. The
 * selected map, the layer and the page of saved runs live in the linked star map, which both input
 * and drawing read. One numbering ties it together: `targets` lists the cards of the layer shown
 * and then the visible controls, `click` and `activate` resolve an index by that order, and
 * `navigation_neighbor` moves within it. The star map must be set up first; until then there are
 * no targets and nothing is drawn.
 */
#include "presentation/star_chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <span>
#include <string>

#include "input/preferences.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "presentation/ui_theme.hpp"
#include "sectors/pve_arenas.hpp"
#include "sectors/sector_layouts.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/run_save.hpp"

namespace {
using Id = StarChart::Id;
using Control = StarChart::Control;

constexpr Color CHART_FILL = opaque_rgb(0x06141d);
constexpr Color SIDE_FILL = opaque_rgb(0x081c27);
constexpr Color ROUTE_UNDERLAY = opaque_rgb(0x020b12);
constexpr Color ROUTE_LIT = opaque_rgb(0x8beae7);
constexpr Color ROUTE_DIM = opaque_rgb(0x638594);
constexpr Color CARD_WASH = opaque_rgb(0x03101b);
constexpr Color CARD_EDGE = opaque_rgb(0x5e7b88);
constexpr Color ANCHOR_FILL = opaque_rgb(0x05101b);
constexpr Color GOLD = opaque_rgb(0xffcb77);
// After the cards: BACK, PLAY, the two layer buttons, then the saved-run buttons.
constexpr int FIRST_LAYER_TARGET = 2;
// Holds only while BACK, PLAY and the two layer buttons are all visible and come first in the
// control table; `navigation_neighbor` and the pad shortcut in `activate` rely on it.
constexpr int FIRST_SAVED_TARGET = 4;
constexpr Color STAR_COLOR = opaque_rgb(0xfff0a0);
constexpr Color SMALL_LINK = opaque_rgb(0x215c6b);
constexpr double NAME_STRIP = 18;

// The number is wrapped before the lookup, so one outside the name table still yields a name.
std::string map_name(int map) { return std::string(SpaceBackdrop::NAMES[SpaceBackdrop::wrap(map)]); }

// Asks the star map for the entries again at each call, so the count follows the selection at
// once.
int entry_count(const StarChart& chart) { return static_cast<int>(chart.selected_entries().size()); }

// The selected map's place among the shown cards; -1 when it lies in the other layer.
int chosen_card(const StarChart& chart) {
    const auto cards = chart.linked().star_map.maps();
    const auto found = std::find(cards.begin(), cards.end(), chart.linked().star_map.selected);
    return found == cards.end() ? -1 : static_cast<int>(found - cards.begin());
}

// The pager buttons exist only when the runs do not fit on one page; as hidden controls they also
// drop out of the targets.
bool paged(const StarChart& chart) { return entry_count(chart) > StarChart::ROWS_PER_PAGE; }

void step_sheet(StarChart& chart, int step) {
    // Division rounded up: with three rows a page, seven runs need (7 + 2) / 3 = 3 pages.
    const int pages = (entry_count(chart) + StarChart::ROWS_PER_PAGE - 1) / StarChart::ROWS_PER_PAGE;
    // Wraps at both ends. The remainder of a negative number is negative in C++, so `pages` is
    // added before the second remainder: from page 0 of 3 a step of -1 gives (-1 + 3) % 3 = 2.
    if (pages > 0)
        chart.linked().star_map.sheet = ((chart.linked().star_map.sheet + step) % pages + pages) % pages;
}

// One function per row, because the control table calls its predicate with the chart alone. A row
// shows when the page holds more runs than its index.
template <int ROW>
bool row_shown(const StarChart& chart) {
    return chart.shown_rows() > ROW;
}

template <int ROW>
void resume(StarChart& chart) {
    chart.resume_row(ROW);
}

// Focus numbers 4, 5 and 6 lie between the upper layer button's 3 and the 7 of PREVIOUS; another
// row would collide with the pager.
template <int ROW>
constexpr Control resume_control(Id id) {
    return {.id = id,
            .rect = StarChart::resume_rect(ROW),
            .label = "CONTINUE RUN",
            .focus = 4 + ROW,
            .shown = &row_shown<ROW>,
            .action = &resume<ROW>};
}

// A battle map, an arena sector or a Hexanest map has no sector layout.
bool has_layout(int map) {
    const std::string name = map_name(map);
    if (name.starts_with("4-") || name == "1-6" || name == "2-6" || name == "3-6") return false;
    return std::none_of(PveArenas::SECTORS.begin(), PveArenas::SECTORS.end(),
                        [&](const auto& entry) { return entry.first == name; });
}

// A run without a mode counts as endless.
const char* run_mode_label(const Value& run) {
    const Value* mode = run.get("run_mode");
    return mode && mode->as_string() == "classic" ? "SIX" : "ENDLESS";
}

// A missing field and one of another type are treated alike: the fallback is shown, so one odd run
// does not stop the list from being drawn.
std::string text_field(const Value& run, std::string_view key, std::string_view fallback) {
    const Value* value = run.get(key);
    return value && value->is_string() ? value->as_string() : std::string(fallback);
}

// Saved runs passed their check, but a run's time has no upper bound: the real is bounded
// before it becomes a whole number.
constexpr double LARGEST_WHOLE_FIELD = 1e12;  // seconds, rooms or levels: far past any run

// Missing or non-numeric fields read as 0.
std::int64_t whole_field(const Value& run, std::string_view key) {
    const Value* value = run.get(key);
    if (!value || !value->is_number()) return 0;
    return static_cast<std::int64_t>(
        std::clamp(value->as_float(), -LARGEST_WHOLE_FIELD, LARGEST_WHOLE_FIELD));
}
}  // namespace

// Rows stand in the order of Id, which the assertion below enforces. PLAY's label is only the
// first half of its text: `draw` adds the name of the selected map. The continue rows and the
// pager carry a `shown` test, so the number of live targets changes with the selected map and
// page.
constexpr std::array<Control, 9> StarChart::CONTROLS = {{
    {.id = Id::back,
     .rect = BACK,
     .label = "BACK / ESC",
     .focus = 0,
     .action = [](StarChart& chart) { chart.linked().screen = Screen::menu; }},
    {.id = Id::play,
     .rect = PLAY,
     .label = "NEW ENDLESS / ",
     .focus = 1,
     .action = [](StarChart& chart) { chart.linked().start_endless(); }},
    {.id = Id::lower_layer,
     .rect = layer_rect(0),
     .label = "LOWER MAPS",
     .focus = 2,
     .action = [](StarChart& chart) { chart.set_layer(0); }},
    {.id = Id::upper_layer,
     .rect = layer_rect(1),
     .label = "UPPERS",
     .focus = 3,
     .action = [](StarChart& chart) { chart.set_layer(1); }},
    resume_control<0>(Id::resume_0),
    resume_control<1>(Id::resume_1),
    resume_control<2>(Id::resume_2),
    {.id = Id::previous,
     .rect = PREVIOUS,
     .label = "< PREVIOUS",
     .focus = 7,
     .shown = &paged,
     .action = [](StarChart& chart) { step_sheet(chart, -1); }},
    {.id = Id::next,
     .rect = NEXT,
     .label = "NEXT >",
     .focus = 8,
     .shown = &paged,
     .action = [](StarChart& chart) { step_sheet(chart, 1); }},
}};
static_assert(Control::in_id_order(StarChart::CONTROLS));

void StarChart::open() {
    links.screen = Screen::star_map;
    // The star map is opened before the focus moves, since its `open` returns the target to focus.
    links.reset_focus(links.star_map.open());
}

// Returned by value: callers that go through the list keep it in a local variable, or their
// references into it would dangle.
Value StarChart::selected_entries() const { return links.star_map.entries(links.star_map.selected); }

// Rows left from the current page on, limited to one page. With three rows a page, seven runs on
// page 2 leave 7 - 6 = 1. A page past the end gives a negative number and so no rows.
int StarChart::shown_rows() const {
    const int left = entry_count(*this) - ROWS_PER_PAGE * links.star_map.sheet;
    return std::clamp(left, 0, ROWS_PER_PAGE);
}

// The order is a contract with `activate`: cards first, then the visible controls in focus order.
// Changing it here alone would make clicks trigger the wrong target.
std::vector<Rect2> StarChart::targets() const {
    if (!links.star_map.set_up()) return {};
    std::vector<Rect2> out;
    for (const int map : links.star_map.maps()) out.push_back(StarMap::rect(map));
    for (const Rect2& rect : Control::targets(CONTROLS, *this)) out.push_back(rect);
    return out;
}

bool StarChart::activate(int index) {
    if (!links.star_map.set_up()) return false;
    const auto cards = links.star_map.maps();
    const int card_count = static_cast<int>(cards.size());
    if (index < 0) return false;
    if (index < card_count) {
        links.star_map.selected = cards[static_cast<std::size_t>(index)];
        // Back to the first page, as the newly chosen map may have fewer pages than the last one.
        links.star_map.sheet = 0;
        // A pad player picking a map with saved runs is offered the first of them at once.
        const bool pad =
            links.options && links.options->input_kind(links.options->local_input_slot()) == "pad";
        // The target index is worked out after the selection has changed, because the continue
        // rows belong to the new map.
        if (pad && entry_count(*this) > 0) links.reset_focus(card_count + FIRST_SAVED_TARGET);
        return true;
    }
    // Decodes by the visible controls, not by Id. With ten cards and one saved run, index 14 is
    // the first continue button and index 15 is already out of range.
    const auto order = Control::focus_order(CONTROLS, *this);
    const std::size_t at = static_cast<std::size_t>(index - card_count);
    if (at >= order.size()) return false;
    order[at]->action(*this);
    return true;
}

// The new layer can hold a different number of cards, which shifts the index of every button. The
// focus is therefore computed after the switch and put back on the button of the layer now shown.
void StarChart::set_layer(int layer) {
    links.star_map.set_layer(layer);
    const int cards = static_cast<int>(links.star_map.maps().size());
    links.reset_focus(cards + FIRST_LAYER_TARGET + links.star_map.layer);
}

// Target indices: the cards, then BACK, PLAY, the two layer buttons and the saved-run buttons.
int StarChart::navigation_neighbor(int focused, Vec2 direction) const {
    const int cards = static_cast<int>(links.star_map.maps().size());
    const int back = cards, play = cards + 1, first_layer = cards + FIRST_LAYER_TARGET,
              first_saved = cards + FIRST_SAVED_TARGET;
    // The last target of all, so the range of saved-run buttons includes PREVIOUS and NEXT when
    // they show. With ten cards and no runs it is 13, below `first_saved` at 14, and `has_saved`
    // is false.
    const int last_saved = static_cast<int>(targets().size()) - 1;
    const bool has_saved = last_saved >= first_saved;
    const int chosen = chosen_card(*this);
    // Moves back to the chart go to the selected card, or to the first one when the selection lies
    // in the other layer and has no card here.
    const int chosen_or_first = chosen >= 0 ? chosen : 0;
    const int shown_layer = first_layer + links.star_map.layer;
    const bool left = direction.x<0, right = direction.x> 0, up = direction.y<0, down = direction.y> 0;
    if (focused >= 0 && focused < cards) {
        // Comes before the search for a neighbour: from the selected card, right goes straight to
        // its runs even if another card lies on that side.
        if (focused == chosen && right && has_saved) return first_saved;
        // Any other card tries its neighbours first and leaves the chart only at the edge: up to
        // the layer buttons, down or left to BACK, right to the runs, or to PLAY when there are
        // none.
        const int ahead = card_neighbor(focused, direction);
        if (ahead >= 0) return ahead;
        if (up) return shown_layer;
        if (down || left) return back;
        return has_saved ? first_saved : play;
    }
    // Left and right pick between the two layer buttons, and down enters the chart. Up stays put,
    // as nothing lies above.
    if (focused == first_layer || focused == first_layer + 1) {
        if (left) return first_layer;
        if (right) return first_layer + 1;
        if (down) return chosen_or_first;
        return focused;
    }
    if (focused == back) return right ? play : up ? chosen_or_first : focused;
    // Up from PLAY enters the run buttons at their last one, the mirror of moving down from that
    // one to PLAY.
    if (focused == play) return left ? back : up ? (has_saved ? last_saved : chosen_or_first) : focused;
    // Up and down walk this group in target order and leave it at its ends. Right also steps
    // forward, which takes PREVIOUS to NEXT, but stops at the last button; left returns to the
    // chart.
    if (focused >= first_saved && focused <= last_saved) {
        if (left) return chosen_or_first;
        if (up) return focused == first_saved ? shown_layer : focused - 1;
        if (down) return focused == last_saved ? play : focused + 1;
        if (right && focused < last_saved) return focused + 1;
    }
    return focused;
}

// The best other card ahead: nearest along the direction, sideways distance weighing 2.5 times.
int StarChart::card_neighbor(int card, Vec2 direction) const {
    const auto maps = links.star_map.maps();
    const Vec2 from = StarMap::rect(maps[static_cast<std::size_t>(card)]).center();
    // The direction turned by a right angle, used to measure how far a card lies to the side.
    const Vec2 across{-direction.y, direction.x};
    int best = -1;
    double best_score = 0;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (static_cast<int>(i) == card) continue;
        const Vec2 delta = StarMap::rect(maps[i]).center() - from;
        const double forward = delta.dot(direction);
        // Skips cards behind or level with this one, so a move never goes backwards; the margin of
        // 1 absorbs small differences in position.
        if (forward <= 1) continue;
        // A card 100 ahead and 40 aside scores 100 + 2.5 * 40 = 200 and loses to one straight
        // ahead at 190. On a tie the earlier card stays, because the comparison is strict.
        const double score = forward + 2.5 * std::abs(delta.dot(across));
        if (best < 0 || score < best_score) {
            best = static_cast<int>(i);
            best_score = score;
        }
    }
    return best;
}

// The first rectangle that contains the point wins, so a card takes precedence over a button
// should they overlap. Returns false when the click hits nothing.
bool StarChart::click(Vec2 p) {
    const std::vector<Rect2> rects = targets();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(p)) return activate(static_cast<int>(i));
    return false;
}

void StarChart::resume_row(int row) {
    const Value entries = selected_entries();
    // Turns a row on the page into a place in the whole list: with three rows a page, row 2 of
    // page 1 is entry 5. The range is checked below, since a row may be asked for that the page
    // does not fill.
    const std::size_t at = static_cast<std::size_t>(ROWS_PER_PAGE * links.star_map.sheet + row);
    const Value::Array* list = entries.as_array();
    if (!list || at >= list->size()) return;
    const std::string key = (*list)[at].get("key")->as_string();
    // The key "active" is not a banked run and takes its own way in; any other key is looked up in
    // the store, and a failure there is reported to the player.
    if (key == "active") return links.enter_vault();
    if (!links.resume_banked_run(*links.store, key)) links.show_notice(RESUME_FAILED);
}

// == Drawing ==

void StarChart::star(Canvas& canvas, Vec2 at, double size) const {
    // Swings between 0 and 1 with the clock, so all stars drawn at the same time pulse together.
    const double pulse = 0.5 + 0.5 * std::sin(3 * links.clock);
    // The glow is three circles laid over each other, with radii of 1.8, 2.25 and 2.7 times the
    // size, each fainter than the one inside it.
    for (int i = 0; i < 3; ++i)
        canvas.draw_circle(
            at, size * (1.8 + 0.45 * i),
            STAR_COLOR.with_alpha(static_cast<float>((0.1 - 0.025 * i) * (0.5 + 0.5 * pulse))));
    std::vector<Vec2> points;
    // Ten corners 36 degrees apart, starting straight up, alternate between the full radius and
    // 0.4 of it, which gives a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const double reach = i % 2 == 0 ? size : 0.4 * size;
        points.push_back(at + Vec2::from_angle(-std::numbers::pi / 2 + i * std::numbers::pi / 5) * reach);
    }
    canvas.draw_polygon(points, STAR_COLOR.with_alpha(static_cast<float>(0.7 + 0.3 * pulse)));
}

void StarChart::draw(Canvas& canvas) const {
    if (!links.star_map.set_up()) return;
    links.kit.txt(canvas, "STAR CHART / CONTINUE YOUR FLIGHT", {60, 62}, 26, Palette::CYAN);
    links.kit.txt(canvas,
                  "Start at 1-1. Portal numbers match the gates in each sector. Stars mark saved runs.",
                  {60, 88}, 14, Palette::MUTED);
    for (int layer = 0; layer < 2; ++layer) {
        const Control& button = Control::of(CONTROLS, layer == 0 ? Id::lower_layer : Id::upper_layer);
        const bool shown = links.star_map.layer == layer;
        links.kit.button(canvas, button.rect, button.label, shown ? Palette::CYAN : Palette::MUTED);
        if (shown) UiTheme::selected_mark(canvas, button.rect, Palette::CYAN);
    }
    // The panel is filled first: drawn after the chart it would cover it.
    links.kit.panel(canvas, StarMap::CHART, CHART_FILL, CommandUi::EDGE);
    draw_chart(canvas, StarMap::CHART, false);
    draw_side_panel(canvas);
    const Control& back = Control::of(CONTROLS, Id::back);
    links.kit.button(canvas, back.rect, back.label);
    const Control& play = Control::of(CONTROLS, Id::play);
    links.kit.button(canvas, play.rect, std::string(play.label) + map_name(links.star_map.selected),
                     Palette::ORANGE);
    links.kit.txt(
        canvas,
        "Saved runs retain their original difficulty, equipment, upgrades and route. Up to 32 runs can be "
        "stored.",
        {60, 708}, 13, Palette::MUTED);
}

void StarChart::draw_side_panel(Canvas& canvas) const {
    links.kit.panel(canvas, SIDE_PANEL, SIDE_FILL, CommandUi::EDGE);
    links.kit.txt(canvas, "MAP " + map_name(links.star_map.selected), {SIDE_TEXT_X, 168}, 22, Palette::CYAN);
    const Value entries = selected_entries();
    // A reference into `entries`, which must therefore stay alive until the rows are drawn.
    const Value::Array& list = *entries.as_array();
    if (list.empty())
        links.kit.txt(canvas, "No saved run on this map.", {SIDE_TEXT_X, 192}, 14, Palette::MUTED);
    else
        links.kit.txt(canvas, std::to_string(list.size()) + " SAVED RUNS", {SIDE_TEXT_X, 192}, 14,
                      Palette::MUTED);
    // Limited to the list's length because `subspan` must not start past the end. The row count
    // comes from the same page number, so start plus rows never exceeds the list.
    const std::size_t first =
        std::min(static_cast<std::size_t>(ROWS_PER_PAGE * links.star_map.sheet), list.size());
    const int rows = shown_rows();
    draw_rows(canvas, std::span<const Value>(list).subspan(first, static_cast<std::size_t>(rows)));
    // The briefing fills the space that the rows leave free. A full page leaves none, and
    // `draw_briefing` has no position for it.
    if (rows < ROWS_PER_PAGE) draw_briefing(canvas, rows);
    if (paged(*this))
        for (const Id id : {Id::previous, Id::next}) {
            const Control& button = Control::of(CONTROLS, id);
            links.kit.button(canvas, button.rect, button.label);
        }
}

void StarChart::draw_rows(Canvas& canvas, std::span<const Value> page) const {
    for (std::size_t i = 0; i < page.size(); ++i) {
        const Value& run = *page[i].get("run");
        // Rows are 104 apart, with headings at y = 222, 326 and 430.
        const double y = 222 + 104.0 * static_cast<double>(i);
        const std::string id = text_field(run, "run_achievement_id", "");
        // Only the last four characters of the id are shown; a shorter id is shown whole, as
        // `substr` must not be given a start that has wrapped below zero.
        const std::string tail = text_case::upper(id.size() > 4 ? id.substr(id.size() - 4) : id);
        char head[96];
        // `snprintf` is given the buffer's size, so a long text is cut off at the end instead of
        // running past it.
        std::snprintf(head, sizeof head, "#%s / SECTOR %lld / %s", tail.c_str(),
                      static_cast<long long>(whole_field(run, "room")), run_mode_label(run));
        CommandUi::fit(canvas, links.kit, head, {SIDE_TEXT_X, y}, SIDE_TEXT_WIDTH, 14, Palette::WHITE);
        const std::int64_t seconds = whole_field(run, "elapsed");
        char detail[96];
        // Minutes are not carried into hours: 3725 seconds read as 62:05.
        std::snprintf(detail, sizeof detail, "%s / LV %lld / %02lld:%02lld",
                      text_case::upper(text_field(run, "run_difficulty", "normal")).c_str(),
                      static_cast<long long>(whole_field(run, "player_level")),
                      static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
        links.kit.txt(canvas, detail, {SIDE_TEXT_X, y + 18}, 12, Palette::MUTED);
        links.kit.button(canvas, resume_rect(static_cast<int>(i)), "CONTINUE RUN");
    }
}

void StarChart::draw_briefing(Canvas& canvas, int rows) const {
    // Top and picture height for zero, one and two rows above; the more rows, the lower and
    // flatter the picture. `rows` is the index, so a value of 3 or more must not get here.
    static constexpr std::array<std::pair<double, double>, 3> PLACES = {{{276, 150}, {335, 135}, {446, 78}}};
    const auto [top, height] = PLACES[static_cast<std::size_t>(rows)];
    const int map = links.star_map.selected;
    const std::string name = map_name(map);
    links.kit.txt(canvas, "SECTOR BRIEFING", {SIDE_TEXT_X, top}, 14, Palette::CYAN);
    links.backdrop.draw(canvas, {SIDE_TEXT_X, top + 13, SIDE_TEXT_WIDTH, height}, map);
    const Vec2 line{SIDE_TEXT_X, top + height + 36};
    const bool layout = has_layout(map);
    // Tested before the layout: battle maps have none and would otherwise get the plain route
    // line. The layout's name is looked up only when `has_layout` has said yes.
    if (name.starts_with("4-"))
        CommandUi::fit(
            canvas, links.kit,
            links.difficulty == "nightmare" ? "2 NIGHTMARE BOSSES / +PVP" : "1v1 BOSS PILOTS / +PVP POINTS",
            line, SIDE_TEXT_WIDTH, 14, Palette::ORANGE);
    else if (layout)
        CommandUi::fit(canvas, links.kit, name + " / " + text_case::upper(SectorLayouts::name_for(map)), line,
                       SIDE_TEXT_WIDTH, 14, Palette::WHITE);
    else
        CommandUi::fit(canvas, links.kit, "FLIGHT ROUTE / " + name, line, SIDE_TEXT_WIDTH, 14,
                       Palette::WHITE);
    // Below two rows the briefing ends with its title line; the tactic and the difficulty appear
    // only with one row or none.
    if (rows > 1) return;
    const std::string tactic =
        layout ? text_case::upper(SectorLayouts::tactic_for(map)) : std::string("ENDLESS REPEATS THIS MAP");
    CommandUi::fit(canvas, links.kit, tactic, {SIDE_TEXT_X, top + height + 60}, SIDE_TEXT_WIDTH, 12,
                   Palette::MUTED);
    links.kit.txt(canvas, text_case::upper(links.difficulty) + " / YOUR SELECTED DIFFICULTY",
                  {SIDE_TEXT_X, top + height + 81}, 12, Palette::MUTED);
}

// The relay server's hidden home draws with the star map never set up.
void StarChart::draw_chart(Canvas& canvas, const Rect2& area, bool small) const {
    // Repeated from `draw`, because this function can also be called on its own to draw the chart
    // into another area.
    if (!links.star_map.set_up()) return;
    if (small)
        draw_small_chart(canvas, area);
    else
        draw_full_chart(canvas, area);
}

void StarChart::draw_full_chart(Canvas& canvas, const Rect2& area) const {
    // A set, so several runs on one map still make one star. The call passes -1 in place of a map,
    // and each entry is read for its own map.
    std::set<int> starred;
    const Value all = links.star_map.entries(-1);
    for (const Value& entry : *all.as_array()) starred.insert(static_cast<int>(entry.get("map")->as_int()));
    const int selected = links.star_map.selected;
    for (const StarMap::ChartRoute& route : links.star_map.routes()) {
        // Each route is drawn twice: the wide dark line leaves a rim of 1.4 on either side of the
        // thin bright one, which keeps crossing routes apart. Routes come before the cards, so the
        // cards lie on top.
        canvas.draw_polyline(route.path, ROUTE_UNDERLAY, 4.5);
        // Routes that touch the selected map light up, whichever end it is on.
        const bool lit = route.a == selected || route.b == selected;
        canvas.draw_polyline(route.path, lit ? ROUTE_LIT : ROUTE_DIM, 1.7);
    }
    for (const int map : links.star_map.maps()) draw_card(canvas, map, starred.count(map) > 0);
    const std::string legend = links.star_map.layer == 0 ? "TO UPPERS" : "TO LOWER MAPS";
    links.kit.txt(canvas, "GOLD PORTALS / " + legend, area.position() + Vec2{12, area.h - 8}, 12, GOLD);
}

// Paints from back to front: backdrop, a thin wash to calm it, the border, the name strip, then
// star and portals. Moving the wash later would dim what is drawn before it.
void StarChart::draw_card(Canvas& canvas, int map, bool starred) const {
    const Rect2 card = StarMap::rect(map);
    const bool chosen = map == links.star_map.selected;
    links.backdrop.draw(canvas, card, map);
    canvas.draw_rect(card, CARD_WASH.with_alpha(0.18f));
    canvas.draw_rect(card, chosen ? Palette::CYAN : CARD_EDGE, false, chosen ? 2 : 1);
    canvas.draw_rect({card.x, card.y + card.h - NAME_STRIP, card.w, NAME_STRIP}, CARD_WASH.with_alpha(0.9f));
    links.kit.txt(canvas, map_name(map), {card.x + 6, card.y + card.h - 4}, 12, Palette::WHITE, false);
    if (starred) star(canvas, {card.x + card.w - 9, card.y + 9}, 6);
    std::vector<std::string> elsewhere;
    for (const int target : StarMap::neighbours(map)) {
        // A neighbour in the other layer has no card on this chart, so no portal is drawn for it;
        // its name is kept for the gold line at the end.
        if (StarMap::layer_for(target) != StarMap::layer_for(map)) {
            elsewhere.push_back(map_name(target));
            continue;
        }
        const StarMap::PortalAnchor anchor = StarMap::portal_anchor(map, target);
        canvas.draw_circle(anchor.pos, 3.5, ANCHOR_FILL);
        canvas.draw_circle(anchor.pos, 2.2, Palette::CYAN);
        // The label sits 7 outwards from the portal plus a small offset. For a portal facing left
        // it moves a further 21 left, so that the text, which runs to the right, does not cover
        // the portal: with the normal (-1, 0) it starts 26 to the left.
        Vec2 label = anchor.pos + anchor.normal * 7 + Vec2{2, -3};
        if (anchor.normal.x < -0.5) label.x -= 21;
        canvas.draw_text(label, StarMap::portal_id(map, target), 10, Palette::WHITE, 2, ROUTE_UNDERLAY);
    }
    if (elsewhere.empty()) return;
    std::string names;
    for (const std::string& name : elsewhere) names += (names.empty() ? "" : ", ") + name;
    // One gold dot above the card stands for all links to the other layer, with the names in a
    // single list behind it.
    canvas.draw_circle(card.position() + Vec2{3, -8}, 2.5, GOLD);
    links.kit.txt(canvas, "TO " + names, card.position() + Vec2{9, -4}, 10, GOLD, false);
}

void StarChart::draw_small_chart(Canvas& canvas, const Rect2& area) const {
    // Follows the layer of the selected map, not the one being browsed in the full chart, so the
    // selected map is on the small chart whichever layer button was last pressed.
    const int shown = StarMap::layer_for(links.star_map.selected);
    std::set<int> starred;
    const Value all = links.star_map.entries(-1);
    for (const Value& entry : *all.as_array()) starred.insert(static_cast<int>(entry.get("map")->as_int()));
    // A link is drawn only if both ends are in this layer; otherwise the line would run to a point
    // where no map is marked.
    for (const auto& [a, b] : StarMap::LINKS)
        if (StarMap::layer_for(a) == shown && StarMap::layer_for(b) == shown)
            canvas.draw_line(StarMap::point(a, area), StarMap::point(b, area), SMALL_LINK, 0.7);
    // Dots are drawn after the links so that they cover the line ends. A map with saved runs gets
    // its star on top of the dot.
    for (const int map : StarMap::maps_of(shown)) {
        const Vec2 at = StarMap::point(map, area);
        canvas.draw_circle(at, 1.8, SpaceBackdrop::tint_for(map).lightened(0.35f));
        if (starred.count(map)) star(canvas, at, 4);
    }
}
