// The game object's unhandled-input handler: key presses and left-button presses that the
// options node, the touch controls and the layout editor left over become actions on the
// home hub, the shop, the run screens and the results, plus Escape on the full screens.
// Each screen's control table (HomeHub, Hud, RunScreens) says which click and which key does
// what, and the pad focus walks the same tables, so a control does the same thing whichever
// way it is used. Keys are compared by their logical codes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/main.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "online/cloud_save.hpp"
#include "online/leaderboard.hpp"
#include "online/update_checker.hpp"
#include "platform/key_codes.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"
#include "presentation/mission_page.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/skills_screen.hpp"
#include "presentation/star_chart.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr double MUSIC_VOLUME_STEP = 0.05;

bool full_screen(Screen state) {
    return state == Screen::gates || state == Screen::hangar || state == Screen::leaderboard ||
           state == Screen::star_map || state == Screen::crew;
}

const MouseButtonEvent* left_press(const InputEvent& event) {
    const MouseButtonEvent* button = event.as<MouseButtonEvent>();
    return button && button->pressed && button->button == static_cast<int>(MouseButton::Left) ? button
                                                                                              : nullptr;
}

void toggle_options(Main& g) {
    if (g.prefs) g.prefs->toggle();
}

bool matches_action(const Main& g, std::string_view action, const InputEvent& event) {
    return g.prefs && g.prefs->input_actions().event_matches(action, event);
}

// The screen's control whose shortcut this is acts.
template <class Id, std::size_t N>
void press_control(const std::array<ScreenControl<Id>, N>& table, Main& g, int key, InputEvent& event) {
    const auto bound = [&](std::string_view action) { return matches_action(g, action, event); };
    const ScreenControl<Id>* control = ScreenControl<Id>::press(table, g, key, bound);
    if (control && control->marks_handled) event.handled = true;
}

// == Keys ==

bool first_list_any_state(Main& g, int key) {
    switch (key) {
        case 'm':
            g.toggle_audio();
            return true;
        case LOGICAL_F8:
            if (g.music) g.music->toggle_music();
            return true;
        case '-':
            if (g.music) g.music->change_volume(-MUSIC_VOLUME_STEP);
            return true;
        case '=':
            if (g.music) g.music->change_volume(MUSIC_VOLUME_STEP);
            return true;
        default:
            return false;
    }
}

// Every key that reaches the shop ends here. The card keys (arrows, Enter, Page Up and Down)
// act on the shop's cards and sheets, which come with the shop screen.
void shop_key(Main& g, int key) {
    if (key == LOGICAL_ESCAPE) {
        g.state = Screen::menu;
    } else if (key == LOGICAL_TAB) {
        const auto& pages = Main::SHOP_PAGES;
        std::size_t next = 0;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == g.shop_page) next = (i + 1) % pages.size();
        g.switch_shop(pages[next]);
    } else if (key == 'r') {
        g.cosmetics->reset_look();
    }
}

// The run's screens, after the keys of every state and the ability key, which do not end the
// handling.
void second_key_list(Main& g, int key, InputEvent& event) {
    switch (g.state) {
        case Screen::paused:
            return press_control(RunScreens::PAUSE, g, key, event);
        case Screen::upgrade:
            return press_control(RunScreens::UPGRADE, g, key, event);
        case Screen::playing:
            if (key == LOGICAL_ESCAPE)
                g.state = Screen::paused;
            else
                press_control(Hud::CONTROLS, g, key, event);
            return;
        default:
            if (is_result_screen(g.state)) press_control(RunScreens::RESULTS, g, key, event);
    }
}

void handle_key(Main& g, InputEvent& event, int key) {
    if (!first_list_any_state(g, key)) {
        if (g.state == Screen::menu) return press_control(HomeHub::CONTROLS, g, key, event);
        if (g.state == Screen::playing && !g.coop_active() && matches_action(g, "vesk_ability", event))
            g.activate_pulse();
        else if (g.state == Screen::shop)
            return shop_key(g, key);
    }
    second_key_list(g, key, event);
}

// == Clicks ==

template <class Id, std::size_t N>
void click_control(const std::array<ScreenControl<Id>, N>& table, Main& g, Vec2 p) {
    ScreenControl<Id>::click(table, g, p);
}

