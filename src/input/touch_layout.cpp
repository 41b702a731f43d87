#include "input/touch_layout.hpp"

#include <algorithm>
#include <cmath>
#include <string>

Value TouchLayout::entry(double x, double y, double scale) {
    return Value(Value::Dictionary{{"x", Value(x)}, {"y", Value(y)}, {"scale", Value(scale)}});
}

Value TouchLayout::defaults() {
    Value::Dictionary controls;
    for (const Control& control : CONTROLS)
        controls.set(std::string(control.key),
                     entry(control.center.x / CANVAS.x, control.center.y / CANVAS.y, 1.0));
    return Value(Value::Dictionary{{"version", Value(VERSION)}, {"controls", Value(std::move(controls))}});
}

double TouchLayout::number(const Value* value, double minimum, double maximum, double fallback) {
    if (!value || !value->is_number() || !std::isfinite(value->as_float())) return fallback;
    return std::clamp(value->as_float(), minimum, maximum);
}

Value TouchLayout::sanitize(const Value& stored) {
    Value layout = defaults();
    const Value* version = stored.get("version");
    const Value* controls = stored.get("controls");
    if (!version || !version->is_number() || version->as_float() != VERSION) return layout;
    if (!controls || !controls->is_dictionary()) return layout;
    Value* result = layout.get("controls");
    for (const Control& control : CONTROLS) {
        const Value* stored_entry = controls->get(control.key);
        if (!stored_entry || !stored_entry->is_dictionary()) continue;
        const double x = number(stored_entry->get("x"), 0.0, 1.0, control.center.x / CANVAS.x);
        const double y = number(stored_entry->get("y"), 0.0, 1.0, control.center.y / CANVAS.y);
        const double scale = number(stored_entry->get("scale"), MIN_SCALE, MAX_SCALE, 1.0);
        result->set(std::string(control.key), entry(x, y, scale));
    }
    return layout;
}
