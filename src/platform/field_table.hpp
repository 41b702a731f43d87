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
// member is stored as its whole number, as an int member would be. A record member, or a list of
// (key, record) pairs stored as a record of any keys, goes through `table_for` the same way.
//
// Most rows are strict: `refusal` checks them and `read` expects a record that passed. A
// lenient row is for stores that keep what they can of a damaged file: `refusal` skips it, and
// `read` takes its stored value when that fits (of a list, each element that fits; of keyed
// records, each entry that fits), otherwise the row's fallback, else the member keeps its
// value. A row `read_by_step` is written and nothing more: the store reads it itself, in a
// step that needs other fields read first.
//
// A refused record says why: `refusal` (or `valid(value, reason)`) names the key path that
// failed, such as "enemies[3].hp", and a short reason, such as "missing" or "above its limit".

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

struct Limits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool above_min = false;  // min itself is refused
    bool exact = false;      // a whole-number member refuses reals, a real member whole numbers
    // Texts: one of these when not empty. An enum member with choices is stored as the text
    // of its value (choice i is enumerator i), so files carry words and the game compares enums.
    std::span<const std::string_view> choices{};
    std::optional<Rect2> inside{};  // vectors: x in [left, left + width), y likewise
    std::size_t max_count = std::numeric_limits<std::size_t>::max();  // lists
    bool (*rule)(const Value&) = nullptr;                             // a further rule the value must pass
    std::string_view rule_fails = "refused by its rule";              // the reason when `rule` refuses
    bool integral = false;  // a real passes only without a fraction (a whole number stored as 7.0)
    // A whole-number member written as decimal text, because a count may pass 2^53 and a JSON
    // number would not keep it exactly. It reads back from such text (digits only, no leading
    // zero, within int64), from a whole number of at least `min`, or from a whole real within
    // min..max (a real past 2^53 is not exact).
    bool whole_as_text = false;
    bool distinct = false;  // lists: no element twice
    // Keyed members (a map of fixed names): the names, in written order; the first
    // `keys_required` must be stored (a missing later one reads as zero or empty), and with
    // `only_keys` no other entry may be.
    std::span<const std::string_view> keys{};
    std::size_t keys_required = std::numeric_limits<std::size_t>::max();
    bool only_keys = false;
    std::size_t max_key_chars = std::numeric_limits<std::size_t>::max();  // ledgers: bytes of a key
    // A further rule that knows the name it is checked under, so that one rule serves several
    // names (a slot's piece must be of that slot): each entry's for keyed members and keyed
    // records, the row's own key for a plain row. It fails with `rule_fails`.
    bool (*entry_rule)(std::string_view name, const Value& entry) = nullptr;
    bool lenient = false;       // take what fits, never refuse (see the top of this file)
    bool read_by_step = false;  // written only; the store reads it after the table
};

// Why a record was refused: the key path that failed (empty for the record as a whole) and
// a short reason. `text()` is the form notices and logs carry: "hull: above its limit".
struct Refusal {
    std::string key;
    std::string why;
    std::string text() const { return key.empty() ? why : key + ": " + why; }
};

// Stores that refuse a file say so on stderr, the game's log, naming the file and the reason;
// the notices the player sees keep their own texts.
inline void log_refusal(std::string_view what, std::string_view reason) {
    std::cerr << what << " refused: " << reason << std::endl;
}

// A row that holds no member: the key is written with this whole number and checked
// against the row's limits (a file's version).
struct Fixed {
    std::int64_t number = 0;
};

template <class Record, class... Nested>
class FieldTable;

template <class Element>
const FieldTable<Element>& table_for();

// The enums a record may hold as a member (records.hpp, run.hpp).
enum class EnemyKind : int;
enum class HazardKind : int;
enum class DeployableKind : int;
enum class MoverKind : int;
enum class RunMode : int;

