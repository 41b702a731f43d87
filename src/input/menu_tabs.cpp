/*
 * Sends the tab step to the settings panel while it is shown, otherwise to the current screen
 * view, if any.
 */
#include "input/menu_tabs.hpp"

#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "presentation/screen_view.hpp"

bool MenuTabs::cycle(Preferences& prefs, int direction) {
    if (prefs.menu && prefs.menu->shown()) {
        prefs.menu->cycle_settings_tab(direction);
        return true;
    }
    ScreenView* screen = prefs.screen_view();
    return screen && screen->turn_tab(direction);
}
