/*
 * Carries out the dictionary's storage and the kind-checked reads of a value. A dictionary is a
 * plain vector of entries: lookups scan it, and set goes through get first so that a key is never
 * added twice. The Value readers ask the variant for one alternative and give the fallback
 * otherwise, while the dictionary shortcuts go through as_dictionary and forward to the same scan.
 */
#include "platform/value.hpp"

#include <algorithm>

// == Dictionary ==

Value::Dictionary::Dictionary(std::initializer_list<Entry> list) {
    // The list {a: 1, b: 2, a: 3} ends up as a = 3, b = 2.
    for (const Entry& entry : list) set(entry.first, entry.second);
}

namespace {

bool has_repeated_key(const std::vector<Value::Dictionary::Entry>& entries) {
    // Records hold a handful of keys; comparing every pair beats sorting copies for those.
    constexpr std::size_t PAIRWISE_UP_TO = 16;
    if (entries.size() <= PAIRWISE_UP_TO) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (std::size_t k = i + 1; k < entries.size(); ++k)
                if (entries[i].first == entries[k].first) return true;
        return false;
    }
    // The views point into the entries' own keys, so sorting them copies no text and leaves the
    // entries in insertion order.
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

}  // namespace

std::optional<Value::Dictionary> Value::Dictionary::from_unique_entries(std::vector<Entry> entries) {
    if (has_repeated_key(entries)) return std::nullopt;
    Dictionary dictionary;
    // Moves the vector in whole, since the keys are already known to differ. Adding n entries
    // through set would scan all earlier ones each time.
    dictionary.entries = std::move(entries);
    return dictionary;
}

// The pointer leads into the vector, so adding or erasing an entry can leave it dangling.
const Value* Value::Dictionary::get(std::string_view key) const {
    for (const Entry& entry : entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

Value* Value::Dictionary::get(std::string_view key) {
    // as_const picks the const overload; without it this method would call itself without end.
    // Casting const away is allowed because this overload runs only on a non-const dictionary.
    return const_cast<Value*>(std::as_const(*this).get(key));
}

void Value::Dictionary::set(std::string key, Value value) {
    if (Value* present = get(key)) {
        *present = std::move(value);
        return;
    }
    entries.emplace_back(std::move(key), std::move(value));
}

bool Value::Dictionary::erase(std::string_view key) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [key](const Entry& entry) { return entry.first == key; });
    if (found == entries.end()) return false;
    entries.erase(found);
    return true;
}

// A NaN anywhere inside makes a dictionary unequal even to itself, as NaN == NaN is false.
bool Value::Dictionary::operator==(const Dictionary& other) const { return entries == other.entries; }

// == Value ==

const char* Value::kind_name(Kind kind) {
    switch (kind) {
        case Kind::Nil:
            return "nil";
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::Vec2:
            return "Vec2";
        case Kind::Rect2:
            return "Rect2";
        case Kind::Bytes:
            return "bytes";
        case Kind::Array:
            return "array";
        case Kind::Dictionary:
            return "dictionary";
    }
    return "unknown";
}

bool Value::as_bool(bool fallback) const {
    const bool* flag = std::get_if<bool>(&data);
    return flag ? *flag : fallback;
}

std::int64_t Value::as_int(std::int64_t fallback) const {
    const std::int64_t* number = std::get_if<std::int64_t>(&data);
    return number ? *number : fallback;
}

double Value::as_float(double fallback) const {
    if (const double* real = std::get_if<double>(&data)) return *real;
    // Whole numbers past 2^53 may round: 9007199254740993 reads as 9007199254740992.
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&data)) return static_cast<double>(*whole);
    return fallback;
}

std::string Value::as_string(std::string_view fallback) const {
    const std::string* text = std::get_if<std::string>(&data);
    return text ? *text : std::string(fallback);
}

Vec2 Value::as_vec2(Vec2 fallback) const {
    const Vec2* vector = std::get_if<Vec2>(&data);
    return vector ? *vector : fallback;
}

Rect2 Value::as_rect2(Rect2 fallback) const {
    const Rect2* rect = std::get_if<Rect2>(&data);
    return rect ? *rect : fallback;
}

const Value* Value::get(std::string_view key) const {
    const Dictionary* dictionary = as_dictionary();
    // Null stands both for a missing key and for a value that is no dictionary. A key that holds
    // nil gives a non-null pointer to that nil.
    return dictionary ? dictionary->get(key) : nullptr;
}

Value* Value::get(std::string_view key) {
    Dictionary* dictionary = as_dictionary();
    return dictionary ? dictionary->get(key) : nullptr;
}

// A nil value is not turned into a dictionary: the call answers false and the new entry is
// dropped.
bool Value::set(std::string key, Value value) {
    Dictionary* dictionary = as_dictionary();
    if (!dictionary) return false;
    dictionary->set(std::move(key), std::move(value));
    return true;
}

bool Value::erase(std::string_view key) {
    Dictionary* dictionary = as_dictionary();
    return dictionary && dictionary->erase(key);
}

std::size_t Value::size() const {
    if (const Array* array = as_array()) return array->size();
    if (const Dictionary* dictionary = as_dictionary()) return dictionary->size();
    return 0;
}
