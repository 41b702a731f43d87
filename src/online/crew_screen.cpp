/*
 * Lays out, draws and runs the public crews screen from the crews client's state and last reply.
 * controls() builds one list of rectangles, each with an op and its data; draw() paints its
 * buttons over the tab's content, targets() hands out its rectangles, and activate() builds it
 * again and passes one entry to run(). run() changes the client's tab or page, opens a form,
 * leaves the screen or sends a request. Drawing and controls cut the roster with the same
 * roster_page() and place it with the same member_rect(), which keeps each button on its row.
 */
#include "online/crew_screen.hpp"

#include <algorithm>
#include <cstdio>

#include "input/preferences.hpp"
#include "online/crew_bank_tab.hpp"
#include "online/crew_forms.hpp"
#include "online/leaderboard.hpp"
#include "online/public_crews.hpp"
#include "platform/json.hpp"
#include "platform/text_case.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/pilot_profile.hpp"
#include "presentation/rank_badge.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_rules.hpp"

namespace {
using Control = CrewScreen::Control;
// One size for cutting, counting and turning roster pages; a different size in one of them would
// skip or repeat rows.
constexpr int PAGE_ROWS = PublicCrews::MEMBER_PAGE_SIZE;

// Paired by index with TAB_LABELS and CrewScreen::TAB_CYCLE in controls(): entry 2 is the CREW
// BANK button, which stands for BANK_TAB with the value 4. Reordering one of the three means
// reordering the others.
constexpr std::array<Rect2, 3> TAB_RECTS{{{60, 110, 250, 36}, {325, 110, 250, 36}, {590, 110, 250, 36}}};
constexpr std::array<const char*, 3> TAB_LABELS{"DIRECTORY", "MY CREW", "CREW BANK"};
// The bottom strip runs from x 60 to 1220 without overlap. A button keeps its place when a
// neighbour is left out, as ACCOUNT_RECT is for a signed-in pilot.
constexpr Rect2 BACK_RECT{60, 642, 200, 42};
constexpr Rect2 ACCOUNT_RECT{275, 642, 240, 42};
constexpr Rect2 REFRESH_RECT{530, 642, 150, 42};
constexpr Rect2 POLICY_RECT{695, 642, 250, 42};
constexpr Rect2 PREVIOUS_RECT{960, 642, 125, 42};
constexpr Rect2 NEXT_RECT{1095, 642, 125, 42};
// Beside the tab strip: the tab's own two actions, and a wide one under them.
constexpr Rect2 FIRST_ACTION{860, 110, 175, 36};
constexpr Rect2 SECOND_ACTION{1045, 110, 175, 36};
constexpr Rect2 WIDE_ACTION{860, 154, 360, 30};
// Clear of the roster rows, which end at x 60 + 690 = 750.
constexpr Rect2 OVERVIEW{780, 236, 440, 390};
// Names start at x 130 and are fitted to NAME_LINK_WIDTH, so they end by 430 and leave a gap of 20
// before the role.
constexpr double ROLE_X = 450;

// The viewed crew's record, or null when there is none or it is no dictionary. The pointer reaches
// into the client's data, so it must not be kept across a change of that data.
const Value* board(const PublicCrews& crews) {
    const Value* shown = crews.data.get("board");
    return shown && shown->is_dictionary() ? shown : nullptr;
}

bool in_crew(const PublicCrews& crews) { return crews.crew().size() > 0; }
// On these tabs paging moves member_page over rows already received; the directory asks the server
// for another page instead.
bool on_roster_tab(int tab) {
    return tab == CrewScreen::MY_CREW_TAB || tab == CrewScreen::BOARD_TAB || tab == CrewScreen::BANK_TAB;
}

// Counts from page 0. With six rows a page, 12 rows give 11 / 6 = 1 and 13 give 12 / 6 = 2; no
// rows give 0 rather than a negative page.
int last_page(std::int64_t rows, std::int64_t size) {
    return static_cast<int>(std::max<std::int64_t>(0, (rows - 1) / size));
}

// The directory keeps its page buttons whatever the total, as turn_page() clamps. A roster gets
// them from one row beyond a full page, and the board tab needs a board first.
bool paged(const PublicCrews& crews) {
    if (crews.tab == CrewScreen::DIRECTORY_TAB) return true;
    if (crews.tab == CrewScreen::BOARD_TAB && !board(crews)) return false;
    return on_roster_tab(crews.tab) && crews.roster().size() > static_cast<std::size_t>(PAGE_ROWS);
}

// The rows of the current member page of the roster.
Value::Array roster_page(const PublicCrews& crews) {
    const Value::Array rows = crews.roster();
    const std::size_t first = static_cast<std::size_t>(crews.member_page) * PAGE_ROWS;
    // The page can lie past the end when a newer reply holds a shorter roster; it then counts as
    // empty instead of reading out of range. The last page may be short, so its end is held to the
    // roster's size as well.
    if (first >= rows.size()) return {};
    return {rows.begin() + static_cast<std::ptrdiff_t>(first),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), first + PAGE_ROWS))};
}

