#include "online/leaderboard.hpp"

#include <cmath>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "online/leaderboard_screen.hpp"
#include "online/update_checker.hpp"
#include "platform/os.hpp"
#include "progression/public_ship.hpp"

const std::vector<std::string> Leaderboard::PROFILE_KEYS = {
    "name",      "pilot_level", "honor",        "rank_index",       "position",   "ship_rating",
    "gate_mask", "crew_tag",    "pilot_points", "gate_completions", "appearance",
};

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

bool Leaderboard::valid_gate_mask(const Value& mask) {
    if (!mask.is_number()) return false;
    const double value = mask.as_float();
    return std::isfinite(value) && value == std::floor(value) && value >= 0 && (value <= 7 || value == 15);
}

void Leaderboard::open_profile(const Value& row, bool from_crew) {
    return_to_crew = from_crew;
    viewed_profile = Value(Value::Dictionary{});
    const Value* pilot_id = row.get("pilot_id");
    viewed_pilot_id = pilot_id && pilot_id->is_string() ? pilot_id->as_string() : std::string();
    for (const std::string& key : PROFILE_KEYS) {
        const Value* value = row.is_dictionary() ? row.get(key) : nullptr;
        if (!value) continue;
        if (key == "gate_mask" && !valid_gate_mask(*value)) continue;
        if (key == "appearance" && !PublicShip::valid(*value)) continue;
        viewed_profile.set(key, *value);
    }
    const bool own = viewed_profile.size() == 0;
    status = own ? OWN_PROFILE_STATUS : PUBLIC_PROFILE_STATUS;
    tab = PROFILE_TAB;
    if (g) {
        g->state = Screen::leaderboard;
        g->reset_focus();
    }
}

void Leaderboard::back() {
    if (!g) return;
    if (tab == SKILLS_TAB) {
        tab = PROFILE_TAB;
        skill_reset_armed = false;
    } else if (return_to_crew) {
        return_to_crew = false;
        viewed_profile = Value(Value::Dictionary{});
        viewed_pilot_id.clear();
        g->state = Screen::crew;
    } else if (tab == PROFILE_TAB && viewed_profile.size() > 0) {
        viewed_profile = Value(Value::Dictionary{});
        viewed_pilot_id.clear();
        // The ranking tab is not drawn in this build: the page closes to home instead.
        tab = RANKING_TAB;
        g->state = Screen::menu;
    } else {
        g->state = Screen::menu;
    }
    g->reset_focus();
}

std::vector<Rect2> Leaderboard::targets() const {
    return g ? LeaderboardScreen::targets(*g) : std::vector<Rect2>{};
}

void Leaderboard::activate(int index) {
    if (g) LeaderboardScreen::activate(*g, index);
}

void Leaderboard::click(Vec2 p) {
    const std::vector<Rect2> rects = targets();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(p)) return activate(static_cast<int>(i));
}

void Leaderboard::show_unavailable() {
    if (g && g->prefs) g->prefs->show_notice(UNAVAILABLE_NOTICE);
}
