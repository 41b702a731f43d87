/*
 * Looks up a class's numbers by id, applies the ones that concern the ship and builds the HUD
 * line. Gun damage and ability power are left unapplied here.
 */
#include "progression/classes.hpp"

#include <algorithm>
#include <cctype>

#include "platform/text_case.hpp"
#include "world/ship.hpp"

namespace {
constexpr std::array<std::string_view, 6> SPECIALISTS = {"vanguard",   "deadeye",      "stormcaller",
                                                         "pathfinder", "siegebreaker", "aegis"};

}  // namespace

bool Classes::valid(std::string_view id) {
    return std::any_of(SPECS.begin(), SPECS.end(), [&](const ClassStats& entry) { return entry.id == id; });
}

const ClassStats& Classes::stats(std::string_view id) {
    for (const ClassStats& entry : SPECS)
        if (entry.id == id) return entry;
    return SPECS[0];
}

// Call once per freshly set up ship: hull and armor are overwritten, but speed and waits are
// multiplied in place, so a second ghostrunner call would give 1.35 * 1.35 = 1.8225 times the
// speed.
void Classes::apply_vault(Ship& ship, std::string_view run_class) {
    const ClassStats& chosen = stats(run_class);
    ship.max_hull = chosen.hull;
    ship.hull = ship.max_hull;
    ship.armor = chosen.armor;
    ship.move_speed *= chosen.speed;
    ship.dash_cooldown *= chosen.dash;
    ship.pulse_cooldown *= chosen.cooldown;
}

std::string Classes::hud(std::string_view id) {
    if (id == "bloodrunner") return "BLOODRUNNER / -2 HP SHOT / +1 HIT / +6 KILL";
    if (id == "bulwark") return "BULWARK / +HULL +ARMOR / SLOWER MOVE + DASH";
    if (id == "ghostrunner") return "GHOSTRUNNER / FAST MOVE + DASH / LOWER HULL";
    if (id == "artificer") return "ARTIFICER / STRONGER ABILITIES / WEAKER GUNS";
    // Checking the list first keeps an unknown id from borrowing the standard name through
    // `stats`.
    if (std::find(SPECIALISTS.begin(), SPECIALISTS.end(), id) != SPECIALISTS.end())
        return text_case::upper(stats(id).name) + " / SPECIALIST RIG";
    return "CLASS / STANDARD";
}
