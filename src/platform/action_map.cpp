/*
 * Keeps a record of the raw inputs that are down and of the last pad axis values, and derives the
 * actions from it. An event passes through `handle` to `apply_event`, which updates the record,
 * and then to `refresh_actions`, which recomputes every action and marks what changed. Changing
 * bindings recomputes too, but marks nothing. `end_frame` has to run once per frame, after the
 * queries, or the marks stay set. `event_matches` ignores the record and judges the event alone.
 */
#include "platform/action_map.hpp"

#include <algorithm>

#include "platform/key_codes.hpp"

namespace {
// Repeats are harmless: an auto-repeated press inserts what is already there, and a release of
// something not held erases nothing.
template <class T>
void set_held(std::set<T>& held, const T& input, bool pressed) {
    if (pressed)
        held.insert(input);
    else
        held.erase(input);
}

// 0 inside the dead zone, rising to 1 at full deflection.
double push_past_dead_zone(double push, double dead_zone) {
    // A push in the opposite half arrives negative and also ends here. With a dead zone of 0.5, a
    // push of 0.75 gives 0.25 / 0.5 = 0.5. The division relies on `bind` having refused a dead
    // zone of 1.
    if (push <= dead_zone) return 0.0;
    return std::min(1.0, (push - dead_zone) / (1.0 - dead_zone));
}

// Looks only at this event, not at what was held before, so a stick resting past its dead zone
// matches again with each further axis event.
bool event_presses(const InputBinding& binding, const InputEvent& event) {
    switch (binding.kind) {
        case InputBinding::Kind::Key: {
            const auto* key = event.as<KeyEvent>();
            return key && key->pressed && key->physical == binding.code;
        }
        case InputBinding::Kind::MouseButton: {
            const auto* button = event.as<MouseButtonEvent>();
            return button && button->pressed && button->button == binding.code;
        }
        case InputBinding::Kind::PadButton: {
            const auto* button = event.as<PadButtonEvent>();
            return button && button->pressed && button->button == binding.code;
        }
        case InputBinding::Kind::PadAxis: {
            const auto* axis = event.as<PadAxisEvent>();
            // Multiplying by the direction turns the wanted half positive: -0.8 with direction -1
            // becomes 0.8. The strict comparison agrees with `push_past_dead_zone`, where a push
            // exactly at the edge is still released.
            return axis && axis->axis == binding.code && axis->value * binding.direction > binding.dead_zone;
        }
    }
    return false;
}
}  // namespace

// == InputBinding ==

bool InputBinding::valid() const {
    // Pad buttons and axes count from 0, while 0 is no valid key or mouse button.
    switch (kind) {
        case Kind::Key:
            return code > 0 && code < KEY_CODE_LIMIT;
        case Kind::MouseButton:
            return code > 0 && code < MOUSE_BUTTON_LIMIT;
        case Kind::PadButton:
            return code >= 0;
        case Kind::PadAxis:
            // A dead zone of 1 or more would never engage and would divide by zero.
            return code >= 0 && (direction == 1 || direction == -1) && dead_zone >= 0.0 && dead_zone < 1.0;
    }
    return false;
}

bool InputBinding::same_input(const InputBinding& other) const {
    // The direction counts for axes alone, so the two halves of one stick axis are separate inputs
    // and can both be bound.
    return kind == other.kind && code == other.code &&
           (kind != Kind::PadAxis || direction == other.direction);
}

// == ActionMap: bindings ==

bool ActionMap::bind(std::string_view action, const InputBinding& binding) {
    // Checked before the lookup, so a refused binding leaves no empty action behind.
    if (!binding.valid()) return false;
    // The map's transparent comparator allows a search by string_view; a string is built only when
    // the action is new.
    auto found = actions.find(action);
    if (found == actions.end()) found = actions.emplace(std::string(action), Action{}).first;
    auto& bound = found->second.bindings;
    const auto same = std::find_if(bound.begin(), bound.end(),
                                   [&](const InputBinding& b) { return b.same_input(binding); });
    if (same == bound.end())
        bound.push_back(binding);
    else
        *same = binding;
    // Without marks, a binding whose input is already down makes the action held silently. Its
    // later release is still marked as just released.
    refresh_actions(false);
    return true;
}

void ActionMap::unbind(std::string_view action, const InputBinding& binding) {
    const auto found = actions.find(action);
    if (found == actions.end()) return;
    // Matches through `same_input`, so the caller need not know the dead zone the binding was made
    // with.
    std::erase_if(found->second.bindings, [&](const InputBinding& b) { return b.same_input(binding); });
    // An action that loses its only held input here stops being held, but does not read as just
    // released.
    refresh_actions(false);
}

void ActionMap::clear(std::string_view action) {
    const auto found = actions.find(action);
    if (found == actions.end()) return;
    // The action itself stays, with no bindings, and marks already set this frame last until
    // `end_frame`.
    found->second.bindings.clear();
    refresh_actions(false);
}

// The span looks straight into the action's own vector, so copy it before calling `bind`, `unbind`
// or `clear` on that action. An unknown action gives an empty span.
std::span<const InputBinding> ActionMap::bindings(std::string_view action) const {
    const Action* found = find_action(action);
    if (!found) return {};
    return found->bindings;
}

const ActionMap::Action* ActionMap::find_action(std::string_view action) const {
    const auto found = actions.find(action);
    return found == actions.end() ? nullptr : &found->second;
}

