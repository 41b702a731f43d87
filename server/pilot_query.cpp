/*
 * Turns a request target into a PilotQuery by splitting it with QueryPairs and checking the
 * members in turn, stopping at the first bad one with `refusal` filled and no half-filled query
 * handed out.
 */
#include "server/pilot_query.hpp"

#include "network/net_protocol.hpp"
#include "network/pilot_payload.hpp"
#include "server/query_pairs.hpp"

namespace {
// An optional pilot id: absent reads as empty.
bool take_pilot_id(const QueryPairs& pairs, std::string_view key, std::string& out, Refusal& refusal) {
    const std::string* found = pairs.find(key);
    if (!found) return true;
    if (!NetProtocol::hex_key(*found, PilotPayload::PILOT_ID_DIGITS)) {
        refusal = Refusal{std::string(key), "not 32 lower-case hex digits"};
        return false;
    }
    out = *found;
    return true;
}
}  // namespace

std::optional<PilotQuery> PilotQuery::parse(std::string_view target, bool upload, Refusal& refusal) {
    // Every member is digits or hex: nothing to decode.
    const auto pairs = QueryPairs::parse(target, false, refusal);
    if (!pairs) return std::nullopt;
    PilotQuery query;
    const auto page = pairs->whole("page", 0, MAX_PAGE, refusal);
    if (!page) return std::nullopt;
    query.page = *page;
    // An upload stops here: a version, pilot or profile in its query is neither checked nor
    // copied, so those fields keep their defaults.
    if (upload) return query;
    const auto version = pairs->whole("version", 1, PilotPayload::MAX_CODE, refusal);
    if (!version) return std::nullopt;
    query.version = *version;
    if (!take_pilot_id(*pairs, "pilot", query.pilot_id, refusal) ||
        !take_pilot_id(*pairs, "profile", query.profile_id, refusal))
        return std::nullopt;
    return query;
}
