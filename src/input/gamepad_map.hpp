#pragma once
// The pad binding map: for every pad action two slots (primary and alternate), each a pad
// button or one direction of a pad axis, plus the stick axes, their inversion and the axis
// threshold. The map is a plain Value, stored as it is in the options file:
//
//   {"version": 1, "bindings": {"fire": [slot, slot], ...}, "move_x": 0, "move_y": 1,
//    "aim_x": 2, "aim_y": 3, "invert_move_x": false, ..., "threshold": 0.4}
//
// A slot is {} (unbound), {"type": "button", "index": 0..20} or
// {"type": "axis", "index": 0..9, "sign": -1 or 1}. Every operation takes the map; the map
// holds no state of its own.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "input/pad_readings.hpp"
#include "platform/geometry.hpp"
#include "platform/input_event.hpp"
#include "platform/value.hpp"

// The legacy pad table of older option files: action -> pad button index.
using PadTable = std::map<std::string, int, std::less<>>;

class GamepadMap {
public:
    static constexpr int VERSION = 1;
    static constexpr int MAX_BUTTON = 20;
    static constexpr int MAX_AXIS = 9;
    static constexpr double DEFAULT_THRESHOLD = 0.4;
    static constexpr double MIN_THRESHOLD = 0.2;
    static constexpr double MAX_THRESHOLD = 0.9;

    // Game actions, and menu actions; "pause" is a game action that conflicts with both.
    static const std::vector<std::string_view> GAME;
    static const std::vector<std::string_view> MENU;
    // The four actions the legacy table kept.
    static const std::vector<std::string_view> LEGACY_ACTIONS;
    static const std::array<std::string_view, MAX_AXIS + 1> AXES;  // axis names by index
    // A pad axis motion at least this far out is a deliberate push a capture takes as a binding.
    static constexpr double CAPTURE_PUSH = 0.65;

    static Value defaults();
    static Value button(int index);
    static Value axis(int index, int sign = 1);
    static Value unbound() { return Value(Value::Dictionary{}); }

    // A slot as described above, the empty slot included; numbers may arrive as integral reals.
    static bool valid_binding(const Value& slot);
    // A complete valid map from whatever was stored; never modifies `stored`. A map that is
    // missing, of another version or without bindings gives the defaults with the legacy
    // table's buttons on slot 0 of its four actions.
    static Value sanitize(const Value& stored, const PadTable& legacy);
    // The label of the first other binding within the action's conflict group that already
    // holds an equal non-empty slot, else "".
    static std::string conflict(const Value& map, std::string_view action, int slot_index, const Value& slot);
    static std::string label(std::string_view action);
    // "Unbound", a button's name ("A / Cross", "Button 17") or an axis name and its sign
    // ("Left stick Y −").
    static std::string describe(const Value& slot);
    // The slot a capture takes from an event: a pad button press, or a pad axis pushed to at
    // least CAPTURE_PUSH with the push's sign; else the empty slot.
    static Value event_binding(const InputEvent& event);

    // Stores a copy of a valid slot (indices as whole numbers) as the action's slot 0 or 1.
    static void assign(Value& map, std::string_view action, int slot_index, const Value& slot);
    // The action's slot (0 or 1); the empty slot when the map lacks it.
    static Value slot(const Value& map, std::string_view action, int slot_index);
    // A press of a bound button on any pad, or a motion of a bound axis past the threshold.
    static bool event_matches(const Value& map, std::string_view action, const InputEvent& event);
    static bool matches_any_action(const Value& map, const InputEvent& event);
    static bool held(const Value& map, std::string_view action, const PadReadings& pads, int device);
    // (right - left, down - up) of the held menu bindings, each 0 or 1.
    static Vec2 menu_vector(const Value& map, const PadReadings& pads, int device);
    // The two axes of "move" or "aim", inversion applied, no deadzone.
    static Vec2 stick(const Value& map, std::string_view prefix, const PadReadings& pads, int device);
    static bool is_stick_axis(const Value& map, int axis);

private:
    static Value normalized(const Value& slot);
    static bool slot_matches(const Value& slot, double threshold, const InputEvent& event);
    static bool slot_held(const Value& slot, double threshold, const PadReadings& pads, int device);
    static double threshold(const Value& map);
    static std::vector<std::string_view> conflict_group(std::string_view action);
    static void take_axes_and_flags(const Value& stored, Value& map);
    static void unbind_newer_actions(const Value& stored_bindings, Value& map);
};
