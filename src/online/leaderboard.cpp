#include "online/leaderboard.hpp"

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "online/update_checker.hpp"
#include "platform/os.hpp"

Leaderboard::Leaderboard() : Node("Leaderboard") {}

void Leaderboard::enter_tree() {
    g = dynamic_cast<Main*>(parent());
    enabled = Os::user_arguments().empty() || Os::has_argument("--web-qa") ||
              Os::has_argument("--leaderboard-http-test");
}

void Leaderboard::open() {
    if (g && g->updater && !g->updater->multiplayer_allowed()) return;
    show_unavailable();
}

void Leaderboard::open_profile() { show_unavailable(); }

void Leaderboard::show_unavailable() {
    if (g && g->prefs) g->prefs->show_notice(UNAVAILABLE_NOTICE);
}
