#pragma once
// One table per record that crosses a file or a peer: rows of (key, member, limits). Writing
// a record as a Value, checking a stored Value and reading it back all walk the same rows,
// so no key is spelled twice and a new field is one new row.
//
// A row's kind follows its member: int and std::int64_t members hold whole numbers, double
// members reals, and either takes the other kind of number unless `exact` is set. Optional
// members are written only when set. A list of plain values applies the row's limits to each
// element and `max_count` to the list; a list of records takes each element through that
// record's own table, `table_for<Element>()`, defined beside the record's table. An enum
// member is stored as its whole number, as an int member would be.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

struct Limits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool above_min = false;  // min itself is refused
    bool exact = false;      // a whole-number member refuses reals, a real member whole numbers
    std::span<const std::string_view> choices{};  // texts: one of these when not empty
    std::optional<Rect2> inside{};                // vectors: x in [left, left + width), y likewise
    std::size_t max_count = std::numeric_limits<std::size_t>::max();  // lists
    bool (*rule)(const Value&) = nullptr;                             // a further rule the value must pass
};

template <class Record, class... Nested>
class FieldTable;

template <class Element>
const FieldTable<Element>& table_for();

enum class EnemyKind : int;  // records.hpp; the enums a record may hold as a member

namespace field_kinds {

template <class T>
inline constexpr bool is_whole = std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>;

template <class T>
inline constexpr bool is_plain =
    is_whole<T> || std::is_enum_v<T> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> || std::is_same_v<T, Rect2> ||
    std::is_same_v<T, Value>;

inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline bool number_fits(const Value& value, const Limits& limits, bool whole_member) {
    if (!value.is_number() || (limits.exact && value.is_int() != whole_member)) return false;
    const double number = value.as_float();
    if (!std::isfinite(number)) return false;
    return (limits.above_min ? number > limits.min : number >= limits.min) && number <= limits.max;
}

inline bool text_fits(const Value& value, const Limits& limits) {
    if (!value.is_string()) return false;
    if (limits.choices.empty()) return true;
    const std::string text = value.as_string();
    for (std::string_view choice : limits.choices)
        if (choice == text) return true;
    return false;
}

inline bool vector_fits(const Value& value, const Limits& limits) {
    if (!value.is_vec2() || !finite(value.as_vec2())) return false;
    return !limits.inside || limits.inside->contains(value.as_vec2());
}

inline bool rect_fits(const Value& value) {
    if (!value.is_rect2()) return false;
    const Rect2 rect = value.as_rect2();
    return finite(rect.position()) && finite(rect.size()) && rect.w >= 0.0 && rect.h >= 0.0;
}

// A stored number into a whole-number member: the fraction dropped, clamped to the type.
template <class Int>
Int whole_from(const Value& value) {
    constexpr Int low = std::numeric_limits<Int>::min(), high = std::numeric_limits<Int>::max();
    if (value.is_int()) {
        const std::int64_t number = value.as_int();
        return number < low ? low : number > high ? high : static_cast<Int>(number);
    }
    const double number = std::trunc(value.as_float(0.0));
    if (!(number > static_cast<double>(low))) return low;
    if (!(number < static_cast<double>(high))) return high;
    return static_cast<Int>(number);
}

template <class T>
bool plain_fits(const Value& value, const Limits& limits) {
    bool fits = false;
    if constexpr (is_whole<T> || std::is_enum_v<T>)
        fits = number_fits(value, limits, true);
    else if constexpr (std::is_same_v<T, double>)
        fits = number_fits(value, limits, false);
    else if constexpr (std::is_same_v<T, bool>)
        fits = value.is_bool();
    else if constexpr (std::is_same_v<T, std::string>)
        fits = text_fits(value, limits);
    else if constexpr (std::is_same_v<T, Vec2>)
        fits = vector_fits(value, limits);
    else if constexpr (std::is_same_v<T, Rect2>)
        fits = rect_fits(value);
    else
        fits = true;  // a Value member keeps any value; its rule says more
    return fits && (!limits.rule || limits.rule(value));
}

template <class T>
T plain_from(const Value& value) {
    if constexpr (is_whole<T>)
        return whole_from<T>(value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(whole_from<std::underlying_type_t<T>>(value));
    else if constexpr (std::is_same_v<T, double>)
        return value.as_float();
    else if constexpr (std::is_same_v<T, bool>)
        return value.as_bool();
    else if constexpr (std::is_same_v<T, std::string>)
        return value.as_string();
    else if constexpr (std::is_same_v<T, Vec2>)
        return value.as_vec2();
    else if constexpr (std::is_same_v<T, Rect2>)
        return value.as_rect2();
    else
        return value;
}

template <class T>
Value plain_value(const T& member) {
    if constexpr (std::is_enum_v<T>)
        return Value(static_cast<std::underlying_type_t<T>>(member));
    else
        return Value(member);
}

template <class T>
Value element_value(const T& element) {
    if constexpr (is_plain<T>)
        return plain_value(element);
    else
        return Value(table_for<T>().to_dictionary(element));
}

template <class T>
bool element_fits(const Value& value, const Limits& limits) {
    if constexpr (is_plain<T>)
        return plain_fits<T>(value, limits);
    else
        return table_for<T>().valid(value);
}

template <class T>
T element_from(const Value& value) {
    if constexpr (is_plain<T>)
        return plain_from<T>(value);
    else {
        T element{};
        table_for<T>().read(value, element);
        return element;
    }
}

}  // namespace field_kinds

template <class Record, class... Nested>
class FieldTable {
public:
    using Member = std::variant<
        int Record::*, std::int64_t Record::*, EnemyKind Record::*, double Record::*, bool Record::*,
        std::string Record::*, Vec2 Record::*, Rect2 Record::*, Value Record::*, std::optional<int> Record::*,
        std::optional<bool> Record::*, std::optional<std::string> Record::*, std::optional<Vec2> Record::*,
        std::vector<int> Record::*, std::vector<Rect2> Record::*, std::vector<Nested> Record::*...>;

