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
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/star_chart.hpp"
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

// A home shortcut is remembered as its control, so that coming back focuses that control.
void press_home_key(Main& g, int key, InputEvent& event) {
    const auto bound = [&](std::string_view action) { return matches_action(g, action, event); };
    const HomeHub::Control* control = HomeHub::Control::press(HomeHub::CONTROLS, g, key, bound);
    if (!control) return;
    if (control->marks_handled) event.handled = true;
    if (g.prefs) g.prefs->focus.remember_home_pointer(g.home_targets(), control->area(g).center());
}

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
        if (g.state == Screen::menu) return press_home_key(g, key, event);
        if (g.state == Screen::playing && !g.coop_active() && matches_action(g, "vesk_ability", event))
            g.activate_pulse();
        else if (g.state == Screen::shop)
            return ShopScreen::key(g, key);
    }
    second_key_list(g, key, event);
}

// == Clicks ==

template <class Id, std::size_t N>
void click_control(const std::array<ScreenControl<Id>, N>& table, Main& g, Vec2 p) {
    ScreenControl<Id>::click(table, g, p);
}

void handle_click(Main& g, Vec2 p) {
    switch (g.state) {
        case Screen::menu:
            if (g.prefs) g.prefs->focus.remember_home_pointer(g.home_targets(), p);
            return click_control(HomeHub::CONTROLS, g, p);
        case Screen::shop:
            return ShopScreen::click(g, p);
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
    const bool escape = key && key->pressed && !key->echo && key->logical == LOGICAL_ESCAPE;
    // The leaderboard steps back through its own pages first.
    if (escape && g.state == Screen::leaderboard && g.leaderboard)
        g.leaderboard->back();
    else if (escape)
        g.state = Screen::menu;
    const MouseButtonEvent* press = left_press(event);
    if (g.state == Screen::hangar) {
        HangarScreen::track_inspection(g, event);
        if (press) HangarScreen::click(g, press->position);
    }
    if (press && g.state == Screen::leaderboard && g.leaderboard) g.leaderboard->click(press->position);
    if (press && g.state == Screen::star_map) StarChart::click(g, press->position);
    if (press && g.state == Screen::gates) GateScreen::click(g, press->position);
}
}  // namespace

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

void Main::open_shop() { ShopScreen::open(*this, "style"); }

void Main::open_inventory() { ShopScreen::open(*this, "inventory"); }

void Main::open_classes() { ShopScreen::open(*this, "classes"); }
