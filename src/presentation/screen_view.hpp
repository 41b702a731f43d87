#pragma once
// One screen as the game object's screen table holds it: how it opens, how it draws, what its
// keys and pointer do, its pad focus targets and where back leads. The frame's drawing, the
// input handler, the pad focus and the back chain reach the current screen only through the
// table (ScreenTable), never by its name. A screen whose buttons are a control table takes
// its keys, clicks and focus from it through ControlTableView. The table hands each screen the
// parts of the game it acts on when it makes it.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/input_event.hpp"
#include "presentation/screen_control.hpp"

class Preferences;

class ScreenView {
public:
    // A pressed, unrepeated key. `shared` says a key of every screen (sound, music) already
    // acted on it: the home hub and the shop let it go, the run's tables still see it.
    struct KeyPress {
        int key = 0;
        InputEvent& event;
        bool shared = false;
    };

    virtual ~ScreenView() = default;

    // Switches the game to this screen, as its own opener does.
    virtual void open() = 0;
    // The whole canvas, every frame.
    virtual void draw(Canvas& canvas) = 0;
    // False for the full screens: the keys of every screen do not reach them.
    virtual bool hears_shared_keys() const { return true; }
    virtual void key(KeyPress& press) = 0;
    // Every other event the options, touch controls and layout editor left over.
    virtual void pointer(const InputEvent& event) = 0;

    // The pad focus: the targets in focus order, confirm on one, an optional own rule for a
    // step in a direction, and word of where the focus came to rest.
    virtual std::vector<Rect2> focus_targets() const = 0;
    virtual void activate(int index) = 0;
    virtual std::optional<int> focus_neighbor(int, Vec2) const { return std::nullopt; }
    virtual void focus_moved(int) {}

    // The shoulder buttons: the next (+1) or previous (-1) tab, page or section, wrapping, with
    // the focus on the new one. False when the screen has nothing to turn.
    virtual bool turn_tab(int) { return false; }

    // Escape, the pad's back and the touch back action; false when this screen leaves back to
    // the options or to its own keys.
    virtual bool back() { return false; }

    static const MouseButtonEvent* left_press(const InputEvent& event) {
        const MouseButtonEvent* button = event.as<MouseButtonEvent>();
        return button && button->pressed && button->button == static_cast<int>(MouseButton::Left) ? button
                                                                                                  : nullptr;
    }
    // Whether the press is the key bound to that input action in the options; never without them.
    static bool matches_action(const Preferences* options, std::string_view action, const InputEvent& event);
};

// A screen whose shortcuts and clicks are one control table, acting on `context`; the
// shortcuts bound to input actions read their keys from the options.
template <class Id, class Context>
class ControlTableView : public ScreenView {
public:
    using Control = ScreenControl<Id, Context>;
    using Table = typename Control::Table;
    ControlTableView(Table table, Context& context, Preferences* const& options)
        : table(table), context(context), options(options) {}

    // The control whose shortcut this is acts.
    void key(KeyPress& press) override {
        const auto bound = [&](std::string_view action) {
            return matches_action(options, action, press.event);
        };
        const Control* control = Control::press(table, context, press.key, bound);
        if (control && control->marks_handled) press.event.handled = true;
    }
    void pointer(const InputEvent& event) override {
        if (const MouseButtonEvent* press = left_press(event))
            Control::click(table, context, press->position);
    }

protected:
    Table table;
    Context& context;
    Preferences* const& options;
};
