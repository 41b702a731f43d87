/*
 * Drives the home screen's choice between Normal and Nightmare by click, key, pad and touch, and
 * checks that the game, the Play card and the options file agree afterwards. The checks run in a
 * fixed order on one live game: the early ones hand over with Normal selected, and those that
 * start a run clear it again so that nothing is left to resume. shows() is the common yardstick
 * for the card and the file. nightmare_selection() notes the player's screen and choice and puts
 * both back at the end.
 */
#include "checks/home_difficulty_checks.hpp"

#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/player_input.hpp"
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
// The card text "RESUME / SECTOR 3" in check_held_run() spells this number out, so the two have to
// change together.
constexpr int HELD_ROOM = 3;

using Home = HomeHub::Id;

void press_key(const HomeDifficultyChecks::Links& game, int physical, int logical) {
    InputEvent event{KeyEvent{.physical = physical, .logical = logical, .pressed = true}};
    game.input.unhandled_input(event);
}

// Sends the press and its release, so no button is still down when the next one comes.
void press_pad(Preferences& prefs, int button) {
    for (bool pressed : {true, false}) {
        InputEvent event{PadButtonEvent{PAD, button, pressed}};
        prefs.handle_input(event);
    }
}

// What the Play card and the options file say about the choice.
bool shows(const HomeDifficultyChecks::Links& game, const std::string& difficulty, const std::string& title,
           const std::string& detail) {
    // Loads the file through a second Preferences on the same path, so a choice changed in memory
    // but not written fails. A file that does not load gives -1, which matches neither 1 for
    // Nightmare nor 0 for Normal.
    Preferences stored;
    stored.path = game.input.options->path;
    const double stored_value = stored.load() ? stored.value("difficulty") : -1;
    return game.difficulty == difficulty && game.run_title() == title && game.run_detail() == detail &&
           stored_value == (difficulty == "nightmare" ? 1.0 : 0.0);
}

// The card as it reads with no run to resume. A held run of the selected difficulty turns the
// title to RESUME and fails this.
bool shows_fresh(const HomeDifficultyChecks::Links& game, const std::string& difficulty) {
    const std::string upper = difficulty == "nightmare" ? "NIGHTMARE" : "NORMAL";
    const std::string named = difficulty == "nightmare" ? "Nightmare" : "Normal";
    return shows(game, difficulty, "PLAY / " + upper, "Start Endless / " + named);
}

void check_clicks_and_keys(const HomeDifficultyChecks::Links& game, Checklist& list) {
    const PlayerInput::Links& player = game.input;
    // Normal is selected on entry, so NIGHTMARE comes first and each click has to change
    // something.
    PlayerInput::click(player, HomeHub::rect(Home::nightmare).center());
    list.check(shows_fresh(game, "nightmare"),
               "a click on NIGHTMARE selects it, saves 1 and labels Play Nightmare");
    PlayerInput::click(player, HomeHub::rect(Home::normal).center());
    list.check(shows_fresh(game, "normal"), "a click on NORMAL selects it, saves 0 and labels Play Normal");
    press_key(game, KEY_H, 'h');
    // Kept between the two presses, since a key that did nothing at all would also end on Normal.
    const bool first = shows_fresh(game, "nightmare");
    press_key(game, KEY_H, 'h');
    list.check(first && shows_fresh(game, "normal"), "H swaps Normal and Nightmare both ways");
}

