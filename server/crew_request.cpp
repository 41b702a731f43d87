/*
 * Reads a crew request from its parts: the query string, the JSON body of a POST and the
 * Authorization header. parse_query makes the request and parse_body adds to it, so the query has
 * to be read first. Only shapes and ranges are checked, and the first problem met is returned as a
 * Refusal with the key it concerns.
 */
#include "server/crew_request.hpp"

#include <array>

#include "network/net_protocol.hpp"
#include "platform/json.hpp"
#include "server/json_members.hpp"
#include "server/query_pairs.hpp"

namespace {
// Keep this list in step with operation_named in the crew store: a name accepted here without a
// branch there would change nothing and be answered like a refresh.
constexpr std::array<std::string_view, 14> OPERATIONS = {
    "refresh", "create",  "join",   "cancel",   "leave",       "accept",   "reject",
    "kick",    "promote", "demote", "transfer", "recruitment", "bank_tax", "bank_payout"};

// Two spaces, "ab" and one space give first = 2 and last = 3, so two characters are kept; text of
// blanks alone gives "".
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
}  // namespace

std::optional<CrewRequest> CrewRequest::parse_query(std::string_view target, Refusal& refusal) {
    const auto pairs = QueryPairs::parse(target, true, refusal);
    if (!pairs) return std::nullopt;
    CrewRequest request;
    const auto version = pairs->whole("version", 1, MAX_CODE, refusal);
    // The page is read only after a good version, so a bad version keeps its own refusal and the
    // single test of `page` covers both.
    const auto page = version ? pairs->whole("page", 0, MAX_PAGE, refusal) : std::nullopt;
    if (!page) return std::nullopt;
    request.version = *version;
    request.page = *page;
    if (const std::string* search = pairs->find("search")) request.search = trimmed(*search);
    if (request.search.size() > MAX_SEARCH_BYTES) {
        refusal = Refusal{"search", "too long"};
        return std::nullopt;
    }
    if (const std::string* crew = pairs->find("crew")) request.board = *crew;
    // An empty crew id means that no board is wanted and is not an error.
    if (!request.board.empty() && !NetProtocol::hex_key(request.board, ID_DIGITS)) {
        refusal = Refusal{"crew", "not 32 lower-case hex digits"};
        return std::nullopt;
    }
    return request;
}

bool CrewRequest::parse_body(CrewRequest& request, std::string_view body, Refusal& refusal) {
    std::string error;
    const std::optional<Value> parsed = Json::parse(body, error);
    if (!parsed || !parsed->is_dictionary() || !JsonMembers::split(body)) {
        refusal = Refusal{"", parsed ? "not one JSON object with unique keys" : "not JSON: " + error};
        return false;
    }
    const Value* operation = parsed->get("operation");
    if (!operation || !operation->is_string() || !known_operation(operation->as_string())) {
        refusal = Refusal{"operation", "not a crew operation"};
        return false;
    }
    const Value* version = parsed->get("version");
    if (!version || !version->is_int() || version->as_int() < 1 || version->as_int() > MAX_CODE) {
        refusal = Refusal{"version", "not a whole build code"};
        return false;
    }
    request.operation = operation->as_string();
    // The lower of the two build codes counts. With the default version of 0 the minimum would
    // stay 0, which is why parse_query must have run.
    request.version = std::min(request.version, version->as_int());
    request.fields = *parsed;
    return true;
}

// The scheme must match exactly, capital B and one space included. Anything but 64 hex digits
// after it gives "", which the store treats as a guest.
std::string CrewRequest::bearer(std::string_view authorization) {
    constexpr std::string_view SCHEME = "Bearer ";
    if (!authorization.starts_with(SCHEME)) return "";
    const std::string_view token = authorization.substr(SCHEME.size());
    return NetProtocol::hex_key(token, 64) ? std::string(token) : "";
}

bool CrewRequest::known_operation(std::string_view operation) {
    for (const std::string_view name : OPERATIONS)
        if (name == operation) return true;
    return false;
}
