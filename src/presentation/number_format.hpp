#pragma once
// Thousands separators for interface text. `ui` groups every free-standing whole number of
// four or more digits; numbers glued to letters, ids, versions, times and ranges are left as
// written. Results are remembered per input text, since every label is formatted again on
// every frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class NumberFormat {
public:
    // Emptied whole, rather than trimmed, when full: a frame's texts repeat from frame to frame,
    // so the cache refills at once and trimming would buy nothing.
    static constexpr std::size_t CACHE_LIMIT = 512;

    // "-1234567" -> "-1,234,567". The text form groups the digits as written, so leading
    // zeros stay ("00012" -> "00,012"); it expects an optional minus sign and digits.
    static std::string integer(std::int64_t value);
    static std::string integer(std::string_view digits);
    static std::string ui(std::string_view text);

    static std::size_t cache_size();

private:
    static std::string group_numbers(std::string_view text);
};
