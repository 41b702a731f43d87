/*
 * Draws the leaderboard's tabs and turns a focus index into an action on them. One table,
 * `CONTROLS`, holds each button's rectangle, label, visibility test and action; `targets`,
 * `activate` and the drawing code all read it, so what is drawn and what can be selected stay in
 * step. The state lives in the linked `Leaderboard` and `PublicCrews`: actions change their tab or
 * page and start requests, and the next `draw` shows the result. The skills tab is handed over
 * whole to the skills screen. Without a linked board nothing is drawn or activated.
 */
#include "online/leaderboard_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "network/crew_identity.hpp"
#include "online/leaderboard.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"
#include "platform/json.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/pilot_profile.hpp"
#include "presentation/rank_badge.hpp"
#include "presentation/skills_screen.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/pilot_skills.hpp"

namespace {
using Id = LeaderboardScreen::Id;
using Control = LeaderboardScreen::Control;

// `formula` styles these lines by index: 0 is the heading, 6 and 7 are muted. Adding or moving a
// line means adjusting those numbers there too.
constexpr std::array<std::string_view, 13> FORMULA_LINES = {
    "RANK POINTS / REFERENCE FORMULA",
    "Career XP / 100,000  +  Honor / 100",
    "PvP shot points x 3  +  Pilot Level x 100",
    "Registration days x 6  +  Ship rating x 1,000",
    "NPC shot points / 2  +  Missions claimed x 100",
    "Minus: deaths to enemies x 4",
    "Friendly kills, radiation and NRMY PvP penalties: 0",
    "These events do not occur in Vesk Korvex.",
    "Ship ratings: NRMY 1 / Vadovu 2 / Rezuze 3",
    "Dozaze 4 / Radavu 5 / Zivivaz 6 / Zazadezad 7",
    "General: highest eligible pilot. Small fleets reserve",
    "one place per badge, then use fleet percentages.",
    "Honor and career XP are permanent, including on death.",
};
constexpr int NAME_WIDTH = 252;
// Length of the underline below a pilot name, a little longer than the 252 the name itself is
// fitted into.
constexpr int LINK_WIDTH = 260;

// Dereferences without a test. The control actions may use it because `activate` returns early
// when no board is linked.
Leaderboard& board(const LeaderboardScreen& screen) { return *screen.linked().board; }
// Gives -1 without a board, which equals no tab constant. A test such as `tab(screen) ==
// RANKING_TAB` therefore also proves that the board exists, and the helpers below rely on that
// before they dereference it.
int tab(const LeaderboardScreen& screen) { return screen.linked().board ? screen.linked().board->tab : -1; }
bool on_skills(const LeaderboardScreen& screen) { return tab(screen) == Leaderboard::SKILLS_TAB; }
bool on_profile(const LeaderboardScreen& screen) { return tab(screen) == Leaderboard::PROFILE_TAB; }
// A profile with at least one key is a public one; the empty dictionary stands for the player's
// own.
bool public_profile(const LeaderboardScreen& screen) {
    return screen.linked().board && screen.linked().board->viewed_profile.size() > 0;
}
bool own_profile_tab(const LeaderboardScreen& screen) {
    return on_profile(screen) && !public_profile(screen);
}
bool public_profile_tab(const LeaderboardScreen& screen) {
    return on_profile(screen) && public_profile(screen);
}
// Tabs 0, 1 and 4 share the header, SYNC and REFRESH.
bool ranking_tabs(const LeaderboardScreen& screen) {
    return screen.linked().board && !on_profile(screen) && !on_skills(screen);
}
// True only when the crews are linked as well, so code behind this test may dereference `crews`.
// With the tab open but no crews linked, the screen falls back to the board's status line and
// draws no table.
bool on_crews(const LeaderboardScreen& screen) {
    return tab(screen) == Leaderboard::CREW_RANKING_TAB && screen.linked().crews;
}
// Needs linked crews; call it only after `on_crews` has returned true.
std::int64_t crew_total(const LeaderboardScreen& screen) {
    return Json::get_int(screen.linked().crews->data, "crew_total");
}
// Paging appears only once a second page exists: 8 entries fit on one page and give false, 9 give
// true. The same test decides whether the two buttons are drawn and whether they can be selected.
bool paged(const LeaderboardScreen& screen) {
    if (on_crews(screen)) return crew_total(screen) > Leaderboard::PAGE_ROWS;
    return tab(screen) == Leaderboard::RANKING_TAB && screen.linked().board->total > Leaderboard::PAGE_ROWS;
}

template <int I>
bool row_shown(const LeaderboardScreen& screen) {
    return tab(screen) == Leaderboard::RANKING_TAB &&
           static_cast<int>(screen.linked().board->rows.size()) > I;
}

template <int I>
void open_row(LeaderboardScreen& screen) {
    board(screen).open_profile(board(screen).rows[static_cast<std::size_t>(I)]);
}

// Without an update checker nothing can refuse, so online play counts as allowed.
bool online_allowed(LeaderboardScreen& screen) {
    return !screen.linked().updater || screen.linked().updater->multiplayer_allowed();
}

// The tabs have different sets of targets, so an index kept from the old tab could land on another
// control; the focus is reset after the tab has changed.
void show_tab(LeaderboardScreen& screen, int tab) {
    board(screen).tab = tab;
    screen.linked().reset_focus();
}

// Forgets the way back to the crew screen even when the build is refused below; in that case the
// tab stays as it was and no refresh is asked for.
void global(LeaderboardScreen& screen) {
    board(screen).return_to_crew = false;
    if (!online_allowed(screen)) return;
    show_tab(screen, Leaderboard::RANKING_TAB);
    board(screen).refresh();
}

void formula_tab(LeaderboardScreen& screen) {
    board(screen).return_to_crew = false;
    show_tab(screen, Leaderboard::FORMULA_TAB);
}

// The crew ranking is the public crews' standings.
void crew_rank(LeaderboardScreen& screen) {
    board(screen).return_to_crew = false;
    show_tab(screen, Leaderboard::CREW_RANKING_TAB);
    if (!screen.linked().crews) return;
    // Opening the tab starts at the first page again, and the page is set before the request goes
    // out.
    screen.linked().crews->page = 0;
    screen.linked().crews->send();
}

// Refreshes whichever ranking is on show. A crew tab without linked crews takes the second path
// and refreshes the pilot ranking.
void refresh_tab(LeaderboardScreen& screen) {
    if (on_crews(screen)) return screen.linked().crews->send();
    board(screen).refresh();
}

// Steps through the pages in a ring, for the crews or the pilots depending on the tab, then
// requests the new page.
void turn_page(LeaderboardScreen& screen, int step) {
    if (on_crews(screen)) {
        // Rounds up to whole pages with a minimum of 1, which also keeps the modulo below from
        // dividing by zero. For 17 crews, (17 + 7) / 8 gives 3 pages.
        const int count = static_cast<int>(std::max<std::int64_t>(
            1, (crew_total(screen) + Leaderboard::PAGE_ROWS - 1) / Leaderboard::PAGE_ROWS));
        PublicCrews& crews = *screen.linked().crews;
        // The remainder of a negative number is negative in C++, hence the added `count` and the
        // second modulo. With 3 pages, stepping back from page 0 gives -1, then 2, the last page;
        // stepping on from page 2 gives 0.
        crews.page = ((crews.page + step) % count + count) % count;
        return crews.send();
    }
    Leaderboard& leaderboard = board(screen);
    const int count = leaderboard.page_count();
    leaderboard.page = ((leaderboard.page + step) % count + count) % count;
    leaderboard.refresh();
}

void show_skills(LeaderboardScreen& screen) {
    board(screen).tab = Leaderboard::SKILLS_TAB;
    // Entering the tab disarms the skill reset, so a confirmation left pending on an earlier visit
    // cannot be completed by a single press now.
    board(screen).skill_reset_armed = false;
    screen.linked().reset_focus();
}

// The focus number is the enumerator's own value, so reordering `Id` renumbers the controls.
int focus_of(Id id) { return static_cast<int>(id); }

// The row number is a template argument, so each row gets its own `row_shown` and `open_row`
// without having to carry an index at run time. There is no label, because `pilot_line` draws the
// row's text.
template <int I>
constexpr Control row_control(Id id) {
    return {.id = id,
            .rect = LeaderboardScreen::row_rect(I),
            .focus = static_cast<int>(id),
            .shown = row_shown<I>,
            .action = open_row<I>};
}

// Text beyond 159 characters is cut off, not overrun. The arguments must match the format exactly,
// which is why callers cast 64-bit counts to `long long` for `%lld`.
std::string formatted(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string upper(std::string_view text) {
    std::string out(text);
    // The cast to `unsigned char` matters: `toupper` is undefined for negative values, which a
    // plain `char` can hold for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Falls back to cyan when the rank's colour text does not parse.
Color badge_color(int rank) {
    return Color::parse_hex(PilotRules::badge_color(rank)).value_or(Palette::CYAN);
}
// Brings a stored or received rank into 0 to `TOP_RANK`, so that it can be used as an index into
// `RANKS`. Callers clamp before they look up a name, badge or colour.
int clamped_rank(std::int64_t rank) {
    return static_cast<int>(std::clamp<std::int64_t>(rank, 0, PilotRules::TOP_RANK));
}

// The own row's rank points when the last reply had them, else the local ones.
double header_points(const LeaderboardScreen& screen) {
    const Value& own = screen.linked().board->own;
    const Value* points = own.is_dictionary() ? own.get("rank_points") : nullptr;
    return points && points->is_number() ? points->as_float()
                                         : screen.linked().career.points(PilotCareer::now_seconds());
}
}  // namespace

// REFRESH RANKINGS and REFRESH PROFILE share one rectangle. That works because their `shown` tests
// exclude each other: the first needs a tab other than the profile, the second needs the profile
// tab. A new control placed over an existing one needs the same kind of exclusion.
const std::array<Control, 19> LeaderboardScreen::CONTROLS = {{
    {.id = Id::sync,
     .rect = {955, 109, 245, 38},
     .label = "JOIN LEADERBOARD",
     .focus = focus_of(Id::sync),
     .shown = ranking_tabs,
     .action = [](LeaderboardScreen& screen) { board(screen).sync(); }},
    {.id = Id::refresh,
     .rect = {955, 155, 245, 30},
     .label = "REFRESH RANKINGS",
     .focus = focus_of(Id::refresh),
     .shown = ranking_tabs,
     .action = refresh_tab},
    {.id = Id::global,
     .rect = {60, 218, 250, 36},
     .label = "PILOT RANKING",
     .focus = focus_of(Id::global),
     .action = global},
    {.id = Id::crew_rank,
     .rect = {325, 218, 250, 36},
     .label = "CREW RANKING",
     .focus = focus_of(Id::crew_rank),
     .action = crew_rank},
    {.id = Id::formula,
     .rect = {590, 218, 270, 36},
     .label = "RANKS + FORMULA",
     .focus = focus_of(Id::formula),
     .action = formula_tab},
    {.id = Id::profile,
     .rect = {875, 218, 345, 36},
     .label = "MY PILOT PROFILE",
     .focus = focus_of(Id::profile),
     .action = [](LeaderboardScreen& screen) { board(screen).open_profile(); }},
    {.id = Id::back,
     .rect = {60, 642, 200, 42},
     .label = "BACK / ESC",
     .focus = focus_of(Id::back),
     .action = [](LeaderboardScreen& screen) { board(screen).back(); }},
    {.id = Id::previous,
     .rect = {280, 642, 150, 42},
     .label = "< PREVIOUS",
     .focus = focus_of(Id::previous),
     .shown = paged,
     .action = [](LeaderboardScreen& screen) { turn_page(screen, -1); }},
    {.id = Id::next,
     .rect = {445, 642, 150, 42},
     .label = "NEXT >",
     .focus = focus_of(Id::next),
     .shown = paged,
     .action = [](LeaderboardScreen& screen) { turn_page(screen, 1); }},
    row_control<0>(Id::row0),
    row_control<1>(Id::row1),
    row_control<2>(Id::row2),
    row_control<3>(Id::row3),
    row_control<4>(Id::row4),
    row_control<5>(Id::row5),
    row_control<6>(Id::row6),
    row_control<7>(Id::row7),
    {.id = Id::refresh_profile,
     .rect = {955, 155, 245, 30},
     .label = "REFRESH PROFILE",
     .focus = focus_of(Id::refresh_profile),
     .shown = public_profile_tab,
     .action = [](LeaderboardScreen& screen) { board(screen).refresh(); }},
    {.id = Id::skills,
     .rect = {995, 642, 225, 36},
     .label = "PILOT SKILLS",
     .focus = focus_of(Id::skills),
     .shown = own_profile_tab,
     .action = show_skills},
}};

// Translates the node's tab value into the button's place from left to right, as the two orders
// differ: the crew ranking has value 4 but stands at position 1, and the formula has value 1 but
// stands at position 2. A tab without a button, such as skills, gives 0.
int LeaderboardScreen::tab_position() const {
    // The node's tab values of the buttons in bumper order.
    constexpr std::array<int, 4> TABS{Leaderboard::RANKING_TAB, Leaderboard::CREW_RANKING_TAB,
                                      Leaderboard::FORMULA_TAB, Leaderboard::PROFILE_TAB};
    const auto found = std::find(TABS.begin(), TABS.end(), tab(*this));
    return found == TABS.end() ? 0 : static_cast<int>(found - TABS.begin());
}

// The list depends on the current tab and data, so an index taken from it holds only until either
// changes.
std::vector<Rect2> LeaderboardScreen::targets() const {
    if (on_skills(*this)) return skills.targets();
    return Control::targets(CONTROLS, *this);
}

void LeaderboardScreen::activate(int index) {
    if (!links.board) return;
    if (on_skills(*this)) return skills.activate(index);
    // Builds the order afresh from the present state, so `index` has to come from a `targets` call
    // made in that same state. An index outside the list is ignored.
    const std::vector<const Control*> order = Control::focus_order(CONTROLS, *this);
    if (index < 0 || index >= static_cast<int>(order.size())) return;
    order[static_cast<std::size_t>(index)]->action(*this);
}

void LeaderboardScreen::draw(Canvas& canvas) const {
    if (!links.board) return;
    if (on_skills(*this)) return skills.draw(canvas);
    if (on_profile(*this)) {
        // The profile is painted first and the buttons after it, so they lie on top. An empty
        // `viewed_profile` goes along with the player's own data, and the same emptiness later
        // picks the buttons.
        PilotProfile::draw(canvas, links.kit, links.own_profile(), links.board->viewed_profile, links.clock);
        tab_buttons(canvas);
        profile_buttons(canvas);
        return foot(canvas);
    }
    ranking_page(canvas);
}

void LeaderboardScreen::ranking_page(Canvas& canvas) const {
    const Leaderboard& leaderboard = *links.board;
    links.kit.txt(canvas, "PILOT LEADERBOARD", {60, 66}, 30, Palette::WHITE);
    links.kit.txt(canvas, "ONE FLEET / SHARED ACROSS WINDOWS, ANDROID + BROWSER", {60, 92}, 12,
                  Palette::MUTED);
    header(canvas);
    // `busy` is also true during a download, so the operation is compared too: only an upload
    // changes the label to SYNCING, while any request in flight mutes both buttons.
    const bool posting = leaderboard.busy && leaderboard.operation == "post";
    // The upload in progress takes precedence, then sharing; JOIN LEADERBOARD from the table
    // remains for a pilot who does not share yet.
    const std::string sync = posting                ? "SYNCING..."
                             : links.career.sharing ? "SYNC MY PILOT"
                                                    : std::string(control(Id::sync).label);
    links.kit.button(canvas, control(Id::sync).rect, sync, leaderboard.busy ? Palette::MUTED : Palette::CYAN);
    links.kit.button(canvas, control(Id::refresh).rect, control(Id::refresh).label,
                     leaderboard.busy ? Palette::MUTED : Palette::MUTED.lightened(0.2));
    tab_buttons(canvas);
    if (leaderboard.tab == Leaderboard::FORMULA_TAB)
        formula(canvas);
    else if (leaderboard.tab == Leaderboard::RANKING_TAB)
        pilot_table(canvas);
    else if (on_crews(*this))
        crew_table(canvas);
    links.kit.button(canvas, control(Id::back).rect, control(Id::back).label, Palette::CYAN);
    // Uses the same test as the controls' `shown`, so a page button is never visible without being
    // selectable.
    if (paged(*this)) {
        links.kit.button(canvas, control(Id::previous).rect, control(Id::previous).label, Palette::CYAN);
        links.kit.button(canvas, control(Id::next).rect, control(Id::next).label, Palette::CYAN);
    }
    // The last text is the fallback for the crew tab, the only other tab that reaches this page.
    const char* hint =
        leaderboard.tab == Leaderboard::RANKING_TAB   ? "SELECT A PILOT NAME TO VIEW THEIR PUBLIC PROFILE"
        : leaderboard.tab == Leaderboard::FORMULA_TAB ? "Pilot Level 2+ earns competitive badges"
                                                      : "Crews ranked by the last 30 days of activity";
    links.kit.txt(canvas, hint, {60, 630}, 11, Palette::MUTED);
    foot(canvas);
}

// Shows the local career, not the ranking row, except for the rank points, which `header_points`
// takes from the last reply when it can.
void LeaderboardScreen::header(Canvas& canvas) const {
    const PilotCareer& career = links.career;
    const int rank = clamped_rank(career.last_rank);
    UiTheme::draw_panel(canvas, HEADER, UiTheme::SURFACE, UiTheme::EDGE);
    RankBadge::draw(canvas, {HEADER.x + 50, HEADER.y + 50}, rank, 1.3);
    links.kit.txt(canvas, upper(PilotRules::RANKS[static_cast<std::size_t>(rank)]),
                  {HEADER.x + 100, HEADER.y + 30}, 20, badge_color(rank));
    const std::int64_t level = career.level();
    links.kit.txt(
        canvas,
        formatted("PILOT LEVEL %lld   /   HONOR %lld   /   RANK POINTS %.2f", static_cast<long long>(level),
                  static_cast<long long>(career.stats.at("honor")), header_points(*this)),
        {HEADER.x + 100, HEADER.y + 54}, 14, Palette::WHITE);
    const std::int64_t floor = PilotRules::xp_at_level(level);
    // At least 1, because the meter divides by it.
    const std::int64_t span = std::max<std::int64_t>(1, PilotRules::xp_at_level(level + 1) - floor);
    // XP gained since the current level began, held within the bar. If a level began at 1,000 XP
    // and the next at 3,000, a career of 1,500 would read 500 / 2,000 and fill a quarter.
    const std::int64_t gained = std::clamp<std::int64_t>(career.stats.at("xp") - floor, 0, span);
    UiTheme::meter(canvas, {HEADER.x + 100, HEADER.y + 64, XP_BAR_LENGTH, 10},
                   static_cast<double>(gained) / static_cast<double>(span), Palette::CYAN);
    links.kit.txt(canvas,
                  formatted("CAREER XP %lld / %lld TO NEXT PILOT LEVEL", static_cast<long long>(gained),
                            static_cast<long long>(span)),
                  {HEADER.x + 100, HEADER.y + 90}, 11, Palette::MUTED);
}

void LeaderboardScreen::tab_buttons(Canvas& canvas) const {
    // Pairs each button with the tab it opens, so the highlight follows the node's tab value. A
    // public profile also marks MY PILOT PROFILE, since it shares the profile tab.
    constexpr std::array<std::pair<Id, int>, 4> TABS{{{Id::global, Leaderboard::RANKING_TAB},
                                                      {Id::crew_rank, Leaderboard::CREW_RANKING_TAB},
                                                      {Id::formula, Leaderboard::FORMULA_TAB},
                                                      {Id::profile, Leaderboard::PROFILE_TAB}}};
    for (const auto& [id, shown_tab] : TABS) {
        const Control& button = control(id);
        const bool selected = tab(*this) == shown_tab;
        links.kit.button(canvas, button.rect, button.label, selected ? Palette::CYAN : Palette::MUTED);
        if (selected) UiTheme::selected_mark(canvas, button.rect, Palette::CYAN);
    }
}

void LeaderboardScreen::pilot_table(Canvas& canvas) const {
    const Leaderboard& leaderboard = *links.board;
    // These x positions are repeated as plain numbers in `pilot_line`; moving a column means
    // changing both.
    constexpr std::array<std::pair<std::string_view, double>, 6> HEADS{{{"#", 76},
                                                                        {"PILOT", 130},
                                                                        {"RANK", 420},
                                                                        {"PILOT LEVEL", 720},
                                                                        {"HONOR", 880},
                                                                        {"RANK POINTS", 1040}}};
    for (const auto& [head, x] : HEADS) links.kit.txt(canvas, head, {x, 286}, 11, Palette::MUTED);
    if (leaderboard.rows.empty())
        links.kit.centered(canvas, "No pilots published yet / join the fleet to begin", 450, 18,
                           Palette::MUTED);
    // Bounded by `ROWS` as well as by the data, so a longer list cannot run past the rectangles
    // that `row_rect` lays out.
    for (int i = 0; i < static_cast<int>(std::min<std::size_t>(ROWS, leaderboard.rows.size())); ++i)
        pilot_line(canvas, i);
    // Pages are counted from 0 inside and from 1 on screen.
    links.kit.txt(canvas,
                  formatted("PAGE %d / %d / %lld PILOTS", leaderboard.page + 1, leaderboard.page_count(),
                            static_cast<long long>(leaderboard.total)),
                  {615, 668}, 14, Palette::WHITE);
}

// `index` must be below the number of rows; `pilot_table` sees to that.
void LeaderboardScreen::pilot_line(Canvas& canvas, int index) const {
    const Value& row = links.board->rows[static_cast<std::size_t>(index)];
    const Rect2 rect = row_rect(index);
    // Compares the pilot id and not the name, as two pilots may carry the same name.
    const bool mine = Json::get_string(row, "pilot_id") == links.career.pilot_id;
    UiTheme::card_plate(canvas, rect, mine);
    const double base = rect.y + 23;
    const auto whole = [&row](const char* key) { return static_cast<long long>(Json::get_int(row, key)); };
    links.kit.txt(canvas, std::to_string(whole("position")), {76, base}, 16, Palette::WHITE);
    // Names are drawn as typed.
    const std::string name =
        CrewIdentity::display_name(Json::get_string(row, "name"), Json::get_string(row, "crew_tag")) +
        (mine ? " / YOU" : "");
    // The crew tag and the YOU mark are part of the fitted text, so all of it has to share the 252
    // units before the rank column.
    CommandUi::fit(canvas, links.kit, name, {130, base}, NAME_WIDTH, 16, Palette::CYAN, false);
    canvas.draw_line({130, base + 4}, {130.0 + LINK_WIDTH, base + 4}, Palette::CYAN.with_alpha(0.5));
    const int rank = clamped_rank(Json::get_int(row, "rank_index"));
    RankBadge::draw(canvas, {432, rect.y + rect.h / 2}, rank, 0.65);
    CommandUi::fit(canvas, links.kit, PilotRules::RANKS[static_cast<std::size_t>(rank)], {450, base}, 250, 14,
                   badge_color(rank));
    links.kit.txt(canvas, std::to_string(whole("pilot_level")), {720, base}, 16, Palette::WHITE);
    links.kit.txt(canvas, std::to_string(whole("honor")), {880, base}, 16, Palette::WHITE);
    // A row without rank points prints 0.00 instead of dereferencing null.
    const Value* points = row.get("rank_points");
    links.kit.txt(canvas, formatted("%.2f", points ? points->as_float() : 0.0), {1040, base}, 16,
                  badge_color(rank));
}

void LeaderboardScreen::formula(Canvas& canvas) const {
    UiTheme::draw_panel(canvas, FORMULA_PANEL, UiTheme::SURFACE, UiTheme::EDGE);
    for (std::size_t i = 0; i < FORMULA_LINES.size(); ++i) {
        const bool heading = i == 0;
        const bool muted = i == 6 || i == 7;
        links.kit.txt(canvas, FORMULA_LINES[i],
                      {FORMULA_PANEL.x + 20, FORMULA_PANEL.y + 32 + 25.0 * static_cast<double>(i)},
                      heading ? 16 : 13,
                      heading ? Palette::CYAN
                      : muted ? Palette::MUTED
                              : Palette::WHITE);
    }
    for (int rank = 0; rank <= PilotRules::TOP_RANK; ++rank) {
        // Ten ranks to a column: 0 to 9 on the left, later ones on the right. Rank 13 lands at x
        // 975 and y 292 + 33 x 3 = 391.
        const Vec2 at{rank < 10 ? 720.0 : 975.0, 292.0 + 33.0 * (rank % 10)};
        RankBadge::draw(canvas, at + Vec2{14, -5}, rank, 0.8);
        links.kit.txt(canvas, PilotRules::RANKS[static_cast<std::size_t>(rank)], at + Vec2{40, 0}, 13,
                      badge_color(rank));
    }
}

void LeaderboardScreen::profile_buttons(Canvas& canvas) const {
    const Leaderboard& leaderboard = *links.board;
    const bool own = !public_profile(*this);
    // The crew screen wins over both other labels, so even the player's own profile offers the way
    // back there when it was opened from it.
    const std::string back = leaderboard.return_to_crew ? "BACK TO CREW"
                             : own                      ? "BACK / ESC"
                                                        : "BACK TO RANKING";
    links.kit.button(canvas, control(Id::back).rect, back, Palette::CYAN);
    // Follows the same own or public split as the `shown` tests of these two controls; changing
    // one side alone would draw a button that does nothing or hide one that works.
    if (own) {
        links.kit.button(canvas, control(Id::skills).rect,
                         std::string(control(Id::skills).label) + " / " +
                             std::to_string(PilotSkills::unused(links.career)) + " FREE",
                         Palette::CYAN);
    } else {
        links.kit.button(canvas, control(Id::refresh_profile).rect,
                         leaderboard.busy ? "REFRESHING..." : control(Id::refresh_profile).label,
                         leaderboard.busy ? Palette::MUTED : Palette::CYAN);
    }
}

// Dereferences `crews` at once, so it may only be called after `on_crews`, as `ranking_page` does.
void LeaderboardScreen::crew_table(Canvas& canvas) const {
    const PublicCrews& crews = *links.crews;
    constexpr std::array<std::pair<std::string_view, double>, 4> HEADS{
        {{"#", 76}, {"CREW / SHARED FLEET", 130}, {"30-DAY IMPACT", 820}, {"PILOTS", 1040}}};
    for (const auto& [head, x] : HEADS) links.kit.txt(canvas, head, {x, 286}, 11, Palette::MUTED);
    const Value* standings = crews.data.get("standings");
    // Gives the reference below something to bind to when the standings are missing or not an
    // array; it must outlive `rows`, so it is a named local.
    const Value::Array empty;
    const Value::Array& rows = standings && standings->is_array() ? *standings->as_array() : empty;
    if (rows.empty()) links.kit.centered(canvas, "No crews published yet", 450, 18, Palette::MUTED);
    for (std::size_t i = 0; i < std::min<std::size_t>(ROWS, rows.size()); ++i) {
        const Rect2 line = row_rect(static_cast<int>(i));
        const Value& row = rows[i];
        UiTheme::draw_panel(canvas, line, UiTheme::SURFACE, UiTheme::EDGE);
        const double y = line.y + line.h / 2 + 5;
        // The place is worked out from the page and not read from the row: the first line of page
        // index 2 shows 2 x 8 + 0 + 1 = 17.
        links.kit.txt(canvas, std::to_string(crews.page * Leaderboard::PAGE_ROWS + static_cast<int>(i) + 1),
                      {76, y}, 14, Palette::WHITE);
        // Crew names are drawn as typed.
        CommandUi::fit(canvas, links.kit,
                       "[" + Json::get_string(row, "tag") + "] " + Json::get_string(row, "name"), {130, y},
                       650, 14, Palette::CYAN, false);
        // Read as a real number and cut to a whole one for display, so 12.9 shows as 12.
        links.kit.txt(canvas, std::to_string(static_cast<long long>(Json::get_float(row, "score"))), {820, y},
                      14, Palette::WHITE);
        links.kit.txt(canvas, std::to_string(static_cast<long long>(Json::get_float(row, "members"))),
                      {1040, y}, 14, Palette::WHITE);
    }
    links.kit.txt(
        canvas, formatted("PAGE %d / %lld CREWS", crews.page + 1, static_cast<long long>(crew_total(*this))),
        {615, 668}, 14, Palette::WHITE);
}

void LeaderboardScreen::foot(Canvas& canvas) const {
    // The crew tab talks to a different service object, so its messages come from `crews`; each
    // other tab shows the board's.
    const std::string& status = on_crews(*this) ? links.crews->status : links.board->status;
    CommandUi::fit(canvas, links.kit, status, STATUS_LINE.position() + Vec2{0, 11}, STATUS_LINE.w, 13,
                   Palette::MUTED);
}

// Needs only the kit and the career, so the home tile can be drawn without a linked board. It
// shows the last rank stored in the career.
void LeaderboardScreen::draw_home(const DrawKit& kit, const PilotCareer& career, Canvas& canvas) {
    const int rank = clamped_rank(career.last_rank);
    const Color edge = badge_color(rank);
    UiTheme::draw_panel(canvas, HOME_TILE, UiTheme::SURFACE, edge);
    RankBadge::draw(canvas, {HOME_TILE.x + 32, HOME_TILE.y + HOME_TILE.h / 2}, rank);
    // The width leaves out the 64 units before the text and a margin of 12 on the right, hence 76.
    CommandUi::fit(canvas, kit, PilotRules::RANKS[static_cast<std::size_t>(rank)],
                   {HOME_TILE.x + 64, HOME_TILE.y + 26}, HOME_TILE.w - 76, 16, edge);
    kit.txt(canvas, "LEADERBOARD [P]", {HOME_TILE.x + 64, HOME_TILE.y + 48}, 12, Palette::MUTED);
}
