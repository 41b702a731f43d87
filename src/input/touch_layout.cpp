/*
 * Builds, repairs and reads the layout record, and turns a stored centre into a rectangle on the
 * canvas. sanitize writes onto a full default record, so its result has an entry for each control.
 * The readers still fall back field by field, so they also accept a partial record. rect_for does
 * the fitting, and place relies on it to learn where a control really ends up.
 */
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
    // A NaN would pass through std::clamp unchanged, so the finite test has to come first.
    if (!value || !value->is_number() || !std::isfinite(value->as_float())) return fallback;
    return std::clamp(value->as_float(), minimum, maximum);
}

Value TouchLayout::sanitize(const Value& stored) {
    Value layout = defaults();
    const Value* version = stored.get("version");
    const Value* controls = stored.get("controls");
    // A record with another version, or none, is not converted: the whole default layout is
    // returned.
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

const TouchLayout::Control& TouchLayout::control(std::string_view key) {
    for (const Control& entry : CONTROLS)
        if (entry.key == key) return entry;
    // The fallback is the first table row, so reordering CONTROLS changes what an unknown key
    // reads as.
    return CONTROLS.front();
}

Vec2 TouchLayout::fraction_in(Vec2 point, const Rect2& safe) {
    // The divisor is at least 1, so an empty safe area gives a fraction, not a division by zero.
    return {std::clamp((point.x - safe.x) / std::max(1.0, safe.w), 0.0, 1.0),
            std::clamp((point.y - safe.y) / std::max(1.0, safe.h), 0.0, 1.0)};
}

const Value* TouchLayout::entry_of(const Value& layout, std::string_view key) {
    const Value* controls = layout.get("controls");
    return controls ? controls->get(key) : nullptr;
}

double TouchLayout::scale_for(const Value& layout, std::string_view key) {
    const Value* stored = entry_of(layout, key);
    return stored ? number(stored->get("scale"), MIN_SCALE, MAX_SCALE, 1.0) : 1.0;
}

Rect2 TouchLayout::rect_for(const Value& layout, std::string_view key, const Rect2& safe, int action_count) {
    const Control& base = control(key);
    Vec2 size = base.size;
    if (base.key == "actions") {
        const int entries = std::max(0, action_count);
        // Three entries give 3 * 240 + 2 * 16 = 752, the width in the table. With no entries the
        // width is 0, and the inner max keeps the gap term from going negative.
        size = {entries * ACTION_WIDTH + std::max(0, entries - 1) * ACTION_GAP, ACTION_HEIGHT};
    }
    size = size * scale_for(layout, base.key);
    // One factor serves both axes, so the control keeps its shape. An action row at scale 1.5 is
    // 1128 by 93; in a safe area 1000 wide the factor is 984 / 1128, which gives about 984 by 81.
    // The tiny lower bound covers a row of width 0.
    const double fit = std::min({1.0, std::max(1.0, safe.w - FIT_MARGIN) / std::max(size.x, 1e-9),
                                 std::max(1.0, safe.h - FIT_MARGIN) / std::max(size.y, 1e-9)});
    size = size * fit;
    const Value* stored = entry_of(layout, base.key);
    const Vec2 fallback{base.center.x / CANVAS.x, base.center.y / CANVAS.y};
    Vec2 centre =
        safe.position() + Vec2{number(stored ? stored->get("x") : nullptr, 0, 1, fallback.x) * safe.w,
                               number(stored ? stored->get("y") : nullptr, 0, 1, fallback.y) * safe.h};
    // std::clamp needs low <= high, which a safe area narrower than the control breaks.
    auto keep_inside = [](double value, double low, double high) {
        return std::max(low, std::min(value, high));
    };
    // For a control 160 wide in a safe area from 0 to 1280, the centre stays between 84 and 1196.
    centre.x =
        keep_inside(centre.x, safe.x + size.x / 2 + EDGE_MARGIN, safe.x + safe.w - size.x / 2 - EDGE_MARGIN);
    centre.y =
        keep_inside(centre.y, safe.y + size.y / 2 + EDGE_MARGIN, safe.y + safe.h - size.y / 2 - EDGE_MARGIN);
    return {centre - size * 0.5, size};
}

void TouchLayout::place(Value& layout, std::string_view key, Vec2 point, const Rect2& safe) {
    const Control& base = control(key);
    Value* stored = layout.get("controls") ? layout.get("controls")->get(base.key) : nullptr;
    if (!stored) return;
    // The wanted centre is written first because rect_for reads it from the record; the centre it
    // allows then replaces it. Dragging "move" to x = 0 on a 1280 wide area stores 84 / 1280,
    // about 0.066. Without the second write the record would hold a place the control never takes.
    const Vec2 wanted = fraction_in(point, safe);
    stored->set("x", Value(wanted.x));
    stored->set("y", Value(wanted.y));
    const Vec2 taken = fraction_in(rect_for(layout, base.key, safe).center(), safe);
    stored->set("x", Value(taken.x));
    stored->set("y", Value(taken.y));
}

bool TouchLayout::customized(const Value& layout, std::string_view key) {
    const Control& base = control(key);
    const Value* stored = entry_of(layout, base.key);
    if (!stored) return false;
    const double x = number(stored->get("x"), 0, 1, base.center.x / CANVAS.x);
    const double y = number(stored->get("y"), 0, 1, base.center.y / CANVAS.y);
    const double scale = number(stored->get("scale"), MIN_SCALE, MAX_SCALE, 1.0);
    // The tolerance absorbs rounding from turning points into fractions and back; across 1280
    // units it is 1.28 units.
    return std::abs(x - base.center.x / CANVAS.x) > CUSTOMIZED_BY ||
           std::abs(y - base.center.y / CANVAS.y) > CUSTOMIZED_BY || std::abs(scale - 1.0) > CUSTOMIZED_BY;
}
