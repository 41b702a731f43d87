// The game object's unhandled-input handler: key presses and left-button presses that the
// options node, the touch controls and the layout editor left over become actions on the
// home hub, the shop, the run screens and the results, plus Escape on the full screens.
// Pad focus, touch actions and this handler call the same operations, so a control does the
// same thing whichever way it is used. Keys are compared by their logical codes.

#include <array>
#include <string>
#include <utility>

#include "core/main.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "online/cloud_save.hpp"
#include "online/leaderboard.hpp"
#include "online/update_checker.hpp"
#include "platform/key_codes.hpp"
#include "presentation/home_hub.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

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

// The options panel comes with the settings subsystem; until then the player is told so.
void open_player(Main& g) {
    if (g.prefs) g.prefs->show_notice(Preferences::PANEL_UNAVAILABLE_NOTICE);
}

void toggle_options(Main& g) {
    if (g.prefs) g.prefs->toggle();
}

bool matches_action(const Main& g, std::string_view action, const InputEvent& event) {
    return g.prefs && g.prefs->input_actions().event_matches(action, event);
}

// R, Enter and the run-again button of the results.
void run_again(Main& g) {
    if (!g.coop_active()) {
        g.retry_run();
        return;
    }
    // Outside a banked co-op run the rematch is the duel node's, which this build does not offer.
    if (g.state == Screen::extracted) g.resume_coop_bank();
}

