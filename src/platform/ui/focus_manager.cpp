/*
 * Routes input to controls and keeps track of which one has focus, is hovered or has captured the
 * pointer, and of the open windows in stacking order. Pointer events pick a target by position
 * within the top window or, with none open, the main view, then climb through its ancestors until
 * handled. Keys go to the focus owner first and serve for navigation only if it leaves them.
 * Showing or hiding a window updates the stack, then the focus and hover that depend on it.
 */
#include "platform/ui/focus_manager.hpp"

#include <algorithm>
#include <limits>

#include "platform/key_codes.hpp"
#include "platform/ui/focus_navigation.hpp"
#include "platform/ui/popup_window.hpp"
#include "platform/ui/tooltip.hpp"

namespace {
bool inside(const Node& node, const Node& ancestor) {
    for (const Node* n = &node; n; n = n->parent())
        if (n == &ancestor) return true;
    return false;
}

void for_each_node(Node& node, const std::function<void(Node&)>& visit) {
    visit(node);
    for (const auto& child : node.children()) for_each_node(*child, visit);
}

bool is_wheel(const MouseButtonEvent& button) {
    return button.button == MOUSE_WHEEL_UP || button.button == MOUSE_WHEEL_DOWN;
}
}  // namespace

FocusManager::FocusManager() : Node("FocusManager"), tooltip(add<Tooltip>()) {
    // The lowest layer is drawn first, so the layout done in draw() is finished before the
    // controls are drawn.
    set_layer(std::numeric_limits<int>::min());
}

FocusManager* FocusManager::of(const Node& node) {
    const Node* root = node.tree() ? node.tree()->root() : nullptr;
    if (!root) return nullptr;
    for (const auto& child : root->children())
        if (auto* manager = dynamic_cast<FocusManager*>(child.get()))
            return manager->inside_tree() ? manager : nullptr;  // gone first when the tree is torn down
    return nullptr;
}

// What is remembered between events is kept as ids and looked up here on use, so a control that
// has left the tree yields null instead of a stale pointer. Id 0 stands for none.
Control* FocusManager::control(NodeId id) const {
    return id != 0 && tree() ? dynamic_cast<Control*>(tree()->find(id)) : nullptr;
}

// == Focus ==

Control* FocusManager::focus_owner() const {
    Control* owner = control(focus_id);
    return owner && owner->visible() ? owner : nullptr;
}

void FocusManager::set_focus(Control* target) {
    // A refused target leaves the present focus alone; null is accepted and clears it.
    if (target && (!target->can_take_focus() || of(*target) != this)) return;
    Control* old = control(focus_id);
    if (old == target) return;
    focus_id = target ? target->id() : 0;
    if (old) old->set_focused(false);
    if (target) target->set_focused(true);
    update_text_focus();
}

void FocusManager::update_text_focus() {
    const Control* owner = focus_owner();
    const bool wanted = owner && owner->takes_text_input();
    // The listener hears changes only, so moving from one text field to another does not switch
    // text input off and on.
    if (wanted == text_focus) return;
    text_focus = wanted;
    if (on_text_focus) on_text_focus(wanted);
}

bool FocusManager::move_focus(FocusDirection direction) {
    Control* owner = focus_owner();
    if (!owner) return false;
    Control* target = focus_target(*owner, direction);
    const PopupWindow* top = top_window();
    // An explicit neighbour may lie outside the top window; focus must not leave that window while
    // it is open.
    if (!target || (top && !inside(*target, *top))) return false;
    set_focus(target);
    return true;
}

Control* FocusManager::hovered_control() const { return control(hover_id); }

// == Windows ==

std::vector<PopupWindow*> FocusManager::open_windows() const {
    std::vector<PopupWindow*> open;
    for (const NodeId id : window_stack)
        if (auto* window = dynamic_cast<PopupWindow*>(control(id)); window && window->is_open())
            open.push_back(window);
    return open;
}

