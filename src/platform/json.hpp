#pragma once
// JSON text through nlohmann's ordered_json: object keys keep their order, and whole numbers
// stay apart from reals ("2" reads as a whole number, "2.0" as a real and writes back as
// "2.0"). Nothing here throws; parsing uses nlohmann's non-throwing mode.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.hpp"

class Json {
public:
    using Document = nlohmann::ordered_json;

    // Parsing and conversions to a Value stop here, so a hostile file cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 64;
    // Larger than any file a store reads (the biggest cap is 8 MiB); a parsed document takes
    // many times its text in memory.
    static constexpr std::size_t MAX_TEXT_BYTES = 8u << 20;

    // Nothing unless the whole text is one JSON value, at most MAX_TEXT_BYTES long and nested
    // at most MAX_DEPTH deep; `error` says why.
    static std::optional<Document> parse(std::string_view text, std::string& error);
    static std::optional<Document> parse(std::string_view text);
    // Compact with the default indent of -1. Text that is not UTF-8 is written as U+FFFD
    // instead of failing, so dumping never fails.
    static std::string dump(const Document& document, int indent = -1);

    // Objects become dictionaries, arrays arrays, whole numbers ints and reals floats. Refuses
    // a whole number outside int64, a non-finite real and nesting deeper than MAX_DEPTH.
    static std::optional<Value> to_value(const Document& document, std::string& error);
    // Refuses the kinds JSON has no form for (Vec2, Rect2, bytes) and non-finite reals.
    static std::optional<Document> from_value(const Value& value, std::string& error);

    // One key of an object; the fallback when the document is not an object, the key is
    // missing or it holds another kind.
    static std::int64_t get_int(const Document& object, std::string_view key, std::int64_t fallback = 0);
    static double get_float(const Document& object, std::string_view key, double fallback = 0.0);  // ints too
    static std::string get_string(const Document& object, std::string_view key,
                                  std::string_view fallback = {});
    static bool get_bool(const Document& object, std::string_view key, bool fallback = false);
};
