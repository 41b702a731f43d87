#include "core/input_links.hpp"

#include "core/main.hpp"

Preferences::Links InputLinks::options(Main& g) {
    return {
        .profile = *g.cosmetics,
        .screen = g.state,
        .music = g.music,
        .native_touch = g.native_touch,
        .duel = g.duel,
        .display = g.services().display,
        .audio = g.services().audio,
        .headless = g.services().headless,
        .save_checkpoint = [&g] { return g.save_checkpoint(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .current_screen = [&g] { return g.screen_view(); },
    };
}
