/*
 * Unwinds one layer per press, innermost first: pad capture, mobile editing, the settings panel,
 * duel chat, then the screen's own back step. Only if none of these acts does the menu, play or
 * pause screen toggle the settings.
 */
#include "input/back_chain.hpp"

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
        // An open list closes first and leaves the panel up.
        if (!prefs.menu->close_open_list()) prefs.toggle();
        return true;
    }
    const Preferences::Links* game = prefs.links();
    if (!game) return false;
    if (game->duel && game->duel->chat_open()) {
        game->duel->close_chat();
        return true;
    }
    if (ScreenView* screen = prefs.screen_view(); screen && screen->back()) return true;
    const Screen shown = game->screen;
    if (shown == Screen::menu || shown == Screen::playing || shown == Screen::paused) {
        prefs.toggle();
        return true;
    }
    return false;
}