PopupWindow* FocusManager::top_window() const {
    // The most recently shown window is at the back. Entries whose window is gone or closed are
    // passed over.
    for (auto id = window_stack.rbegin(); id != window_stack.rend(); ++id)
        if (auto* window = dynamic_cast<PopupWindow*>(control(*id)); window && window->is_open())
            return window;
    return nullptr;
}

int FocusManager::connect_window_added(std::function<void(PopupWindow&)> listener) {
    return window_added.connect(std::move(listener));
}

void FocusManager::disconnect_window_added(int handle) { window_added.disconnect(handle); }

int FocusManager::connect_window_visibility(std::function<void(PopupWindow&, bool)> listener) {
    return window_visibility.connect(std::move(listener));
}

void FocusManager::disconnect_window_visibility(int handle) { window_visibility.disconnect(handle); }

void FocusManager::window_shown(PopupWindow& window) {
    // Removing the id first keeps one entry per window, so showing an open window again just
    // raises it to the top.
    std::erase(window_stack, window.id());
    window_stack.push_back(window.id());
    const Control* owner = focus_owner();
    // Recorded before focus_first_in moves the focus. An owner inside the window is not worth
    // returning to, as it hides with the window, so 0 is kept.
    focus_before_window[window.id()] = owner && !inside(*owner, window) ? owner->id() : 0;
    // What lies under the pointer changes without any motion when a window opens, so hover is
    // worked out again from the last position.
    update_hover(pointer);
    focus_first_in(window);
    window_visibility.notify(window, true);
}

void FocusManager::window_hidden(PopupWindow& window) {
    // The window must leave the stack first, so that the focus and hover steps below see the
    // window beneath it as the top one.
    std::erase(window_stack, window.id());
    const auto before = focus_before_window.find(window.id());
    const NodeId previous = before == focus_before_window.end() ? 0 : before->second;
    if (before != focus_before_window.end()) focus_before_window.erase(before);
    const Control* owner = control(focus_id);
    // Focus that has already moved to a control outside the window is left where it is.
    if (!owner || inside(*owner, window)) restore_focus_after(window, previous);
    // Otherwise the coming button release would be delivered to a control in the hidden window.
    if (const Control* captured = control(capture_id); captured && inside(*captured, window)) capture_id = 0;
    update_hover(pointer);
    window_visibility.notify(window, false);
}

void FocusManager::restore_focus_after(PopupWindow& window, NodeId before) {
    PopupWindow* top = top_window();
    Control* previous = control(before);
    // The earlier owner gets focus back only if it can still take it, is not in the closing window
    // and lies in the window now on top, if there is one. Failing that, the top window's first
    // control gets it.
    if (previous && previous->can_take_focus() && !inside(*previous, window) &&
        (!top || inside(*previous, *top)))
        set_focus(previous);
    else if (top)
        focus_first_in(*top);
    else
        set_focus(nullptr);
}

void FocusManager::ensure_window_focus() {
    PopupWindow* top = top_window();
    if (!top) return;
    // The ring is built again for each key, since controls may have been added, hidden or disabled
    // since the last one. Focus found outside it is pulled back into the window.
    const std::vector<Control*> ring = window_focus_order(*top);
    link_focus_ring(ring);
    if (std::find(ring.begin(), ring.end(), focus_owner()) == ring.end()) focus_first_in(*top);
}

void FocusManager::focus_first_in(PopupWindow& window) {
    const auto candidates = window_focus_order(window);
    if (!candidates.empty())
        set_focus(candidates.front());
    else if (window.can_take_focus())
        set_focus(&window);
    else
        set_focus(nullptr);
}

// == Layout and drawing ==

void FocusManager::layout_controls(const TextMetrics& metrics) {
    if (!tree() || !tree()->root()) return;
    std::vector<Control*> tops;
    for_each_node(*tree()->root(), [&](Node& node) {
        auto* control = dynamic_cast<Control*>(&node);
        // Windows are gathered here even when nested, because arranged_children leaves them out
        // and no parent would lay them out.
        if (control && (control->is_window() || !nearest_control(control->parent())) && control->visible())
            tops.push_back(control);
    });
    // Wrapped labels learn their width in the first pass and their height in the second.
    for (int pass = 0; pass < 2; ++pass)
        for (Control* top : tops) top->layout(metrics);
}

