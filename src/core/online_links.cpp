/*
 * Wires the online nodes to the game: each function gathers the components, sibling nodes and
 * callbacks that one node works with. The cloud and account links both embed the same save bundle,
 * so a source added there reaches both.
 */
#include "core/online_links.hpp"

#include <string>

#include "core/autosave.hpp"
#include "core/main.hpp"
#include "online/leaderboard_screen.hpp"
#include "presentation/screen_table.hpp"

// `solo_store` receives the unique_ptr itself, without a dereference or a move, so ownership stays
// with the game object. The other components are dereferenced and must already exist.
CloudBundle::Sources OnlineLinks::bundle(const Main& g) {
    return {
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .career = *g.pilot,
        .supplies = *g.supplies,
        .crew = *g.crew,
        .gates = *g.gates,
        .solo_store = g.run_save_store,
        .resume_data = g.resume_data,
        .coop_resume_data = g.coop_resume_data,
    };
}

CloudSave::Links OnlineLinks::cloud(Main& g) {
    return {
        .profile = *g.cosmetics,
        .account = g.account,
        .autosave = *g.autosave,
        .screen = g.state,
        .duel = g.duel,
        .gates = *g.gates,
        .bundle = bundle(g),
    };
}

// Needs every component that `bundle` dereferences, besides the profile and autosave. The cloud
// and duel nodes may still be null here.
AccountClient::Links OnlineLinks::account(Main& g) {
    return {
        .profile = *g.cosmetics,
        .cloud = g.cloud,
        .duel = g.duel,
        .autosave = *g.autosave,
        .profile_root_path = g.profile_root_path,
        .bundle = bundle(g),
        .save_now = [&g] { return g.save_now(); },
        .end_duel = [&g] { g.end_duel(); },
        .show_notice = [&g](const std::string& text) { g.show_notice(text); },
    };
}

PublicCrews::Links OnlineLinks::crews(Main& g) {
    return {
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .screen = g.state,
        .account = g.account,
        .cloud = g.cloud,
        .leaderboard = g.leaderboard,
        .duel = g.duel,
    };
}

// The two screen callbacks look up `g.screens` when they run, so the screen table may be created
// after these links but must exist before either is called.
Leaderboard::Links OnlineLinks::leaderboard(Main& g) {
    return {
        .career = *g.pilot,
        .screen = g.state,
        .updater = g.updater,
        .cloud = g.cloud,
        .reset_focus = [&g] { g.reset_focus(); },
        .targets = [&g] { return g.screens->leaderboard().targets(); },
        .activate = [&g](int index) { g.screens->leaderboard().activate(index); },
    };
}

// `save_local_progress` returns the game's own result, so the caller can tell whether the save
// succeeded.
UpdateChecker::Links OnlineLinks::updater(Main& g) {
    return {
        .screen = g.state,
        .profile = *g.cosmetics,
        .duel = g.duel,
        .options = g.prefs,
        .save_local_progress = [&g] { return g.save_local_progress(); },
    };
}
