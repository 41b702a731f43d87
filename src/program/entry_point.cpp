// The program: opens the window (or the off-screen surface when there is no display) and
// the sound device, makes the game object the root of the scene and runs frames until the
// game quits. Headless, every frame is exactly one fixed tick long, so self-checks and
// captures run the same way every time.

#include <iostream>

#include "checks/self_check_registry.hpp"
#include "checks/stand_alone_check.hpp"
#include "checks/ui_theme_self_check.hpp"
#include "checks/web_touch_check.hpp"
#include "platform/build_info.hpp"
#include "core/main.hpp"
#include "core/self_checks.hpp"
#include "input/preferences.hpp"
#include "network/relay_server.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/frame_clock.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

namespace {
DisplaySettings display_settings() {
    DisplaySettings settings;
    settings.title = "Vesk Korvex";
    settings.font_path = (Os::executable_dir() / "assets" / "fonts" / "Play-Regular.ttf").string();
    settings.headless = Os::display_unavailable();
    return settings;
}

void deliver_polled_events(Display& display, SceneTree& tree) {
    PolledEvents polled = display.poll_events();
    for (InputEvent& event : polled.inputs) tree.deliver_input(event);
    for (Notice notice : polled.notices) tree.notify(notice);
}

// The relay alone needs neither a display nor the game's files: its node is the whole scene,
// and it paces itself by waiting on its network.
int run_relay_alone() {
    SceneTree tree;
    tree.set_root(std::make_unique<RelayServer>());
    while (!tree.quit_requested()) tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    const int code = tree.exit_code();
    tree.set_root(nullptr);
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    Os::set_arguments(argc, argv);
    // The style self-check stands alone: it needs neither the game nor a display.
    if (Os::has_argument("--ui-visual-contract-test")) return run_style_self_check();
    if (Os::has_argument("--web-touch-test")) return WebTouchCheck::run(web_touch_game);
    if (const StandAloneCheck* check = stand_alone_check_requested(stand_alone_checks()))
        return run_stand_alone_check(*check);
    if (Os::has_argument("--relay-server")) return run_relay_alone();
    Display display;
    std::string status;
    if (!display.open(display_settings(), status)) {
        std::cerr << "Could not open the display: " << status << std::endl;
        return 1;
    }
    AudioServer audio;
    std::string sound_status;
    // A missing device still mixes (silently); the player is told why there is no sound.
    const bool sound_open = audio.open(sound_status);
    if (!sound_status.empty()) std::cerr << (sound_open ? "Sound: " : "Sound is off: ") << sound_status << std::endl;

    SceneTree tree;
    tree.set_scene_factory([&] {
        return std::make_unique<Main>(
            GameServices{&display, &audio, display.headless(), register_built_in_checks});
    });
    FrameClock clock(display.headless());
    while (!tree.quit_requested()) {
        deliver_polled_events(display, tree);
        if (tree.quit_requested()) break;
        Canvas& canvas = display.begin_frame(Main::INK);
        tree.step_frame(clock.next(), &canvas);
        display.end_frame();
        auto* game = dynamic_cast<Main*>(tree.root());
        if (game) game->frame_shown();
        clock.pace(game && game->prefs ? game->prefs->frame_cap : 60);
    }
    const int code = tree.exit_code();
    tree.set_root(nullptr);
    audio.close();
    display.close();
    return code;
}
