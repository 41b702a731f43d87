#include "input/back_chain.hpp"

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/screen_view.hpp"

bool BackChain::options_or_back(Preferences& prefs) {
    if (prefs.pad_capture) {
        prefs.cancel_pad_binding();
        return true;
    }
    if (prefs.mobile_editing()) return prefs.mobile_editor_finish(false);
    if (prefs.menu && prefs.menu->shown()) {
        if (!prefs.menu->close_open_list()) prefs.toggle();
        return true;
    }
    Main* g = prefs.game();
    if (!g) return false;
    if (g->duel && g->duel->chat_open()) {
        g->duel->close_chat();
        return true;
    }
    if (ScreenView* screen = g->screen_view(); screen && screen->back(*g)) return true;
    if (g->state == Screen::menu || g->state == Screen::playing || g->state == Screen::paused) {
        prefs.toggle();
        return true;
    }
    return false;
}
