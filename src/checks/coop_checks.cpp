#include "checks/coop_checks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/duel_screens.hpp"
#include "world/run_save.hpp"

namespace {
using Control = DuelScreens::Control;
using Id = DuelScreens::Id;

void close_node(Main& g) {
    if (g.duel) g.end_duel();
}

// Home's co-op entry on `difficulty`, the node's own tick held.
Duel& open_coop(Main& g, const std::string& difficulty) {
    close_node(g);
    g.state = Screen::menu;
    g.select_difficulty(difficulty);
    g.begin_coop();
    g.duel->test_manual = true;
    return *g.duel;
}

void click(Main& g, Id id) {
    InputEvent event{MouseButtonEvent{
        .button = 1, .pressed = true, .position = Control::of(DuelScreens::CONTROLS, id).rect.center()}};
    g.unhandled_input(event);
}

void press(Main& g, int logical) {
    InputEvent event{KeyEvent{.logical = logical, .pressed = true}};
    g.unhandled_input(event);
}

bool focus_on(Main& g, Id id) {
    const Rect2 rect = Control::of(DuelScreens::CONTROLS, id).rect;
    const std::vector<Rect2> targets = FocusTargets::targets(*g.prefs);
    const auto found = std::find(targets.begin(), targets.end(), rect);
    if (found == targets.end()) return false;
    g.prefs->focus.nav_index = static_cast<int>(found - targets.begin());
    FocusTargets::activate_focused(*g.prefs);
    return true;
}

void check_saved_run_difficulty(Main& g, Checklist& list) {
    const Value held = g.coop_resume_data;
    g.coop_resume_data = Value(Value::Dictionary{});
    g.coop_resume_data.set("run_mode", Value(std::string("endless")));
    g.coop_resume_data.set("run_difficulty", Value(std::string("nightmare")));
    const Duel& duel = open_coop(g, "normal");
    list.check(duel.coop_mode == "endless",
               "A saved Nightmare co-op run leaves Home's Normal deciding the difficulty");
    g.coop_resume_data = held;
    close_node(g);
}

void check_families(Main& g, Checklist& list) {
    constexpr const char* FAMILIES[] = {"duel", "normal co-op", "nightmare co-op"};
    constexpr Id BUTTONS[] = {Id::mode_duel, Id::mode_normal, Id::mode_nightmare};
    Duel& duel = open_coop(g, "normal");
    for (int family = 0; family < 3; ++family) {
        click(g, BUTTONS[family]);
        const bool by_mouse = duel.mode_family() == family;
        click(g, Id::mode_duel);
        const bool focused = focus_on(g, BUTTONS[family]) && duel.mode_family() == family;
        list.check(by_mouse && focused,
                   std::string("The ") + FAMILIES[family] + " family by mouse and by pad focus");
    }
    click(g, Id::mode_duel);
    bool cycled = true;
    for (int step = 1; step <= 3; ++step) {
        press(g, 'g');
        cycled = cycled && duel.mode_family() == step % 3;
    }
    list.check(cycled, "G cycles duel, normal co-op and nightmare co-op");
    close_node(g);
}

void check_local_starts(Main& g, Checklist& list) {
    struct Start {
        const char* mode;
        const char* run_mode;
        const char* difficulty;
    };
    constexpr Start STARTS[] = {{"endless", "endless", "normal"},
                                {"classic", "classic", "normal"},
                                {"nightmare_endless", "endless", "nightmare"},
                                {"nightmare_classic", "classic", "nightmare"}};
    for (const Start& start : STARTS) {
        Duel& duel = open_coop(g, "normal");
        duel.coop_mode = start.mode;
        duel.start_local();
        const bool started = g.coop_active() && g.state == Screen::playing &&
                             g.run.run_mode == start.run_mode && g.run.run_difficulty == start.difficulty &&
                             g.run.room == 1;
        duel.coop.stop(g);
        list.check(started && !g.coop_active() && g.state == Screen::duel,
                   std::string("A local ") + start.mode +
                       " co-op run starts with its length and difficulty and stops");
        close_node(g);
    }
}

void check_duel_detail(Main& g, Checklist& list) {
    Duel& duel = open_coop(g, "normal");
    click(g, Id::mode_duel);
    click(g, Id::mode_detail);
    list.check(duel.screen == DuelScreen::maps, "The duel family's detail button opens the map picker");
    close_node(g);
}

void check_guest_cannot_choose(Main& g, Checklist& list) {
    Duel& duel = open_coop(g, "normal");
    duel.mode = DuelMode::client;
    const std::string before = duel.coop_mode;
    const bool refused = !duel.select_mode_family(2) && !duel.select_mode_family(0);
    duel.cycle_coop_mode();
    duel.activate_mode_detail();
    list.check(refused && duel.coop_mode == before,
               "A guest cannot change the mode family or the run length");
    duel.mode = DuelMode::none;
    close_node(g);
}

void check_focus_targets(Main& g, Checklist& list) {
    open_coop(g, "normal");
    const std::vector<Rect2> targets = FocusTargets::targets(*g.prefs);
    bool apart = !targets.empty();
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            apart = apart && !targets[i].intersects(targets[j]);
    list.check(apart, "The duel menu's focus targets do not overlap");
    close_node(g);
}
}  // namespace

Value CoopChecks::mode_select(Main& g) {
    Checklist list;
    const std::string chosen = g.selected_difficulty;
    check_saved_run_difficulty(g, list);
    check_families(g, list);
    check_local_starts(g, list);
    check_duel_detail(g, list);
    check_guest_cannot_choose(g, list);
    check_focus_targets(g, list);
    g.select_difficulty(chosen);
    g.state = Screen::menu;
    return list.report();
}

void CoopChecks::chosen_difficulty(Main& g, Checklist& list) {
    Duel& duel = open_coop(g, "nightmare");
    duel.start_local();
    const bool nightmare =
        g.coop_active() && g.run.run_mode == "endless" && g.run.run_difficulty == "nightmare";
    close_node(g);
    list.check(nightmare, "A co-op run from Home on Nightmare is an Endless run on Nightmare");
}
