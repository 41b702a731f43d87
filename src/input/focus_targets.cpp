/*
 * Asks the current screen view for its focus rectangles and hands confirm back to it as an index
 * into that freshly built list, or dispatches an Enter key press when the list is empty.
 */
#include "input/focus_targets.hpp"

#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "input/screen_focus.hpp"
#include "platform/key_codes.hpp"
#include "presentation/screen_view.hpp"

namespace {
void press_enter(Preferences& prefs) {
    InputEvent event{KeyEvent{.physical = KEY_ENTER, .logical = LOGICAL_ENTER, .pressed = true}};
    prefs.dispatch_key(event);
}
}  // namespace

std::vector<Rect2> FocusTargets::targets(Preferences& prefs) {
    const ScreenView* view = prefs.screen_view();
    return view ? view->focus_targets() : std::vector<Rect2>{};
}

// The home hub's confirm acts on the list just built here, which its focus memory keeps.
void FocusTargets::activate_focused(Preferences& prefs) {
    const Preferences::Links* game = prefs.links();
    if (!game) return;
    RunActions& row = prefs.run_actions;
    if (row.active(prefs)) row.run_input_guard = true;
    const std::vector<Rect2> list = targets(prefs);
    if (list.empty()) {
        if (!game->coop_guest()) press_enter(prefs);
        return;
    }
    // A non-empty list means targets() found a screen view, which the dereference below relies on;
    // nav_index is stored before the screen acts.
    const int index = prefs.focus.focused(list.size());
    prefs.focus.nav_index = index;
    prefs.screen_view()->activate(index);
}
