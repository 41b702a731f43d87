#include "checks/settings_captures.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/verification.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"

namespace {
// Captures are staged before start-up adds the focus manager, and a control takes focus only
// inside a tree that has one: the panel is opened, and its page focused, once start-up is done.
// The options node is the game's child, so it is inside the tree exactly when the game is.
void once_started(Preferences* options, std::function<void(Preferences&)> stage) {
    if (options && options->tree())
        options->tree()->call_deferred([options, stage = std::move(stage)] { stage(*options); });
}
}  // namespace

void SettingsCaptures::options(Preferences* options, Verification& verification) {
    verification.testing = true;
    once_started(options, [](Preferences& prefs) {
        if (!prefs.active()) prefs.toggle();
    });
}

void SettingsCaptures::name(Preferences* options, Verification& verification) {
    verification.testing = true;
    once_started(options, [](Preferences& prefs) { prefs.open_player(); });
}

void SettingsCaptures::options_tab(Preferences* options, const std::string& value) {
    once_started(options, [value](Preferences& prefs) {
        if (!prefs.menu) return;
        SettingsPanel& panel = *prefs.menu;
        const long last = static_cast<long>(panel.tab_count()) - 1;
        const long tab = std::clamp(std::strtol(value.c_str(), nullptr, 10), 0L, last);
        panel.show_tab(static_cast<int>(tab));
        panel.focus_settings_page();
    });
}

void SettingsCaptures::follow_options(Preferences* options) {
    if (options && options->menu) options->menu->sync_controls();
}
