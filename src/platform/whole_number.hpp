#pragma once
// Whole numbers in stored and received values. Stores read counts from JSON, where a whole
// number may arrive as an integer or as a real such as 7.0: `read` and `check` take both when
// finite, without fraction and in range. Records the game writes itself keep whole numbers
// as integers: `exact` takes only those.

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/value.hpp"

class WholeNumber {
public:
    // The value as a whole number when it is one within min..max.
    static std::optional<std::int64_t> read(const Value& value, double min, double max) {
        if (value.is_int()) {
            const std::int64_t number = value.as_int();
            if (static_cast<double>(number) < min || static_cast<double>(number) > max) return std::nullopt;
            return number;
        }
        if (!value.is_float()) return std::nullopt;
        const double number = value.as_float();
        if (!std::isfinite(number) || std::floor(number) != number || number < min || number > max)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    static bool check(const Value& value, double min, double max) {
        return read(value, min, max).has_value();
    }
    static bool check(const Value* value, double min, double max) { return value && check(*value, min, max); }
    static bool exact(const Value* value, double min, double max) {
        return value && value->is_int() && value->as_float() >= min && value->as_float() <= max;
    }
};
