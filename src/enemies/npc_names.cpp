/*
 * Rewrites old enemy words in a name by running the text through the replacement table one entry
 * at a time. Each pass walks the text from left to right, copies single characters where no whole
 * word matches, and swaps in the current name where one does. Letter case is ignored in the
 * search, and an all-capitals hit gives an all-capitals replacement.
 */
#include "enemies/npc_names.hpp"

#include <cctype>

#include "platform/text_case.hpp"

namespace {
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool boundary_at(std::string_view text, std::size_t i) { return i >= text.size() || !word_char(text[i]); }

// Only the text is lowered here, so `word` must already be lower case to match.
bool matches_at(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (text_case::lower(text[at + k]) != word[k]) return false;
    return true;
}

bool all_upper(std::string_view text) {
    for (char c : text)
        if (std::islower(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = text_case::lower(c);
    return out;
}

// The length of a whole-word occurrence of `word` at `at` (its plural "s" included), or 0.
std::size_t occurrence_at(std::string_view text, std::size_t at, std::string_view word) {
    if ((at > 0 && word_char(text[at - 1])) || !matches_at(text, at, word)) return 0;
    const std::size_t end = at + word.size();
    // "Durazirus" ends in an "s" at a word edge, so the hit is 8 + 1 = 9 characters, while
    // "durazirusx" gives 0.
    if (end < text.size() && text_case::lower(text[end]) == 's' && boundary_at(text, end + 1))
        return word.size() + 1;
    return boundary_at(text, end) ? word.size() : 0;
}

std::string replace_word(std::string_view text, std::string_view word, std::string_view current) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = occurrence_at(text, i, word);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        const std::string_view found = text.substr(i, length);
        std::string replacement = std::string(current) + (length > word.size() ? "s" : "");
        if (all_upper(found))
            for (char& c : replacement) c = text_case::upper(c);
        out += replacement;
        i += length;
    }
    return out;
}
}  // namespace

std::string NpcNames::display(std::string_view name) {
    std::string out(name);
    // The substring search only decides whether a pass is worth running; replace_word still checks
    // the word edges.
    for (const auto& [old_word, current] : LEGACY)
        if (lowered(out).find(old_word) != std::string::npos) out = replace_word(out, old_word, current);
    return out;
}
