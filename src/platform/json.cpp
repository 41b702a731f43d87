/*
 * Turns JSON text into a Value and a Value back into text, with nlohmann's ordered_json tree as
 * the step between. Reading goes through parse_document, which checks length, depth, syntax and
 * repeated keys, and then through to_value, which converts the tree recursively. Writing visits
 * the Value with FromValue to build a tree and dumps that. A refusal at any level travels up as an
 * empty optional with its reason left in the caller's string, so a half-converted result never
 * gets out. The getters at the end read single keys of a Value already parsed.
 */
#include "platform/json.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace {

// nlohmann's ordered_json keeps object keys in their order.
using Document = nlohmann::ordered_json;

// Whether a whole number past int64 refuses the text or reads as the nearest real.
enum class Numbers { exact, loose };

// Result appears in no parameter, so it cannot be deduced: the converters rely on the default, and
// parse_document has to name Document itself.
template <class Result = Value>
std::optional<Result> refuse(std::string& error, std::string message) {
    // The string is written only on a refusal and not cleared on success, so callers should look
    // at it only when the result is empty.
    error = std::move(message);
    return std::nullopt;
}

// Declared ahead because the array and object converters call it for their elements while it calls
// them for nested containers.
std::optional<Value> to_value(const Document& document, Numbers numbers, std::string& error);

std::optional<Value> array_to_value(const Document& document, Numbers numbers, std::string& error) {
    Value::Array array;
    array.reserve(document.size());
    for (const Document& element : document) {
        std::optional<Value> converted = to_value(element, numbers, error);
        // The call that failed has already set the error, so it is passed up untouched.
        if (!converted) return std::nullopt;
        array.push_back(std::move(*converted));
    }
    return Value(std::move(array));
}

std::optional<Value> object_to_value(const Document& document, Numbers numbers, std::string& error) {
    std::vector<Value::Dictionary::Entry> entries;
    entries.reserve(document.size());
    for (const auto& [key, element] : document.items()) {
        std::optional<Value> converted = to_value(element, numbers, error);
        if (!converted) return std::nullopt;
        entries.emplace_back(key, std::move(*converted));
    }
    // An empty result is reported as a repeated key. A tree from parse_document has been checked
    // for repeats while it was read, so this is a second check on the same rule.
    std::optional<Value::Dictionary> dictionary = Value::Dictionary::from_unique_entries(std::move(entries));
    if (!dictionary) return refuse(error, "an object repeats a key");
    return Value(std::move(*dictionary));
}

// The parser has bounded the depth already, so the recursion here is bounded too.
std::optional<Value> to_value(const Document& document, Numbers numbers, std::string& error) {
    using Type = Document::value_t;
    switch (document.type()) {
        case Type::null:
            return Value();
        case Type::boolean:
            return Value(document.get<bool>());
        case Type::number_integer:
            return Value(document.get<std::int64_t>());
        // The parser stores whole numbers without a minus sign as unsigned, so even a plain 2
        // arrives here and must be narrowed to int64. 9223372036854775807 still fits;
        // 9223372036854775808 is refused under exact and becomes a real under loose.
        case Type::number_unsigned: {
            const auto number = document.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<std::int64_t>(number));
            if (numbers == Numbers::loose) return Value(static_cast<double>(number));
            return refuse(error, "a whole number is too large");
        }
        case Type::number_float:
            return Value(document.get<double>());  // the parser refuses reals that overflow
        case Type::string:
            return Value(document.get_ref<const std::string&>());
        case Type::array:
            return array_to_value(document, numbers, error);
        case Type::object:
            return object_to_value(document, numbers, error);
        // Both kinds leave the switch for the refusal below it; JSON text has no binary form, and
        // discarded marks a failed parse rather than a value.
        case Type::binary:
        case Type::discarded:
            break;
    }
    return refuse(error, "not a JSON value");
}

// One handler per kind of Value.
struct FromValue {
    // Refers to the caller's string, so the visitor must not outlive it. Nested visits pass on
    // this same visitor, and a refusal at any depth therefore lands in the same string.
    std::string& error;

    std::optional<Document> refuse(std::string message) {
        error = std::move(message);
        return std::nullopt;
    }

    std::optional<Document> operator()(std::monostate) { return Document(nullptr); }
    std::optional<Document> operator()(bool flag) { return Document(flag); }
    std::optional<Document> operator()(std::int64_t number) { return Document(number); }
    std::optional<Document> operator()(double number) {
        // nlohmann would quietly write null.
        if (!std::isfinite(number)) return refuse("a real is NaN or infinite");
        return Document(number);
    }
    std::optional<Document> operator()(const std::string& text) { return Document(text); }
    std::optional<Document> operator()(Vec2) { return refuse("a Vec2 has no JSON form"); }
    std::optional<Document> operator()(Rect2) { return refuse("a Rect2 has no JSON form"); }
    std::optional<Document> operator()(const Value::Bytes&) { return refuse("bytes have no JSON form"); }
    std::optional<Document> operator()(const Value::Array& array) {
        // Made an array explicitly: a default Document is null, so an empty Value array would
        // otherwise be written as null instead of [].
        Document document = Document::array();
        for (const Value& element : array) {
            std::optional<Document> converted = element.visit(*this);
            if (!converted) return std::nullopt;
            document.push_back(std::move(*converted));
        }
        return document;
    }
    std::optional<Document> operator()(const Value::Dictionary& dictionary) {
        // As with arrays, this makes an empty dictionary come out as {} and not null.
        Document document = Document::object();
        for (const auto& [key, element] : dictionary) {
            std::optional<Document> converted = element.visit(*this);
            if (!converted) return std::nullopt;
            // Adding the entries in iteration order carries the dictionary's order over to the
            // text.
            document.emplace(key, std::move(*converted));
        }
        return document;
    }
};