void FocusManager::draw(Canvas& canvas) { layout_controls(CanvasTextMetrics(canvas)); }

void FocusManager::process(double dt) {
    // focus_owner already ignores a hidden owner, but the id has to be cleared too, or the control
    // would regain focus on being shown again.
    if (Control* owner = control(focus_id); owner && !owner->visible()) set_focus(nullptr);
    // Run each frame because an owner can start or stop wanting text input while the focus stays
    // put.
    update_text_focus();
    const Control* hovered = hovered_control();
    // While a button is held on a control, no tooltip shows and the waiting time does not grow.
    if (!hovered || hovered->tooltip().empty() || capture_id != 0) {
        tooltip.hide();
        return;
    }
    hover_seconds += dt;
    if (hover_seconds >= Tooltip::DELAY && !tooltip.showing()) tooltip.show_for(*hovered, pointer);
}

void FocusManager::enter_tree() {
    node_added_handle = tree()->connect_node_added([this](Node& node) {
        if (auto* window = dynamic_cast<PopupWindow*>(&node)) window_added.notify(*window);
    });
}

void FocusManager::exit_tree() {
    // The listener captures this manager, so it must not stay connected after the manager leaves
    // the tree.
    tree()->disconnect_node_added(node_added_handle);
    node_added_handle = 0;
    // A scene reload builds a new manager that knows nothing of what this one switched on.
    if (text_focus && on_text_focus) on_text_focus(false);
    text_focus = false;
}

// == Input ==

void FocusManager::input(InputEvent& event) {
    if (event.handled) return;
    if (const auto* button = event.as<MouseButtonEvent>())
        route_button(event, *button);
    else if (const auto* motion = event.as<MouseMotionEvent>())
        route_motion(event, *motion);
    else if (event.is<KeyEvent>() || event.is<TextInputEvent>())
        route_keys(event);
    // Looked up after routing, so a window opened or closed by this event counts. An open window
    // keeps unused keys and text from going further; a modal one does so for every event.
    const PopupWindow* top = top_window();
    if (top && (top->modal() || event.is<KeyEvent>() || event.is<TextInputEvent>())) event.handled = true;
}

Node* FocusManager::pointer_scope() const {
    if (PopupWindow* top = top_window()) return top;
    return tree()->root();
}

Control* FocusManager::control_at(Vec2 point) const {
    Node* scope = pointer_scope();
    Control* best = nullptr;
    int best_layer = std::numeric_limits<int>::min();
    std::function<void(Node&)> visit = [&](Node& node) {
        auto* control = dynamic_cast<Control*>(&node);
        // Returning here skips the whole subtree: nothing under a hidden control or in another
        // window can be hit.
        if (control && ((control->is_window() && &node != scope) || !control->visible())) return;
        // Later in tree order draws later on the same layer, so it wins ties.
        if (control && control->mouse_filter() != MouseFilter::Ignore && control->shows_point(point) &&
            (!best || control->layer() >= best_layer)) {
            best = control;
            best_layer = control->layer();
        }
        // Children are visited even when the point misses their parent, since they may reach
        // beyond its rectangle. With layers 0, 2 and 0 under the point, the middle one stays the
        // best.
        for (const auto& child : node.children()) visit(*child);
    };
    visit(*scope);
    return best;
}

void FocusManager::update_hover(Vec2 point) {
    pointer = point;
    Control* now = control_at(point);
    Control* before = hovered_control();
    // Moving about within one control returns here, so the tooltip's waiting time keeps running.
    if (now == before) return;
    if (before) before->set_hovered(false);
    if (now) now->set_hovered(true);
    hover_id = now ? now->id() : 0;
    hover_seconds = 0;
    tooltip.hide();
}

