#pragma once
// A push button, and the shared press behaviour of check buttons, option lists and colour
// picker buttons: pointer press and release, Enter or Space while focused, an optional
// toggle state, and a look per state (rest, hover, pressed, hover while pressed, disabled;
// the focus style goes over any of them).

#include <functional>
#include <string>

#include "platform/ui/control.hpp"

enum class ActionMode {
    OnRelease,  // acts when the pointer is released over it, so a press can still be dragged off
    OnPress,
};

class Button : public Control {
public:
    explicit Button(std::string text = {}, std::string name = {});

    void set_text(std::string text) { button_text = std::move(text); }
    const std::string& text() const { return button_text; }
    void set_action_mode(ActionMode mode) { acts_on = mode; }
    ActionMode action_mode() const { return acts_on; }
    // A toggle button keeps its pressed state between presses.
    void set_toggle_mode(bool toggle) { toggles = toggle; }
    bool toggle_mode() const { return toggles; }
    // Sets the toggle state without running any callback (a form showing its stored state).
    void set_pressed(bool pressed) { toggled_on = pressed; }
    bool is_pressed() const { return toggled_on; }
    // Pointer held down on it, as drawn.
    bool held() const { return pointer_down && hovered(); }

    // Acts as a click does: a toggle flips and reports, then `on_pressed` runs. Nothing
    // happens while disabled.
    void press();

    std::function<void()> on_pressed;
    std::function<void(bool)> on_toggled;

    void gui_input(InputEvent& event) override;

protected:
    Button(ControlKind kind, std::string text, std::string name);
    // Runs on every press, after the toggle state and before `on_pressed`.
    virtual void activated() {}

    ThemeStyle state_style() const;
    Color state_text_color() const;
    // The area inside the current state's content margins.
    Rect2 content_box() const;
    void draw_text_in(Canvas& canvas, const TextMetrics& metrics, const Rect2& area, HAlign align) const;

    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    std::string button_text;
    ActionMode acts_on = ActionMode::OnRelease;
    bool toggles = false;
    bool toggled_on = false;
    bool pointer_down = false;
};

// Enter, keypad Enter or Space pressed (not a repeat): what activates a focused control.
bool is_accept_key(const InputEvent& event);
