/*
 * Drives the settings panel through its controls and pad events, and records each expectation in a
 * Checklist whose report is the result. The window mode check runs in one call on a second options
 * object, with its own file path and a probe that counts window mode requests, and removes that
 * object before it returns. The scrolling check works on the game's own options and spreads its
 * steps over frames through a FrameSteps node. Its report goes to a callback from the last step,
 * so the closures share their state through a shared_ptr.
 */
#include "checks/settings_checks.hpp"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "checks/checklist.hpp"
#include "checks/options_under_check.hpp"
#include "input/controller_settings.hpp"
#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/check_button.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "platform/ui/scroll_container.hpp"

namespace {
// The first step waits as well: with 4, steps run on the 4th, 8th and 12th call of process.
constexpr int FRAMES_PER_STEP = 4;

// Runs each step a few frames after the one before, so that layout and scrolling caught up.
class FrameSteps : public Node {
public:
    FrameSteps() : Node("SettingsScrollSteps") {}
    // Steps run in the order they were added. Returning the object lets calls be chained.
    FrameSteps& then(std::function<void()> step) {
        steps.push_back(std::move(step));
        return *this;
    }

protected:
    void process(double /*dt*/) override {
        // An empty queue returns before the counter moves, so the node idles once its steps are
        // done.
        if (steps.empty() || ++waited < FRAMES_PER_STEP) return;
        waited = 0;
        // The step leaves the queue before it runs, so the queue is already in order if the step
        // adds another.
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
    }

private:
    std::deque<std::function<void()>> steps;
    int waited = 0;
};

// Inside the nearest scrolling page, shown whole.
bool fully_in_view(const Control& control) {
    // The first ScrollContainer going up decides, and outer ones are not looked at. Touching edges
    // count as inside: in a view from y 100 to 400, a control at 380 passes with height 20 and
    // fails with 21. A control with no scrolling parent counts as in view.
    for (Node* node = control.parent(); node; node = node->parent())
        if (auto* scroll = dynamic_cast<ScrollContainer*>(node)) {
            const Rect2 view = scroll->global_rect();
            const Rect2 shown = control.global_rect();
            return shown.x >= view.x && shown.y >= view.y && shown.x + shown.w <= view.x + view.w &&
                   shown.y + shown.h <= view.y + view.h;
        }
    return true;
}

// A press and a release through the options node's input handler, as a pad sends them.
void press_pad_button(Preferences& prefs, int button) {
    for (bool pressed : {true, false}) {
        InputEvent event{PadButtonEvent{0, button, pressed}};
        prefs.handle_input(event);
    }
}

// Joined to the folder of the options under check, so what the second object writes to its path
// does not land in the first one's file.
constexpr const char* OPTIONS_FILE = "fullscreen-check-options.json";

// Filled by the probe: how often a window mode was asked for, and which one was asked for last.
struct WindowModeCalls {
    int count = 0;
    bool wanted = false;
};

void move_every_slider(SettingsPanel& panel) {
    for (const auto& [key, slider] : panel.sliders)
        slider->set_value(slider->value() > slider->min() ? slider->min() : slider->max());
}

// Counts are compared with at_start, which leaves out the request made when the object was added.
// The order matters: the box brings the count to at_start + 1, and the reset, which needs
// fullscreen on beforehand, to at_start + 2.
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

Value SettingsChecks::fullscreen_settings(const OptionsUnderCheck& links) {
    Checklist list;
    auto calls = std::make_shared<WindowModeCalls>();
    auto made = links.make_second();
    made->path = (std::filesystem::path(links.options.path).parent_path() / OPTIONS_FILE).string();
    // The probe must be in place before add_child, because the request made at start is part of
    // what is counted. It holds calls by shared_ptr, so the counter lives as long as the probe
    // does.
    made->window_mode_probe = [calls](bool fullscreen) {
        ++calls->count;
        calls->wanted = fullscreen;
    };
    // The game takes ownership here and made is empty afterwards, so the object is reached through
    // this reference until remove_child.
    auto& options = static_cast<Preferences&>(links.game.add_child(std::move(made)));
    list.check(calls->count == 1, "a second options object applies the window mode once at start");
    if (list.check(options.menu != nullptr, "the second options object builds its own panel"))
        check_panel(options, *calls, list);
    options.window_mode_probe = nullptr;
    links.game.remove_child(options);
    return list.report();
}

namespace {
// Shared by the queued steps, which run after settings_scroll has returned.
struct ScrollRun {
    Checklist list;
    int moves = 0;
};

// One D-pad move per step, so that the page scrolled before the next move looks ahead.
void move_focus(FrameSteps& steps, Preferences& prefs, FocusDirection direction, int times,
                const std::shared_ptr<ScrollRun>& run) {
    // Five moves make five steps, so they take 20 frames. The closures keep a plain reference to
    // prefs, which must outlive the queue.
    for (int i = 0; i < times; ++i)
        steps.then([&prefs, direction, run] {
            if (FocusManager* focus = FocusManager::of(*prefs.menu)) focus->move_focus(direction);
            ++run->moves;
        });
}

// Reads menu without testing it: settings_scroll queues nothing when the panel is missing. Null
// means no focus manager or no focused control.
const Control* focused(const Preferences& prefs) {
    const FocusManager* focus = FocusManager::of(*prefs.menu);
    return focus ? focus->focus_owner() : nullptr;
}

// A null expected control fails at once; otherwise it would match an empty focus and then be
// dereferenced.
bool focused_in_view(const Preferences& prefs, const Control* expected) {
    return expected && focused(prefs) == expected && fully_in_view(*expected);
}
}  // namespace

// Prepares the panel at once, then queues 23 focus moves and 8 checking steps, about 124 frames in
// all. A step's last lines often set the focus or press a button for the next step to judge. The
// finish callback gets the report from the early exit or from the last step.
void SettingsChecks::settings_scroll(const OptionsUnderCheck& links, std::function<void(Value)> finish) {
    auto run = std::make_shared<ScrollRun>();
    Preferences& prefs = links.options;
    if (!run->list.check(prefs.menu != nullptr && FocusManager::of(*prefs.menu),
                         "the panel and its focus exist"))
        return finish(run->list.report());
    SettingsPanel& panel = *prefs.menu;
    ControllerSettings& pad = *panel.pad_settings;
    // Starting from the default map makes the bindings known, whatever the player had chosen.
    prefs.pad_config = GamepadMap::defaults();
    prefs.install_menu_actions();
    if (!prefs.active()) prefs.toggle();
    panel.show_tab(SettingsPanel::CONTROLLER_TAB);
    pad.buttons.at("fire0")->grab_focus();
    FrameSteps& steps = links.game.add<FrameSteps>();
    move_focus(steps, prefs, FocusDirection::Down, 5, run);
    steps.then([&prefs, &pad, run] {
        run->list.check(focused_in_view(prefs, pad.buttons.at("pause0")),
                        "five downs from Fire reach the Options / pause Primary binding, in view");
        // If nothing is focused, the cast gives null and no press happens, so the capture check
        // below fails instead of crashing.
        if (auto* button = dynamic_cast<Button*>(const_cast<Control*>(focused(prefs)))) button->press();
        run->list.check(prefs.pad_capture && prefs.pad_capture->action == "pause",
                        "confirm there starts a capture for pause");
        // Ends the capture before the upward moves begin, so no binding is left waiting for input.
        prefs.cancel_pad_binding();
    });
    move_focus(steps, prefs, FocusDirection::Up, 5, run);
    steps.then([&prefs, &pad, &panel, run] {
        run->list.check(focused_in_view(prefs, pad.buttons.at("fire0")), "five ups return to Fire, in view");
        panel.show_tab(3);
        panel.bind_buttons.at("left")->grab_focus();
    });
    move_focus(steps, prefs, FocusDirection::Down, 8, run);
    steps.then([&prefs, &pad, &panel, run] {
        run->list.check(focused_in_view(prefs, panel.bind_buttons.at("interact")),
                        "eight downs from Move left reach the upgrades binding, in view");
        panel.show_tab(SettingsPanel::CONTROLLER_TAB);
        pad.show_view(1);
        pad.buttons.at("confirm0")->grab_focus();
    });
    move_focus(steps, prefs, FocusDirection::Down, 5, run);
    steps.then([&prefs, &pad, run] {
        run->list.check(focused_in_view(prefs, pad.buttons.at("right0")),
                        "five downs from Menu select reach Menu right, in view");
        pad.show_view(0);
        press_pad_button(prefs, PAD_RIGHT_SHOULDER);
    });
    steps.then([&prefs, &panel, run] {
        run->list.check(panel.current_tab() == SettingsPanel::PLAYER_TAB && focused(prefs) == panel.name_edit,
                        "RB on the Controller page shows the Player page with the name field focused");
        press_pad_button(prefs, PAD_LEFT_SHOULDER);
    });
    steps.then([&prefs, &panel, &pad, run] {
        run->list.check(panel.current_tab() == SettingsPanel::CONTROLLER_TAB && focused(prefs) == pad.view,
                        "LB from there shows the Controller page with its view list focused");
        // Going left from this tab has to wrap round to tab_count() - 1, and the step after next
        // goes back over the same edge.
        panel.show_tab(SettingsPanel::SOUND_TAB);
        press_pad_button(prefs, PAD_LEFT_SHOULDER);
    });
    steps.then([&panel, &prefs, run] {
        const int last = static_cast<int>(panel.tab_count()) - 1;
        run->list.check(panel.current_tab() == last, "LB on Music + Sound shows the last tab");
        press_pad_button(prefs, PAD_RIGHT_SHOULDER);
    });
    steps.then([&prefs, &panel, run, finish] {
        run->list.check(panel.current_tab() == SettingsPanel::SOUND_TAB,
                        "RB on the last tab shows Music + Sound");
        prefs.pad_config = GamepadMap::defaults();
        prefs.install_menu_actions();
        if (prefs.active()) prefs.toggle();
        Value report = run->list.report();
        // The moves and presses came from code, not from a device.
        report.set("physical_controller", Value(false));
        report.set("focus_moves", Value(static_cast<std::int64_t>(run->moves)));
        finish(report);
    });
}
