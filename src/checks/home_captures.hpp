#pragma once
// Arrangements of the home hub, the hangar and the shop for the capture switches, and the
// cockpit focus self-check. An arrangement stages its screen from the pieces it is handed; the
// caller sets the capture path and label. Values out of range are clamped as the switches
// promise.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/crew_screen_checks.hpp"
#include "checks/player_input.hpp"
#include "core/screen.hpp"
#include "platform/value.hpp"

class Cosmetics;
class Hangar;
class HangarScreen;
class Leaderboard;
class ShopScreen;
struct ShopState;
struct Verification;

class HomeCaptures {
public:
    static constexpr int HANGAR_PAGE_LIMIT = 4;  // pages 0..4 can be captured

    // What the cockpit focus check walks: the home screen's targets, the player's input, the
    // leaderboard node (null when not made) and the crew screen.
    struct Links {
        PlayerInput::Links input;
        Screen& screen;
        const ShopState& shop;
        Leaderboard* const& board;
        std::function<std::vector<Rect2>()> home_targets;
        CrewScreenChecks::Links crew;
    };

    // "--capture-model-hover" (slot): the centre of that model tile stands in for the pointer.
    static void model_hover(Verification& verification, int slot);
    // "--capture-model" (model id): the profile shows that body model, locked or not, without
    // saving; an unknown id changes nothing.
    static void model(Cosmetics& profile, const std::string& id);
    // "--capture-heavy-home": the hub with the heavy tank on display and every feed row ready.
    static void heavy_home(Hangar& hangar, Screen& screen);
    // "--capture-hangar" (page): the hangar on that page.
    static void hangar(HangarScreen& screen, int page);
    // "--capture-mission-filter" (filter id): the mission filter; an unknown id changes nothing.
    static void mission_filter(Hangar& hangar, const std::string& id);
    // "--capture-mission-page" (sheet): the sheet, clamped to the page's sheets.
    static void mission_sheet(HangarScreen& screen, int sheet);
    // "--capture-shop", adjusted by "--shop-sheet" (sheet): the shop's style page on that sheet,
    // clamped to the page's sheets.
    static void shop(ShopScreen& screen, int sheet);
    // "--capture-loadout", adjusted by "--gear-filter" (filter, "" for none): the shop's gear page.
    static void loadout(ShopScreen& screen, std::string_view filter);

    // "--cockpit-focus-test": the home focus list starts on Play, its controls are distinct,
    // each section opens from its control and Escape brings the hub back, and the pad walks
    // the profile, its skills and ranking tabs and the crew screen.
    static Value cockpit_focus(const Links& links);
};