    struct Field {
        std::string_view key;
        Member member;
        Limits limits{};
        bool required = true;
        // What an absent key restores, from the whole stored record; without one an absent key
        // leaves the member as it is (a fresh record's default).
        Value (*fallback)(const Value& record) = nullptr;
    };

    // `whole_rule` checks what the rows cannot see alone: rules across fields, component checks.
    FieldTable(std::vector<Field> rows, bool (*whole_rule)(const Value& record) = nullptr)
        : fields(std::move(rows)), rule(whole_rule) {}

    const std::vector<Field>& rows() const { return fields; }

    // Rows [first, first + count) in table order, for records whose keys interleave with
    // another table's in one stored record.
    void write_rows(const Record& record, Value::Dictionary& out, std::size_t first,
                    std::size_t count) const {
        for (std::size_t i = first; i < first + count && i < fields.size(); ++i) {
            const Field& field = fields[i];
            std::visit([&](auto member) { write_member(record.*member, field.key, out); }, field.member);
        }
    }

    // The rows in table order, then (for records that keep one) the extra keys.
    void write(const Record& record, Value::Dictionary& out) const {
        write_rows(record, out, 0, fields.size());
        if constexpr (requires { record.extra; }) {
            if (const Value::Dictionary* extra = record.extra.as_dictionary())
                for (const auto& [key, value] : *extra)
                    if (!out.contains(key)) out.set(key, value);
        }
    }

    Value::Dictionary to_dictionary(const Record& record) const {
        Value::Dictionary out;
        write(record, out);
        return out;
    }

    // Every row holds (a required key is present, a present key fits), then the whole rule.
    bool valid(const Value& value) const {
        if (!value.is_dictionary()) return false;
        for (const Field& field : fields) {
            const Value* stored = value.get(field.key);
            if (!stored) {
                if (field.required) return false;
                continue;
            }
            const bool fits = std::visit(
                [&](auto member) { return member_fits(member, *stored, field.limits); }, field.member);
            if (!fits) return false;
        }
        return !rule || rule(value);
    }

    // Takes a record that passed `valid`. Keys the table does not name go to `extra`.
    void read(const Value& value, Record& record) const {
        for (const Field& field : fields) {
            const Value* stored = value.get(field.key);
            const Value fallback = !stored && field.fallback ? field.fallback(value) : Value();
            if (!stored && field.fallback) stored = &fallback;
            std::visit([&](auto member) { read_member(record.*member, stored); }, field.member);
        }
        if constexpr (requires { record.extra; }) {
            Value::Dictionary extra;
            if (const Value::Dictionary* entries = value.as_dictionary())
                for (const auto& [key, entry] : *entries)
                    if (!names(key)) extra.set(key, entry);
            record.extra = Value(std::move(extra));
        }
    }

    bool names(std::string_view key) const {
        for (const Field& field : fields)
            if (field.key == key) return true;
        return false;
    }

private:
    template <class T>
    static void write_member(const T& member, std::string_view key, Value::Dictionary& out) {
        using namespace field_kinds;
        if constexpr (is_plain<T>) {
            out.set(std::string(key), plain_value(member));
        } else if constexpr (requires { member.has_value(); }) {
            if (member) out.set(std::string(key), Value(*member));
        } else {
            Value::Array list;
            list.reserve(member.size());
            for (const auto& element : member) list.push_back(element_value(element));
            out.set(std::string(key), Value(std::move(list)));
        }
    }

    template <class T>
    static bool member_fits(T Record::*, const Value& stored, const Limits& limits) {
        using namespace field_kinds;
        if constexpr (is_plain<T>) {
            return plain_fits<T>(stored, limits);
        } else if constexpr (requires(T t) { t.has_value(); }) {
            return plain_fits<typename T::value_type>(stored, limits);
        } else {
            const Value::Array* list = stored.as_array();
            if (!list || list->size() > limits.max_count) return false;
            for (const Value& element : *list)
                if (!element_fits<typename T::value_type>(element, limits)) return false;
            return true;
        }
    }

    template <class T>
    static void read_member(T& member, const Value* stored) {
        using namespace field_kinds;
        if constexpr (requires { member.has_value(); }) {
            if (stored)
                member = plain_from<typename T::value_type>(*stored);
            else
                member.reset();
        } else if constexpr (is_plain<T>) {
            if (stored) member = plain_from<T>(*stored);
        } else if (stored) {
            member.clear();
            for (const Value& element : *stored->as_array())
                member.push_back(element_from<typename T::value_type>(element));
        }
    }

    std::vector<Field> fields;
    bool (*rule)(const Value&) = nullptr;
};
