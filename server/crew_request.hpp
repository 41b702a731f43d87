#pragma once
// A request to /api/crews as the host takes it: the query (build code, page, search text and
// the crew whose board is wanted, percent-decoded) and, for a POST, the JSON body's operation
// and its own fields. Shapes are checked here; the crew rules (names, tags, roles, amounts)
// are the store's, so their refusals carry the text the player sees.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/field_table.hpp"
#include "platform/value.hpp"

struct CrewRequest {
    static constexpr std::int64_t MAX_CODE = 99'999'999;
    static constexpr std::int64_t MAX_PAGE = 100'000;
    static constexpr std::size_t MAX_SEARCH_BYTES = 128;
    static constexpr std::size_t ID_DIGITS = 32;

    std::int64_t version = 0;
    std::int64_t page = 0;
    std::string search;  // decoded, trimmed
    std::string board;   // a crew id or ""
    std::string operation = "refresh";
    Value fields;       // the body (a keyed record) or empty for a GET
    std::string token;  // the session token of "Authorization: Bearer", or ""

    // The query of `target`; nothing, with `refusal` naming the key, when it cannot be read.
    static std::optional<CrewRequest> parse_query(std::string_view target, Refusal& refusal);
    // Adds a POST body: one JSON object with a known `operation` and a whole `version`.
    static bool parse_body(CrewRequest& request, std::string_view body, Refusal& refusal);
    static std::string bearer(std::string_view authorization);
    static bool known_operation(std::string_view operation);
};
