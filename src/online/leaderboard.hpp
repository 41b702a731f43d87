#pragma once
// The leaderboard node: the shared pilot ranking and the pilot profile pages. Its screens
// and the pilot service client are not part of this build yet; opening it tells the player
// so instead of switching to a screen that cannot be drawn. The pilot card of the home hub
// is drawn by the home hub work.

#include <string>

#include "platform/scene.hpp"

class Main;

class Leaderboard : public Node {
public:
    static constexpr const char* UNAVAILABLE_NOTICE = "The leaderboard is not available in this build yet.";

    Leaderboard();

    // The ranking; does nothing while online play is not allowed for this build.
    void open();
    // The player's own profile page (not gated by the update checker).
    void open_profile();

    // Only without user arguments, with "--web-qa" or with "--leaderboard-http-test".
    bool enabled = false;
    // The shown tab: 0 ranking, 1 ranks and formula, 2 profile, 3 skills, 4 crew ranking.
    int tab = 0;
    static constexpr int PROFILE_TAB = 2;
    static constexpr int SKILLS_TAB = 3;
    // The skills tab: the branch shown, and whether the reset waits for its confirmation.
    int skill_branch = 0;
    bool skill_reset_armed = false;
    std::string status;  // the screen's status line

protected:
    void enter_tree() override;

private:
    void show_unavailable();

    Main* g = nullptr;
};
