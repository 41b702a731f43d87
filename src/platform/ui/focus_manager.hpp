#pragma once
// The controls' side of one scene tree: keyboard focus, the stack of open popup windows,
// hover and tooltips, the clipboard, layout before drawing, and the routing of input to
// the controls.
//
// One per tree, as a direct child of the root: `FocusManager::of` finds it there, so the
// tree needs no global registry. Add it as the root's last child so that it sees input
// first (the tree delivers input last child first), then:
//   - pointer events go to the top open window, else to the control under the pointer,
//     and bubble up through controls whose mouse filter is Pass (the wheel bubbles always);
//     a press outside a non-modal window closes it, and the press is used up;
//   - keys and typed text go to the focused control; what it leaves, Tab, Shift+Tab and the
//     arrows use to move focus, and Escape cancels the top window;
//   - `on_text_focus` hears when the focus comes to or leaves a control that takes typed
//     text, so that the display delivers text (and shows a touch keyboard) only then;
//   - while a modal window is open every event is marked handled, so nothing behind it
//     reacts; a non-modal window takes the keyboard but lets pads and stray motion through.
// Controls are held by NodeId, so a freed control is simply gone.

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/ui/clipboard.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/listener_list.hpp"

class PopupWindow;
class Tooltip;

class FocusManager : public Node {
public:
    FocusManager();

    // The manager of the node's tree; null outside a tree or when the root has none.
    static FocusManager* of(const Node& node);

    // == Focus ==
    // The focused control while it is in the tree and visible.
    Control* focus_owner() const;
    // Null clears the focus; a control that cannot take focus is refused.
    void set_focus(Control* control);
    // True when the focus moved. It never leaves the top open window.
    bool move_focus(FocusDirection direction);
    Control* hovered_control() const;
    // A key press made up for the focused control and focus movement, as if typed: how a
    // pad's menu buttons drive forms. True when something took it.
    bool press_key(int physical, int logical);
    // True when the focus owner takes typed text, then false when it stops doing so (the
    // focus moved, or the control was hidden, freed or made read-only: noticed each frame,
    // or the manager left the tree).
    std::function<void(bool)> on_text_focus;

    // == Windows ==
    // The open windows, the one shown last on top.
    std::vector<PopupWindow*> open_windows() const;
    PopupWindow* top_window() const;
    // Keeps the focus inside the top window and its controls linked into one wrapping ring in
    // reading order, closing buttons last; a control inside the ring keeps the focus. The ring
    // follows the window's layout, so call it again once the window may have changed.
    void ensure_window_focus();
    // Any window entering the tree, anywhere in it.
    int connect_window_added(std::function<void(PopupWindow&)> listener);
    void disconnect_window_added(int handle);
    // A window shown (true) or hidden (false), after the focus has moved.
    int connect_window_visibility(std::function<void(PopupWindow&, bool)> listener);
    void disconnect_window_visibility(int handle);

    void set_clipboard(Clipboard clipboard) { system_clipboard = std::move(clipboard); }
    const Clipboard& clipboard() const { return system_clipboard; }

    // Lays out every top-level control and every open window. Runs before each frame is
    // drawn; tests without a canvas call it with metrics of their own.
    void layout_controls(const TextMetrics& metrics);

    // From PopupWindow: the window remembers nothing itself.
    void window_shown(PopupWindow& window);
    void window_hidden(PopupWindow& window);

protected:
    void enter_tree() override;
    void exit_tree() override;
    void input(InputEvent& event) override;
    void process(double dt) override;
    // On the lowest layer, so that layout is done before any control draws.
    void draw(Canvas& canvas) override;

private:
    void route_button(InputEvent& event, const MouseButtonEvent& button);
    void route_motion(InputEvent& event, const MouseMotionEvent& motion);
    void route_keys(InputEvent& event);
    bool navigate_by_key(const KeyEvent& key);
    void deliver(Control& target, InputEvent& event);
    void update_hover(Vec2 pointer);
    Control* control_at(Vec2 point) const;
    Node* pointer_scope() const;
    void focus_first_in(PopupWindow& window);
    void restore_focus_after(PopupWindow& window, NodeId before);
    Control* control(NodeId id) const;
    void update_text_focus();

    NodeId focus_id = 0;
    NodeId hover_id = 0;
    NodeId capture_id = 0;    // receives motion and the release after a press on it
    bool text_focus = false;  // as last reported through on_text_focus
    std::vector<NodeId> window_stack;
    std::unordered_map<NodeId, NodeId> focus_before_window;
    ListenerList<PopupWindow&> window_added;
    ListenerList<PopupWindow&, bool> window_visibility;
    int node_added_handle = 0;
    Clipboard system_clipboard;
    Tooltip& tooltip;
    Vec2 pointer{};
    double hover_seconds = 0.0;
};
