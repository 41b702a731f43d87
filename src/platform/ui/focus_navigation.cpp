/*
 * Chooses where keyboard focus goes next and builds the links that decide it. `focus_target` first
 * follows the neighbour links stored on the control; when they lead to nothing usable, it gathers
 * the scope's candidates, sorts them into reading order, then wraps for Next and Previous or
 * scores by geometry for the arrows. `link_focus_ring` writes the same links, so inside a linked
 * window the ring decides before geometry does. No candidate list is kept between calls, so each
 * answer reflects the current layout and visibility.
 */
#include "platform/ui/focus_navigation.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/ui/popup_window.hpp"

namespace {
// A hidden control ends the walk for its whole subtree, while one that merely refuses focus is
// left out and its children are still searched. Nodes that are not controls are walked through.
// The scope itself is exempt from the window test, or a window could never list its own contents.
void collect_candidates(Node& node, Node& scope, std::vector<Control*>& out) {
    if (auto* control = dynamic_cast<Control*>(&node)) {
        if (&node != &scope && control->is_window()) return;
        if (!control->visible()) return;
        if (control->accepts_key_focus()) out.push_back(control);
    }
    for (const auto& child : node.children()) collect_candidates(*child, scope, out);
}

Vec2 direction_vector(FocusDirection direction) {
    switch (direction) {
        case FocusDirection::Up:
            return {0, -1};
        case FocusDirection::Down:
            return {0, 1};
        case FocusDirection::Left:
            return {-1, 0};
        default:
            return {1, 0};
    }
}

// Distance between the two spans [a0, a1) and [b0, b1); 0 when they overlap.
double span_gap(double a0, double a1, double b0, double b1) { return std::max({0.0, b0 - a1, a0 - b1}); }

Control* explicit_neighbour(const Control& from, FocusDirection direction) {
    // Links can form a loop of controls that all refuse focus; remembering the ids visited ends
    // the walk at the first repeat.
    std::unordered_set<NodeId> visited;
    for (NodeId id = from.focus_neighbour(direction); id != 0 && visited.insert(id).second;) {
        auto* target = dynamic_cast<Control*>(from.tree()->find(id));
        // A link to a freed control ends the chain, and `focus_target` falls back to the
        // candidates.
        if (!target) return nullptr;
        if (target->accepts_key_focus()) return target;
        id = target->focus_neighbour(direction);  // skip past a hidden or disabled link
    }
    return nullptr;
}

// `from` may be missing from the candidates, for instance when its focus mode is Click, so it is
// added to give the walk a starting position. Adding `count - 1` steps back without going below
// zero in unsigned arithmetic: from index 0 of 3, (0 + 2) % 3 gives 2.
Control* wrapped_neighbour(Control& from, bool forward, std::vector<Control*> candidates) {
    if (std::find(candidates.begin(), candidates.end(), &from) == candidates.end())
        candidates.push_back(&from);
    candidates = reading_order(std::move(candidates));
    if (candidates.size() < 2) return nullptr;
    const auto at =
        static_cast<std::size_t>(std::find(candidates.begin(), candidates.end(), &from) - candidates.begin());
    const std::size_t count = candidates.size();
    return candidates[forward ? (at + 1) % count : (at + count - 1) % count];
}
}  // namespace

std::vector<Control*> focus_candidates(Node& scope) {
    std::vector<Control*> out;
    collect_candidates(scope, scope, out);
    return out;
}