// From the Play card the pad goes up to NORMAL and right to NIGHTMARE; confirm selects.
void check_pad(const HomeDifficultyChecks::Links& game, Checklist& list) {
    Preferences& prefs = *game.input.options;
    // The player's mapping is copied and set aside, as the presses below count on the default
    // buttons; the last line puts it back.
    const Value players_map = prefs.pad_config;
    prefs.pad_config = GamepadMap::defaults();
    InputEvent connected{PadConnectionEvent{PAD, true, "Check pad"}};
    prefs.handle_input(connected);
    // Without a fresh focus the walk would begin wherever earlier input left it, and one step up
    // and one to the right need not end on NIGHTMARE.
    prefs.focus.reset();
    prefs.focus.home_return_pending = false;  // the clicks above left their button to come back to
    press_pad(prefs, PAD_DPAD_UP);
    press_pad(prefs, PAD_DPAD_RIGHT);
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    // Read before the confirm, so that reaching the button and selecting with it are both proved.
    // The focus is an index into the targets, which therefore must not be empty.
    const bool on_nightmare = targets[static_cast<std::size_t>(prefs.focus.focused(targets.size()))] ==
                              HomeHub::rect(Home::nightmare);
    press_pad(prefs, PAD_A);
    list.check(on_nightmare && shows_fresh(game, "nightmare"),
               "pad focus on NIGHTMARE and confirm select it");
    // Goes on from NIGHTMARE, where the focus was when it was confirmed.
    press_pad(prefs, PAD_DPAD_LEFT);
    press_pad(prefs, PAD_A);
    list.check(shows_fresh(game, "normal"), "pad left to NORMAL and confirm select it");
    prefs.pad_config = players_map;
}

void check_touch_toggle(const HomeDifficultyChecks::Links& game, Checklist& list) {
    WebTouch& touch = game.touch;
    touch.perform("difficulty");
    const bool toggled = shows_fresh(game, "nightmare");
    // The page has to learn of the choice too. Its entry may be absent, hence the pointer test
    // before the text is read.
    const Value published = game.touch.page_state(Value(Value::Dictionary{}));
    const Value* named = published.get("difficulty");
    list.check(toggled && named && named->as_string() == "nightmare",
               "the touch difficulty toggle selects Nightmare and the page is told");
    // The first toggle() opens the settings and the second closes them. Left open, they would make
    // the last perform() below do nothing as well.
    game.input.options->toggle();
    touch.perform("difficulty");
    game.input.options->toggle();
    list.check(game.difficulty == "nightmare", "the touch toggle does nothing while the settings are open");
    touch.perform("difficulty");
    list.check(shows_fresh(game, "normal"), "the touch toggle swaps back to Normal");
}

void check_refusals(const HomeDifficultyChecks::Links& game, Checklist& list) {
    game.select_difficulty("hard");
    const bool unknown_ignored = shows_fresh(game, "normal");
    // The screen is changed by hand just for this one choice and set back at once, since the
    // checks that follow select from home.
    game.screen = Screen::shop;
    game.select_difficulty("nightmare");
    const bool outside_ignored = game.difficulty == "normal";
    game.screen = Screen::menu;
    list.check(unknown_ignored && outside_ignored,
               "an unknown difficulty and a choice outside home change nothing");
}

// Enter with nothing held starts an Endless run of the chosen difficulty.
void check_enter_starts(const HomeDifficultyChecks::Links& game, Checklist& list) {
    game.select_difficulty("nightmare");
    press_key(game, KEY_ENTER, LOGICAL_ENTER);
    list.check(game.screen == Screen::playing && game.run.run_difficulty == "nightmare" &&
                   game.run.run_mode == RunMode::endless && game.run.nightmare(),
               "Enter with Nightmare selected starts a Nightmare Endless run");
    // The store and the resume data are both emptied, so the run just started is not on offer to
    // the checks that follow.
    game.store->clear();
    game.resume_data = Value(Value::Dictionary{});
    game.screen = Screen::menu;
}

