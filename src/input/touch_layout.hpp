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

    struct Control {
        std::string_view key;
        Vec2 center;  // default centre on the canvas
    };
    static constexpr std::array<Control, 7> CONTROLS = {{{"move", {150, 572}},
                                                         {"aim", {1130, 572}},
                                                         {"dash", {318, 596}},
                                                         {"ability", {962, 596}},
                                                         {"rocket", {1048, 430}},
                                                         {"menu", {34, 32}},
                                                         {"actions", {640, 159}}}};

    static Value defaults();
    // A complete, valid record from any value: each field that is missing or bad falls back
    // on its own default, and keys or fields it does not know are dropped.
    static Value sanitize(const Value& stored);
    // A finite number clamped to [minimum, maximum]; the fallback for anything else.
    static double number(const Value* value, double minimum, double maximum, double fallback);

private:
    static Value entry(double x, double y, double scale);
};