// The order of the pushes is the focus order. A signed-out pilot gets the search, and the
// withdrawal if an application is pending, but no buttons on the cards.
void directory_controls(const PublicCrews& crews, std::vector<Control>& list) {
    list.push_back({FIRST_ACTION, "SEARCH CREWS", "search"});
    const bool member = crews.signed_in();
    // A pilot who already has a crew gets neither this button nor JOIN CREW or APPLY on the cards
    // below.
    if (member && !in_crew(crews)) list.push_back({SECOND_ACTION, "CREATE CREW", "create"});
    const Value* pending = crews.data.get("pending");
    if (pending && pending->is_dictionary()) list.push_back({WIDE_ACTION, "WITHDRAW APPLICATION", "cancel"});
    if (!member) return;
    const Value::Array& rows = CrewScreen::rows(crews.data, "directory");
    // Held to six cards even if the reply carries more: a seventh would start at y 196 + 140 * 3 =
    // 616 and run into the bottom strip at 642. directory() draws under the same limit.
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), CrewScreen::DIRECTORY_PAGE_ROWS); ++i) {
        const Rect2 card = CrewScreen::card_rect(static_cast<int>(i));
        // Both card buttons carry this record: run() reads the id from it for a view and hands it
        // on whole for a join.
        const Value crew_id = Value(Value::Dictionary{{"crew_id", Value(Json::get_string(rows[i], "id"))}});
        // Measured from the card's lower right corner: on the first card, at 60, 196, this button
        // lands at x 340, y 284, and the join button beside it at x 485.
        list.push_back(
            {{card.x + card.w - 290, card.y + card.h - 42, 135, 32}, "VIEW CREW", "view", crew_id});
        if (in_crew(crews)) continue;
        const bool open = Json::get_string(rows[i], "recruitment") == "open";
        list.push_back({{card.x + card.w - 145, card.y + card.h - 42, 135, 32},
                        open ? "JOIN CREW" : "APPLY",
                        "join",
                        crew_id});
    }
}

// An officer manages plain members and applications, a leader everyone but themselves.
bool manages(const PublicCrews& crews, const Value& row) {
    // The tests run in order. A plain member, and anyone's own row, are ruled out first; then an
    // application passes, or any row for a leader, and what remains passes if its role is member.
    // So an officer gets no button on another officer or on the leader.
    const std::string role = crews.own_role();
    if (role == "member" || Json::get_string(row, "id") == crews.own_id()) return false;
    return crews.applicants || role == "leader" || Json::get_string(row, "role") == "member";
}

void crew_controls(const PublicCrews& crews, std::vector<Control>& list) {
    if (!in_crew(crews)) return;
    if (crews.own_role() != "member") {
        // Holds the 15 characters of text, the 20 digits of the largest 64-bit count and the
        // closing zero. The control copies the text into its own string, so the buffer may end
        // with this block.
        char label[48];
        std::snprintf(label, sizeof label, "APPLICATIONS / %zu",
                      CrewScreen::rows(crews.data, "applications").size());
        // The button names the list it switches to: while applications are shown it reads MEMBERS.
        list.push_back({FIRST_ACTION, crews.applicants ? "MEMBERS" : label, "applicants"});
    }
    list.push_back({SECOND_ACTION, "LEAVE CREW", "leave"});
    const Value::Array rows = roster_page(crews);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row passed over still counts in i, which keeps the later buttons on their own rows.
        if (!manages(crews, rows[i])) continue;
        const Rect2 row = CrewScreen::member_rect(static_cast<int>(i));
        // Ten units in from the row's right edge, at x 580 to 740, which leaves the role text the
        // space from 450. The whole row goes along as the extra.
        list.push_back({{row.x + row.w - 170, row.y + 10, 160, 36},
                        crews.applicants ? "REVIEW APPLICATION" : "MANAGE MEMBER",
                        "manage",
                        rows[i]});
    }
}

