#include "server/crew_request.hpp"

#include <array>
#include <map>

#include "network/net_protocol.hpp"
#include "platform/json.hpp"
#include "server/json_members.hpp"

namespace {
constexpr std::array<std::string_view, 14> OPERATIONS = {
    "refresh", "create",  "join",   "cancel",   "leave",       "accept",   "reject",
    "kick",    "promote", "demote", "transfer", "recruitment", "bank_tax", "bank_payout"};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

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
        const auto value = percent_decoded(equals == std::string_view::npos ? "" : part.substr(equals + 1));
        if (!value) {
            refusal = Refusal{key, "broken percent-encoding"};
            return std::nullopt;
        }
        if (!pairs.emplace(key, *value).second) {
            refusal = Refusal{key, "repeated"};
            return std::nullopt;
        }
    }
    return pairs;
}

std::optional<std::int64_t> whole(const Pairs& pairs, std::string_view key, std::int64_t min,
                                  std::int64_t max, Refusal& refusal) {
    const auto found = pairs.find(key);
    const auto number = found == pairs.end() ? std::nullopt : field_kinds::whole_from_text(found->second);
    if (!number || *number < min || *number > max) {
        refusal = Refusal{std::string(key), found == pairs.end() ? "missing" : "not a whole number in range"};
        return std::nullopt;
    }
    return number;
}
}  // namespace

std::optional<CrewRequest> CrewRequest::parse_query(std::string_view target, Refusal& refusal) {
    const auto pairs = split(target, refusal);
    if (!pairs) return std::nullopt;
    CrewRequest request;
    const auto version = whole(*pairs, "version", 1, MAX_CODE, refusal);
    const auto page = version ? whole(*pairs, "page", 0, MAX_PAGE, refusal) : std::nullopt;
    if (!page) return std::nullopt;
    request.version = *version;
    request.page = *page;
    if (const auto search = pairs->find("search"); search != pairs->end())
        request.search = trimmed(search->second);
    if (request.search.size() > MAX_SEARCH_BYTES) {
        refusal = Refusal{"search", "too long"};
        return std::nullopt;
    }
    if (const auto crew = pairs->find("crew"); crew != pairs->end()) request.board = crew->second;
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
    request.version = std::min(request.version, version->as_int());
    request.fields = *parsed;
    return true;
}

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
