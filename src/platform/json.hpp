#pragma once
// JSON text to and from a Value. Object keys keep their order, and whole numbers stay apart
// from reals ("2" reads as a whole number, "2.0" as a real and writes back as "2.0"). Nothing
// here throws; the JSON library stays inside json.cpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.hpp"

class Json {
public:
    // Parsing stops here, so a hostile file cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 64;
    // Larger than any file a store reads (the biggest cap is 8 MiB); a parsed text takes many
    // times its size in memory.
    static constexpr std::size_t MAX_TEXT_BYTES = 8u << 20;

    // Nothing unless the whole text is one JSON value, at most MAX_TEXT_BYTES long, nested at
    // most MAX_DEPTH deep, with no key twice in one object and with every whole number inside
    // int64; `error` says why. Objects become dictionaries, arrays arrays, whole numbers ints
    // and reals floats.
    static std::optional<Value> parse(std::string_view text, std::string& error);
    static std::optional<Value> parse(std::string_view text);
    // For readers that pick members one by one and check each: a whole number past int64
    // reads as the nearest real instead of refusing the whole text.
    static std::optional<Value> parse_loosely(std::string_view text);

    // Compact JSON. Refuses the kinds JSON has no form for (Vec2, Rect2, bytes) and
    // non-finite reals. Text that is not UTF-8 is written as U+FFFD instead of failing.
    static std::optional<std::string> write(const Value& value, std::string& error);
    // The same, indented with one tab a level.
    static std::optional<std::string> write_tabbed(const Value& value, std::string& error);

    // One key of an object; the fallback when the value is not a dictionary, the key is
    // missing or it holds another kind.
    static std::int64_t get_int(const Value& object, std::string_view key, std::int64_t fallback = 0);
    static double get_float(const Value& object, std::string_view key, double fallback = 0.0);  // ints too
    static std::string get_string(const Value& object, std::string_view key, std::string_view fallback = {});
    static bool get_bool(const Value& object, std::string_view key, bool fallback = false);
};
