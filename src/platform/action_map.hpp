#pragma once
// Named input actions ("vesk_fire", "ui_accept") bound to physical keys, mouse buttons, pad
// buttons and directions of pad axes, rebindable at run time. The map is fed every input
// event and answers whether an action is held, whether it was pressed or released since the
// last `end_frame`, and how far it is pushed. Pad bindings answer to every connected pad.

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/input_event.hpp"

struct InputBinding {
    enum class Kind { Key, MouseButton, PadButton, PadAxis };
    static constexpr double DEFAULT_DEAD_ZONE = 0.5;

    Kind kind = Kind::Key;
    int code = 0;       // physical key code, mouse button, pad button or pad axis (key_codes.hpp)
    int direction = 1;  // pad axis only: the half of the axis that counts, +1 or -1
    // Pad axis only: a push up to this far counts as released; strength rises from 0 at its
    // edge to 1 at full deflection, so there is no jump when the action engages.
    double dead_zone = DEFAULT_DEAD_ZONE;

    static InputBinding key(int physical_code) { return {Kind::Key, physical_code}; }
    static InputBinding mouse_button(int button) { return {Kind::MouseButton, button}; }
    static InputBinding pad_button(int button) { return {Kind::PadButton, button}; }
    static InputBinding pad_axis(int axis, int direction, double dead_zone = DEFAULT_DEAD_ZONE) {
        return {Kind::PadAxis, axis, direction, dead_zone};
    }

    // A code in its kind's range; for an axis also a direction of +1 or -1 and a dead zone
    // in 0 (inclusive) to 1 (exclusive).
    bool valid() const;
    // The same key, button or axis half, whatever the dead zone.
    bool same_input(const InputBinding& other) const;
};

class ActionMap {
public:
    // Adds a binding to the action, creating the action when it is new. False, and nothing
    // changes, for a binding that is not valid. An input the action already has is kept once
    // (with the newer dead zone). A binding added while its input is held takes effect at
    // once, without a "just pressed".
    bool bind(std::string_view action, const InputBinding& binding);
    void unbind(std::string_view action, const InputBinding& binding);
    // Removes every binding of the action; rebinding is `clear` followed by `bind`.
    void clear(std::string_view action);
    std::span<const InputBinding> bindings(std::string_view action) const;

    void handle(const InputEvent& event);
    // Ends the frame for `just_pressed` and `just_released`.
    void end_frame();
    // Lets go of every input, as when the window loses focus and the releases never arrive;
    // the actions that were held read as just released.
    void release_all();

    bool pressed(std::string_view action) const;
    // A press and release inside one frame reads as both, with `pressed` false.
    bool just_pressed(std::string_view action) const;
    bool just_released(std::string_view action) const;
    // 0..1: 1 for a held key or button, the push past the dead zone for an axis; the
    // strongest of the action's bindings.
    double strength(std::string_view action) const;
    // strength(positive) - strength(negative), -1..1.
    double axis(std::string_view negative_action, std::string_view positive_action) const;
    // (right - left, down - up), no longer than 1.
    Vec2 vector(std::string_view left, std::string_view right, std::string_view up,
                std::string_view down) const;
    // The event presses one of the action's inputs: a key press (auto-repeat included), a
    // button press, or an axis pushed past the dead zone in the binding's direction.
    bool event_matches(std::string_view action, const InputEvent& event) const;

private:
    struct Action {
        std::vector<InputBinding> bindings;
        bool held = false;
        bool just_pressed = false;
        bool just_released = false;
    };
    using PadInput = std::pair<int, int>;  // device, button or axis

    const Action* find_action(std::string_view action) const;
    bool apply_event(const InputEvent& event);
    void forget_pad(int device);
    double binding_strength(const InputBinding& binding) const;
    double action_strength(const Action& action) const;
    void refresh_actions(bool mark_changes);

    std::map<std::string, Action, std::less<>> actions;
    std::set<int> held_keys;
    std::set<int> held_mouse_buttons;
    std::set<PadInput> held_pad_buttons;
    std::map<PadInput, double> pad_axis_values;
};