std::vector<Control*> reading_order(std::vector<Control*> controls) {
    // Sorting takes two passes because a comparison with a tolerance is not a consistent order:
    // tops 0, 3 and 6 would make 0 equal 3 and 3 equal 6, yet 0 less than 6.
    std::stable_sort(controls.begin(), controls.end(), [](const Control* a, const Control* b) {
        return a->global_position().y < b->global_position().y;
    });
    for (auto row = controls.begin(); row != controls.end();) {
        const double top = (*row)->global_position().y;
        // The tolerance is measured from the row's first control, not from the previous one, so
        // tops 0, 3 and 6 give the rows {0, 3} and {6}. The first control always belongs to its
        // own row, so the loop advances.
        const auto row_end = std::find_if(row, controls.end(), [&](const Control* c) {
            return c->global_position().y - top > READING_ROW_TOLERANCE;
        });
        std::stable_sort(row, row_end, [](const Control* a, const Control* b) {
            return a->global_position().x < b->global_position().x;
        });
        row = row_end;
    }
    return controls;
}

Control* geometric_neighbour(const Control& from, FocusDirection direction,
                             const std::vector<Control*>& candidates) {
    const Vec2 axis = direction_vector(direction);
    const bool vertical = axis.x == 0;
    const Rect2 origin = from.global_rect();
    Control* best = nullptr;
    double best_score = std::numeric_limits<double>::infinity();
    for (Control* candidate : candidates) {
        if (candidate == &from) continue;
        const Rect2 target = candidate->global_rect();
        const double ahead = (target.center() - origin.center()).dot(axis);
        // Centres must be more than one unit ahead, which drops controls level with `from` as well
        // as those behind it.
        if (ahead <= 1.0) continue;
        const double sideways = vertical
                                    ? span_gap(origin.x, origin.x + origin.w, target.x, target.x + target.w)
                                    : span_gap(origin.y, origin.y + origin.h, target.y, target.y + target.h);
        // A control 100 ahead and overlapping sideways scores 100, while one 40 ahead with a gap
        // of 30 scores 130 and loses. On equal scores the earlier candidate stays, which is
        // reading order when called from `focus_target`.
        const double score = ahead + 3.0 * sideways;
        if (score < best_score) {
            best_score = score;
            best = candidate;
        }
    }
    return best;
}

std::vector<Control*> window_focus_order(PopupWindow& window) {
    std::vector<Control*> order = reading_order(focus_candidates(window));
    // Each button found moves to the end in turn, so the buttons finish in the order
    // `closing_buttons` gives: OK, Cancel, Name becomes Name, OK, Cancel.
    for (Control* button : window.closing_buttons()) {
        const auto at = std::find(order.begin(), order.end(), button);
        if (at == order.end()) continue;  // hidden or disabled: not in the ring at all
        order.erase(at);
        order.push_back(button);
    }
    return order;
}

void link_focus_ring(const std::vector<Control*>& ring) {
    const std::size_t count = ring.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A ring of one links the control to itself, and an empty ring does nothing. Controls
        // outside the ring keep the links they had.
        const NodeId next = ring[(i + 1) % count]->id();
        const NodeId previous = ring[(i + count - 1) % count]->id();
        for (const FocusDirection forward :
             {FocusDirection::Next, FocusDirection::Down, FocusDirection::Right})
            ring[i]->set_focus_neighbour(forward, next);
        for (const FocusDirection back : {FocusDirection::Previous, FocusDirection::Up, FocusDirection::Left})
            ring[i]->set_focus_neighbour(back, previous);
    }
}

Node* focus_scope(Control& control) {
    if (Control* window = window_of(&control)) return window;
    return control.tree() ? control.tree()->root() : nullptr;
}

Control* focus_target(Control& from, FocusDirection direction) {
    // Must come first: `explicit_neighbour` looks ids up through the tree, and within a tree
    // `focus_scope` has the root to fall back on.
    if (!from.tree()) return nullptr;
    if (Control* chosen = explicit_neighbour(from, direction)) return chosen;
    Node* scope = focus_scope(from);
    const std::vector<Control*> candidates = reading_order(focus_candidates(*scope));
    if (direction == FocusDirection::Next || direction == FocusDirection::Previous)
        return wrapped_neighbour(from, direction == FocusDirection::Next, candidates);
    return geometric_neighbour(from, direction, candidates);
}