// Makes the names of published pilots selectable. The rectangle spans the name and the underline
// that member_row() draws, so buttons() paints nothing for it. The bank tab has roster pages too
// but gets no links.
void name_links(const PublicCrews& crews, std::vector<Control>& list) {
    if (crews.tab != CrewScreen::MY_CREW_TAB && !(crews.tab == CrewScreen::BOARD_TAB && board(crews))) return;
    const Value::Array rows = roster_page(crews);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The same test by which member_row() chooses a cyan, underlined name over a plain white
        // one.
        if (!PublicCrews::linked_profile(rows[i])) continue;
        const Rect2 row = CrewScreen::member_rect(static_cast<int>(i));
        list.push_back({{130, row.y + 6, CrewScreen::NAME_LINK_WIDTH, 26},
                        Json::get_string(rows[i], "name", "Pilot"),
                        "profile",
                        rows[i]});
    }
}

void turn_page(PublicCrews& crews, int step) {
    if (on_roster_tab(crews.tab)) {
        // The limit is worked out from the roster as it is now, so a page left over from a longer
        // list is pulled back into range too.
        const int last = last_page(static_cast<std::int64_t>(crews.roster().size()), PAGE_ROWS);
        crews.member_page = std::clamp(crews.member_page + step, 0, last);
        return;
    }
    // The directory holds one page of rows at a time, so its last page comes from the server's
    // total. With a total of 13 the last page is 2, and a step on from there stays at 2.
    const int last = last_page(static_cast<std::int64_t>(Json::get_float(crews.data, "total")),
                               CrewScreen::DIRECTORY_PAGE_ROWS);
    crews.page = std::clamp(crews.page + step, 0, last);
    // A new page of the directory has to be fetched; the request goes out even when the clamp left
    // the page unchanged.
    crews.send();
}

// The control must not be a reference into the client's data, since the calls below may change
// that data; activate() passes an entry of its own list.
void run(const CrewScreen::Links& links, const Control& control) {
    PublicCrews& crews = *links.crews;
    const std::string& op = control.op;
    if (op == "back") {
        links.screen = Screen::menu;
    } else if (op == "profile") {
        // The true marks the visit as coming from the crew screen, so that the leaderboard's
        // back() returns here instead of to its ranking.
        if (const Value* profile = PublicCrews::linked_profile(control.extra); profile && links.board)
            links.board->open_profile(*profile, true);
    } else if (op == "account") {
        if (links.options) links.options->open_player();
    } else if (op == "tab" || op == "view") {
        // A view goes to the board tab, which has no tab button of its own. Pressing a tab drops
        // the viewed crew's id and returns the directory to page 0, while a view leaves the
        // directory page alone. The request goes out last, once the new state is complete.
        crews.tab =
            op == "tab" ? static_cast<int>(Json::get_int(control.extra, "tab")) : CrewScreen::BOARD_TAB;
        crews.public_board_id = op == "view" ? Json::get_string(control.extra, "crew_id") : "";
        if (op == "tab") crews.page = 0;
        crews.member_page = 0;
        crews.send();
    } else if (op == "applicants") {
        // Switches between two lists of the last reply without a request. The page starts over
        // because the other list may be shorter.
        crews.applicants = !crews.applicants;
        crews.member_page = 0;
    } else if (op == "previous" || op == "next") {
        turn_page(crews, op == "next" ? 1 : -1);
    } else if (op == "retry_transfer") {
        crews.retry_transfer();
    } else if (op == "policy") {
        // Asks for the opposite of the present policy; anything other than open, a missing value
        // included, asks for open.
        const bool open = Json::get_string(crews.crew(), "recruitment") == "open";
        crews.send("recruitment",
                   Value(Value::Dictionary{{"recruitment", Value(open ? "approval" : "open")}}));
    } else if (CrewForms::opens_form(op)) {
        // What is left, such as search, join or manage, goes to a form if CrewForms claims the op,
        // and otherwise straight to the server under its own name.
        CrewForms::show_form(links.forms_parent, links.crews, op, control.extra);
    } else {
        crews.send(op, control.extra);
    }
}

