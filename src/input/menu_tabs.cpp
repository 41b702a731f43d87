#include "input/menu_tabs.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "input/preferences.hpp"
#include "input/screen_focus.hpp"
#include "input/settings_panel.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/shop_listing.hpp"
#include "presentation/shop_screen.hpp"
#include "sectors/galaxy_gates.hpp"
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
    const auto& pages = ShopListing::PAGES;
    int page = 0;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].key == g.shop.shop_page) page = static_cast<int>(i);
    const int next = wrapped(page, direction, static_cast<int>(pages.size()));
    ShopScreen::switch_shop(g, pages[static_cast<std::size_t>(next)].key);
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    prefs.focus.nav_index = std::max(0, position_of(targets, ShopScreen::shop_tab_rect(next)));
}

// The focus goes to the gate tab the bumper chose.
void cycle_gates(Preferences& prefs, Main& g, int direction) {
    g.gates->cycle_tab(direction);
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    prefs.focus.nav_index = std::max(0, position_of(targets, GateScreen::tab_rect(g.gates->selected)));
}

void cycle_hangar(Preferences& prefs, Main& g, int direction) {
    if (const std::optional<int> next = HangarScreen::bump(g, direction)) prefs.focus.nav_index = *next;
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
            cycle_hangar(prefs, *g, direction);
            break;
        case Screen::gates:
            cycle_gates(prefs, *g, direction);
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
