/*
 * Walks the text of one JSON object from left to right with a single cursor and cuts out each
 * top-level member. Keys go through Json::parse, so their escapes are decoded, while values are
 * only stepped over and kept as written. The returned views point into the caller's text, so that
 * text must outlive the map.
 */
#include "server/json_members.hpp"

#include "platform/json.hpp"

namespace {
class Scanner {
public:
    explicit Scanner(std::string_view text) : text(text) {}

    void skip_space() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool take(char c) {
        skip_space();
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    }
    // From an opening quote to just past its closing one.
    bool skip_string() {
        if (at >= text.size() || text[at] != '"') return false;
        for (++at; at < text.size(); ++at) {
            // The character after a backslash is passed unseen, so the quote inside "a\"b" doesn't
            // end the string.
            if (text[at] == '\\') {
                ++at;
            } else if (text[at] == '"') {
                ++at;
                return true;
            }
        }
        return false;
    }
    // One value of a text that already parsed as JSON: strings and nesting are all that matter.
    bool skip_value() {
        skip_space();
        if (at >= text.size()) return false;
        if (text[at] == '"') return skip_string();
        // A number, true, false or null has no closing mark: it runs to the next comma, closing
        // bracket or whitespace, which stays unread for the caller.
        if (text[at] != '{' && text[at] != '[') {
            while (at < text.size() &&
                   std::string_view(",}] \t\n\r").find(text[at]) == std::string_view::npos)
                ++at;
            return true;
        }
        int depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            // Strings are skipped whole so that brackets inside them don't count: in {"a":"}"} the
            // depth returns to 0 only at the last brace.
            if (c == '"') {
                if (!skip_string()) return false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) {
                ++at;
                return true;
            }
            ++at;
        }
        return false;
    }

    std::string_view text;
    std::size_t at = 0;
};
}  // namespace

std::optional<std::map<std::string, std::string_view, std::less<>>> JsonMembers::split(
    std::string_view text) {
    std::map<std::string, std::string_view, std::less<>> members;
    Scanner scan(text);
    if (!scan.take('{')) return std::nullopt;
    // The loop below demands a key on each pass, so an empty object has to be accepted here.
    if (scan.take('}')) return members;
    do {
        scan.skip_space();
        const std::size_t key_start = scan.at;
        if (!scan.skip_string()) return std::nullopt;
        const auto key = Json::parse(text.substr(key_start, scan.at - key_start));
        if (!key || !key->is_string() || !scan.take(':')) return std::nullopt;
        scan.skip_space();
        const std::size_t value_start = scan.at;
        if (!scan.skip_value()) return std::nullopt;
        if (!members.emplace(key->as_string(), text.substr(value_start, scan.at - value_start)).second)
            return std::nullopt;
    } while (scan.take(','));
    if (!scan.take('}')) return std::nullopt;
    return members;
}
