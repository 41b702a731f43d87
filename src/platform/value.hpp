#pragma once
// The one plain value that crosses files, peers and the service: nil, bool, whole number,
// real, text, Vec2, Rect2, bytes, array or ordered dictionary. Values are plain data:
// copying one copies the whole tree, so every copy is a deep copy.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/geometry.hpp"

// Whole numbers a Value takes as they are. 64-bit unsigned numbers are left out: one above
// INT64_MAX would quietly turn negative.
template <class T>
concept LosslessWhole =
    std::integral<T> && !std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t));

class Value {
public:
    enum class Kind : std::uint8_t { Nil, Bool, Int, Float, String, Vec2, Rect2, Bytes, Array, Dictionary };

    using Bytes = ::Bytes;
    using Array = std::vector<Value>;

    // Keys keep their insertion order; setting a key that is present replaces its value where
    // it stands. Lookups are linear, which suits records of tens of keys.
    class Dictionary {
    public:
        using Entry = std::pair<std::string, Value>;

        Dictionary() = default;
        // A repeated key keeps its first position and its last value, as repeated `set` would.
        Dictionary(std::initializer_list<Entry> entries);
        // Refuses a repeated key instead; costs n log n, so decoders can take huge inputs.
        static std::optional<Dictionary> from_unique_entries(std::vector<Entry> entries);

        const Value* get(std::string_view key) const;
        Value* get(std::string_view key);
        bool contains(std::string_view key) const { return get(key) != nullptr; }
        void set(std::string key, Value value);
        bool erase(std::string_view key);  // false when the key was not there

        std::size_t size() const { return entries.size(); }
        bool empty() const { return entries.empty(); }
        // Read-only iteration in insertion order; changes go through `set` so keys stay unique.
        std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
        std::vector<Entry>::const_iterator end() const { return entries.end(); }

        // The same keys in the same order with equal values.
        bool operator==(const Dictionary& other) const;

    private:
        std::vector<Entry> entries;
    };

    Value() = default;
    Value(bool flag) : data(flag) {}
    template <LosslessWhole T>
    Value(T number) : data(static_cast<std::int64_t>(number)) {}
    Value(double number) : data(number) {}
    Value(const char* text) : data(std::string(text)) {}
    Value(std::string text) : data(std::move(text)) {}
    Value(std::string_view text) : data(std::string(text)) {}
    Value(Vec2 vector) : data(vector) {}
    Value(Rect2 rect) : data(rect) {}
    Value(Bytes bytes) : data(std::move(bytes)) {}
    Value(Array array) : data(std::move(array)) {}
    Value(Dictionary dictionary) : data(std::move(dictionary)) {}
    // Any other pointer would otherwise quietly become a bool.
    template <class T>
    Value(T*) = delete;

    Kind kind() const { return static_cast<Kind>(data.index()); }
    static const char* kind_name(Kind kind);

    bool is_nil() const { return kind() == Kind::Nil; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_int() const { return kind() == Kind::Int; }
    bool is_float() const { return kind() == Kind::Float; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_string() const { return kind() == Kind::String; }
    bool is_vec2() const { return kind() == Kind::Vec2; }
    bool is_rect2() const { return kind() == Kind::Rect2; }
    bool is_bytes() const { return kind() == Kind::Bytes; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_dictionary() const { return kind() == Kind::Dictionary; }

    // Each gives the fallback when the value is of another kind.
    bool as_bool(bool fallback = false) const;
    std::int64_t as_int(std::int64_t fallback = 0) const;  // a real never reads as a whole number
    double as_float(double fallback = 0.0) const;          // a whole number reads as a real
    std::string as_string(std::string_view fallback = {}) const;
    Vec2 as_vec2(Vec2 fallback = {}) const;
    Rect2 as_rect2(Rect2 fallback = {}) const;
    // Null when the value is of another kind.
    const Bytes* as_bytes() const { return std::get_if<Bytes>(&data); }
    const Array* as_array() const { return std::get_if<Array>(&data); }
    Array* as_array() { return std::get_if<Array>(&data); }
    const Dictionary* as_dictionary() const { return std::get_if<Dictionary>(&data); }
    Dictionary* as_dictionary() { return std::get_if<Dictionary>(&data); }

    // Dictionary shortcuts: on any other kind `get` gives null and `set`/`erase` answer false.
    const Value* get(std::string_view key) const;
    Value* get(std::string_view key);
    bool set(std::string key, Value value);
    bool erase(std::string_view key);
    // Elements of an array or entries of a dictionary; 0 for every other kind.
    std::size_t size() const;

    // Calls the visitor with what the value holds: std::monostate for nil, then bool,
    // std::int64_t, double, std::string, Vec2, Rect2, Bytes, Array or Dictionary.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), data);
    }

    // Kinds must match: Value(2) != Value(2.0).
    bool operator==(const Value& other) const { return data == other.data; }

private:
    // The alternatives are in `Kind` order, so `kind()` is the variant's index.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec2, Rect2, Bytes, Array,
                 Dictionary>
        data;
};
