#include "checks/settings_captures.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"

namespace {
// Captures are staged before start-up adds the focus manager, and a control takes focus only
// inside a tree that has one: the panel is opened, and its page focused, once start-up is done.
void once_started(Main& g, std::function<void(Preferences&)> stage) {
    if (g.prefs && g.tree()) g.tree()->call_deferred([&g, stage = std::move(stage)] { stage(*g.prefs); });
}
}  // namespace

void SettingsCaptures::options(Main& g) {
    g.verification.testing = true;
    once_started(g, [](Preferences& prefs) {
        if (!prefs.active()) prefs.toggle();
    });
}

void SettingsCaptures::name(Main& g) {
    g.verification.testing = true;
    once_started(g, [](Preferences& prefs) { prefs.open_player(); });
}

void SettingsCaptures::options_tab(Main& g, const std::string& value) {
    once_started(g, [value](Preferences& prefs) {
        if (!prefs.menu) return;
        SettingsPanel& panel = *prefs.menu;
        const long last = static_cast<long>(panel.tab_count()) - 1;
        const long tab = std::clamp(std::strtol(value.c_str(), nullptr, 10), 0L, last);
        panel.show_tab(static_cast<int>(tab));
        panel.focus_settings_page();
    });
}

void SettingsCaptures::follow_options(Main& g) {
    if (g.prefs && g.prefs->menu) g.prefs->menu->sync_controls();
}
