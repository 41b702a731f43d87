#pragma once
// The update checker decides whether online play (duel, co-op, the shared leaderboard) is
// open to this build, from a manifest of the newest and the oldest allowed build. This
// build has no manifest client yet, so when the checker is enabled its check cannot start
// and fails: online play stays closed until a verified manifest can say otherwise. Under
// self-check switches the checker is off and counts this build as verified.

#include <string>

#include "platform/scene.hpp"

class Main;

class UpdateChecker : public Node {
public:
    static constexpr int LAYER = 40;  // above every other layer: its dialogs cover the screen
    static constexpr const char* RETURN_HOME_NOTICE = "Return Home before installing an update.";
    static constexpr const char* UNSUPPORTED_NOTICE = "This platform does not support in-app installation.";
    static constexpr const char* CHECKING_MESSAGE = "Checking latest build / try online again in a moment";
    static constexpr const char* FAILED_MESSAGE =
        "Could not verify the latest build / check your connection and retry";

    UpdateChecker();

    // Starts a manifest check.
    void check();
    // True when online play is open to this build; otherwise false after telling the player why.
    bool multiplayer_allowed();
    // A verified manifest names a newer build.
    bool outdated() const;
    // Its update or download dialog is shown.
    bool active() const;
    // The home screen's update button: refused away from home, else checks or installs.
    void open_download();

    bool enabled = false;
    std::string status = "unchecked";  // "unchecked", "checking", "verified" or "failed"
    int latest;                        // build code of the newest build; starts at this build's
    std::string latest_version;
    int required;  // lowest build code allowed online; starts at this build's

protected:
    void enter_tree() override;

private:
    void tell_player(const std::string& message);
    void show_notice(const std::string& message);

    Main* g = nullptr;
};