// The values go through C varargs, so pass plain types that match the format: long long for %lld
// and c_str() for %s, never a std::string. Text beyond 199 characters is cut.
std::string formatted(const char* format, auto... values) {
    char text[200];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string crew_title(const Value& crew, const std::string& suffix) {
    return "[" + Json::get_string(crew, "tag") + "] " + Json::get_string(crew, "name") + " / " + suffix;
}

// A color text that does not parse falls back to cyan.
Color badge_color(int rank) {
    return Color::parse_hex(PilotRules::badge_color(rank)).value_or(Palette::CYAN);
}

void title(const CrewScreen::Links& links, Canvas& canvas) {
    links.kit.txt(canvas, "PUBLIC CREWS", {60, 66}, 30, Palette::WHITE);
    links.kit.txt(canvas,
                  "Find a fleet. Build a crew. Fly together. / 50 pilots per crew / Free to create and join",
                  {60, 92}, 12, Palette::MUTED);
}

void sign_in_panel(const CrewScreen::Links& links, Canvas& canvas) {
    constexpr Rect2 PANEL{160, 250, 960, 300};
    UiTheme::draw_panel(canvas, PANEL, UiTheme::SURFACE, UiTheme::EDGE);
    links.kit.centered(canvas, "YOUR NEXT WINGMATES ARE OUT THERE", PANEL.y + 80, 24, Palette::CYAN);
    links.kit.centered(canvas,
                       "Public crews connect player accounts across Windows, Android and the browser.",
                       PANEL.y + 140, 15, Palette::WHITE);
    links.kit.centered(canvas, "Browse crews and rankings freely. Sign in to create or join a crew.",
                       PANEL.y + 172, 15, Palette::WHITE);
    links.kit.centered(canvas, "Companion pilots and existing wing purchases are in Hangar > Wing Pilots.",
                       PANEL.y + 230, 13, Palette::MUTED);
}

// Draws the card without its buttons, which buttons() adds later at x + 280 and beyond; the short
// texts at y + 88 and y + 114 stay to the left of them.
void directory_card(const CrewScreen::Links& links, Canvas& canvas, const Value& row, const Rect2& card) {
    UiTheme::draw_panel(canvas, card, UiTheme::SURFACE, UiTheme::EDGE);
    const double x = card.x + 18;
    CommandUi::fit(canvas, links.kit,
                   "[" + Json::get_string(row, "tag") + "] " + Json::get_string(row, "name"),
                   {x, card.y + 30}, card.w - 36, 17, Palette::CYAN, false);
    const std::string description = Json::get_string(row, "description");
    CommandUi::fit(canvas, links.kit, description.empty() ? "A new fleet is forming." : description,
                   {x, card.y + 54}, card.w - 36, 12, Palette::MUTED);
    links.kit.txt(canvas,
                  formatted("%lld / 50 PILOTS", static_cast<long long>(CrewScreen::whole(row, "members"))),
                  {x, card.y + 88}, 13, Palette::WHITE);
    const bool open = Json::get_string(row, "recruitment") == "open";
    links.kit.txt(canvas, open ? "OPEN" : "LEADER APPROVAL", {x, card.y + 114}, 12,
                  open ? Palette::CYAN : Palette::MUTED);
}

void directory(const CrewScreen::Links& links, Canvas& canvas, const PublicCrews& crews) {
    // A reply without a directory list reads as an empty one, so the message below covers that
    // case too.
    const Value::Array& rows = CrewScreen::rows(crews.data, "directory");
    if (rows.empty())
        links.kit.centered(canvas, "No crews found. Create the first crew, or change your search.", 400, 16,
                           Palette::MUTED);
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), CrewScreen::DIRECTORY_PAGE_ROWS); ++i)
        directory_card(links, canvas, rows[i], CrewScreen::card_rect(static_cast<int>(i)));
    // The total counts crews on the server, not the cards shown; pages count from 0 in the client
    // and from 1 on screen.
    std::string foot =
        formatted("%lld CREWS / PAGE %d", static_cast<long long>(CrewScreen::whole(crews.data, "total")),
                  crews.page + 1);
    if (!crews.search.empty()) foot += " / SEARCH: " + crews.search;
    CommandUi::fit(canvas, links.kit, foot, {60, 630}, 880, 13, Palette::WHITE);
}

