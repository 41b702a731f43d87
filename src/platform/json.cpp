#include "platform/json.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

using Document = Json::Document;

template <class Result = Value>
std::optional<Result> refuse(std::string& error, std::string message) {
    error = std::move(message);
    return std::nullopt;
}

std::optional<Value> to_value_at(const Document& document, int depth, std::string& error);

std::optional<Value> array_to_value(const Document& document, int depth, std::string& error) {
    Value::Array array;
    array.reserve(document.size());
    for (const Document& element : document) {
        std::optional<Value> converted = to_value_at(element, depth + 1, error);
        if (!converted) return std::nullopt;
        array.push_back(std::move(*converted));
    }
    return Value(std::move(array));
}

std::optional<Value> object_to_value(const Document& document, int depth, std::string& error) {
    std::vector<Value::Dictionary::Entry> entries;
    entries.reserve(document.size());
    for (const auto& [key, element] : document.items()) {
        std::optional<Value> converted = to_value_at(element, depth + 1, error);
        if (!converted) return std::nullopt;
        entries.emplace_back(key, std::move(*converted));
    }
    std::optional<Value::Dictionary> dictionary = Value::Dictionary::from_unique_entries(std::move(entries));
    if (!dictionary) return refuse(error, "an object repeats a key");
    return Value(std::move(*dictionary));
}

std::optional<Value> to_value_at(const Document& document, int depth, std::string& error) {
    using Type = Document::value_t;
    switch (document.type()) {
        case Type::null:
            return Value();
        case Type::boolean:
            return Value(document.get<bool>());
        case Type::number_integer:
            return Value(document.get<std::int64_t>());
        case Type::number_unsigned: {
            const auto number = document.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return refuse(error, "a whole number is too large");
            return Value(static_cast<std::int64_t>(number));
        }
        case Type::number_float: {
            const auto number = document.get<double>();
            if (!std::isfinite(number)) return refuse(error, "a real is NaN or infinite");
            return Value(number);
        }
        case Type::string:
            return Value(document.get_ref<const std::string&>());
        case Type::binary: {
            const auto& binary = document.get_binary();
            return Value(Value::Bytes(binary.begin(), binary.end()));
        }
        case Type::array:
        case Type::object:
            if (depth > Json::MAX_DEPTH)
                return refuse(error,
                              "arrays and objects nest deeper than " + std::to_string(Json::MAX_DEPTH));
            return document.is_array() ? array_to_value(document, depth, error)
                                       : object_to_value(document, depth, error);
        case Type::discarded:
            break;
    }
    return refuse(error, "not a JSON value");
}

// One handler per kind of Value.
struct FromValue {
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
        Document document = Document::array();
        for (const Value& element : array) {
            std::optional<Document> converted = element.visit(*this);
            if (!converted) return std::nullopt;
            document.push_back(std::move(*converted));
        }
        return document;
    }
    std::optional<Document> operator()(const Value::Dictionary& dictionary) {
        Document document = Document::object();
        for (const auto& [key, element] : dictionary) {
            std::optional<Document> converted = element.visit(*this);
            if (!converted) return std::nullopt;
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
    int depth = 0, deepest = 0;
    bool in_string = false;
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
            --depth;
        }
    }
    return deepest;
}

const Document* member(const Document& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(std::string(key));
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<Json::Document> Json::parse(std::string_view text, std::string& error) {
    if (text.size() > MAX_TEXT_BYTES)
        return refuse<Document>(error,
                                "the text is longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes");
    if (nesting_depth(text) > MAX_DEPTH)
        return refuse<Document>(error, "arrays and objects nest deeper than " + std::to_string(MAX_DEPTH));
    try {
        Document document = Document::parse(text, nullptr, /*allow_exceptions=*/false);
        if (document.is_discarded()) return refuse<Document>(error, "not one JSON value");
        return document;
    } catch (const std::exception&) {  // only allocation can still throw
        return refuse<Document>(error, "out of memory");
    }
}

std::optional<Json::Document> Json::parse(std::string_view text) {
    std::string ignored;
    return parse(text, ignored);
}

std::string Json::dump(const Document& document, int indent) {
    return document.dump(indent, ' ', false, Document::error_handler_t::replace);
}

std::optional<Value> Json::to_value(const Document& document, std::string& error) {
    return to_value_at(document, 1, error);
}

std::optional<Json::Document> Json::from_value(const Value& value, std::string& error) {
    return value.visit(FromValue{error});
}

std::int64_t Json::get_int(const Document& object, std::string_view key, std::int64_t fallback) {
    const Document* found = member(object, key);
    if (!found || !found->is_number_integer()) return fallback;
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return fallback;
    return found->get<std::int64_t>();
}

double Json::get_float(const Document& object, std::string_view key, double fallback) {
    const Document* found = member(object, key);
    return found && found->is_number() ? found->get<double>() : fallback;
}

std::string Json::get_string(const Document& object, std::string_view key, std::string_view fallback) {
    const Document* found = member(object, key);
    return found && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

bool Json::get_bool(const Document& object, std::string_view key, bool fallback) {
    const Document* found = member(object, key);
    return found && found->is_boolean() ? found->get<bool>() : fallback;
}
