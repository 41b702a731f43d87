/*
 * Moves one focus index through the rectangles that FocusTargets lists for the current screen.
 * Moves arrive from pad button presses through press_direction and from a held direction through
 * poll, and both end in navigate. They share nav_cooldown and nav_direction, so one push seen by
 * both paths does not move twice. Since the lists change between frames, the index is folded into
 * range before it is used. The home hub also remembers rectangles, because an index alone would
 * point at another control once its list changes.
 */
#include "input/screen_focus.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "input/focus_targets.hpp"
#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "presentation/screen_view.hpp"

namespace {
// A rectangle narrower than two insets has no valid range for std::clamp, so its centre is used.
double clamp_into_span(double x, const Rect2& rect) {
    const double low = rect.x + ScreenFocus::EDGE_INSET;
    const double high = rect.x + rect.w - ScreenFocus::EDGE_INSET;
    return low <= high ? std::clamp(x, low, high) : rect.center().x;
}

// The axis of the larger component of a held menu vector; a diagonal counts as vertical.
Vec2 held_direction(Vec2 vector) {
    if (std::abs(vector.x) > std::abs(vector.y)) return {vector.x > 0 ? 1.0 : -1.0, 0};
    return {0, vector.y > 0 ? 1.0 : -1.0};
}
}  // namespace

// Picks the candidate with the lowest forward distance plus three times the sideways miss. Moving
// down, one 50 ahead and 14 aside scores 92 and loses to one 80 straight ahead. On a tie the
// earlier entry in the list wins.
int ScreenFocus::spatial_neighbor(const std::vector<Rect2>& controls, int current, Vec2 direction,
                                  double anchor_x) {
    if (controls.empty()) return 0;
    const int count = static_cast<int>(controls.size());
    current = ((current % count) + count) % count;
    const Rect2& from = controls[static_cast<std::size_t>(current)];
    const bool vertical = direction.x == 0;
    Vec2 origin = from.center();
    if (vertical && std::isfinite(anchor_x)) origin.x = clamp_into_span(anchor_x, from);
    int best = current;
    double best_score = NO_ANCHOR;
    for (int i = 0; i < count; ++i) {
        if (i == current) continue;
        const Rect2& candidate = controls[static_cast<std::size_t>(i)];
        Vec2 point = candidate.center();
        // Measures to the nearest part of the candidate instead of its centre, so a wide bar under
        // the column counts as straight ahead.
        if (vertical) point.x = clamp_into_span(origin.x, candidate);
        const Vec2 offset = point - origin;
        const double forward = offset.dot(direction);
        // Drops candidates behind or level with the origin, which is also why the focus stops at
        // an edge.
        if (forward <= 1) continue;
        const double sideways = std::abs(vertical ? offset.x : offset.y);
        if (vertical && sideways > LANE) continue;
        // Two controls 40 high count as one row while their centres are at most 44 apart
        // vertically.
        if (!vertical &&
            std::abs(candidate.center().y - from.center().y) > (from.h + candidate.h) / 2 + ROW_SLACK)
            continue;
        const double score = forward + 3 * sideways;
        if (score < best_score) {
            best_score = score;
            best = i;
        }
    }
    return best;
}

int ScreenFocus::focused(std::size_t count) const {
    if (count == 0) return 0;
    const int size = static_cast<int>(count);
    // The second modulo handles negatives: -1 in a list of 4 gives -1, then 3.
    return ((nav_index % size) + size) % size;
}

void ScreenFocus::navigate(Preferences& prefs, Vec2 direction) {
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    if (targets.empty()) return;
    nav_index = focused(targets.size());
    const Rect2 from = targets[static_cast<std::size_t>(nav_index)];
    // A narrow control sets the column anew; a wide bar keeps the old one, so going down from x
    // 200 through a bar continues near 200 and not at the bar's centre.
    if (!nav_anchor_valid || from.w < WIDE_TARGET) nav_anchor_x = from.center().x;
    nav_anchor_valid = true;
    RunActions& row = prefs.run_actions;
    ScreenView* screen = prefs.screen_view();
    // The open row's fixed moves come first, then the screen's own neighbour if it names one, and
    // geometry last.
    if (row.active(prefs))
        nav_index = row.move(targets, nav_index, direction);
    else if (const std::optional<int> step =
                 screen ? screen->focus_neighbor(nav_index, direction) : std::nullopt)
        nav_index = *step;
    else
        nav_index = spatial_neighbor(targets, nav_index, direction, nav_anchor_x);
    nav_index = focused(targets.size());
    const Rect2 to = targets[static_cast<std::size_t>(nav_index)];
    // sync_run_actions restores the focus from this rectangle, so without the update the next poll
    // would undo the move.
    if (row.active(prefs)) row.run_action_focus = to;
    if (to.w < WIDE_TARGET) nav_anchor_x = to.center().x;
    place_ring(targets);
    if (screen) screen->focus_moved(nav_index);
}

