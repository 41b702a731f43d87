#include "input/focus_targets.hpp"

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "input/screen_focus.hpp"
#include "platform/key_codes.hpp"
#include "presentation/screen_view.hpp"

namespace {
void press_enter(Main& g) {
    InputEvent event{KeyEvent{.physical = KEY_ENTER, .logical = LOGICAL_ENTER, .pressed = true}};
    g.prefs->dispatch_key(event);
}
}  // namespace

std::vector<Rect2> FocusTargets::targets(Preferences& prefs) {
    Main* g = prefs.game();
    const ScreenView* view = g ? g->screen_view() : nullptr;
    return view ? view->focus_targets(*g) : std::vector<Rect2>{};
}

// The home hub's confirm acts on the list just built here, which its focus memory keeps.
void FocusTargets::activate_focused(Preferences& prefs) {
    Main* g = prefs.game();
    if (!g) return;
    RunActions& row = prefs.run_actions;
    if (row.active(prefs)) row.run_input_guard = true;
    const std::vector<Rect2> list = targets(prefs);
    if (list.empty()) {
        if (!g->coop_guest()) press_enter(*g);
        return;
    }
    const int index = prefs.focus.focused(list.size());
    prefs.focus.nav_index = index;
    g->screen_view()->activate(*g, index);
}