// Rows reach this point with whatever keys they hold, so each value read here has a fallback or is
// brought into range before use.
void member_row(const CrewScreen::Links& links, Canvas& canvas, const Value& row, const Rect2& rect,
                bool application) {
    UiTheme::draw_panel(canvas, rect, UiTheme::SURFACE, UiTheme::EDGE);
    const Value* profile = PublicCrews::linked_profile(row);
    const std::string name = Json::get_string(row, "name", "Pilot");
    const Vec2 at{130, rect.y + 25};
    if (profile) {
        const Value* seals = profile->get("gate_mask");
        // A mask that is missing or not valid counts as 0, which stands for no seals.
        const int mask =
            seals && GateSeals::valid_completion_mask(*seals) ? static_cast<int>(seals->as_float()) : 0;
        // Clamped before it serves as a rank for the badge and the text color: a rank_index of -1
        // becomes 0, and one above TOP_RANK becomes TOP_RANK.
        const int rank = static_cast<int>(
            std::clamp<std::int64_t>(CrewScreen::whole(*profile, "rank_index"), 0, PilotRules::TOP_RANK));
        // With seals the badge sits 8 lower: in the first row, at y 250 and 56 high, its center
        // moves from 278 to 286.
        const Vec2 badge{92, rect.y + rect.h / 2 + (mask != 0 ? 8.0 : 0.0)};
        RankBadge::draw(canvas, badge, rank, 0.65);
        GateSeals::draw_completion_badges(canvas, badge, mask, 0.65);
        // The underline is as long as the name but stops at the width the name is fitted to.
        const double width = std::min(canvas.measure_text(name, 15).x, CrewScreen::NAME_LINK_WIDTH);
        CommandUi::fit(canvas, links.kit, name, at, CrewScreen::NAME_LINK_WIDTH, 15, Palette::CYAN, false);
        canvas.draw_line(at + Vec2{0, 4}, at + Vec2{width, 4}, Palette::CYAN.with_alpha(0.6));
        // The temporary string gives the ship's name a closing zero for %s and lives until the
        // whole call is done.
        links.kit.txt(canvas,
                      formatted("LV %lld / %s / %lld HONOR",
                                static_cast<long long>(CrewScreen::whole(*profile, "pilot_level")),
                                std::string(PilotProfile::ship(links.hangar, *profile).name).c_str(),
                                static_cast<long long>(CrewScreen::whole(*profile, "honor"))),
                      {130, rect.y + 46}, 11, badge_color(rank));
    } else {
        CommandUi::fit(canvas, links.kit, name, at, CrewScreen::NAME_LINK_WIDTH, 15, Palette::WHITE, false);
        links.kit.txt(canvas, "Profile not published yet", {130, rect.y + 46}, 11, Palette::MUTED);
    }
    // An application shows APPLICANT whatever role its row holds; a member row without a role
    // reads MEMBER.
    const std::string role =
        application ? "APPLICANT" : text_case::upper(Json::get_string(row, "role", "member"));
    links.kit.txt(canvas, role, {ROLE_X, rect.y + 34}, 13, Palette::WHITE);
}

void roster_table(const CrewScreen::Links& links, Canvas& canvas, const PublicCrews& crews,
                  const char* heading, const char* empty) {
    links.kit.txt(canvas, heading, {60, 240}, 12, Palette::MUTED);
    links.kit.txt(canvas, "ROLE", {ROLE_X, 240}, 12, Palette::MUTED);
    const Value::Array rows = roster_page(crews);
    if (rows.empty()) links.kit.txt(canvas, empty, {60, 290}, 15, Palette::MUTED);
    // The applicants flag stays set when the pilot moves on to a viewed crew, so it counts on the
    // own crew's tab alone.
    const bool applications = crews.tab == CrewScreen::MY_CREW_TAB && crews.applicants;
    for (std::size_t i = 0; i < rows.size(); ++i)
        member_row(links, canvas, rows[i], CrewScreen::member_rect(static_cast<int>(i)), applications);
}