// == ActionMap: input state ==

void ActionMap::handle(const InputEvent& event) {
    if (apply_event(event)) refresh_actions(true);
}

// False for events that hold nothing down (motion, text, touch).
bool ActionMap::apply_event(const InputEvent& event) {
    if (const auto* key = event.as<KeyEvent>()) {
        set_held(held_keys, key->physical, key->pressed);
    } else if (const auto* mouse = event.as<MouseButtonEvent>()) {
        set_held(held_mouse_buttons, mouse->button, mouse->pressed);
    } else if (const auto* pad_button = event.as<PadButtonEvent>()) {
        set_held(held_pad_buttons, PadInput{pad_button->device, pad_button->button}, pad_button->pressed);
    } else if (const auto* pad_axis = event.as<PadAxisEvent>()) {
        // Stored raw and per device: two pads do not overwrite each other, and each binding can
        // apply its own dead zone when it is read.
        pad_axis_values[{pad_axis->device, pad_axis->axis}] = pad_axis->value;
    } else if (const auto* connection = event.as<PadConnectionEvent>()) {
        // An unplugged pad sends no releases; what it held must not stay held.
        if (!connection->connected) forget_pad(connection->device);
    } else {
        return false;
    }
    return true;
}

void ActionMap::forget_pad(int device) {
    std::erase_if(held_pad_buttons, [device](const PadInput& input) { return input.first == device; });
    std::erase_if(pad_axis_values, [device](const auto& entry) { return entry.first.first == device; });
}

void ActionMap::end_frame() {
    // Only the marks go; `held` carries over, so a key kept down is not pressed anew in the next
    // frame.
    for (auto& [name, action] : actions) action.just_pressed = action.just_released = false;
}

void ActionMap::release_all() {
    held_keys.clear();
    held_mouse_buttons.clear();
    held_pad_buttons.clear();
    pad_axis_values.clear();
    // Has to follow the clearing, since it finds the released actions by comparing the emptied
    // record with the old `held`.
    refresh_actions(true);
}

double ActionMap::binding_strength(const InputBinding& binding) const {
    switch (binding.kind) {
        case InputBinding::Kind::Key:
            return held_keys.contains(binding.code) ? 1.0 : 0.0;
        case InputBinding::Kind::MouseButton:
            return held_mouse_buttons.contains(binding.code) ? 1.0 : 0.0;
        case InputBinding::Kind::PadButton:
            // The set is ordered by device first, so finding a button on whichever pad holds it
            // takes a scan.
            return std::any_of(held_pad_buttons.begin(), held_pad_buttons.end(),
                               [&](const PadInput& input) { return input.second == binding.code; })
                       ? 1.0
                       : 0.0;
        case InputBinding::Kind::PadAxis: {
            // The hardest push among the pads wins: 0.6 and 0.9 with a dead zone of 0.5 give 0.2
            // and 0.8, so the result is 0.8.
            double strongest = 0.0;
            for (const auto& [input, value] : pad_axis_values)
                if (input.second == binding.code)
                    strongest = std::max(strongest,
                                         push_past_dead_zone(value * binding.direction, binding.dead_zone));
            return strongest;
        }
    }
    return 0.0;
}

double ActionMap::action_strength(const Action& action) const {
    double strongest = 0.0;
    for (const InputBinding& binding : action.bindings)
        strongest = std::max(strongest, binding_strength(binding));
    return strongest;
}

// Compares the new state with the old `held` before overwriting it. Marks are set here but never
// cleared, which lets a press and a release within one frame both show. An action held by two keys
// is not released until both are up, and an auto-repeat marks nothing because the state does not
// change.
void ActionMap::refresh_actions(bool mark_changes) {
    for (auto& [name, action] : actions) {
        const bool held = action_strength(action) > 0.0;
        if (mark_changes && held && !action.held) action.just_pressed = true;
        if (mark_changes && !held && action.held) action.just_released = true;
        action.held = held;
    }
}

// == ActionMap: queries ==

bool ActionMap::pressed(std::string_view action) const {
    const Action* found = find_action(action);
    return found && found->held;
}

bool ActionMap::just_pressed(std::string_view action) const {
    const Action* found = find_action(action);
    return found && found->just_pressed;
}

bool ActionMap::just_released(std::string_view action) const {
    const Action* found = find_action(action);
    return found && found->just_released;
}

double ActionMap::strength(std::string_view action) const {
    const Action* found = find_action(action);
    // Computed from the raw record at each call, unlike `pressed`, which reads the stored flag.
    return found ? action_strength(*found) : 0.0;
}

double ActionMap::axis(std::string_view negative_action, std::string_view positive_action) const {
    // Opposite actions held together cancel out: 1 - 1 = 0.
    return strength(positive_action) - strength(negative_action);
}

Vec2 ActionMap::vector(std::string_view left, std::string_view right, std::string_view up,
                       std::string_view down) const {
    // Right and down held together give (1, 1), about 1.41 long; the limit keeps a diagonal from
    // being faster than a straight push.
    return Vec2{axis(left, right), axis(up, down)}.limit_length(1.0);
}

bool ActionMap::event_matches(std::string_view action, const InputEvent& event) const {
    const Action* found = find_action(action);
    if (!found) return false;
    return std::any_of(found->bindings.begin(), found->bindings.end(),
                       [&](const InputBinding& binding) { return event_presses(binding, event); });
}