namespace field_kinds {

template <class T>
inline constexpr bool is_whole = std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>;

template <class T>
inline constexpr bool is_plain =
    is_whole<T> || std::is_enum_v<T> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> || std::is_same_v<T, Rect2> ||
    std::is_same_v<T, Value>;

// A map of fixed names (`Limits::keys`) to plain values, stored as a record.
template <class T>
inline constexpr bool is_keyed = false;
template <class T>
inline constexpr bool is_keyed<std::map<std::string, T, std::less<>>> = true;

// A ledger: (key, count) pairs in order, stored as a record of any keys.
template <class T>
inline constexpr bool is_ledger = std::is_same_v<T, std::vector<std::pair<std::string, std::int64_t>>>;

template <class T>
inline constexpr bool is_list = false;
template <class T>
inline constexpr bool is_list<std::vector<T>> = true;

// (key, record) pairs in order, stored as a record of any keys.
template <class T>
inline constexpr bool is_keyed_records = false;
template <class T>
inline constexpr bool is_keyed_records<std::vector<std::pair<std::string, T>>> = !is_plain<T>;

inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Each `*_refusal` gives the reason a value does not fit, or null when it fits.
inline const char* number_refusal(const Value& value, const Limits& limits, bool whole_member) {
    if (!value.is_number()) return "not a number";
    if (limits.exact && value.is_int() != whole_member)
        return whole_member ? "not a whole number" : "not a real";
    const double number = value.as_float();
    if (!std::isfinite(number)) return "not finite";
    if (limits.integral && std::floor(number) != number) return "not a whole number";
    if (limits.above_min ? !(number > limits.min) : !(number >= limits.min)) return "below its limit";
    if (!(number <= limits.max)) return "above its limit";
    return nullptr;
}

inline bool number_fits(const Value& value, const Limits& limits, bool whole_member) {
    return !number_refusal(value, limits, whole_member);
}

inline const char* text_refusal(const Value& value, const Limits& limits) {
    if (!value.is_string()) return "not a text";
    if (limits.choices.empty()) return nullptr;
    const std::string text = value.as_string();
    for (std::string_view choice : limits.choices)
        if (choice == text) return nullptr;
    return "not among its choices";
}

inline bool text_fits(const Value& value, const Limits& limits) { return !text_refusal(value, limits); }

inline const char* vector_refusal(const Value& value, const Limits& limits) {
    if (!value.is_vec2()) return "not a vector";
    if (!finite(value.as_vec2())) return "not finite";
    return !limits.inside || limits.inside->contains(value.as_vec2()) ? nullptr : "outside its area";
}

inline bool vector_fits(const Value& value, const Limits& limits) { return !vector_refusal(value, limits); }

inline const char* rect_refusal(const Value& value) {
    if (!value.is_rect2()) return "not a rectangle";
    const Rect2 rect = value.as_rect2();
    if (!finite(rect.position()) || !finite(rect.size())) return "not finite";
    return rect.w >= 0.0 && rect.h >= 0.0 ? nullptr : "negative size";
}

inline bool rect_fits(const Value& value) { return !rect_refusal(value); }

// Decimal text as a whole number: digits only, no leading zero, within int64.
inline std::optional<std::int64_t> whole_from_text(std::string_view text) {
    constexpr std::size_t DIGITS = std::numeric_limits<std::int64_t>::digits10 + 1;
    if (text.empty() || text.size() > DIGITS || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}

inline const char* whole_text_refusal(const Value& value, const Limits& limits) {
    if (value.is_string()) return whole_from_text(value.as_string()) ? nullptr : "not a whole number text";
    if (value.is_int())
        return static_cast<double>(value.as_int()) >= limits.min ? nullptr : "below its limit";
    Limits real = limits;
    real.integral = true;
    return number_refusal(value, real, false);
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
const char* plain_refusal(const Value& value, const Limits& limits) {
    const char* why = nullptr;
    if constexpr (is_whole<T>)
        why = limits.whole_as_text ? whole_text_refusal(value, limits) : number_refusal(value, limits, true);
    else if constexpr (std::is_enum_v<T>)
        why = limits.choices.empty() ? number_refusal(value, limits, true) : text_refusal(value, limits);
    else if constexpr (std::is_same_v<T, double>)
        why = number_refusal(value, limits, false);
    else if constexpr (std::is_same_v<T, bool>)
        why = value.is_bool() ? nullptr : "not true or false";
    else if constexpr (std::is_same_v<T, std::string>)
        why = text_refusal(value, limits);
    else if constexpr (std::is_same_v<T, Vec2>)
        why = vector_refusal(value, limits);
    else if constexpr (std::is_same_v<T, Rect2>)
        why = rect_refusal(value);
    // a Value member keeps any value; its rule says more
    if (why) return why;
    return !limits.rule || limits.rule(value) ? nullptr : limits.rule_fails.data();
}

template <class T>
bool plain_fits(const Value& value, const Limits& limits) {
    return !plain_refusal<T>(value, limits);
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

// As `plain_from` and `plain_value`, in the stored form the row's limits choose.
template <class T>
T stored_from(const Value& value, const Limits& limits) {
    if constexpr (is_whole<T>)
        if (limits.whole_as_text && value.is_string())
            return static_cast<T>(*whole_from_text(value.as_string()));
    if constexpr (std::is_enum_v<T>)
        if (!limits.choices.empty()) {
            const auto found = std::find(limits.choices.begin(), limits.choices.end(), value.as_string());
            return static_cast<T>(found - limits.choices.begin());
        }
    return plain_from<T>(value);
}

template <class T>
Value stored_value(const T& member, const Limits& limits) {
    if constexpr (is_whole<T>)
        if (limits.whole_as_text) return Value(std::to_string(member));
    if constexpr (std::is_enum_v<T>)
        if (!limits.choices.empty())
            return Value(std::string(limits.choices[static_cast<std::size_t>(member)]));
    return plain_value(member);
}

template <class T>
Value element_value(const T& element) {
    if constexpr (is_plain<T>)
        return plain_value(element);
    else
        return Value(table_for<T>().to_dictionary(element));
}

// An element's refusal, its key path relative to the element ("" or ".hp").
template <class T>
std::optional<Refusal> element_refusal(const Value& value, const Limits& limits) {
    if constexpr (is_plain<T>) {
        if (const char* why = plain_refusal<T>(value, limits)) return Refusal{"", why};
        return std::nullopt;
    } else {
        std::optional<Refusal> refused = table_for<T>().refusal(value);
        if (refused && !refused->key.empty()) refused->key.insert(0, ".");
        return refused;
    }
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
        int Record::*, std::int64_t Record::*, EnemyKind Record::*, HazardKind Record::*,
        DeployableKind Record::*, MoverKind Record::*, RunMode Record::*, double Record::*, bool Record::*,
        std::string Record::*, Vec2 Record::*, Rect2 Record::*, Value Record::*, std::optional<int> Record::*,
        std::optional<bool> Record::*, std::optional<std::string> Record::*, std::optional<Vec2> Record::*,
        std::optional<double> Record::*, std::optional<std::int64_t> Record::*, std::vector<int> Record::*,
        std::vector<std::string> Record::*, std::vector<Rect2> Record::*,
        std::map<std::string, std::int64_t, std::less<>> Record::*,
        std::map<std::string, double, std::less<>> Record::*,
        std::map<std::string, std::string, std::less<>> Record::*,
        std::vector<std::pair<std::string, std::int64_t>> Record::*, Fixed, std::vector<Nested> Record::*...,
        Nested Record::*..., std::vector<std::pair<std::string, Nested>> Record::*...>;

    struct Field {
        std::string_view key;
        Member member;
        Limits limits{};
        bool required = true;
        // What an absent key restores, from the whole stored record; without one an absent key
        // leaves the member as it is (a fresh record's default).
        Value (*fallback)(const Value& record) = nullptr;
    };

    // The whole rule checks what the rows cannot see alone: rules across fields, component
    // checks. One that can say why fills the refusal; a plain one is "refused by the record's rule".
    using ReasonedRule = bool (*)(const Value& record, Refusal& refused);
    FieldTable(std::vector<Field> rows, bool (*whole_rule)(const Value& record) = nullptr)
        : fields(std::move(rows)), rule(whole_rule) {}
    FieldTable(std::vector<Field> rows, ReasonedRule whole_rule)
        : fields(std::move(rows)), reasoned_rule(whole_rule) {}

    const std::vector<Field>& rows() const { return fields; }

    // Rows [first, first + count) in table order, for records whose keys interleave with
    // another table's in one stored record.
    void write_rows(const Record& record, Value::Dictionary& out, std::size_t first,
                    std::size_t count) const {
        for (std::size_t i = first; i < first + count && i < fields.size(); ++i) {
            const Field& field = fields[i];
            std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), Fixed>)
                        out.set(std::string(field.key), Value(member.number));
                    else
                        write_member(record.*member, field.key, field.limits, out);
                },
                field.member);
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
    // The first row that fails, in table order, is the one named.
    std::optional<Refusal> refusal(const Value& value) const {
        if (!value.is_dictionary()) return Refusal{"", "not a record"};
        for (const Field& field : fields) {
            if (field.limits.lenient || field.limits.read_by_step) continue;
            const Value* stored = value.get(field.key);
            if (!stored) {
                if (field.required) return Refusal{std::string(field.key), "missing"};
                continue;
            }
            std::optional<Refusal> refused = std::visit(
                [&](auto member) {
                    std::optional<Refusal> why = member_refusal(member, *stored, field.limits);
                    if constexpr (plain_member(decltype(member){}))
                        if (!why && field.limits.entry_rule && !field.limits.entry_rule(field.key, *stored))
                            why = Refusal{"", std::string(field.limits.rule_fails)};
                    return why;
                },
                field.member);
            if (refused) {
                refused->key.insert(0, field.key);
                return refused;
            }
        }
        if (rule && !rule(value)) return Refusal{"", "refused by the record's rule"};
        if (reasoned_rule) {
            Refusal refused;
            if (!reasoned_rule(value, refused)) {
                if (refused.why.empty()) refused.why = "refused by the record's rule";
                return refused;
            }
        }
        return std::nullopt;
    }

    bool valid(const Value& value) const { return !refusal(value); }

    // As `valid`; a refused record leaves its reason in `reason` ("enemies[3].hp: missing").
    bool valid(const Value& value, std::string& reason) const {
        const std::optional<Refusal> refused = refusal(value);
        if (refused) reason = refused->text();
        return !refused;
    }

    // Takes a record that passed `valid`. Keys the table does not name go to `extra`.
    void read(const Value& value, Record& record) const {
        for (const Field& field : fields) {
            if (field.limits.read_by_step) continue;
            const Value* stored = value.get(field.key);
            std::visit(
                [&](auto member) {
                    if constexpr (!std::is_same_v<decltype(member), Fixed>) {
                        if (field.limits.lenient && stored &&
                            take_member(record.*member, *stored, field.limits))
                            return;
                        if ((field.limits.lenient || !stored) && field.fallback) {
                            const Value fallback = field.fallback(value);
                            read_member(record.*member, &fallback, field.limits);
                        } else if (!field.limits.lenient) {
                            read_member(record.*member, stored, field.limits);
                        }
                    }
                },
                field.member);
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
    static void write_member(const T& member, std::string_view key, const Limits& limits,
                             Value::Dictionary& out) {
        using namespace field_kinds;
        if constexpr (is_plain<T>) {
            out.set(std::string(key), stored_value(member, limits));
        } else if constexpr (requires { member.has_value(); }) {
            if (member) out.set(std::string(key), Value(*member));
        } else if constexpr (is_keyed<T>) {
            Value::Dictionary entries;
            for (std::string_view name : limits.keys) {
                const auto found = member.find(name);
                entries.set(
                    std::string(name),
                    stored_value(found != member.end() ? found->second : typename T::mapped_type{}, limits));
            }
            out.set(std::string(key), Value(std::move(entries)));
        } else if constexpr (is_ledger<T>) {
            Value::Dictionary entries;
            for (const auto& [name, count] : member) entries.set(name, Value(count));
            out.set(std::string(key), Value(std::move(entries)));
        } else if constexpr (is_keyed_records<T>) {
            Value::Dictionary entries;
            for (const auto& [name, entry] : member) entries.set(name, element_value(entry));
            out.set(std::string(key), Value(std::move(entries)));
        } else if constexpr (!is_list<T>) {
            out.set(std::string(key), element_value(member));
        } else {
            Value::Array list;
            list.reserve(member.size());
            for (const auto& element : member) list.push_back(element_value(element));
            out.set(std::string(key), Value(std::move(list)));
        }
    }

    template <class T>
    static constexpr bool plain_member(T Record::*) {
        return field_kinds::is_plain<T>;
    }
    static constexpr bool plain_member(Fixed) { return false; }

    static std::optional<Refusal> member_refusal(Fixed, const Value& stored, const Limits& limits) {
        return member_refusal(static_cast<std::int64_t Record::*>(nullptr), stored, limits);
    }

    // The refusal's key is relative to the row's ("" or "[3].hp").
    template <class T>
    static std::optional<Refusal> member_refusal(T Record::*, const Value& stored, const Limits& limits) {
        using namespace field_kinds;
        const char* why = nullptr;
        if constexpr (is_plain<T>) {
            why = plain_refusal<T>(stored, limits);
        } else if constexpr (requires(T t) { t.has_value(); }) {
            why = plain_refusal<typename T::value_type>(stored, limits);
        } else if constexpr (is_keyed<T>) {
            return keyed_refusal<typename T::mapped_type>(stored, limits);
        } else if constexpr (is_ledger<T>) {
            return ledger_refusal(stored, limits);
        } else if constexpr (is_keyed_records<T>) {
            return keyed_records_refusal<typename T::value_type::second_type>(stored, limits);
        } else if constexpr (!is_list<T>) {
            return element_refusal<T>(stored, limits);
        } else {
            const Value::Array* list = stored.as_array();
            if (!list) return Refusal{"", "not a list"};
            if (list->size() > limits.max_count) return Refusal{"", "too many entries"};
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::optional<Refusal> refused = element_refusal<typename T::value_type>((*list)[i], limits);
                if (!refused && limits.distinct &&
                    std::find(list->begin(), list->begin() + i, (*list)[i]) != list->begin() + i)
                    refused = Refusal{"", "repeated"};
                if (refused) {
                    refused->key.insert(0, "[" + std::to_string(i) + "]");
                    return refused;
                }
            }
        }
        if (why) return Refusal{"", why};
        return std::nullopt;
    }

    template <class T>
    static std::optional<Refusal> keyed_refusal(const Value& stored, const Limits& limits) {
        const Value::Dictionary* entries = stored.as_dictionary();
        if (!entries) return Refusal{"", "not a record"};
        for (std::size_t i = 0; i < limits.keys.size(); ++i) {
            const Value* entry = entries->get(limits.keys[i]);
            const std::string name = "." + std::string(limits.keys[i]);
            if (!entry && i < limits.keys_required) return Refusal{name, "missing"};
            if (!entry) continue;
            if (const char* why = field_kinds::plain_refusal<T>(*entry, limits)) return Refusal{name, why};
            if (limits.entry_rule && !limits.entry_rule(limits.keys[i], *entry))
                return Refusal{name, std::string(limits.rule_fails)};
        }
        if (limits.only_keys && entries->size() != limits.keys.size())
            return Refusal{"", "holds other entries"};
        return std::nullopt;
    }

    template <class T>
    static std::optional<Refusal> keyed_records_refusal(const Value& stored, const Limits& limits) {
        const Value::Dictionary* entries = stored.as_dictionary();
        if (!entries) return Refusal{"", "not a record"};
        if (entries->size() > limits.max_count) return Refusal{"", "too many entries"};
        for (const auto& [name, entry] : *entries) {
            if (limits.entry_rule && !limits.entry_rule(name, entry))
                return Refusal{"." + name, std::string(limits.rule_fails)};
            if (std::optional<Refusal> refused = field_kinds::element_refusal<T>(entry, limits)) {
                refused->key.insert(0, "." + name);
                return refused;
            }
        }
        return std::nullopt;
    }

    static std::optional<Refusal> ledger_refusal(const Value& stored, const Limits& limits) {
        const Value::Dictionary* entries = stored.as_dictionary();
        if (!entries) return Refusal{"", "not a record"};
        if (entries->size() > limits.max_count) return Refusal{"", "too many entries"};
        for (const auto& [name, count] : *entries) {
            if (name.size() > limits.max_key_chars) return Refusal{"." + name, "too long a key"};
            if (const char* why = field_kinds::plain_refusal<std::int64_t>(count, limits))
                return Refusal{"." + name, why};
        }
        return std::nullopt;
    }

    template <class T>
    static void read_member(T& member, const Value* stored, const Limits& limits) {
        using namespace field_kinds;
        if constexpr (requires { member.has_value(); }) {
            if (stored)
                member = plain_from<typename T::value_type>(*stored);
            else
                member.reset();
        } else if constexpr (is_plain<T>) {
            if (stored) member = stored_from<T>(*stored, limits);
        } else if constexpr (is_keyed<T>) {
            if (!stored) return;
            for (std::string_view name : limits.keys) {
                const Value* entry = stored->get(name);
                member[std::string(name)] =
                    entry ? stored_from<typename T::mapped_type>(*entry, limits) : typename T::mapped_type{};
            }
        } else if constexpr (is_ledger<T>) {
            if (!stored) return;
            member.clear();
            for (const auto& [name, count] : *stored->as_dictionary())
                member.emplace_back(name, whole_from<std::int64_t>(count));
        } else if constexpr (is_keyed_records<T>) {
            if (!stored) return;
            member.clear();
            for (const auto& [name, entry] : *stored->as_dictionary())
                member.emplace_back(name, element_from<typename T::value_type::second_type>(entry));
        } else if constexpr (!is_list<T>) {
            if (stored) member = element_from<T>(*stored);
        } else if (stored) {
            member.clear();
            for (const Value& element : *stored->as_array())
                member.push_back(element_from<typename T::value_type>(element));
        }
    }

    // A lenient row's stored value, taken when it fits; false leaves the member as it was.
    template <class T>
    static bool take_member(T& member, const Value& stored, const Limits& limits) {
        using namespace field_kinds;
        if constexpr (is_keyed_records<T>) {
            const Value::Dictionary* entries = stored.as_dictionary();
            if (!entries || entries->size() > limits.max_count) return false;
            member.clear();
            for (const auto& [name, entry] : *entries)
                if ((!limits.entry_rule || limits.entry_rule(name, entry)) &&
                    !element_refusal<typename T::value_type::second_type>(entry, limits))
                    member.emplace_back(name, element_from<typename T::value_type::second_type>(entry));
        } else if constexpr (is_list<T> && !is_ledger<T>) {
            const Value::Array* list = stored.as_array();
            if (!list || list->size() > limits.max_count) return false;
            member.clear();
            for (const Value& element : *list) {
                if (element_refusal<typename T::value_type>(element, limits)) continue;
                auto taken = element_from<typename T::value_type>(element);
                bool repeated = false;
                if constexpr (std::equality_comparable<typename T::value_type>)
                    repeated =
                        limits.distinct && std::find(member.begin(), member.end(), taken) != member.end();
                if (!repeated) member.push_back(std::move(taken));
            }
        } else {
            if (member_refusal(static_cast<T Record::*>(nullptr), stored, limits)) return false;
            read_member(member, &stored, limits);
        }
        return true;
    }

    std::vector<Field> fields;
    bool (*rule)(const Value&) = nullptr;
    ReasonedRule reasoned_rule = nullptr;
};