// The crew's figures: its pilots, 30-day impact, honour and level of the published pilots.
void fleet_overview(const CrewScreen::Links& links, Canvas& canvas, const PublicCrews& crews,
                    const Value& crew, const Value::Array& members) {
    links.kit.txt(canvas, "FLEET OVERVIEW", {OVERVIEW.x, OVERVIEW.y + 4}, 12, Palette::MUTED);
    const auto cards = CrewScreen::overview_cards(crew, members);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Two columns by i % 2 and two lines by the whole-number i / 2: card 3 lands at x 780 +
        // 225 = 1005 and y 250 + 78 = 328, and its right edge at 1220 closes the panel.
        const Rect2 card{OVERVIEW.x + 225.0 * static_cast<double>(i % 2), OVERVIEW.y + 14 + 78.0 * (i / 2),
                         215, 70};
        UiTheme::draw_panel(canvas, card, UiTheme::SURFACE, UiTheme::EDGE);
        links.kit.txt(canvas, cards[i].first, {card.x + 14, card.y + 24}, 11, Palette::MUTED);
        links.kit.txt(canvas, cards[i].second, {card.x + 14, card.y + 54}, 22, Palette::WHITE);
    }
    // Counts over the full member list it was given, not over the roster page on screen.
    const auto command = std::count_if(members.begin(), members.end(), [](const Value& row) {
        const std::string role = Json::get_string(row, "role");
        return role == "leader" || role == "officer";
    });
    const double x = OVERVIEW.x;
    const bool open = Json::get_string(crew, "recruitment") == "open";
    links.kit.txt(canvas, "RECRUITMENT", {x, OVERVIEW.y + 196}, 11, Palette::MUTED);
    links.kit.txt(canvas, open ? "OPEN TO PILOTS" : "LEADER APPROVAL", {x + 120, OVERVIEW.y + 196}, 13,
                  open ? Palette::CYAN : Palette::WHITE);
    links.kit.txt(canvas, formatted("LEADERS + OFFICERS / %lld", static_cast<long long>(command)),
                  {x, OVERVIEW.y + 224}, 13, Palette::WHITE);
    // Compared by id, so the own crew is recognised on the board tab as well; the tax line is kept
    // from the view of other crews.
    const bool own =
        crews.signed_in() && Json::get_string(crew, "id") == Json::get_string(crews.crew(), "id");
    if (crew.get("tax_rate") && own)
        links.kit.txt(canvas,
                      formatted("8-HOUR BALANCE TAX / %lld%%",
                                static_cast<long long>(CrewScreen::whole(crew, "tax_rate"))),
                      {x, OVERVIEW.y + 252}, 13, Palette::WHITE);
    links.kit.txt(canvas, "Select a pilot name", {x, OVERVIEW.y + 300}, 13, Palette::MUTED);
    links.kit.txt(canvas, "to view their ship + profile.", {x, OVERVIEW.y + 320}, 13, Palette::MUTED);
}

void crew_heading(const CrewScreen::Links& links, Canvas& canvas, const Value& crew,
                  const std::string& suffix) {
    CommandUi::fit(canvas, links.kit, crew_title(crew, suffix), {60, 186}, 780, 20, Palette::CYAN, false);
    CommandUi::fit(canvas, links.kit, Json::get_string(crew, "description"), {60, 210}, 780, 13,
                   Palette::MUTED, false);
}

// Draws the own crew's tab for a signed-in pilot; draw() shows the sign-in panel in its place
// otherwise.
void my_crew(const CrewScreen::Links& links, Canvas& canvas, const PublicCrews& crews) {
    const Value crew = crews.crew();
    if (crew.size() == 0) {
        links.kit.centered(canvas, "You have not joined a crew yet. Open Directory to find your fleet.", 400,
                           16, Palette::MUTED);
        return;
    }
    crew_heading(links, canvas, crew, text_case::upper(crews.own_role()));
    roster_table(links, canvas, crews, crews.applicants ? "APPLICATIONS" : "CREW PILOTS / SELECT A NAME",
                 crews.applicants ? "No pending applications." : "No members found.");
    // The overview takes the members list directly, because roster_page() follows the applications
    // while those are shown.
    fleet_overview(links, canvas, crews, crew, CrewScreen::rows(crews.data, "members"));
    links.kit.txt(canvas,
                  formatted("%zu %s / PAGE %d", crews.roster().size(),
                            crews.applicants ? "APPLICATIONS" : "MEMBERS", crews.member_page + 1),
                  {60, 630}, 13, Palette::WHITE);
}

