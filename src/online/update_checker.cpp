#include "online/update_checker.hpp"

#include "core/build_info.hpp"
#include "core/main.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

UpdateChecker::UpdateChecker()
    : Node("UpdateChecker"),
      latest(BuildInfo::CODE),
      latest_version(BuildInfo::VERSION),
      required(BuildInfo::CODE) {
    set_layer(LAYER);
}

void UpdateChecker::enter_tree() {
    g = dynamic_cast<Main*>(parent());
    enabled = Os::user_arguments().empty() || Os::has_argument("--web-qa") ||
              Os::has_argument("--update-http-test");
    if (!enabled) {
        // Self-checks must not depend on the network: this build counts as the newest one.
        status = "verified";
        return;
    }
    check();
}

// The manifest request would go out here; this build has no client for it, and a request
// that cannot start leaves the check failed (never verified, so online play stays closed).
void UpdateChecker::check() { status = "failed"; }

bool UpdateChecker::multiplayer_allowed() {
    if (!enabled) return true;
    if (status == "verified" && BuildInfo::CODE >= required) return true;
    const bool was_failed = status == "failed";
    if (status == "unchecked" || status == "failed") check();
    if (status == "verified")
        tell_player("Install build " + latest_version + " for online Co-op, Duel and Leaderboard");
    else
        tell_player(was_failed || status == "failed" ? FAILED_MESSAGE : CHECKING_MESSAGE);
    return false;
}

bool UpdateChecker::outdated() const { return status == "verified" && latest > BuildInfo::CODE; }

// Neither the update dialog nor the download dialog exists without a verified manifest.
bool UpdateChecker::active() const { return false; }

void UpdateChecker::open_download() {
    if (g && g->state != Screen::menu) {
        show_notice(RETURN_HOME_NOTICE);
        return;
    }
    if (!outdated()) {
        check();
        return;
    }
    // Installing in the game exists only for the Android and Windows packages.
    show_notice(UNSUPPORTED_NOTICE);
}

void UpdateChecker::tell_player(const std::string& message) {
    if (!g) return;
    g->cosmetics->notice(message);
    show_notice(message);
    if (g->duel) g->duel->status = message;
}

void UpdateChecker::show_notice(const std::string& message) {
    if (g && g->prefs) g->prefs->show_notice(message);
}
