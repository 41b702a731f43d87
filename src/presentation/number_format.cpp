#include "presentation/number_format.hpp"

#include <unordered_map>
#include <vector>

namespace {
// The scanner stands in for the pattern
//   (?<![A-Za-z0-9_.:\[\-])-?[0-9][0-9,.]*(?![A-Za-z0-9_\]\-])
// which needs a look-behind that std::regex does not offer.

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_number_body(char c) { return is_digit(c) || c == ',' || c == '.'; }

// A number may not continue a word, a decimal, a time, an index or a range...
bool may_precede(char c) { return !is_word(c) && c != '.' && c != ':' && c != '[' && c != '-'; }
// ...nor run into a word, a closing index or a range. A dot or colon after it is fine.
bool may_follow(char c) { return !is_word(c) && c != ']' && c != '-'; }

struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The end of the token starting at `begin`, or 0 when none starts there. Like the pattern's
// backtracking, the longest run of digits, commas and dots is cut back until the character
// after it may follow a number.
std::size_t token_end(std::string_view text, std::size_t begin) {
    if (begin > 0 && !may_precede(text[begin - 1])) return 0;
    std::size_t first_digit = begin;
    if (text[first_digit] == '-') ++first_digit;
    if (first_digit >= text.size() || !is_digit(text[first_digit])) return 0;
    std::size_t run_end = first_digit + 1;
    while (run_end < text.size() && is_number_body(text[run_end])) ++run_end;
    for (std::size_t end = run_end; end > first_digit; --end)
        if (end == text.size() || may_follow(text[end])) return end;
    return 0;
}

std::vector<Token> find_tokens(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = token_end(text, at);
        if (end == 0) {
            ++at;
            continue;
        }
        tokens.push_back({at, end});
        at = end;
    }
    return tokens;
}

// A token such as "1234.5," keeps its trailing punctuation; one that already holds a comma or
// several dots (a version, a grouped number) is left as written, so grouping is idempotent.
std::string grouped_token(std::string_view token) {
    std::size_t core_end = token.size();
    while (core_end > 0 && (token[core_end - 1] == '.' || token[core_end - 1] == ',')) --core_end;
    const std::string_view core = token.substr(0, core_end);
    const std::string_view suffix = token.substr(core_end);
    const std::size_t dot = core.find('.');
    if (core.find(',') != std::string_view::npos ||
        (dot != std::string_view::npos && core.find('.', dot + 1) != std::string_view::npos))
        return std::string(token);
    const std::string_view whole = core.substr(0, dot);
    const std::size_t sign = whole.starts_with('-') ? 1 : 0;
    if (whole.size() - sign < 4) return std::string(token);
    std::string result = NumberFormat::integer(whole);
    if (dot != std::string_view::npos) result.append(core.substr(dot));
    result.append(suffix);
    return result;
}

std::unordered_map<std::string, std::string>& cache() {
    static std::unordered_map<std::string, std::string> entries;
    return entries;
}
}  // namespace

std::string NumberFormat::integer(std::int64_t value) { return integer(std::to_string(value)); }

std::string NumberFormat::integer(std::string_view digits) {
    const std::size_t sign = digits.starts_with('-') ? 1 : 0;
    std::string result(digits.substr(0, sign));
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) result.push_back(',');
        result.push_back(digits[sign + i]);
    }
    return result;
}

std::string NumberFormat::ui(std::string_view text) {
    auto& entries = cache();
    const std::string key(text);
    if (const auto found = entries.find(key); found != entries.end()) return found->second;
    std::string result = group_numbers(text);
    if (entries.size() >= CACHE_LIMIT) entries.clear();
    entries.emplace(key, result);
    return result;
}

std::size_t NumberFormat::cache_size() { return cache().size(); }

std::string NumberFormat::group_numbers(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 8);
    std::size_t copied = 0;
    for (const Token& token : find_tokens(text)) {
        result.append(text.substr(copied, token.begin - copied));
        result.append(grouped_token(text.substr(token.begin, token.end - token.begin)));
        copied = token.end;
    }
    result.append(text.substr(copied));
    return result;
}