void viewed_crew(const CrewScreen::Links& links, Canvas& canvas, const PublicCrews& crews) {
    // Checked before the board, so a signed-out pilot is told to sign in rather than to choose a
    // crew.
    if (!crews.signed_in()) {
        links.kit.centered(canvas,
                           "Sign in to view crew profiles. Directory and crew rankings remain public.", 400,
                           16, Palette::MUTED);
        return;
    }
    const Value* shown = board(crews);
    if (!shown) {
        links.kit.centered(canvas, "Open Directory and choose VIEW CREW to inspect a crew.", 400, 16,
                           Palette::MUTED);
        return;
    }
    crew_heading(links, canvas, *shown, "CREW OVERVIEW");
    roster_table(links, canvas, crews, "CREW PILOTS / SELECT A NAME", "No members found.");
    // The members come from the viewed record itself; the list at the top of the client's data
    // belongs to the own crew.
    fleet_overview(links, canvas, crews, *shown, CrewScreen::rows(*shown, "members"));
    links.kit.txt(canvas, formatted("%zu PILOTS / PAGE %d", crews.roster().size(), crews.member_page + 1),
                  {60, 630}, 13, Palette::WHITE);
}

void buttons(const CrewScreen::Links& links, Canvas& canvas, const PublicCrews& crews,
             const std::vector<Control>& controls) {
    for (const Control& control : controls) {
        // Its name and underline are already drawn by member_row(); the control exists for clicks
        // and focus.
        if (control.op == "profile") continue;
        if (control.op != "tab") {
            links.kit.button(canvas, control.rect, control.label, Palette::CYAN);
            continue;
        }
        // On the board tab no button matches, so the three tabs are equally dark and none is
        // marked.
        const bool current = Json::get_int(control.extra, "tab") == crews.tab;
        links.kit.button(canvas, control.rect, control.label,
                         current ? Palette::CYAN : Palette::CYAN.darkened(0.3f));
        if (current) UiTheme::selected_mark(canvas, control.rect, Palette::CYAN);
    }
}
}  // namespace

// Cuts the fraction off toward zero, so 12.9 gives 12. The range is left to the caller, as
// member_row() does for the rank.
std::int64_t CrewScreen::whole(const Value& record, const char* key) {
    return static_cast<std::int64_t>(Json::get_float(record, key));
}

// Returns a reference, either into the record or to one shared empty list. Do not pass a temporary
// record, as the reference would outlive it.
const Value::Array& CrewScreen::rows(const Value& record, const char* key) {
    static const Value::Array none;
    const Value* list = record.is_dictionary() ? record.get(key) : nullptr;
    return list && list->is_array() ? *list->as_array() : none;
}

std::string CrewScreen::status_line(const PublicCrews& crews) {
    return (crews.busy ? "WORKING / " : "") + crews.status;
}

// Honor and level are summed over published profiles, while the pilot count takes in every row.
// With five members, two of them published at levels 10 and 15, the cards show 5 pilots and an
// average of 12.5.
std::vector<std::pair<std::string, std::string>> CrewScreen::overview_cards(const Value& crew,
                                                                            const Value::Array& members) {
    std::int64_t honor = 0;
    std::int64_t levels = 0;
    std::int64_t published = 0;
    for (const Value& row : members) {
        const Value* profile = PublicCrews::linked_profile(row);
        if (!profile) continue;
        ++published;
        honor += whole(*profile, "honor");
        levels += whole(*profile, "pilot_level");
    }
    // Dividing by at least 1 makes a crew without published pilots show 0.0.
    const double average =
        static_cast<double>(levels) / static_cast<double>(std::max<std::int64_t>(1, published));
    return {{"PILOTS / 50", std::to_string(members.size())},
            {"30-DAY IMPACT", std::to_string(whole(crew, "score"))},
            {"FLEET HONOR", std::to_string(honor)},
            {"AVG PILOT LEVEL", formatted("%.1f", average)}};
}

void CrewScreen::open() {
    links.screen = Screen::crew;
    links.reset_focus();
    // Without a client the screen still changes, but it has no controls and draws nothing.
    if (links.crews) links.crews->open();
}

