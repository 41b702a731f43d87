/*
 * Checks a crew tag and sets it before a pilot's name. The join tests the tag first, so "AB1"
 * gives "[AB1] name" while "ab" leaves the name as it was.
 */
#include "network/crew_identity.hpp"

#include <algorithm>

bool CrewIdentity::valid_tag(const Value& value) {
    if (!value.is_string()) return false;
    const std::string tag = value.as_string();
    if (tag.empty()) return true;
    if (tag.size() < MIN_TAG || tag.size() > MAX_TAG) return false;
    return std::all_of(tag.begin(), tag.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::string CrewIdentity::display_name(const std::string& name, std::string_view tag) {
    if (tag.empty() || !valid_tag(Value(tag))) return name;
    return "[" + std::string(tag) + "] " + name;
}