void FocusManager::deliver(Control& target, InputEvent& event) {
    const auto* button = event.as<MouseButtonEvent>();
    const bool wheel = button && is_wheel(*button);
    for (Control* receiver = &target; receiver; receiver = nearest_control(receiver->parent())) {
        // An ignoring ancestor is stepped over, but the climb goes on past it.
        if (receiver->mouse_filter() != MouseFilter::Ignore) receiver->gui_input(event);
        if (event.handled) return;
        // Wheel events pass even controls that stop the pointer, so that turning the wheel over a
        // button can still reach a scroll container around it.
        if (receiver->mouse_filter() == MouseFilter::Stop && !wheel) {
            event.handled = true;
            return;
        }
        if (receiver->is_window()) return;
    }
}

void FocusManager::route_button(InputEvent& event, const MouseButtonEvent& button) {
    update_hover(button.position);
    if (!button.pressed) {
        Control* captured = control(capture_id);
        // Cleared before delivery, so whatever the release sets off no longer sees a capture. The
        // release goes to the control that was pressed, even if the pointer has since left it.
        capture_id = 0;
        if (Control* receiver = captured ? captured : hovered_control()) deliver(*receiver, event);
        return;
    }
    tooltip.hide();
    hover_seconds = 0;
    PopupWindow* top = top_window();
    // A press outside the top window closes it unless it is modal. Either way the press is used up
    // and does not also act on what lies beneath.
    if (top && !top->shows_point(button.position)) {
        if (!top->modal()) top->cancel();
        event.handled = true;
        return;
    }
    Control* target = hovered_control();
    if (!target) return;
    if (button.button == MOUSE_LEFT) {
        // Capture and focus are settled before delivery, so the control already has both when it
        // handles the press. A target that cannot take focus leaves the current owner in place.
        capture_id = target->id();
        if (target->can_take_focus()) set_focus(target);
    }
    deliver(*target, event);
}

void FocusManager::route_motion(InputEvent& event, const MouseMotionEvent& motion) {
    update_hover(motion.position);
    // During a capture, motion goes to the captured control alone, which lets a drag continue
    // outside its rectangle; if that control is gone, nobody receives it.
    Control* receiver = capture_id != 0 ? control(capture_id) : hovered_control();
    if (receiver) deliver(*receiver, event);
}

// Sends a made-up key press down the same path as a real one and reports whether anything used it.
// It goes round input(), so an open window does not mark an unused key as handled here.
bool FocusManager::press_key(int physical, int logical) {
    InputEvent event{KeyEvent{.physical = physical, .logical = logical, .pressed = true}};
    route_keys(event);
    return event.handled;
}

void FocusManager::route_keys(InputEvent& event) {
    PopupWindow* top = top_window();
    ensure_window_focus();
    // The owner comes before navigation, so a text field can use the left and right arrows for its
    // caret.
    if (Control* owner = focus_owner()) owner->gui_input(event);
    const auto* key = event.as<KeyEvent>();
    if (event.handled || !key || !key->pressed) return;
    if (navigate_by_key(*key)) {
        event.handled = true;
    } else if (key->physical == KEY_ESCAPE && !key->echo && top) {
        top->cancel();
        event.handled = true;
    }
}

bool FocusManager::navigate_by_key(const KeyEvent& key) {
    // Without an owner there is nowhere to move from, so even Tab stays unhandled.
    if (!focus_owner()) return false;
    switch (key.physical) {
        case KEY_TAB:
            move_focus(key.shift ? FocusDirection::Previous : FocusDirection::Next);
            return true;  // Tab belongs to focus even when there is nowhere else to go
        case KEY_UP:
            // An arrow that finds no target returns false, which leaves the key for other handlers
            // when no window is open.
            return move_focus(FocusDirection::Up);
        case KEY_DOWN:
            return move_focus(FocusDirection::Down);
        case KEY_LEFT:
            return move_focus(FocusDirection::Left);
        case KEY_RIGHT:
            return move_focus(FocusDirection::Right);
        default:
            return false;
    }
}
