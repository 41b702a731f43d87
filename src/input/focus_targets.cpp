#include "input/focus_targets.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "input/screen_focus.hpp"
#include "input/settings_panel.hpp"
#include "platform/key_codes.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/star_chart.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

namespace {
// The screens that list their own targets and activate them.
const std::array<FocusTargets::FullScreen, 4> FULL_SCREENS = {{
    {Screen::star_map, &StarChart::targets, [](Main& g, int index) { StarChart::activate(g, index); }},
    {Screen::hangar, &HangarScreen::targets,
     [](Main& g, int index) {
         if (const std::optional<int> next = HangarScreen::activate(g, index)) g.prefs->focus.nav_index = *next;
     }},
    {Screen::gates, &GateScreen::targets, &GateScreen::activate,
     [](const Main& g, int current, Vec2 direction) {
         return GateScreen::navigation_neighbor(*g.gates, current, direction);
     }},
    {Screen::shop, &ShopScreen::targets, &ShopScreen::activate, nullptr, &ShopScreen::follow_focus},
}};

std::vector<Rect2> upgrade_choice(const Main& g) { return g.upgrade_targets(); }

void press_enter(Main& g) {
    InputEvent event{KeyEvent{.physical = KEY_ENTER, .logical = LOGICAL_ENTER, .pressed = true}};
    g.prefs->dispatch_key(event);
}
}  // namespace

const FocusTargets::FullScreen* FocusTargets::full_screen(Screen screen) {
    for (const FullScreen& entry : FULL_SCREENS)
        if (entry.screen == screen) return &entry;
    return nullptr;
}

std::vector<Rect2> FocusTargets::targets(Preferences& prefs) {
    Main* g = prefs.game();
    if (!g) return {};
    if (const FullScreen* screen = full_screen(g->state)) return screen->targets(*g);
    if (is_result_screen(g->state))
        return {RunScreens::result(RunScreens::ResultId::again).rect,
                RunScreens::result(RunScreens::ResultId::home).rect};
    if (g->coop_guest()) return {};
    switch (g->state) {
        case Screen::menu:
            return g->duel ? std::vector<Rect2>{} : prefs.focus.home_list(g->home_targets());
        case Screen::upgrade:
            return upgrade_choice(*g);
        case Screen::playing:
            return RunActions::run_action_targets(prefs);
        default:
            return {};
    }
}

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
    if (const FullScreen* screen = full_screen(g->state)) return screen->activate(*g, index);
    if (is_result_screen(g->state)) return activate_result(*g, index);
    switch (g->state) {
        case Screen::menu:
            return activate_home(prefs, list[static_cast<std::size_t>(index)]);
        case Screen::upgrade:
            return g->activate_upgrade_target(index);
        case Screen::playing:
            return row.activate(prefs, index);
        default:
            return;
    }
}

void FocusTargets::activate_result(Main& g, int index) {
    const auto id = index % 2 == 1 ? RunScreens::ResultId::home : RunScreens::ResultId::again;
    RunScreens::result(id).action(g);
}

// The home table's row whose rectangle this is acts; the settings entry, which the cog
// answers for the pointer, opens the panel.
void FocusTargets::activate_home(Preferences& prefs, const Rect2& target) {
    Main& g = *prefs.game();
    prefs.focus.remember_home_target(target);
    if (target == HomeHub::rect(HomeHub::Id::options)) return prefs.toggle();
    for (const HomeHub::Control& control : HomeHub::CONTROLS)
        if (control.action && control.present(g) && control.area(g) == target) return control.action(g);
}