std::vector<CrewScreen::Control> CrewScreen::controls() const {
    std::vector<CrewScreen::Control> list;
    if (!links.crews) return list;
    const PublicCrews& crews = *links.crews;
    // The tabs must stay the first entries, in TAB_CYCLE order: turn_tab() uses a position in that
    // array as an index into this list.
    for (std::size_t i = 0; i < TAB_CYCLE.size(); ++i)
        list.push_back(
            {TAB_RECTS[i], TAB_LABELS[i], "tab", Value(Value::Dictionary{{"tab", Value(TAB_CYCLE[i])}})});
    list.push_back({BACK_RECT, "BACK / ESC", "back"});
    if (!crews.signed_in()) list.push_back({ACCOUNT_RECT, "SIGN IN / SETTINGS", "account"});
    list.push_back({REFRESH_RECT, "REFRESH", "refresh"});
    if (crews.tab == DIRECTORY_TAB) directory_controls(crews, list);
    if (crews.tab == MY_CREW_TAB) crew_controls(crews, list);
    if (crews.tab == BANK_TAB) CrewBankTab::controls(crews, list);
    if (paged(crews)) {
        list.push_back({PREVIOUS_RECT, "< PREVIOUS", "previous"});
        list.push_back({NEXT_RECT, "NEXT >", "next"});
    }
    if (crews.tab == MY_CREW_TAB && in_crew(crews) && crews.own_role() == "leader")
        list.push_back({POLICY_RECT,
                        "RECRUITMENT / " + text_case::upper(Json::get_string(crews.crew(), "recruitment")),
                        "policy"});
    // Added last, so moving the focus through the list meets the buttons before the names.
    name_links(crews, list);
    return list;
}

std::vector<Rect2> CrewScreen::targets() const {
    std::vector<Rect2> rects;
    for (const CrewScreen::Control& control : controls()) rects.push_back(control.rect);
    return rects;
}

// The index may come from an older list that was longer, so it is checked against the new one. The
// list is a local copy, which lets run() change the client's state freely.
void CrewScreen::activate(int index) {
    const std::vector<CrewScreen::Control> list = controls();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    run(links, list[static_cast<std::size_t>(index)]);
    if (links.options) links.options->focus.nav_index = 0;
}

// Returns the index because activate() sets the focus back to 0; the caller can then move it to
// the tab that was chosen.
int CrewScreen::turn_tab(int direction) {
    if (!links.crews) return 0;
    const auto found = std::find(TAB_CYCLE.begin(), TAB_CYCLE.end(), links.crews->tab);
    const int position = found == TAB_CYCLE.end() ? 0 : static_cast<int>(found - TAB_CYCLE.begin());
    const int count = static_cast<int>(TAB_CYCLE.size());
    // The second remainder keeps the result from going negative: from position 0 with direction -1
    // it is (-1 % 3 + 3) % 3 = 2, the bank. From the board tab, which counts as 0, a step of 1
    // leads to the own crew.
    const int next = ((position + direction) % count + count) % count;
    activate(next);
    return next;
}

void CrewScreen::draw(Canvas& canvas) const {
    if (!links.crews) return;
    const PublicCrews& crews = *links.crews;
    title(links, canvas);
    // The directory is open to signed-out pilots and viewed_crew() has its own sign-in message, so
    // this panel covers the other two tabs.
    const bool member_tab = crews.tab == MY_CREW_TAB || crews.tab == BANK_TAB;
    if (member_tab && !crews.signed_in())
        sign_in_panel(links, canvas);
    else if (crews.tab == DIRECTORY_TAB)
        directory(links, canvas, crews);
    else if (crews.tab == MY_CREW_TAB)
        my_crew(links, canvas, crews);
    else if (crews.tab == BOARD_TAB)
        viewed_crew(links, canvas, crews);
    else if (crews.tab == BANK_TAB)
        CrewBankTab::draw(links.kit, crews, canvas);
    // Drawn after the tab's content, since card and row buttons lie on panels that would cover
    // them.
    buttons(links, canvas, crews, controls());
    CommandUi::fit(canvas, links.kit, status_line(crews), STATUS_LINE.position() + Vec2{0, 11}, STATUS_LINE.w,
                   13, Palette::MUTED);
}
