#pragma once
// Letter case for interface texts. ASCII only: the game's own texts and names are ASCII, and
// a byte of a UTF-8 sequence must never change.

#include <string>
#include <string_view>

namespace text_case {

inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

// The first letter upper-cased, the rest as it is.
inline std::string capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty()) out[0] = upper(out[0]);
    return out;
}

}  // namespace text_case