void ScreenFocus::press_direction(Preferences& prefs, Vec2 direction) {
    if (nav_cooldown > 0 && direction == nav_direction) return;
    navigate(prefs, direction);
    nav_cooldown = PRESS_HOLD_OFF;
    nav_direction = direction;
}

void ScreenFocus::release() {
    nav_cooldown = 0;
    nav_direction = {};
}

void ScreenFocus::place_ring(const std::vector<Rect2>& targets) {
    if (targets.empty()) return;
    ring = targets[static_cast<std::size_t>(focused(targets.size()))].grown(RING_GROWTH);
}

void ScreenFocus::poll(Preferences& prefs, double dt) {
    const std::vector<int>& pads = prefs.pad_readings().connected();
    const bool pad_user = !pads.empty() && prefs.input_kind(prefs.local_input_slot()) == "pad";
    // Has to precede the target list, because it may open or close the row and so change what is
    // listed.
    prefs.run_actions.sync_run_actions(prefs, pad_user);
    const std::vector<Rect2> targets = FocusTargets::targets(prefs);
    ring_visible = !prefs.active() && !targets.empty() && pad_user;
    if (ring_visible) place_ring(targets);
    nav_cooldown = std::max(0.0, nav_cooldown - dt);
    if (!ring_visible) return;
    RunActions& row = prefs.run_actions;
    // A row that has just opened ignores directions until the pad has been at rest once, so a
    // stick held from flying does not move the focus.
    if (row.active(prefs) && !row.run_menu_armed) {
        if (!RunActions::pad_inputs_neutral(prefs, pads.front())) return;
        row.run_menu_armed = true;
    }
    const Vec2 vector = GamepadMap::menu_vector(prefs.pad_config, prefs.pad_readings(), pads.front());
    if (vector.length() < RESTING) {
        release();
        return;
    }
    const Vec2 direction = held_direction(vector);
    // Between the release length and this threshold nothing moves, but direction and cooldown are
    // kept, so a stick wavering around 0.5 does not restart the repeat.
    if (std::max(std::abs(vector.x), std::abs(vector.y)) <= HELD) return;
    if (nav_cooldown > 0 && direction == nav_direction) return;
    const bool changed = direction != nav_direction;
    navigate(prefs, direction);
    // A fresh direction moves at once, again after 0.28 s and then about every 0.16 s while held.
    nav_cooldown = changed ? FIRST_REPEAT : REPEAT;
    nav_direction = direction;
}

// == Home focus memory ==

int ScreenFocus::index_of(const std::vector<Rect2>& list, const Rect2& rect) {
    const auto found = std::find(list.begin(), list.end(), rect);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

std::vector<Rect2> ScreenFocus::home_list(std::vector<Rect2> list) {
    // The pending return wins over the list comparison and is used up here; a target no longer
    // listed falls back to index 0.
    if (home_return_pending) {
        nav_index = std::max(0, index_of(list, home_return_target));
        home_return_pending = false;
        nav_anchor_valid = false;
    } else if (!home_controls.empty() && home_controls != list) {
        // The old index is resolved against the old list to find the rectangle, which is then
        // sought in the new one. If an entry is inserted ahead of it, index 2 becomes 3 and the
        // same control stays focused.
        const Rect2 before = home_controls[static_cast<std::size_t>(focused(home_controls.size()))];
        nav_index = std::max(0, index_of(list, before));
    }
    home_controls = list;
    return list;
}

void ScreenFocus::remember_home_pointer(const std::vector<Rect2>& home, Vec2 point) {
    for (const Rect2& target : home)
        if (target.contains(point)) return remember_home_target(target);
}

void ScreenFocus::remember_home_target(const Rect2& target) {
    home_return_target = target;
    home_return_pending = true;
}
