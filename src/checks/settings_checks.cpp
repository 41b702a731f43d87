#include "checks/settings_checks.hpp"

#include <filesystem>
#include <memory>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/check_button.hpp"
#include "platform/ui/h_slider.hpp"

namespace {
constexpr const char* OPTIONS_FILE = "fullscreen-check-options.json";

struct WindowModeCalls {
    int count = 0;
    bool wanted = false;
};

void move_every_slider(SettingsPanel& panel) {
    for (const auto& [key, slider] : panel.sliders)
        slider->set_value(slider->value() > slider->min() ? slider->min() : slider->max());
}

void check_panel(Preferences& options, const WindowModeCalls& calls, Checklist& list) {
    SettingsPanel& panel = *options.menu;
    const int at_start = calls.count;
    move_every_slider(panel);
    panel.auto_aim_box->press();
    panel.auto_aim_box->press();
    list.check(calls.count == at_start,
               "moving every slider and the auto-aim box leaves the window mode alone");
    options.toggle();
    options.toggle();
    list.check(calls.count == at_start && !options.active(),
               "opening and closing the panel leaves the window mode alone");
    panel.fullscreen_box->press();
    list.check(calls.count == at_start + 1 && calls.wanted && options.value("fullscreen") == 1.0,
               "the fullscreen box asks for fullscreen once and stores 1");
    panel.sliders.at("music")->set_value(0.2);
    list.check(calls.count == at_start + 1,
               "a setting changed in fullscreen does not re-apply the window mode");
    options.reset_defaults();
    list.check(calls.count == at_start + 2 && !calls.wanted && !panel.fullscreen_box->is_pressed(),
               "reset asks once for the default windowed mode and clears the box");
}
}  // namespace

Value SettingsChecks::fullscreen_settings(Main& g) {
    Checklist list;
    auto calls = std::make_shared<WindowModeCalls>();
    auto made = std::make_unique<Preferences>();
    made->path = (std::filesystem::path(g.prefs->path).parent_path() / OPTIONS_FILE).string();
    made->window_mode_probe = [calls](bool fullscreen) {
        ++calls->count;
        calls->wanted = fullscreen;
    };
    auto& options = static_cast<Preferences&>(g.add_child(std::move(made)));
    list.check(calls->count == 1, "a second options object applies the window mode once at start");
    if (list.check(options.menu != nullptr, "the second options object builds its own panel"))
        check_panel(options, *calls, list);
    options.window_mode_probe = nullptr;
    g.remove_child(options);
    return list.report();
}
