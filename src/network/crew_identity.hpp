#pragma once
// The one rule for crew tags and the one way a tag is joined to a pilot's name. Every place
// that shows, sends or stores a tag goes through here.

#include <string>
#include <string_view>

#include "platform/value.hpp"

class CrewIdentity {
public:
    static constexpr std::size_t MIN_TAG = 2;
    static constexpr std::size_t MAX_TAG = 5;

    // The empty text (no crew) or 2 to 5 characters of A-Z and 0-9. A value that is not a
    // text at all (missing, nil, a number, a list) is never a tag, not even the empty one.
    static bool valid_tag(const Value& tag);
    // "[TAG] name" with a valid non-empty tag; an invalid tag is dropped, never repaired.
    static std::string display_name(const std::string& name, std::string_view tag = {});
};
