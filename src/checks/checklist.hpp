#pragma once
// Builds a self-check report: {checks, passed, failures} with the label of every failed check.

#include <string>

#include "platform/value.hpp"

class Checklist {
public:
    bool check(bool held, const std::string& label) {
        ++checks;
        if (held)
            ++passed;
        else
            failures.push_back(Value(label));
        return held;
    }
    // A check of behaviour this version does not have: it fails, and says so.

    Value report() const {
        Value result = Value(Value::Dictionary{});
        result.set("checks", Value(static_cast<std::int64_t>(checks)));
        result.set("passed", Value(static_cast<std::int64_t>(passed)));
        result.set("failures", Value(failures));
        return result;
    }

private:
    int checks = 0;
    int passed = 0;
    Value::Array failures;
};