void leave_paused_run(Main& g) {
    if (g.coop_active()) {
        g.duel->leave_duel();
        return;
    }
    g.save_checkpoint();
    g.apply_run_exit();
    if (g.gates->active())
        g.gates->leave();
    else
        g.state = Screen::menu;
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

bool first_list_home(Main& g, int key, InputEvent& event) {
    switch (key) {
        case LOGICAL_TAB:
            g.begin_duel();
            return true;
        case 'b':
            g.hangar->open();
            return true;
        case 'o':
            g.hangar->open_missions();
            return true;
        case 'j':
            g.gates->open();
            return true;
        case 'g':
            g.begin_coop();
            event.handled = true;
            return true;
        case 'h':
            g.select_difficulty(g.selected_difficulty == "nightmare" ? "normal" : "nightmare");
            return true;
        case 'c':
            g.open_shop();
            return true;
        case 'i':
            g.open_inventory();
            return true;
        case 'l':
            g.open_classes();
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

// True when the key acted, so that the shop can end the handling.
bool first_key_list(Main& g, int key, InputEvent& event) {
    if (first_list_any_state(g, key)) return true;
    if (g.state == Screen::menu && first_list_home(g, key, event)) return true;
    if (g.state == Screen::playing && !g.coop_active() && matches_action(g, "vesk_ability", event)) {
        g.activate_pulse();
        return true;
    }
    return false;
}

bool second_list_home(Main& g, int key) {
    switch (key) {
        case LOGICAL_ENTER:
            g.play_selected();
            return true;
        case 'n':
            g.start_run(-1, "endless");
            return true;
        case LOGICAL_F2:
            open_player(g);
            return true;
        case 'k':
            g.star_map->open();
            return true;
        case 'p':
            if (g.leaderboard) g.leaderboard->open();
            return true;
        case 'v':
            g.start_run(-1, "classic");
            return true;
        default:
            return false;
    }
}

bool second_list_escape(Main& g) {
    if (g.state == Screen::playing)
        g.state = Screen::paused;
    else if (g.state == Screen::paused)
        g.state = Screen::playing;
    else if (is_result_screen(g.state))
        g.return_results_home();
    else
        return false;
    return true;
}

void second_list_run(Main& g, int key, const InputEvent& event) {
    const Screen state = g.state;
    const bool in_run = state == Screen::playing || state == Screen::upgrade;
    if (state == Screen::upgrade && key >= '1' && key <= '3')
        g.choose_upgrade(key - '1');
    else if (state == Screen::upgrade && key == 'r')
        g.reroll_upgrades();
    else if (in_run && key == 'x' && g.room_cleared())
        g.extract_run();
    else if (state == Screen::playing && matches_action(g, "vesk_interact", event))
        g.interact_run();
    else if (state == Screen::playing && key == 'n' && g.room_cleared())
        g.continue_sector();
}

void second_key_list(Main& g, int key, const InputEvent& event) {
    if (g.state == Screen::menu && second_list_home(g, key)) return;
    if (is_result_screen(g.state) && (key == 'r' || key == LOGICAL_ENTER)) return run_again(g);
    if (key == LOGICAL_ESCAPE && second_list_escape(g)) return;
    if (g.state == Screen::paused && key == 'q') return leave_paused_run(g);
    second_list_run(g, key, event);
}

void handle_key(Main& g, InputEvent& event, int key) {
    if (!first_key_list(g, key, event) && g.state == Screen::shop) return shop_key(g, key);
    second_key_list(g, key, event);
}

// == Clicks ==

void home_click(Main& g, Vec2 p) {
    if (Main::HOME_PLAY_HEADER_RECT.contains(p)) return g.play_selected();
    if (g.home_update_available() && Main::HOME_UPDATE_RECT.contains(p)) return g.updater->open_download();
    if (g.command_feed_click(p)) return;
    if (HomeHub::CHART.contains(p)) return g.star_map->open();
    if (Main::HOME_VAULT_RECT.contains(p)) return g.play_selected();
    if (g.resume_data.size() > 0 && Main::HOME_NEW_RECT.contains(p)) return g.start_run(-1, "endless");
    if (Main::HOME_DUEL_RECT.contains(p)) return g.begin_duel();
    // HOME_CREW_RECT opens the crews screen once the crew component offers one.
    if (Main::HOME_PILOT_RECT.contains(p)) {
        if (g.leaderboard) g.leaderboard->open();
        return;
    }
    if (Main::HOME_HANGAR_RECT.contains(p)) return g.hangar->open();
    if (Main::HOME_MISSIONS_RECT.contains(p)) return g.hangar->open_missions();
    if (Main::HOME_STAR_MAP_RECT.contains(p)) return g.star_map->open();
    if (Main::HOME_GATES_RECT.contains(p)) return g.gates->open();
    if (Main::HOME_COOP_RECT.contains(p)) return g.begin_coop();
    if (Main::HOME_NORMAL_RECT.contains(p)) return g.select_difficulty("normal");
    if (Main::HOME_NIGHTMARE_RECT.contains(p)) return g.select_difficulty("nightmare");
    if (Main::HOME_SIX_RECT.contains(p)) return g.start_run(-1, "classic");
    if (Main::HOME_CLASS_RECT.contains(p)) return g.open_classes();
    if (Main::HOME_SHOP_RECT.contains(p)) return g.open_shop();
    if (Main::HOME_INVENTORY_RECT.contains(p)) return g.open_inventory();
    if (Main::HOME_PROFILE_RECT.contains(p)) {
        if (g.leaderboard) g.leaderboard->open_profile();
        return;
    }
    if (Main::HOME_NAME_RECT.contains(p)) return open_player(g);
    for (int i = 0; i < Main::HOME_MODEL_COUNT; ++i)
        if (g.home_model_rect(i).contains(p)) return g.select_home_model(i);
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

void run_click(Main& g, Vec2 p) {
    const bool upgrade = g.state == Screen::upgrade;
    const bool touch = g.native_touch_layout();
    const Rect2& extract = upgrade ? Main::UPGRADE_EXTRACT_RECT : Main::EXTRACT_RECT;
    if (g.room_cleared() && (upgrade || !touch) && extract.contains(p)) {
        g.extract_run();
    } else if (upgrade) {
        if (Main::UPGRADE_LATER_RECT.contains(p)) return g.store_upgrades();
        if (Main::REROLL_RECT.contains(p)) return void(g.reroll_upgrades());
        for (int i = 0; i < static_cast<int>(g.run.offers.size()); ++i)
            if (g.upgrade_rect(i).contains(p)) return g.choose_upgrade(i);
    } else if (g.upgrades_available() && !touch && Main::UPGRADE_BANK_RECT.contains(p)) {
        g.open_upgrades(false);
    } else if (g.room_cleared() && !touch && Main::CONTINUE_RECT.contains(p)) {
        g.continue_sector();
    }
}

void handle_click(Main& g, Vec2 p) {
    const Screen state = g.state;
    if (state == Screen::menu) return home_click(g, p);
    if (state == Screen::shop) return shop_click(g, p);
    if (state == Screen::playing || state == Screen::upgrade) return run_click(g, p);
    if (is_result_screen(state) && Main::RESULT_HOME_RECT.contains(p)) return g.return_results_home();
    if (is_result_screen(state) && Main::RESULT_AGAIN_RECT.contains(p)) return run_again(g);
    if (state == Screen::paused && Main::PAUSE_RESUME_RECT.contains(p)) g.state = Screen::playing;
}

// The co-op guest only leaves the results for home; everything else is the host's.
void guest_input(Main& g, const InputEvent& event) {
    const MouseButtonEvent* press = left_press(event);
    if (!press || !is_result_screen(g.state) || (g.prefs && g.prefs->active())) return;
    if (Main::RESULT_HOME_RECT.contains(press->position)) g.return_results_home();
}

// The full screens take Escape here; their clicks go to their own focus targets.
void full_screen_input(Main& g, const InputEvent& event) {
    const KeyEvent* key = event.as<KeyEvent>();
    if (key && key->pressed && !key->echo && key->logical == LOGICAL_ESCAPE) g.state = Screen::menu;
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

bool Main::command_feed_click(Vec2 point) {
    for (const Rect2& target : HomeHub::feed_targets(*this)) {
        if (!target.contains(point)) continue;
        HomeHub::feed_activate(*this, target);
        return true;
    }
    return false;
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
