#pragma once
// Arrangements of the home hub, the hangar and the shop for the capture switches, and the
// cockpit focus self-check. An arrangement stages its screen on the game object; the caller
// sets the capture path and label. Values out of range are clamped as the switches promise.

#include <array>
#include <string>
#include <string_view>

#include "platform/value.hpp"

class Main;

class HomeCaptures {
public:
    static constexpr int HANGAR_PAGE_LIMIT = 4;  // pages 0..4 can be captured

    // "--capture-model-hover" (slot): the centre of that model tile stands in for the pointer.
    static void model_hover(Main& g, int slot);
    // "--capture-model" (model id): the profile shows that body model, locked or not, without
    // saving; an unknown id changes nothing.
    static void model(Main& g, const std::string& id);
    // "--capture-heavy-home": the hub with the heavy tank on display and every feed row ready.
    static void heavy_home(Main& g);
    // "--capture-hangar" (page): the hangar on that page.
    static void hangar(Main& g, int page);
    // "--capture-mission-filter" (filter id): the mission filter; an unknown id changes nothing.
    static void mission_filter(Main& g, const std::string& id);
    // "--capture-mission-page" (sheet): the sheet, clamped to the page's sheets.
    static void mission_sheet(Main& g, int sheet);
    // "--capture-shop", adjusted by "--shop-sheet" (sheet): the shop's style page on that sheet,
    // clamped to the page's sheets.
    static void shop(Main& g, int sheet);
    // "--capture-loadout", adjusted by "--gear-filter" (filter, "" for none): the shop's gear page.
    static void loadout(Main& g, std::string_view filter);

    // "--cockpit-focus-test": the home focus list starts on Play, its controls are distinct,
    // each section opens from its control and Escape brings the hub back, and the pad walks
    // the profile, its skills and ranking tabs and the crew screen.
    static Value cockpit_focus(Main& g);
};
