// The game object's unhandled-input handler: key presses and pointer input that the options
// node, the touch controls and the layout editor left over go to the current state's screen
// (the screen table), after the keys that act on every screen. Each screen's control table
// says which click and which key does what, and the pad focus walks the same tables, so a
// control does the same thing whichever way it is used. Keys are compared by their logical
// codes.

#include <string_view>

#include "core/main.hpp"
#include "input/music.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "online/cloud_save.hpp"
#include "online/update_checker.hpp"
#include "platform/key_codes.hpp"
#include "presentation/ammo_strip.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/screen_view.hpp"

namespace {
constexpr double MUSIC_VOLUME_STEP = 0.05;

// Sound and music, on every screen that hears them; true when the key was one of them.
bool shared_key(Main& g, int key) {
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

// The co-op guest only leaves the results for home; everything else is the host's.
void guest_input(Main& g, const InputEvent& event) {
    const MouseButtonEvent* press = ScreenView::left_press(event);
    if (!press || !is_result_screen(g.state) || (g.prefs && g.prefs->active())) return;
    const RunScreens::ResultControl& home = RunScreens::result(RunScreens::ResultId::home);
    if (home.rect.contains(press->position)) home.action(g.screens->run_screens());
}
}  // namespace

bool Main::native_touch_layout() const { return native_touch && native_touch->sample.enabled; }

void Main::unhandled_input(InputEvent& event) {
    if (cloud && cloud->active()) return;
    if (ammo_strip->input(event)) {
        event.handled = true;
        return;
    }
    if (coop_guest()) return guest_input(*this, event);
    ScreenView* view = screen_view();
    if (!view) return;
    if ((prefs && prefs->active()) || (updater && updater->active())) return;
    const MouseButtonEvent* button = event.as<MouseButtonEvent>();
    if (state == Screen::playing && button && button->pressed &&
        ScreenView::matches_action(prefs, "vesk_interact", event)) {
        interact_run();
        event.handled = true;
        return;
    }
    if (const KeyEvent* key = event.as<KeyEvent>(); key && key->pressed && !key->echo) {
        ScreenView::KeyPress press{key->logical, event};
        if (view->hears_shared_keys()) press.shared = shared_key(*this, key->logical);
        return view->key(press);
    }
    view->pointer(event);
}
