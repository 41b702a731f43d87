// The options file: one JSON object on one line with eight members. Reading takes each member
// on its own, so a bad member keeps its default and never spoils the others.

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

#include "input/music.hpp"
#include "input/preferences.hpp"
#include "input/touch_layout.hpp"
#include "platform/json.hpp"
#include "platform/key_codes.hpp"
#include "progression/store.hpp"

namespace {
// Every member this build writes.
constexpr std::array<std::string_view, 8> MEMBERS = {
    "keyboard_defaults_version", "pad_config", "mobile_layout", "values",
    "crosshair_color",           "keys",       "pads",          "track_id"};

// A stored number cut to its whole part; numbers beyond the range of an int are not bindings.
std::optional<int> truncated(const Value* number) {
    if (!number || !number->is_number()) return std::nullopt;
    const double whole = std::trunc(number->as_float());
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

// A key code (1 and up), 0 for the left mouse button, or a mouse button negated: anything
// else names no input, and the most negative int could not be negated back.
std::optional<int> stored_binding(const Value* number) {
    const std::optional<int> binding = truncated(number);
    if (!binding || *binding >= KEY_CODE_LIMIT || *binding <= -MOUSE_BUTTON_LIMIT) return std::nullopt;
    return binding;
}

const Value* dictionary_member(const Value& document, std::string_view key) {
    const Value* found = document.get(key);
    return found && found->is_dictionary() ? found : nullptr;
}

// A member for the record sanitisers; nil when absent.
Value member_value(const Value& document, std::string_view key) {
    const Value* found = document.get(key);
    return found ? *found : Value();
}

// A record the sanitisers made, or an empty one should it hold a kind JSON cannot write.
Value writable(const Value& record) {
    std::string error;
    return Json::write(record, error) ? record : Value(Value::Dictionary{});
}

// A value that is not finite is stored as null, which reads back as its default.
Value stored_number(double number) { return std::isfinite(number) ? Value(number) : Value(); }

int clamped_track(double track) {
    return std::clamp(static_cast<int>(std::trunc(track)), 0, static_cast<int>(Music::TRACKS.size()) - 1);
}
}  // namespace

bool Preferences::load() {
    restore_defaults();
    keyboard_defaults_version = 0;
    unknown_members = {};
    const Store::Options options{
        .file_name = FILE_NAME,
        .max_bytes = MAX_FILE_BYTES,
        .parse = [](ByteView bytes, std::string& reason) -> std::optional<Value> {
            std::optional<Value> parsed = Json::parse_loosely(text_of(bytes));
            if (parsed && parsed->is_dictionary()) return parsed;
            reason = "not one JSON object";
            return std::nullopt;
        },
    };
    const Store::Loaded loaded = Store::load(store, path, options, FileStore::utc_stamp(std::time(nullptr)));
    if (!loaded.record) return false;
    read_document(*loaded.record);
    return true;
}

// The order matters: the track id needs the clamped track value, and the pad map falls back
// on the legacy pad table read just before it.
void Preferences::read_document(const Value& document) {
    for (const auto& [key, member] : *document.as_dictionary())
        if (std::find(MEMBERS.begin(), MEMBERS.end(), key) == MEMBERS.end()) unknown_members.set(key, member);
    if (document.get("mobile_layout"))
        mobile_layout = TouchLayout::sanitize(member_value(document, "mobile_layout"));
    keyboard_defaults_version = truncated(document.get("keyboard_defaults_version")).value_or(0);
    read_values(document);
    read_crosshair_color(document);
    read_track(document);
    read_keys(document);
    read_pads(document);
    pad_config = GamepadMap::sanitize(member_value(document, "pad_config"), pads);
}

void Preferences::read_values(const Value& document) {
    const Value* values = dictionary_member(document, "values");
    if (!values) return;
    for (const OptionSpec& option : DEFAULT_VALUES) {
        const Value* number = values->get(option.name);
        if (number && number->is_number())
            set_value(option.name, std::clamp(number->as_float(), option.min, option.max));
    }
}

// Six or eight hex digits and nothing else; the alpha of eight is dropped.
void Preferences::read_crosshair_color(const Value& document) {
    const Value* text = document.get("crosshair_color");
    if (!text || !text->is_string()) return;
    const std::string digits = text->as_string();
    if (digits.size() != 6 && digits.size() != 8) return;
    if (const std::optional<Color> color = Color::parse_hex(digits))
        crosshair_color = color->with_alpha(1.0f);
}

void Preferences::read_track(const Value& document) {
    const std::string id = Json::get_string(document, "track_id");
    set_value("track", Music::track_index(id, static_cast<int>(std::trunc(value("track")))));
}

// Two actions may share a key when the file says so; capture is what keeps keys apart.
void Preferences::read_keys(const Value& document) {
    const Value* stored = dictionary_member(document, "keys");
    if (!stored) return;
    for (const KeyDefault& key : DEFAULT_KEYS)
        if (const std::optional<int> binding = stored_binding(stored->get(key.action)))
            keys[std::string(key.action)] = *binding;
}

void Preferences::read_pads(const Value& document) {
    const Value* stored = dictionary_member(document, "pads");
    if (!stored) return;
    for (std::string_view action : GamepadMap::LEGACY_ACTIONS) {
        const Value* number = stored->get(action);
        if (number && number->is_number())
            pads[std::string(action)] = static_cast<int>(
                std::trunc(std::clamp(number->as_float(), 0.0, double(GamepadMap::MAX_BUTTON))));
    }
}

Value Preferences::document() const {
    Value::Dictionary document{{"keyboard_defaults_version", 1},
                               {"pad_config", writable(pad_config)},
                               {"mobile_layout", writable(mobile_layout)}};
    Value::Dictionary values;
    for (std::size_t i = 0; i < DEFAULT_VALUES.size(); ++i)
        values.set(std::string(DEFAULT_VALUES[i].name), stored_number(option_values[i]));
    document.set("values", std::move(values));
    document.set("crosshair_color", crosshair_color.to_hex());
    Value::Dictionary stored_keys;
    for (const KeyDefault& key : DEFAULT_KEYS)
        stored_keys.set(std::string(key.action), keys.at(std::string(key.action)));
    document.set("keys", std::move(stored_keys));
    Value::Dictionary stored_pads;
    for (std::string_view action : GamepadMap::LEGACY_ACTIONS)
        stored_pads.set(std::string(action), pads.at(std::string(action)));
    document.set("pads", std::move(stored_pads));
    document.set("track_id",
                 std::string(Music::TRACKS[static_cast<std::size_t>(clamped_track(value("track")))].id));
    for (const auto& [key, member] : unknown_members) document.set(key, member);
    return document;
}

bool Preferences::save() {
    std::string error;
    const std::optional<std::string> text = Json::write(document(), error);
    if (text && store.ensure_dir(std::filesystem::path(path).parent_path(), error, folder_access) &&
        store.write_atomic(path, byte_view(*text), error))
        return true;
    show_notice(SAVE_FAILED_NOTICE);
    return false;
}
