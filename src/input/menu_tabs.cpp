#include "input/menu_tabs.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "input/preferences.hpp"
#include "input/screen_focus.hpp"
#include "input/settings_panel.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/mission_page.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "sectors/star_map.hpp"

namespace {
using Home = HomeHub::Id;
constexpr std::array<Home, 9> HOME_SECTIONS = {Home::hangar,    Home::star_map, Home::duel,
                                               Home::crew,      Home::missions, Home::shop,
                                               Home::inventory, Home::pilot,    Home::gates};

int wrapped(int index, int direction, int count) { return ((index + direction) % count + count) % count; }

template <class List, class Value>
int position_of(const List& list, const Value& value) {
    const auto found = std::find(std::begin(list), std::end(list), value);
    return found == std::end(list) ? -1 : static_cast<int>(found - std::begin(list));
}

// Focus jumps among the home sections; nothing is activated.
void cycle_home(Preferences& prefs, int direction) {
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    const int count = static_cast<int>(HOME_SECTIONS.size());
    int section = -1;
    if (!targets.empty()) {
        const Rect2 focused = targets[static_cast<std::size_t>(prefs.focus.focused(targets.size()))];
        for (int i = 0; i < count; ++i)
            if (HomeHub::rect(HOME_SECTIONS[static_cast<std::size_t>(i)]) == focused) section = i;
    }
    const int next = section < 0 ? (direction > 0 ? 0 : count - 1) : wrapped(section, direction, count);
    prefs.focus.nav_index =
        std::max(0, position_of(targets, HomeHub::rect(HOME_SECTIONS[static_cast<std::size_t>(next)])));
}

void cycle_shop(Preferences& prefs, Main& g, int direction) {
    const int count = static_cast<int>(Main::SHOP_PAGES.size());
    const int page = std::max(0, position_of(Main::SHOP_PAGES, g.shop_page));
    const int next = wrapped(page, direction, count);
    g.switch_shop(Main::SHOP_PAGES[static_cast<std::size_t>(next)]);
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    prefs.focus.nav_index = std::max(0, position_of(targets, Main::shop_tab_rect(next)));
}

void cycle_mission_filter(Main& g, int direction) {
    const auto& filters = MissionBoard::FILTERS;
    int at = 0;
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i].first == g.hangar->mission_filter) at = static_cast<int>(i);
    g.hangar->mission_filter =
        std::string(filters[static_cast<std::size_t>(wrapped(at, direction, int(filters.size())))].first);
    g.hangar->sheet = 0;
}

void cycle_hangar(Main& g, int direction) {
    if (g.hangar->page == MissionPage::PAGE) return cycle_mission_filter(g, direction);
    const int count = static_cast<int>(std::size(MenuTabs::HANGAR_TAB_PAGES));
    const int page = std::max(0, position_of(MenuTabs::HANGAR_TAB_PAGES, g.hangar->page));
    g.hangar->page = MenuTabs::HANGAR_TAB_PAGES[wrapped(page, direction, count)];
    g.hangar->sheet = 0;
}
}  // namespace

bool MenuTabs::cycle(Preferences& prefs, int direction) {
    if (prefs.menu && prefs.menu->shown()) {
        prefs.menu->cycle_settings_tab(direction);
        return true;
    }
    Main* g = prefs.game();
    if (!g) return false;
    switch (g->state) {
        case Screen::star_map:
            g->star_map->set_layer(wrapped(g->star_map->layer, direction, 2));
            return true;
        case Screen::hangar:
            cycle_hangar(*g, direction);
            break;
        case Screen::shop:
            cycle_shop(prefs, *g, direction);
            break;
        case Screen::menu:
            if (g->duel) return false;
            cycle_home(prefs, direction);
            break;
        default:
            return false;
    }
    prefs.focus.nav_anchor_valid = false;
    return true;
}