// A Nightmare run held at sector 3: Nightmare resumes it, Normal starts afresh and banks it.
void check_held_run(const HomeDifficultyChecks::Links& game, Checklist& list) {
    game.screen = Screen::playing;  // a start from a run screen files nothing in the library
    game.start_run(SEED, RunMode::endless, "nightmare");
    // The room is set by hand and built before the save, so the checkpoint describes sector 3 and
    // not the start of the run.
    game.run.room = HELD_ROOM;
    game.make_room();
    game.save_checkpoint();
    // The id stands for this run from here on: the same id after Play means it was resumed,
    // another after Enter means a new run. It is also the key under which the banked library is
    // searched.
    const std::string key = game.run.run_achievement_id;
    game.screen = Screen::menu;
    game.select_difficulty("nightmare");
    list.check(
        shows(game, "nightmare", "RESUME / SECTOR 3", "Nightmare / Endless") && game.new_endless_offered(),
        "a held Nightmare run with Nightmare selected reads Resume sector 3 and offers NEW ENDLESS");
    // The Nightmare run is still held; only the selection differs, and the card must not offer
    // that run under Normal.
    game.select_difficulty("normal");
    list.check(shows_fresh(game, "normal"), "the same run with Normal selected reads Play Normal");
    game.select_difficulty("nightmare");
    PlayerInput::click(game.input, HomeHub::rect(Home::play_card).center());
    list.check(
        game.screen == Screen::playing && game.run.run_achievement_id == key && game.run.room == HELD_ROOM,
        "Play with Nightmare selected resumes that very run");
    // Play made the run live again, so it is saved once more before leaving; the start with Normal
    // then has a held run to bank.
    game.save_checkpoint();
    game.screen = Screen::menu;
    game.select_difficulty("normal");
    press_key(game, KEY_ENTER, LOGICAL_ENTER);
    // Any level may be missing, so each pointer is tested before the next lookup. A run that was
    // not banked ends as null and fails the last check instead of crashing it.
    const Value* banked = game.store->banked.get(key);
    const Value* banked_run = banked ? banked->get("run") : nullptr;
    const Value* banked_difficulty = banked_run ? banked_run->get("run_difficulty") : nullptr;
    list.check(game.screen == Screen::playing && game.run.run_difficulty == "normal" &&
                   game.run.run_achievement_id != key,
               "Enter with Normal selected starts a new Normal run");
    list.check(banked_difficulty && banked_difficulty->as_string() == "nightmare",
               "the Nightmare run waits in the banked library with its own difficulty");
    game.store->clear();
    game.resume_data = Value(Value::Dictionary{});
    game.screen = Screen::menu;
}

void check_coop_mode(const HomeDifficultyChecks::Links& game, Checklist& list) {
    game.select_difficulty("nightmare");
    game.duel.begin_coop();
    // Read before end_duel(), and only if begin_coop() made a duel. Nightmare must give
    // "nightmare_endless" and Normal plain "endless".
    const bool nightmare_mode = game.duel.duel && game.duel.duel->coop_mode == "nightmare_endless";
    game.duel.end_duel();
    game.select_difficulty("normal");
    game.duel.begin_coop();
    const bool normal_mode = game.duel.duel && game.duel.duel->coop_mode == "endless";
    game.duel.end_duel();
    list.check(nightmare_mode && normal_mode, "co-op from home takes the home difficulty into its mode");
    game.coop_difficulty(list);
}
}  // namespace

Value HomeDifficultyChecks::nightmare_selection(const Links& game) {
    Checklist list;
    const Screen was = game.screen;
    const std::string chosen = game.difficulty;
    // The menu has to be set before the choice, because select_difficulty() is ignored on other
    // screens. No run may be held at this point, or the first checks would find RESUME on the
    // card.
    game.screen = Screen::menu;
    game.select_difficulty("normal");
    check_clicks_and_keys(game, list);
    check_pad(game, list);
    check_touch_toggle(game, list);
    check_refusals(game, list);
    check_enter_starts(game, list);
    check_held_run(game, list);
    check_coop_mode(game, list);
    // The choice goes back before the screen. In the other order, a check begun away from home
    // would have its select_difficulty() refused, and the player's difficulty would be lost.
    game.select_difficulty(chosen);
    game.screen = was;
    return list.report();
}
