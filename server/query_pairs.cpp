/*
 * Splits the query part of a request target into a map of unique keys, then hands out members as
 * text or as bounded whole numbers. Failures name the key in `refusal`.
 */
#include "server/query_pairs.hpp"

#include <algorithm>

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gives nothing for a broken escape. "%2B" becomes 2 * 16 + 11 = 43, a literal plus, while a bare
// "+" becomes a space.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it
            // before anything is read past the end.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}
}  // namespace

std::optional<QueryPairs> QueryPairs::parse(std::string_view target, bool decode, Refusal& refusal) {
    QueryPairs query;
    const auto mark = target.find('?');
    // A target without a query is an empty set, not a refusal; whole() later reports what is
    // missing.
    if (mark == std::string_view::npos) return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const std::string_view part = rest.substr(0, rest.find('&'));
        // Drops the part and its "&"; the last part has none, so the minimum keeps the removal
        // within the text.
        rest.remove_prefix(std::min(rest.size(), part.size() + 1));
        const auto equals = part.find('=');
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value. Keys
        // are never decoded, and a part without "=" gets an empty value.
        const std::string key(part.substr(0, equals));
        const std::string_view raw = equals == std::string_view::npos ? "" : part.substr(equals + 1);
        const std::optional<std::string> value = decode ? percent_decoded(raw) : std::string(raw);
        if (!value) {
            refusal = Refusal{key, "broken percent-encoding"};
            return std::nullopt;
        }
        if (!query.pairs.emplace(key, *value).second) {
            refusal = Refusal{key, "repeated"};
            return std::nullopt;
        }
    }
    return query;
}

const std::string* QueryPairs::find(std::string_view key) const {
    const auto found = pairs.find(key);
    return found == pairs.end() ? nullptr : &found->second;
}

std::optional<std::int64_t> QueryPairs::whole(std::string_view key, std::int64_t min, std::int64_t max,
                                              Refusal& refusal) const {
    const std::string* text = find(key);
    const auto number = text ? field_kinds::whole_from_text(*text) : std::nullopt;
    if (!number || *number < min || *number > max) {
        refusal = Refusal{std::string(key), text ? "not a whole number in range" : "missing"};
        return std::nullopt;
    }
    return number;
}
