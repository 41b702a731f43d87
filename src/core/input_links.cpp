/*
 * Builds three sets of links from one game object. Some entries name parts of the game directly,
 * while others are lambdas that capture the game by reference and ask it again on each call. Those
 * answers follow the current state, but the game must outlive whoever holds the links. The options
 * node and the touch bridge share one local helper for the actions on a cleared room.
 */
#include "core/input_links.hpp"

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "presentation/touch_art.hpp"

namespace {
// Used by both options() and web_touch(), so a cleared room is handled through the same game calls
// whichever of them asks.
RunActions::Links level_clear(Main& g) {
    return {
        .run = g.run,
        .room_cleared = [&g] { return g.room_cleared(); },
        .upgrades_available = [&g] { return g.upgrades_available(); },
        .open_saved_upgrades = [&g] { g.open_upgrades(false); },
        .continue_sector = [&g] { return g.continue_sector(); },
        .extract_run = [&g] { return g.extract_run(); },
    };
}
}  // namespace

// Cosmetics, gates and web_touch are dereferenced here, so all three must exist before this is
// called; the Main constructor makes them.
Preferences::Links InputLinks::options(Main& g) {
    return {
        .profile = *g.cosmetics,
        .screen = g.state,
        .ship = g.ship,
        .world = g.world,
        .gates = *g.gates,
        .pointer = g.mouse_position,
        .web_touch = *g.web_touch,
        .music = g.music,
        .native_touch = g.native_touch,
        .duel = g.duel,
        .account = g.account,
        .cloud = g.cloud,
        .updater = g.updater,
        .display = g.services().display,
        .audio = g.services().audio,
        .headless = g.services().headless,
        .level_clear = level_clear(g),
        .save_checkpoint = [&g] { return g.save_checkpoint(); },
        .apply_run_exit = [&g] { return g.apply_run_exit(); },
        .coop_active = [&g] { return g.coop_active(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .current_screen = [&g] { return g.screen_view(); },
        .interact_run = [&g] { g.interact_run(); },
        .unhandled_input = [&g](InputEvent& event) { g.unhandled_input(event); },
    };
}

// The touch context is fetched through g.web_touch on each call, so that pointer must still be set
// whenever the context is asked for.
NativeTouch::Links InputLinks::native_touch(Main& g) {
    return {
        .options = g.prefs,
        .screen = g.state,
        .ship = g.ship,
        .run = g.run,
        .duel = g.duel,
        .updater = g.updater,
        .display = g.services().display,
        .context = [&g] { return g.web_touch->context(); },
        .gameplay_cursor_hidden = [&g] { return g.gameplay_cursor_hidden(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .upgrades_available = [&g] { return g.upgrades_available(); },
        .room_cleared = [&g] { return g.room_cleared(); },
        .draw_controls =
            [&g](Canvas& canvas, const NativeTouch& touch) {
                // Tested on each draw: without an options node the controls are drawn as if no
                // options were open.
                TouchArt::controls(canvas, touch, g.prefs && g.prefs->active(), g.clock_time);
            },
    };
}

// The Main constructor calls this before many of its parts are made, so no pointer member may be
// dereferenced here outside a lambda. The clock goes through now_msec on each call, so replacing
// that function also changes the time seen by the touch bridge.
WebTouch::Links InputLinks::web_touch(Main& g) {
    return {
        .game = g,
        .screen = g.state,
        .ship = g.ship,
        .selected_difficulty = g.selected_difficulty,
        .muted = g.muted,
        .options = g.prefs,
        .music = g.music,
        .duel = g.duel,
        .cloud = g.cloud,
        .updater = g.updater,
        .audio = g.services().audio,
        .level_clear = level_clear(g),
        .clock = [&g] { return g.now_msec(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .gameplay_cursor_hidden = [&g] { return g.gameplay_cursor_hidden(); },
        .select_difficulty = [&g](const std::string& value) { g.select_difficulty(value); },
    };
}
