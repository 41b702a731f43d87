/*
 * Turns stored option data into a complete pad map and answers questions about it: what clashes,
 * what an event or a held input triggers, and where the sticks point. Data enters through
 * sanitize, which starts from the defaults and overlays whatever stored pieces pass validation, so
 * a damaged entry costs only itself. Slots are brought to one canonical form by normalized before
 * they are compared, described or matched, which is what makes plain equality between them
 * meaningful. Events and polled readings follow parallel paths, both testing an action's two slots
 * against the map's threshold.
 */
#include "input/gamepad_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/whole_number.hpp"

namespace {
struct DefaultSlot {
    enum class Kind { None, Button, Axis } kind = Kind::None;
    int index = 0;
    int sign = 1;
};

// One row per action. The table built from these rows is also the list of known actions: sanitize
// copies stored bindings only for its rows, so an action missing here is dropped on load, gets no
// label and is skipped by matches_any_action.
struct ActionDefault {
    std::string_view action;
    DefaultSlot primary;
    DefaultSlot alternate;
    std::string_view label;
};

using K = DefaultSlot::Kind;
constexpr DefaultSlot NONE{};
constexpr DefaultSlot pad_button(int index) { return {K::Button, index, 1}; }
constexpr DefaultSlot pad_axis(int index, int sign) { return {K::Axis, index, sign}; }

// Button numbers are the platform's game-controller numbers (A 0, B 1, Y 3, Start 6, right
// stick click 8, LB 9, RB 10, D-pad 11..14); axes 0/1 left stick, 5 right trigger.
constexpr std::array<ActionDefault, 15> DEFAULT_BINDINGS = {{
    {"ammo_cycle", pad_button(8), NONE, "Cycle available ammo"},
    {"rocket", pad_button(11), NONE, "Rocket launcher"},
    {"fire", pad_button(10), pad_axis(5, 1), "Fire"},
    {"dash", pad_button(0), NONE, "Dash"},
    {"ability", pad_button(9), NONE, "Equipped ability"},
    {"interact", pad_button(3), NONE, "Upgrades / continue"},
    {"pause", pad_button(6), NONE, "Options / pause"},
    {"tab_previous", pad_button(9), NONE, "Previous menu tab / section"},
    {"tab_next", pad_button(10), NONE, "Next menu tab / section"},
    {"confirm", pad_button(0), NONE, "Menu select"},
    {"back", pad_button(1), NONE, "Menu back"},
    {"up", pad_button(11), pad_axis(1, -1), "Menu up"},
    {"down", pad_button(12), pad_axis(1, 1), "Menu down"},
    {"left", pad_button(13), pad_axis(0, -1), "Menu left"},
    {"right", pad_button(14), pad_axis(0, 1), "Menu right"},
}};

// A map key with the axis index used when the map has no usable value for it.
struct AxisField {
    std::string_view key;
    int fallback;
};
constexpr std::array<AxisField, 4> STICK_AXES = {{{"move_x", 0}, {"move_y", 1}, {"aim_x", 2}, {"aim_y", 3}}};
// Kept in the same order as STICK_AXES, because stick() uses one position to index both arrays.
constexpr std::array<std::string_view, 4> INVERT_FLAGS = {"invert_move_x", "invert_move_y", "invert_aim_x",
                                                          "invert_aim_y"};
// Actions that maps written before them lack; each gives way where its default would clash.
constexpr std::array<std::string_view, 3> NEWER_ACTIONS = {"ammo_cycle", "tab_previous", "tab_next"};

// An integral, finite, non-negative number up to `max`, whether stored whole or as a real.
std::optional<int> whole_number(const Value* value, int max) {
    // Null is accepted so that the result of a get() can be passed straight in; a missing key then
    // reads as invalid.
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> number = WholeNumber::read(*value, 0, max);
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// Only exactly 1 or -1 counts as a direction; 0, 0.5 or a non-number makes the whole axis slot
// invalid.
std::optional<int> axis_sign(const Value* value) {
    if (!value || !value->is_number()) return std::nullopt;
    const double sign = value->as_float();
    if (sign == 1.0) return 1;
    if (sign == -1.0) return -1;
    return std::nullopt;
}

Value slot_value(const DefaultSlot& slot) {
    switch (slot.kind) {
        case K::Button:
            return GamepadMap::button(slot.index);
        case K::Axis:
            return GamepadMap::axis(slot.index, slot.sign);
        case K::None:
            break;
    }
    return GamepadMap::unbound();
}

// Dereferences each level unchecked, so the map must already hold "bindings" with a two-entry
// array for this action, and slot_index must be 0 or 1. Maps that began as defaults() meet this.
void set_slot(Value& map, std::string_view action, int slot_index, Value slot) {
    Value* pair = map.get("bindings")->get(action);
    (*pair->as_array())[static_cast<std::size_t>(slot_index)] = std::move(slot);
}

// An absent or out-of-range index falls back to the field's default, so "aim_x": 12 reads as axis
// 2.
int stick_axis(const Value& map, const AxisField& field) {
    return whole_number(map.get(field.key), GamepadMap::MAX_AXIS).value_or(field.fallback);
}
}  // namespace

const std::vector<std::string_view> GamepadMap::GAME = {"ammo_cycle", "fire",     "dash", "ability",
                                                        "rocket",     "interact", "pause"};
const std::vector<std::string_view> GamepadMap::MENU = {"confirm", "back",  "up",           "down",
                                                        "left",    "right", "tab_previous", "tab_next"};
const std::vector<std::string_view> GamepadMap::LEGACY_ACTIONS = {"fire", "dash", "ability", "interact"};
const std::array<std::string_view, GamepadMap::MAX_AXIS + 1> GamepadMap::AXES = {
    "Left stick X",  "Left stick Y", "Right stick X", "Right stick Y", "Left trigger",
    "Right trigger", "Axis 6",       "Axis 7",        "Axis 8",        "Axis 9"};

namespace {
// The position is the button number, covering 0 to 14; describe() gives the higher numbers up to
// MAX_BUTTON a generic name.
constexpr std::array<std::string_view, 15> BUTTON_NAMES = {
    "A / Cross", "B / Circle",      "X / Square",       "Y / Triangle",      "Back / Select",
    "Guide",     "Start / Options", "Left stick click", "Right stick click", "LB / L1",
    "RB / R1",   "D-pad up",        "D-pad down",       "D-pad left",        "D-pad right"};
}  // namespace

Value GamepadMap::button(int index) {
    return Value(Value::Dictionary{{"type", Value("button")}, {"index", Value(index)}});
}

Value GamepadMap::axis(int index, int sign) {
    return Value(Value::Dictionary{{"type", Value("axis")}, {"index", Value(index)}, {"sign", Value(sign)}});
}

// Writes every key the map can have, which lets sanitize overwrite entries in place without
// creating any.
Value GamepadMap::defaults() {
    Value::Dictionary bindings;
    for (const ActionDefault& entry : DEFAULT_BINDINGS)
        bindings.set(std::string(entry.action),
                     Value(Value::Array{slot_value(entry.primary), slot_value(entry.alternate)}));
    Value map = Value(Value::Dictionary{});
    map.set("version", Value(VERSION));
    map.set("bindings", Value(std::move(bindings)));
    for (const AxisField& field : STICK_AXES) map.set(std::string(field.key), Value(field.fallback));
    for (std::string_view flag : INVERT_FLAGS) map.set(std::string(flag), Value(false));
    map.set("threshold", Value(DEFAULT_THRESHOLD));
    return map;
}

bool GamepadMap::valid_binding(const Value& slot) {
    if (!slot.is_dictionary()) return false;
    // An empty dictionary is a deliberate "unbound", so it is valid and differs from a malformed
    // slot, which sanitize ignores.
    if (slot.size() == 0) return true;
    const Value* type = slot.get("type");
    if (!type || !type->is_string()) return false;
    if (type->as_string() == "button") return whole_number(slot.get("index"), MAX_BUTTON).has_value();
    if (type->as_string() == "axis")
        return whole_number(slot.get("index"), MAX_AXIS).has_value() &&
               axis_sign(slot.get("sign")).has_value();
    return false;
}

// Rebuilds the slot from its checked fields, so extra keys vanish and real numbers become whole:
// {"type": "button", "index": 3.0, "sign": 1} becomes button(3). Invalid input becomes the empty
// slot, so callers need only test for size 0 before reading "type" and "index".
Value GamepadMap::normalized(const Value& slot) {
    if (!valid_binding(slot) || slot.size() == 0) return unbound();
    const int index = static_cast<int>(slot.get("index")->as_float());
    if (slot.get("type")->as_string() == "button") return button(index);
    return axis(index, *axis_sign(slot.get("sign")));
}

Value GamepadMap::sanitize(const Value& stored, const PadTable& legacy) {
    Value map = defaults();
    const Value* version = stored.get("version");
    const Value* bindings = stored.get("bindings");
    // Compared as a real number, so a version stored as 1 or as 1.0 is accepted.
    const bool current = version && version->is_number() && version->as_float() == VERSION;
    if (!current || !bindings || !bindings->is_dictionary()) {
        // On this path nothing from the stored map survives, its axes, flags and threshold
        // included; out-of-range legacy buttons leave the default in place.
        for (std::string_view action : LEGACY_ACTIONS) {
            const auto found = legacy.find(action);
            if (found != legacy.end() && found->second >= 0 && found->second <= MAX_BUTTON)
                set_slot(map, action, 0, button(found->second));
        }
        return map;
    }
    for (const ActionDefault& entry : DEFAULT_BINDINGS) {
        const Value* pair = bindings->get(entry.action);
        const Value::Array* slots = pair ? pair->as_array() : nullptr;
        if (!slots || slots->size() != 2) continue;
        // Each slot is judged alone. A stored {} replaces the default, so an alternate the player
        // cleared stays cleared, while a malformed slot keeps the default.
        for (int i = 0; i < 2; ++i)
            if (valid_binding((*slots)[i])) set_slot(map, entry.action, i, normalized((*slots)[i]));
    }
    take_axes_and_flags(stored, map);
    // Must come after the stored bindings are copied in, since the newer actions' defaults are
    // checked against what the player actually uses.
    unbind_newer_actions(*bindings, map);
    return map;
}

void GamepadMap::take_axes_and_flags(const Value& stored, Value& map) {
    for (const AxisField& field : STICK_AXES)
        if (const auto index = whole_number(stored.get(field.key), MAX_AXIS))
            map.set(std::string(field.key), Value(*index));
    for (std::string_view flag : INVERT_FLAGS)
        if (const Value* value = stored.get(flag); value && value->is_bool())
            map.set(std::string(flag), *value);
    // The finite check comes before the clamp because NaN would pass through std::clamp, and no
    // axis value compares greater than NaN. Finite values are pulled into range: 0.95 becomes 0.9
    // and 0.1 becomes 0.2.
    const Value* stored_threshold = stored.get("threshold");
    if (stored_threshold && stored_threshold->is_number() && std::isfinite(stored_threshold->as_float()))
        map.set("threshold", Value(std::clamp(stored_threshold->as_float(), MIN_THRESHOLD, MAX_THRESHOLD)));
}

// If the stored bindings lack "tab_previous" but have "back" on button 9, the default of 9 for
// "tab_previous" clashes, so it is left unbound and "back" keeps its button. Only slot 0 is
// examined because these actions have no default alternate.
void GamepadMap::unbind_newer_actions(const Value& stored_bindings, Value& map) {
    for (std::string_view action : NEWER_ACTIONS) {
        // A stored entry, even an unusable one, exempts the action from this step.
        if (stored_bindings.get(action)) continue;
        if (!conflict(map, action, 0, slot(map, action, 0)).empty()) set_slot(map, action, 0, unbound());
    }
}

// Game and menu actions are separate groups, so one button may serve both, as button 0 does for
// "dash" and "confirm" by default. "pause" is checked against both groups and belongs to each. An
// action that is not in GAME is treated as a menu action.
std::vector<std::string_view> GamepadMap::conflict_group(std::string_view action) {
    if (action == "pause") {
        std::vector<std::string_view> all = GAME;
        all.insert(all.end(), MENU.begin(), MENU.end());
        return all;
    }
    for (std::string_view game_action : GAME)
        if (game_action == action) return GAME;
    std::vector<std::string_view> group = MENU;
    group.push_back("pause");
    return group;
}

// With the default map, button 9 wanted for "dash" slot 1 returns "Equipped ability", while the
// same button wanted for "confirm" returns "Previous menu tab / section". The answer follows group
// order, so with several clashes only the first is reported.
std::string GamepadMap::conflict(const Value& map, std::string_view action, int slot_index,
                                 const Value& slot) {
    const Value wanted = normalized(slot);
    // Unbound slots never clash, so any number of actions can be empty at once.
    if (wanted.size() == 0) return "";
    for (std::string_view other : conflict_group(action))
        for (int i = 0; i < 2; ++i) {
            // Skips only the slot being edited; the action's other slot still counts, so putting
            // the same input in both slots reports the action's own label.
            if (other == action && i == slot_index) continue;
            if (normalized(GamepadMap::slot(map, other, i)) == wanted) return label(other);
        }
    return "";
}

std::string GamepadMap::label(std::string_view action) {
    for (const ActionDefault& entry : DEFAULT_BINDINGS)
        if (entry.action == action) return std::string(entry.label);
    return "";
}

// Normalizing first bounds an axis index to MAX_AXIS, which is what keeps the AXES lookup within
// its array.
std::string GamepadMap::describe(const Value& slot) {
    const Value bound = normalized(slot);
    if (bound.size() == 0) return "Unbound";
    const auto index = static_cast<std::size_t>(bound.get("index")->as_int());
    if (bound.get("type")->as_string() == "button")
        return index < BUTTON_NAMES.size() ? std::string(BUTTON_NAMES[index])
                                           : "Button " + std::to_string(index);
    // The Unicode minus sign, not a hyphen.
    return std::string(AXES[index]) + (bound.get("sign")->as_int() < 0 ? " \u2212" : " +");
}

// An unknown action or a slot other than 0 or 1 leaves the map unchanged, whereas an invalid slot
// value is stored as unbound. Conflicts are not checked here; callers that care ask conflict()
// first.
void GamepadMap::assign(Value& map, std::string_view action, int slot_index, const Value& slot) {
    const Value* bindings = map.get("bindings");
    if (!bindings || !bindings->get(action) || slot_index < 0 || slot_index > 1) return;
    set_slot(map, action, slot_index, normalized(slot));
}

// Button releases and small stick movements yield the empty slot, so a capture can keep waiting.
// An axis at -0.7 gives sign -1; one at 0.5 falls short of CAPTURE_PUSH and gives nothing.
Value GamepadMap::event_binding(const InputEvent& event) {
    if (const auto* press = event.as<PadButtonEvent>();
        press && press->pressed && press->button >= 0 && press->button <= MAX_BUTTON)
        return button(press->button);
    if (const auto* motion = event.as<PadAxisEvent>();
        motion && motion->axis >= 0 && motion->axis <= MAX_AXIS && std::abs(motion->value) >= CAPTURE_PUSH)
        return axis(motion->axis, motion->value < 0 ? -1 : 1);
    return unbound();
}

// Returns the slot as stored, without validating it; the code that interprets it normalizes it.
Value GamepadMap::slot(const Value& map, std::string_view action, int slot_index) {
    const Value* bindings = map.get("bindings");
    const Value* pair = bindings ? bindings->get(action) : nullptr;
    const Value::Array* slots = pair ? pair->as_array() : nullptr;
    if (!slots || slot_index < 0 || static_cast<std::size_t>(slot_index) >= slots->size()) return unbound();
    return (*slots)[static_cast<std::size_t>(slot_index)];
}

double GamepadMap::threshold(const Value& map) {
    const Value* value = map.get("threshold");
    return value ? value->as_float(DEFAULT_THRESHOLD) : DEFAULT_THRESHOLD;
}

// Multiplying by the sign folds both directions into one test: for a slot with sign -1 and
// threshold 0.4, a motion of -0.5 gives 0.5 and matches, while +0.5 gives -0.5 and does not. A
// value exactly at the threshold does not match.
bool GamepadMap::slot_matches(const Value& slot, double threshold, const InputEvent& event) {
    const Value bound = normalized(slot);
    if (bound.size() == 0) return false;
    const int index = static_cast<int>(bound.get("index")->as_int());
    if (bound.get("type")->as_string() == "button") {
        const auto* press = event.as<PadButtonEvent>();
        return press && press->pressed && press->button == index;
    }
    const auto* motion = event.as<PadAxisEvent>();
    return motion && motion->axis == index && motion->value * bound.get("sign")->as_int() > threshold;
}

// The polled counterpart of slot_matches, with the same sign and threshold test, but reading the
// current state of one given device rather than an event.
bool GamepadMap::slot_held(const Value& slot, double threshold, const PadReadings& pads, int device) {
    const Value bound = normalized(slot);
    if (bound.size() == 0) return false;
    const int index = static_cast<int>(bound.get("index")->as_int());
    if (bound.get("type")->as_string() == "button") return pads.button_down(device, index);
    return pads.axis(device, index) * bound.get("sign")->as_int() > threshold;
}

// The event's device is not looked at, unlike held(), which asks about a single pad.
bool GamepadMap::event_matches(const Value& map, std::string_view action, const InputEvent& event) {
    const double limit = threshold(map);
    return slot_matches(slot(map, action, 0), limit, event) ||
           slot_matches(slot(map, action, 1), limit, event);
}

bool GamepadMap::matches_any_action(const Value& map, const InputEvent& event) {
    for (const ActionDefault& entry : DEFAULT_BINDINGS)
        if (event_matches(map, entry.action, event)) return true;
    return false;
}

bool GamepadMap::held(const Value& map, std::string_view action, const PadReadings& pads, int device) {
    const double limit = threshold(map);
    return slot_held(slot(map, action, 0), limit, pads, device) ||
           slot_held(slot(map, action, 1), limit, pads, device);
}

// Opposite directions held together cancel to 0, and a diagonal is (1, 1) rather than unit length.
// Positive y means down.
Vec2 GamepadMap::menu_vector(const Value& map, const PadReadings& pads, int device) {
    auto held_axis = [&](std::string_view action) { return held(map, action, pads, device) ? 1.0 : 0.0; };
    return {held_axis("right") - held_axis("left"), held_axis("down") - held_axis("up")};
}

Vec2 GamepadMap::stick(const Value& map, std::string_view prefix, const PadReadings& pads, int device) {
    // Positions 0 and 1 are the move axes and 2 and 3 the aim axes; any prefix other than "aim"
    // reads as move.
    const std::size_t first = prefix == "aim" ? 2 : 0;
    Vec2 value{pads.axis(device, stick_axis(map, STICK_AXES[first])),
               pads.axis(device, stick_axis(map, STICK_AXES[first + 1]))};
    if (map.get(INVERT_FLAGS[first]) && map.get(INVERT_FLAGS[first])->as_bool()) value.x = -value.x;
    if (map.get(INVERT_FLAGS[first + 1]) && map.get(INVERT_FLAGS[first + 1])->as_bool()) value.y = -value.y;
    return value;
}

// Follows the map's current assignment, not fixed numbers: with the defaults axes 0 to 3 qualify
// and the trigger on axis 5 does not, but assigning "aim_x" to 5 would make it one.
bool GamepadMap::is_stick_axis(const Value& map, int axis) {
    for (const AxisField& field : STICK_AXES)
        if (stick_axis(map, field) == axis) return true;
    return false;
}
