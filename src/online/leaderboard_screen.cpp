#include "online/leaderboard_screen.hpp"

#include <algorithm>
#include <string>

#include "core/main.hpp"
#include "online/leaderboard.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/pilot_profile.hpp"
#include "presentation/skills_screen.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/pilot_skills.hpp"

namespace {
using Id = LeaderboardScreen::Id;
using Control = LeaderboardScreen::Control;

Leaderboard& board(Main& g) { return *g.leaderboard; }
bool on_skills(const Main& g) { return g.leaderboard && g.leaderboard->tab == Leaderboard::SKILLS_TAB; }
bool public_profile(const Main& g) { return g.leaderboard && g.leaderboard->viewed_profile.size() > 0; }
bool own_profile(const Main& g) { return !public_profile(g); }

// Tabs 0, 1 and 4 need the pilot service client.
void unavailable_tab(Main& g) {
    board(g).return_to_crew = false;
    board(g).show_unavailable();
}

void show_skills(Main& g) {
    board(g).tab = Leaderboard::SKILLS_TAB;
    board(g).skill_reset_armed = false;
    g.reset_focus();
}

int focus_of(Id id) { return static_cast<int>(id); }
}  // namespace

const std::array<Control, 7> LeaderboardScreen::CONTROLS = {{
    {.id = Id::global,
     .rect = {60, 218, 250, 36},
     .label = "PILOT RANKING",
     .focus = focus_of(Id::global),
     .action = unavailable_tab},
    {.id = Id::crew_rank,
     .rect = {325, 218, 250, 36},
     .label = "CREW RANKING",
     .focus = focus_of(Id::crew_rank),
     .action = unavailable_tab},
    {.id = Id::formula,
     .rect = {590, 218, 270, 36},
     .label = "RANKS + FORMULA",
     .focus = focus_of(Id::formula),
     .action = unavailable_tab},
    {.id = Id::profile,
     .rect = {875, 218, 345, 36},
     .label = "MY PILOT PROFILE",
     .focus = focus_of(Id::profile),
     .action = [](Main& g) { board(g).open_profile(); }},
    {.id = Id::back,
     .rect = {60, 642, 200, 42},
     .label = "BACK / ESC",
     .focus = focus_of(Id::back),
     .action = [](Main& g) { board(g).back(); }},
    {.id = Id::refresh,
     .rect = {955, 155, 245, 30},
     .label = "REFRESH PROFILE",
     .focus = focus_of(Id::refresh),
     .shown = public_profile,
     .action = [](Main& g) { board(g).show_unavailable(); }},
    {.id = Id::skills,
     .rect = {995, 642, 225, 36},
     .label = "PILOT SKILLS",
     .focus = focus_of(Id::skills),
     .shown = own_profile,
     .action = show_skills},
}};

int LeaderboardScreen::tab_position(const Main& g) {
    // The node's tab values of the buttons in bumper order.
    constexpr std::array<int, 4> TABS{Leaderboard::RANKING_TAB, Leaderboard::CREW_RANKING_TAB,
                                      Leaderboard::FORMULA_TAB, Leaderboard::PROFILE_TAB};
    const auto found = std::find(TABS.begin(), TABS.end(), g.leaderboard ? g.leaderboard->tab : -1);
    return found == TABS.end() ? 0 : static_cast<int>(found - TABS.begin());
}

std::vector<Rect2> LeaderboardScreen::targets(const Main& g) {
    if (on_skills(g)) return SkillsScreen::Control::targets(SkillsScreen::CONTROLS, g);
    return Control::targets(CONTROLS, g);
}

void LeaderboardScreen::activate(Main& g, int index) {
    if (!g.leaderboard) return;
    if (on_skills(g)) return SkillsScreen::activate(g, index);
    const std::vector<const Control*> order = Control::focus_order(CONTROLS, g);
    if (index < 0 || index >= static_cast<int>(order.size())) return;
    order[static_cast<std::size_t>(index)]->action(g);
}

void LeaderboardScreen::draw(Main& g, Canvas& canvas) {
    if (!g.leaderboard) return;
    if (on_skills(g)) return SkillsScreen::draw(g, canvas);
    PilotProfile::draw(g, canvas, g.leaderboard->viewed_profile);
    tab_buttons(g, canvas);
    page_buttons(g, canvas);
    CommandUi::fit(g, canvas, g.leaderboard->status, STATUS_LINE.position() + Vec2{0, 11}, STATUS_LINE.w, 13,
                   Main::MUTED);
}

// The profile page is tab 2, so its own tab button is the selected one.
void LeaderboardScreen::tab_buttons(Main& g, Canvas& canvas) {
    for (const Id id : {Id::global, Id::crew_rank, Id::formula, Id::profile}) {
        const Control& button = control(id);
        const bool selected = id == Id::profile;
        g.button(canvas, button.rect, button.label, selected ? Main::CYAN : Main::MUTED);
        if (selected) UiTheme::selected_mark(canvas, button.rect, Main::CYAN);
    }
}

void LeaderboardScreen::page_buttons(Main& g, Canvas& canvas) {
    const Leaderboard& leaderboard = *g.leaderboard;
    const bool own = own_profile(g);
    const std::string back = leaderboard.return_to_crew ? "BACK TO CREW"
                             : own                      ? "BACK / ESC"
                                                        : "BACK TO RANKING";
    g.button(canvas, control(Id::back).rect, back, Main::CYAN);
    if (own) {
        g.button(canvas, control(Id::skills).rect,
                 std::string(control(Id::skills).label) + " / " +
                     std::to_string(PilotSkills::unused(*g.pilot)) + " FREE",
                 Main::CYAN);
    } else {
        g.button(canvas, control(Id::refresh).rect, control(Id::refresh).label, Main::CYAN);
    }
}
