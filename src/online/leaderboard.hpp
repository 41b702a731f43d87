#pragma once
// The leaderboard node: the shared pilot ranking and the pilot profile pages. The pilot
// service client and the ranking, crew and formula tabs are not part of this build yet;
// opening them tells the player so instead of switching to a screen that cannot be drawn.
// The own and public profile pages (tab 2) and the pilot skills (tab 3) are here; their
// drawing, focus targets and activation are `LeaderboardScreen`'s. The pilot card of the
// home hub is drawn by the home hub work.

#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class Main;

class Leaderboard : public Node {
public:
    static constexpr const char* UNAVAILABLE_NOTICE = "The leaderboard is not available in this build yet.";
    static constexpr const char* OWN_PROFILE_STATUS = "Your live career statistics / saved locally.";
    static constexpr const char* PUBLIC_PROFILE_STATUS =
        "Public profile / ship and stats from the latest leaderboard sync.";
    // The keys of a leaderboard row that a public profile shows.
    static const std::vector<std::string> PROFILE_KEYS;

    Leaderboard();

    // The ranking; does nothing while online play is not allowed for this build.
    void open();
    // The profile page of a leaderboard row, or the player's own with none (not gated by the
    // update checker). From the crew screen, back returns there.
    void open_profile(const Value& row = Value(), bool from_crew = false);
    // Escape, the pad's back and the BACK button: skills to profile, a public profile to the
    // crew screen or the ranking, else home.
    void back();
    // The screen focus contract: the clickable rectangles of the shown tab in focus order,
    // and the action of one of them; an index outside does nothing.
    std::vector<Rect2> targets() const;
    void activate(int index);
    // Activates the first target under p.
    void click(Vec2 p);
    void show_unavailable();
    // A completion mask the galaxy gates can hold: 0 to 7, or 15.
    static bool valid_gate_mask(const Value& mask);

    // Only without user arguments, with "--web-qa" or with "--leaderboard-http-test".
    bool enabled = false;
    // The shown tab: 0 ranking, 1 ranks and formula, 2 profile, 3 skills, 4 crew ranking.
    int tab = 0;
    static constexpr int RANKING_TAB = 0;
    static constexpr int FORMULA_TAB = 1;
    static constexpr int PROFILE_TAB = 2;
    static constexpr int SKILLS_TAB = 3;
    static constexpr int CREW_RANKING_TAB = 4;
    // The public profile on show (the row's keys that passed), empty for the own profile.
    Value viewed_profile = Value(Value::Dictionary{});
    std::string viewed_pilot_id;
    bool return_to_crew = false;
    // The skills tab: the branch shown, and whether the reset waits for its confirmation.
    int skill_branch = 0;
    bool skill_reset_armed = false;
    std::string status;  // the screen's status line

protected:
    void enter_tree() override;

private:
    Main* g = nullptr;
};