// The deepest nesting of arrays and objects, counted in one pass without recursion before the
// parser sees the text: its document, and every walk over it, recurse once per level.
// Brackets inside strings do not count; for text that is no JSON the count is only an upper
// bound, and the parser refuses such text anyway.
int nesting_depth(std::string_view text) {
    // For [{"a":"]"}] the deepest count is 2: the bracket in the string is skipped, and the two
    // real closers bring depth back to 0.
    int depth = 0, deepest = 0;
    bool in_string = false;
    // Stops as soon as the limit is passed, so the result never exceeds MAX_DEPTH + 1. That is
    // enough for the caller, which only asks whether the limit was exceeded.
    for (std::size_t i = 0; i < text.size() && deepest <= Json::MAX_DEPTH; ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // A stray closer can take this below zero, but the parser refuses the text at that
            // closer, before it opens anything after it.
            --depth;
        }
    }
    return deepest;
}

// The parser keeps one value of a repeated key, so the repeat is caught while it reads: each
// open object keeps the keys seen so far.
class RepeatedKeys {
public:
    // Called by the parser at each event; on a key event, parsed holds the key. {"a":1,"a":2} sets
    // found because the second insert fails, while {"a":{"a":1}} does not, since the inner object
    // has its own set.
    bool operator()(int /*depth*/, Document::parse_event_t event, Document& parsed) {
        using Event = Document::parse_event_t;
        if (event == Event::object_start) open.emplace_back();
        if (event == Event::object_end && !open.empty()) open.pop_back();
        if (event == Event::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            found = true;
        // Returning false would make the parser drop the element; the repeat is only noted here
        // and refused after parsing.
        return true;
    }
    bool found = false;

private:
    // One set for each object still open, the innermost last; keys of a closed object are
    // forgotten with its set.
    std::vector<std::set<std::string>> open;
};

// The order matters: length first because it costs nothing, then the depth scan, and only then the
// parser, which builds the whole tree in memory.
std::optional<Document> parse_document(std::string_view text, std::string& error) {
    if (text.size() > Json::MAX_TEXT_BYTES)
        return refuse<Document>(error,
                                "the text is longer than " + std::to_string(Json::MAX_TEXT_BYTES) + " bytes");
    if (nesting_depth(text) > Json::MAX_DEPTH)
        return refuse<Document>(error,
                                "arrays and objects nest deeper than " + std::to_string(Json::MAX_DEPTH));
    try {
        RepeatedKeys repeated;
        // The parser takes its callback by value, so without std::ref it would set found on a copy
        // and the check below would always see false.
        Document document = Document::parse(text, std::ref(repeated), /*allow_exceptions=*/false);
        // With exceptions turned off, malformed text comes back as a discarded value, which must
        // be caught before the tree is used.
        if (document.is_discarded()) return refuse<Document>(error, "not one JSON value");
        if (repeated.found) return refuse<Document>(error, "an object repeats a key");
        return document;
    } catch (const std::exception&) {  // only allocation can still throw
        return refuse<Document>(error, "out of memory");
    }
}

// When there is no document, parse_document has already given the reason.
std::optional<Value> parse_value(std::string_view text, Numbers numbers, std::string& error) {
    const std::optional<Document> document = parse_document(text, error);
    return document ? to_value(*document, numbers, error) : std::nullopt;
}

}  // namespace

std::optional<Value> Json::parse(std::string_view text, std::string& error) {
    return parse_value(text, Numbers::exact, error);
}

std::optional<Value> Json::parse(std::string_view text) {
    std::string ignored;
    return parse(text, ignored);
}

std::optional<Value> Json::parse_loosely(std::string_view text) {
    std::string ignored;
    return parse_value(text, Numbers::loose, ignored);
}

std::optional<std::string> Json::write(const Value& value, std::string& error) {
    const std::optional<Document> document = value.visit(FromValue{error});
    if (!document) return std::nullopt;
    return document->dump(-1, ' ', false, Document::error_handler_t::replace);
}

std::optional<std::string> Json::write_tabbed(const Value& value, std::string& error) {
    const std::optional<Document> document = value.visit(FromValue{error});
    if (!document) return std::nullopt;
    return document->dump(1, '\t', false, Document::error_handler_t::replace);
}

// The fallback is used twice: here when the key gives no value, and inside as_int for a value it
// cannot read as an int.
std::int64_t Json::get_int(const Value& object, std::string_view key, std::int64_t fallback) {
    const Value* found = object.get(key);
    return found ? found->as_int(fallback) : fallback;
}

double Json::get_float(const Value& object, std::string_view key, double fallback) {
    const Value* found = object.get(key);
    return found ? found->as_float(fallback) : fallback;
}

std::string Json::get_string(const Value& object, std::string_view key, std::string_view fallback) {
    const Value* found = object.get(key);
    // Both branches give an owned string, so the result does not depend on how long the fallback's
    // characters live.
    return found ? found->as_string(fallback) : std::string(fallback);
}

bool Json::get_bool(const Value& object, std::string_view key, bool fallback) {
    const Value* found = object.get(key);
    return found ? found->as_bool(fallback) : fallback;
}
