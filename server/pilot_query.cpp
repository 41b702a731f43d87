#include "server/pilot_query.hpp"

#include <map>

#include "network/net_protocol.hpp"
#include "network/pilot_payload.hpp"

namespace {
using Pairs = std::map<std::string, std::string, std::less<>>;

std::optional<Pairs> split(std::string_view target, Refusal& refusal) {
    Pairs pairs;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return pairs;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const std::string_view part = rest.substr(0, rest.find('&'));
        rest.remove_prefix(std::min(rest.size(), part.size() + 1));
        const auto equals = part.find('=');
        const std::string key(part.substr(0, equals));
        const std::string value(equals == std::string_view::npos ? "" : part.substr(equals + 1));
        if (!pairs.emplace(key, value).second) {
            refusal = Refusal{key, "repeated"};
            return std::nullopt;
        }
    }
    return pairs;
}

std::optional<std::int64_t> whole(const Pairs& pairs, std::string_view key, std::int64_t min,
                                  std::int64_t max, Refusal& refusal) {
    const auto found = pairs.find(key);
    if (found == pairs.end()) {
        refusal = Refusal{std::string(key), "missing"};
        return std::nullopt;
    }
    const auto number = field_kinds::whole_from_text(found->second);
    if (!number || *number < min || *number > max) {
        refusal = Refusal{std::string(key), "not a whole number in range"};
        return std::nullopt;
    }
    return number;
}

// An optional pilot id: absent reads as empty.
bool take_pilot_id(const Pairs& pairs, std::string_view key, std::string& out, Refusal& refusal) {
    const auto found = pairs.find(key);
    if (found == pairs.end()) return true;
    if (!NetProtocol::hex_key(found->second, PilotPayload::PILOT_ID_DIGITS)) {
        refusal = Refusal{std::string(key), "not 32 lower-case hex digits"};
        return false;
    }
    out = found->second;
    return true;
}
}  // namespace

std::optional<PilotQuery> PilotQuery::parse(std::string_view target, bool upload, Refusal& refusal) {
    const auto pairs = split(target, refusal);
    if (!pairs) return std::nullopt;
    PilotQuery query;
    const auto page = whole(*pairs, "page", 0, MAX_PAGE, refusal);
    if (!page) return std::nullopt;
    query.page = *page;
    if (upload) return query;
    const auto version = whole(*pairs, "version", 1, PilotPayload::MAX_CODE, refusal);
    if (!version) return std::nullopt;
    query.version = *version;
    if (!take_pilot_id(*pairs, "pilot", query.pilot_id, refusal) ||
        !take_pilot_id(*pairs, "profile", query.profile_id, refusal))
        return std::nullopt;
    return query;
}
