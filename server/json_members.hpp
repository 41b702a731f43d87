#pragma once
// The exact bytes of each top-level member of a JSON object text, so a value the host keeps
// opaque (a sealed envelope) is stored and returned byte for byte as the client sent it,
// never re-encoded.

#include <map>
#include <optional>
#include <string>
#include <string_view>

class JsonMembers {
public:
    // Key (decoded) to the raw text of its value, for a text that already parsed as one JSON
    // object. Nothing when a key is repeated: that would leave two readings of one body.
    static std::optional<std::map<std::string, std::string_view, std::less<>>> split(std::string_view text);
};
