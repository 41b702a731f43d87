#include "checks/home_difficulty_checks.hpp"

#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/coop_checks.hpp"
#include "checks/player_input.hpp"
#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "multiplayer/duel.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "presentation/home_hub.hpp"
#include "world/run_save.hpp"

namespace {
constexpr std::int64_t SEED = 4411;
constexpr int PAD = 0;
constexpr int HELD_ROOM = 3;

using Home = HomeHub::Id;

void press_key(Main& g, int physical, int logical) {
    InputEvent event{KeyEvent{.physical = physical, .logical = logical, .pressed = true}};
    g.unhandled_input(event);
}

void press_pad(Preferences& prefs, int button) {
    for (bool pressed : {true, false}) {
        InputEvent event{PadButtonEvent{PAD, button, pressed}};
        prefs.handle_input(event);
    }
}

// What the Play card and the options file say about the choice.
bool shows(Main& g, const std::string& difficulty, const std::string& title, const std::string& detail) {
    Preferences stored;
    stored.path = g.prefs->path;
    const double stored_value = stored.load() ? stored.value("difficulty") : -1;
    return g.selected_difficulty == difficulty && g.home_run_title() == title &&
           g.home_run_detail() == detail && stored_value == (difficulty == "nightmare" ? 1.0 : 0.0);
}

bool shows_fresh(Main& g, const std::string& difficulty) {
    const std::string upper = difficulty == "nightmare" ? "NIGHTMARE" : "NORMAL";
    const std::string named = difficulty == "nightmare" ? "Nightmare" : "Normal";
    return shows(g, difficulty, "PLAY / " + upper, "Start Endless / " + named);
}

void check_clicks_and_keys(Main& g, Checklist& list) {
    const PlayerInput::Links player = player_input_links(g);
    PlayerInput::click(player, HomeHub::rect(Home::nightmare).center());
    list.check(shows_fresh(g, "nightmare"),
               "a click on NIGHTMARE selects it, saves 1 and labels Play Nightmare");
    PlayerInput::click(player, HomeHub::rect(Home::normal).center());
    list.check(shows_fresh(g, "normal"), "a click on NORMAL selects it, saves 0 and labels Play Normal");
    press_key(g, KEY_H, 'h');
    const bool first = shows_fresh(g, "nightmare");
    press_key(g, KEY_H, 'h');
    list.check(first && shows_fresh(g, "normal"), "H swaps Normal and Nightmare both ways");
}

// From the Play card the pad goes up to NORMAL and right to NIGHTMARE; confirm selects.
void check_pad(Main& g, Checklist& list) {
    Preferences& prefs = *g.prefs;
    const Value players_map = prefs.pad_config;
    prefs.pad_config = GamepadMap::defaults();
    InputEvent connected{PadConnectionEvent{PAD, true, "Check pad"}};
    prefs.handle_input(connected);
    prefs.focus.reset();
    prefs.focus.home_return_pending = false;  // the clicks above left their button to come back to
    press_pad(prefs, PAD_DPAD_UP);
    press_pad(prefs, PAD_DPAD_RIGHT);
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    const bool on_nightmare = targets[static_cast<std::size_t>(prefs.focus.focused(targets.size()))] ==
                              HomeHub::rect(Home::nightmare);
    press_pad(prefs, PAD_A);
    list.check(on_nightmare && shows_fresh(g, "nightmare"), "pad focus on NIGHTMARE and confirm select it");
    press_pad(prefs, PAD_DPAD_LEFT);
    press_pad(prefs, PAD_A);
    list.check(shows_fresh(g, "normal"), "pad left to NORMAL and confirm select it");
    prefs.pad_config = players_map;
}

void check_touch_toggle(Main& g, Checklist& list) {
    WebTouch& touch = *g.web_touch;
    touch.perform("difficulty");
    const bool toggled = shows_fresh(g, "nightmare");
    const Value published = g.web_touch->page_state(Value(Value::Dictionary{}));
    const Value* named = published.get("difficulty");
    list.check(toggled && named && named->as_string() == "nightmare",
               "the touch difficulty toggle selects Nightmare and the page is told");
    g.prefs->toggle();
    touch.perform("difficulty");
    g.prefs->toggle();
    list.check(g.selected_difficulty == "nightmare",
               "the touch toggle does nothing while the settings are open");
    touch.perform("difficulty");
    list.check(shows_fresh(g, "normal"), "the touch toggle swaps back to Normal");
}

void check_refusals(Main& g, Checklist& list) {
    g.select_difficulty("hard");
    const bool unknown_ignored = shows_fresh(g, "normal");
    g.state = Screen::shop;
    g.select_difficulty("nightmare");
    const bool outside_ignored = g.selected_difficulty == "normal";
    g.state = Screen::menu;
    list.check(unknown_ignored && outside_ignored,
               "an unknown difficulty and a choice outside home change nothing");
}

// Enter with nothing held starts an Endless run of the chosen difficulty.
void check_enter_starts(Main& g, Checklist& list) {
    g.select_difficulty("nightmare");
    press_key(g, KEY_ENTER, LOGICAL_ENTER);
    list.check(g.state == Screen::playing && g.run.run_difficulty == "nightmare" &&
                   g.run.run_mode == RunMode::endless && g.nightmare(),
               "Enter with Nightmare selected starts a Nightmare Endless run");
    g.run_save->clear();
    g.resume_data = Value(Value::Dictionary{});
    g.state = Screen::menu;
}

// A Nightmare run held at sector 3: Nightmare resumes it, Normal starts afresh and banks it.
void check_held_run(Main& g, Checklist& list) {
    g.state = Screen::playing;  // a start from a run screen files nothing in the library
    g.start_run(SEED, RunMode::endless, "nightmare");
    g.run.room = HELD_ROOM;
    g.make_room();
    g.save_checkpoint();
    const std::string key = g.run.run_achievement_id;
    g.state = Screen::menu;
    g.select_difficulty("nightmare");
    list.check(shows(g, "nightmare", "RESUME / SECTOR 3", "Nightmare / Endless") &&
                   HomeHub::control(Home::new_endless).present(g),
               "a held Nightmare run with Nightmare selected reads Resume sector 3 and offers NEW ENDLESS");
    g.select_difficulty("normal");
    list.check(shows_fresh(g, "normal"), "the same run with Normal selected reads Play Normal");
    g.select_difficulty("nightmare");
    PlayerInput::click(player_input_links(g), HomeHub::rect(Home::play_card).center());
    list.check(g.state == Screen::playing && g.run.run_achievement_id == key && g.run.room == HELD_ROOM,
               "Play with Nightmare selected resumes that very run");
    g.save_checkpoint();
    g.state = Screen::menu;
    g.select_difficulty("normal");
    press_key(g, KEY_ENTER, LOGICAL_ENTER);
    const Value* banked = g.run_save->banked.get(key);
    const Value* banked_run = banked ? banked->get("run") : nullptr;
    const Value* banked_difficulty = banked_run ? banked_run->get("run_difficulty") : nullptr;
    list.check(
        g.state == Screen::playing && g.run.run_difficulty == "normal" && g.run.run_achievement_id != key,
        "Enter with Normal selected starts a new Normal run");
    list.check(banked_difficulty && banked_difficulty->as_string() == "nightmare",
               "the Nightmare run waits in the banked library with its own difficulty");
    g.run_save->clear();
    g.resume_data = Value(Value::Dictionary{});
    g.state = Screen::menu;
}

void check_coop_mode(Main& g, Checklist& list) {
    g.select_difficulty("nightmare");
    g.begin_coop();
    const bool nightmare_mode = g.duel && g.duel->coop_mode == "nightmare_endless";
    g.end_duel();
    g.select_difficulty("normal");
    g.begin_coop();
    const bool normal_mode = g.duel && g.duel->coop_mode == "endless";
    g.end_duel();
    list.check(nightmare_mode && normal_mode, "co-op from home takes the home difficulty into its mode");
    CoopChecks::chosen_difficulty(g, list);
}
}  // namespace

Value HomeDifficultyChecks::nightmare_selection(Main& g) {
    Checklist list;
    const Screen was = g.state;
    const std::string chosen = g.selected_difficulty;
    g.state = Screen::menu;
    g.select_difficulty("normal");
    check_clicks_and_keys(g, list);
    check_pad(g, list);
    check_touch_toggle(g, list);
    check_refusals(g, list);
    check_enter_starts(g, list);
    check_held_run(g, list);
    check_coop_mode(g, list);
    g.select_difficulty(chosen);
    g.state = was;
    return list.report();
}
