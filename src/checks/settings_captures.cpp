#include "checks/settings_captures.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"

void SettingsCaptures::options(Main& g) {
    g.verification.testing = true;
    if (g.prefs && !g.prefs->active()) g.prefs->toggle();
}

void SettingsCaptures::name(Main& g) {
    g.verification.testing = true;
    // Captures are staged before start-up adds the focus manager, and a control takes focus
    // only inside a tree that has one: open the page once start-up is done.
    if (g.prefs && g.tree()) g.tree()->call_deferred([&g] { g.prefs->open_player(); });
}

void SettingsCaptures::options_tab(Main& g, const std::string& value) {
    if (!g.prefs || !g.prefs->menu) return;
    SettingsPanel& panel = *g.prefs->menu;
    const long last = static_cast<long>(panel.tab_count()) - 1;
    const long tab = std::clamp(std::strtol(value.c_str(), nullptr, 10), 0L, last);
    panel.show_tab(static_cast<int>(tab));
    panel.focus_settings_page();
}

void SettingsCaptures::follow_options(Main& g) {
    if (g.prefs && g.prefs->menu) g.prefs->menu->sync_controls();
}