// The shop's filters, pager and cards come with the shop screen; its tabs and bottom row are here.
void shop_click(Main& g, Vec2 p) {
    for (std::size_t i = 0; i < Main::SHOP_PAGES.size(); ++i)
        if (Main::shop_tab_rect(static_cast<int>(i)).contains(p)) return g.switch_shop(Main::SHOP_PAGES[i]);
    const bool inventory = g.shop_page == "inventory";
    if (Main::SHOP_HOME_RECT.contains(p))
        g.state = Screen::menu;
    else if (Main::SHOP_SECOND_RECT.contains(p) && !inventory)
        g.cosmetics->reset_look();
    else if (Main::SHOP_SETTINGS_RECT.contains(p))
        toggle_options(g);
    else if (Main::SHOP_SHORTCUT_RECT.contains(p))
        inventory ? g.open_shop() : g.shop_shortcut();
}

void handle_click(Main& g, Vec2 p) {
    switch (g.state) {
        case Screen::menu:
            return click_control(HomeHub::CONTROLS, g, p);
        case Screen::shop:
            return shop_click(g, p);
        case Screen::playing:
            return click_control(Hud::CONTROLS, g, p);
        case Screen::upgrade:
            return click_control(RunScreens::UPGRADE, g, p);
        case Screen::paused:
            return click_control(RunScreens::PAUSE, g, p);
        default:
            if (is_result_screen(g.state)) click_control(RunScreens::RESULTS, g, p);
    }
}

// The co-op guest only leaves the results for home; everything else is the host's.
void guest_input(Main& g, const InputEvent& event) {
    const MouseButtonEvent* press = left_press(event);
    if (!press || !is_result_screen(g.state) || (g.prefs && g.prefs->active())) return;
    const RunScreens::ResultControl& home = RunScreens::result(RunScreens::ResultId::home);
    if (home.rect.contains(press->position)) home.action(g);
}

// The full screens take Escape here; their clicks go to their own focus targets.
void full_screen_input(Main& g, const InputEvent& event) {
    const KeyEvent* key = event.as<KeyEvent>();
    if (key && key->pressed && !key->echo && key->logical == LOGICAL_ESCAPE) g.state = Screen::menu;
    const MouseButtonEvent* press = left_press(event);
    if (press && g.state == Screen::hangar && g.hangar->page == MissionPage::PAGE)
        click_control(MissionPage::CONTROLS, g, press->position);
    if (press && g.state == Screen::leaderboard && g.leaderboard &&
        g.leaderboard->tab == Leaderboard::SKILLS_TAB)
        click_control(SkillsScreen::CONTROLS, g, press->position);
    if (press && g.state == Screen::star_map) StarChart::click(g, press->position);
    if (press && g.state == Screen::gates) GateScreen::click(g, press->position);
}
}  // namespace

const std::vector<std::string> Main::SHOP_PAGES = {"style", "bullets", "gear", "classes", "inventory"};

void Main::unhandled_input(InputEvent& event) {
    if (cloud && cloud->active()) return;
    if (supplies->combat_input(event)) {
        event.handled = true;
        return;
    }
    if (coop_guest()) return guest_input(*this, event);
    if (state == Screen::duel) return;
    if ((prefs && prefs->active()) || (updater && updater->active())) return;
    const MouseButtonEvent* button = event.as<MouseButtonEvent>();
    if (state == Screen::playing && button && button->pressed &&
        matches_action(*this, "vesk_interact", event)) {
        interact_run();
        event.handled = true;
        return;
    }
    if (full_screen(state)) return full_screen_input(*this, event);
    if (const KeyEvent* key = event.as<KeyEvent>(); key && key->pressed && !key->echo)
        return handle_key(*this, event, key->logical);
    if (const MouseButtonEvent* press = left_press(event)) handle_click(*this, press->position);
}

// == Entering the shop ==

Rect2 Main::shop_tab_rect(int index) { return {75.0 + 150 * index, 116, 140, 36}; }

void Main::open_shop() {
    state = Screen::shop;
    switch_shop("style");
}

void Main::open_inventory() {
    state = Screen::shop;
    switch_shop("inventory");
}

void Main::open_classes() {
    state = Screen::shop;
    switch_shop("classes");
}

void Main::switch_shop(const std::string& page) {
    bool known = false;
    for (const std::string& name : SHOP_PAGES) known = known || name == page;
    if (!known) return;
    shop_page = page;
    shop_sheet = 0;
    inventory_page = 0;
    shop_index = 0;
    reset_focus();
}

void Main::shop_shortcut() {
    if (shop_page == "gear")
        switch_shop("classes");
    else if (shop_page == "style" || shop_page == "classes")
        switch_shop("gear");
    else
        switch_shop("style");
}
