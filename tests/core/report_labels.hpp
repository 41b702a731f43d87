#pragma once
// The failure labels of a self-check report, in order; empty when it has no list.

#include <string>
#include <vector>

#include "platform/value.hpp"

inline std::vector<std::string> failures_of(const Value& report) {
    std::vector<std::string> labels;
    const Value* failures = report.get("failures");
    if (failures && failures->is_array())
        for (const Value& label : *failures->as_array()) labels.push_back(label.as_string());
    return labels;
}
