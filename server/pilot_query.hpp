#pragma once
// The query of a request to /api/pilots: the ranking page, and for a read the build code,
// the asking pilot's id (only from a pilot who shares its record) and the id of a public
// profile. Each value is digits or hex digits, so nothing is decoded; anything else, a
// repeated key or a missing one is refused naming the key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/field_table.hpp"

struct PilotQuery {
    static constexpr std::int64_t MAX_PAGE = 100'000'000;

    std::int64_t page = 0;
    std::int64_t version = 0;  // reads only
    std::string pilot_id;      // reads: empty when not sent
    std::string profile_id;    // reads: empty when not sent

    // `upload` takes the query of a POST, which carries the page alone.
    static std::optional<PilotQuery> parse(std::string_view target, bool upload, Refusal& refusal);
};
