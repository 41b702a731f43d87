#pragma once
// The key=value pairs of a request target's query, each key once, and its whole-number
// members within bounds. A repeated key, a broken percent-encoding or a number out of range
// is refused naming the key.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/field_table.hpp"

class QueryPairs {
public:
    // `decode`: values are percent-decoded ("+" a space); otherwise taken as they stand.
    static std::optional<QueryPairs> parse(std::string_view target, bool decode, Refusal& refusal);

    const std::string* find(std::string_view key) const;
    // The member as a whole number in [min, max]; refused "missing" or "not a whole number in range".
    std::optional<std::int64_t> whole(std::string_view key, std::int64_t min, std::int64_t max,
                                      Refusal& refusal) const;

private:
    std::map<std::string, std::string, std::less<>> pairs;
};
