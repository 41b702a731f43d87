#include "checks/home_captures.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "presentation/home_hub.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
constexpr std::string_view HEAVY_SHIP = "radavu";
constexpr std::array<std::string_view, 3> GEAR_FILTERS = {"all", "weapon", "ability"};
constexpr Rect2 CANVAS{0, 0, Main::W, Main::H};

struct Section {
    const char* name;
    Rect2 control;
    Screen state;
    const char* shop_page;  // "" outside the shop
};

// Every home control that leaves the hub for a section, with where it must lead.
const std::array<Section, 11> SECTIONS = {{
    {"hangar", Main::HOME_HANGAR_RECT, Screen::hangar, ""},
    {"missions", Main::HOME_MISSIONS_RECT, Screen::hangar, ""},
    {"star map button", Main::HOME_STAR_MAP_RECT, Screen::star_map, ""},
    {"star chart", HomeHub::CHART, Screen::star_map, ""},
    {"galaxy gates", Main::HOME_GATES_RECT, Screen::gates, ""},
    {"crews", Main::HOME_CREW_RECT, Screen::crew, ""},
    {"pilot card", Main::HOME_PILOT_RECT, Screen::leaderboard, ""},
    {"pilot profile", Main::HOME_PROFILE_RECT, Screen::leaderboard, ""},
    {"shop", Main::HOME_SHOP_RECT, Screen::shop, "style"},
    {"inventory", Main::HOME_INVENTORY_RECT, Screen::shop, "inventory"},
    {"class", Main::HOME_CLASS_RECT, Screen::shop, "classes"},
}};

void click(Main& g, Vec2 p) {
    InputEvent event{
        MouseButtonEvent{.button = static_cast<int>(MouseButton::Left), .pressed = true, .position = p}};
    g.unhandled_input(event);
}

void press_escape(Main& g) {
    InputEvent event{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
    g.unhandled_input(event);
}

bool controls_distinct(const std::vector<Rect2>& targets) {
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].intersects(targets[j])) return false;
    return true;
}

bool controls_inside(const std::vector<Rect2>& targets) {
    return std::all_of(targets.begin(), targets.end(),
                       [](const Rect2& rect) { return CANVAS.encloses(rect); });
}

void check_section(Main& g, Checklist& list, const Section& section) {
    g.state = Screen::menu;
    click(g, section.control.center());
    const bool opened =
        g.state == section.state && (*section.shop_page == '\0' || g.shop_page == section.shop_page);
    list.check(opened, std::string("Home ") + section.name + " opens its section");
    if (!opened) return;
    press_escape(g);
    list.check(g.state == Screen::menu,
               std::string("Back from ") + section.name + " returns to the home hub");
}
}  // namespace

void HomeCaptures::model_hover(Main& g, int slot) {
    g.verification.capture_model_hover = std::clamp(slot, 0, Main::HOME_MODEL_COUNT - 1);
}

// The heaviest hub to draw: a large hull on the display and three claim buttons in the feed.
void HomeCaptures::heavy_home(Main& g) {
    g.hangar->ship = std::string(HEAVY_SHIP);
    for (const MissionDefinition& mission : Hangar::MISSIONS) {
        std::int64_t& counter = g.hangar->counters[std::string(mission.counter)];
        counter = std::max(counter, mission.goal);
    }
    g.state = Screen::menu;
}

void HomeCaptures::hangar(Main& g, int page) {
    g.hangar->open();
    g.hangar->page = std::clamp(page, 0, HANGAR_PAGE_LIMIT);
}

void HomeCaptures::shop(Main& g, int sheet) {
    g.open_shop();
    g.shop_sheet = std::max(0, sheet);
}

void HomeCaptures::loadout(Main& g, std::string_view filter) {
    g.open_shop();
    g.switch_shop("gear");
    if (std::find(GEAR_FILTERS.begin(), GEAR_FILTERS.end(), filter) != GEAR_FILTERS.end())
        g.shop_gear_filter = std::string(filter);
}

Value HomeCaptures::cockpit_focus(Main& g) {
    Checklist list;
    g.state = Screen::menu;
    const std::vector<Rect2> targets = g.home_targets();
    list.check(!targets.empty() && targets.front() == Main::HOME_VAULT_RECT,
               "Home focus starts on the Play card");
    list.check(controls_distinct(targets), "Home controls are distinct and never overlap");
    list.check(controls_inside(targets), "Home controls lie inside the canvas");
    for (const Section& section : SECTIONS) check_section(g, list, section);
    g.state = Screen::menu;
    return list.report();
}
