#pragma once
// The touch layout record: where each on-screen touch control sits (its centre as fractions
// of the safe area) and its size factor. Kept by the options as `mobile_layout` and stored in
// the options file; every load passes `sanitize`, so a bad record never reaches the controls.
//
//   {"version": 1, "controls": {"move": {"x": 0.117, "y": 0.794, "scale": 1.0}, ...}}

#include <array>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

class TouchLayout {
public:
    static constexpr int VERSION = 1;
    static constexpr double MIN_SCALE = 0.65;
    static constexpr double MAX_SCALE = 1.5;
    static constexpr Vec2 CANVAS{1280, 720};

    // Every control keeps this far inside the safe area, and one too big is shrunk to fit
    // the safe area less twice this margin.
    static constexpr double EDGE_MARGIN = 4.0;
    static constexpr double FIT_MARGIN = 16.0;
    // The action row: one entry is this wide, with this gap between entries.
    static constexpr double ACTION_WIDTH = 240.0;
    static constexpr double ACTION_GAP = 16.0;
    static constexpr double ACTION_HEIGHT = 62.0;
    static constexpr int DEFAULT_ACTION_COUNT = 3;
    static constexpr double CUSTOMIZED_BY = 0.001;  // a field this far from its default is the player's

    struct Control {
        std::string_view key;
        std::string_view name;  // its label
        Vec2 center;            // default centre on the canvas
        Vec2 size;              // base size at scale 1
    };
    static constexpr std::array<Control, 7> CONTROLS = {{
        {"move", "MOVE", {150, 572}, {160, 160}},
        {"aim", "AIM + FIRE", {1130, 572}, {160, 160}},
        {"dash", "DASH", {318, 596}, {112, 112}},
        {"ability", "ABILITY", {962, 596}, {112, 112}},
        {"rocket", "ROCKET", {1048, 430}, {80, 80}},
        {"menu", "MENU", {34, 32}, {54, 50}},
        {"actions", "ACTION ROW", {640, 159}, {752, 62}},
    }};

    static Value defaults();
    // A complete, valid record from any value: each field that is missing or bad falls back
    // on its own default, and keys or fields it does not know are dropped.
    static Value sanitize(const Value& stored);
    // A finite number clamped to [minimum, maximum]; the fallback for anything else.
    static double number(const Value* value, double minimum, double maximum, double fallback);

    // Keys outside CONTROLS read as "move"; a missing entry as its default.
    static double scale_for(const Value& layout, std::string_view key);
    // The control's rectangle on the canvas: its stored size, shrunk to fit the safe area and
    // kept EDGE_MARGIN inside it. The action count sizes only the action row.
    static Rect2 rect_for(const Value& layout, std::string_view key, const Rect2& safe,
                          int action_count = DEFAULT_ACTION_COUNT);
    // Moves the control's centre toward a canvas point as far as the control fits and stores
    // the centre it really takes.
    static void place(Value& layout, std::string_view key, Vec2 point, const Rect2& safe);
    static bool customized(const Value& layout, std::string_view key);

private:
    static Value entry(double x, double y, double scale);
    static const Control& control(std::string_view key);
    static const Value* entry_of(const Value& layout, std::string_view key);
    static Vec2 fraction_in(Vec2 point, const Rect2& safe);
};
