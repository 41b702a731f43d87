// The options file: one JSON object on one line with eight members. Reading takes each member
// on its own, so a bad member keeps its default and never spoils the others.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "input/music.hpp"
#include "input/preferences.hpp"
#include "input/touch_layout.hpp"
#include "platform/key_codes.hpp"

namespace {
using Document = Json::Document;

// The member when the document holds it, else null.
const Document* member(const Document& document, std::string_view key) {
    const auto found = document.find(std::string(key));
    return found == document.end() ? nullptr : &*found;
}

const Document* object_member(const Document& document, std::string_view key) {
    const Document* found = member(document, key);
    return found && found->is_object() ? found : nullptr;
}

// A stored number cut to its whole part; numbers beyond the range of an int are not bindings.
std::optional<int> truncated(const Document* number) {
    if (!number || !number->is_number()) return std::nullopt;
    const double whole = std::trunc(number->get<double>());
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

// A key code (1 and up), 0 for the left mouse button, or a mouse button negated: anything
// else names no input, and the most negative int could not be negated back.
std::optional<int> stored_binding(const Document* number) {
    const std::optional<int> binding = truncated(number);
    if (!binding || *binding >= KEY_CODE_LIMIT || *binding <= -MOUSE_BUTTON_LIMIT) return std::nullopt;
    return binding;
}

// A member as a Value for the record sanitisers; nil when absent or too deep to take.
Value member_value(const Document& document, std::string_view key) {
    const Document* found = member(document, key);
    if (!found) return Value();
    std::string error;
    return Json::to_value(*found, error).value_or(Value());
}

int clamped_track(double track) {
    return std::clamp(static_cast<int>(std::trunc(track)), 0, static_cast<int>(Music::TRACKS.size()) - 1);
}
}  // namespace

bool Preferences::load() {
    restore_defaults();
    keyboard_defaults_version = 0;
    const FileStore::ReadResult read = store.read_capped(path, MAX_FILE_BYTES);
    if (!read.ok) return false;
    const std::optional<Document> parsed = Json::parse(read.text());
    if (!parsed || !parsed->is_object()) return false;
    read_document(*parsed);
    return true;
}

// The order matters: the track id needs the clamped track value, and the pad map falls back
// on the legacy pad table read just before it.
void Preferences::read_document(const Document& document) {
    if (member(document, "mobile_layout"))
        mobile_layout = TouchLayout::sanitize(member_value(document, "mobile_layout"));
    keyboard_defaults_version = truncated(member(document, "keyboard_defaults_version")).value_or(0);
    read_values(document);
    read_crosshair_color(document);
    read_track(document);
    read_keys(document);
    read_pads(document);
    pad_config = GamepadMap::sanitize(member_value(document, "pad_config"), pads);
}

void Preferences::read_values(const Document& document) {
    const Document* values = object_member(document, "values");
    if (!values) return;
    for (const OptionSpec& option : DEFAULT_VALUES) {
        const Document* number = member(*values, option.name);
        if (number && number->is_number())
            set_value(option.name, std::clamp(number->get<double>(), option.min, option.max));
    }
}

// Six or eight hex digits and nothing else; the alpha of eight is dropped.
void Preferences::read_crosshair_color(const Document& document) {
    const Document* text = member(document, "crosshair_color");
    if (!text || !text->is_string()) return;
    const std::string digits = text->get<std::string>();
    if (digits.size() != 6 && digits.size() != 8) return;
    if (const std::optional<Color> color = Color::parse_hex(digits))
        crosshair_color = color->with_alpha(1.0f);
}

void Preferences::read_track(const Document& document) {
    const std::string id = Json::get_string(document, "track_id");
    set_value("track", Music::track_index(id, static_cast<int>(std::trunc(value("track")))));
}

// Two actions may share a key when the file says so; capture is what keeps keys apart.
void Preferences::read_keys(const Document& document) {
    const Document* stored = object_member(document, "keys");
    if (!stored) return;
    for (const KeyDefault& key : DEFAULT_KEYS)
        if (const std::optional<int> binding = stored_binding(member(*stored, key.action)))
            keys[std::string(key.action)] = *binding;
}

void Preferences::read_pads(const Document& document) {
    const Document* stored = object_member(document, "pads");
    if (!stored) return;
    for (std::string_view action : GamepadMap::LEGACY_ACTIONS) {
        const Document* number = member(*stored, action);
        if (number && number->is_number())
            pads[std::string(action)] = static_cast<int>(
                std::trunc(std::clamp(number->get<double>(), 0.0, double(GamepadMap::MAX_BUTTON))));
    }
}

Json::Document Preferences::document() const {
    std::string error;
    Document document = Document::object();
    document["keyboard_defaults_version"] = 1;
    document["pad_config"] = Json::from_value(pad_config, error).value_or(Document::object());
    document["mobile_layout"] = Json::from_value(mobile_layout, error).value_or(Document::object());
    Document values = Document::object();
    for (std::size_t i = 0; i < DEFAULT_VALUES.size(); ++i)
        values[std::string(DEFAULT_VALUES[i].name)] = option_values[i];
    document["values"] = std::move(values);
    document["crosshair_color"] = crosshair_color.to_hex();
    Document stored_keys = Document::object();
    for (const KeyDefault& key : DEFAULT_KEYS)
        stored_keys[std::string(key.action)] = keys.at(std::string(key.action));
    document["keys"] = std::move(stored_keys);
    Document stored_pads = Document::object();
    for (std::string_view action : GamepadMap::LEGACY_ACTIONS)
        stored_pads[std::string(action)] = pads.at(std::string(action));
    document["pads"] = std::move(stored_pads);
    document["track_id"] =
        std::string(Music::TRACKS[static_cast<std::size_t>(clamped_track(value("track")))].id);
    return document;
}

bool Preferences::save() {
    std::string error;
    if (store.write_atomic(path, byte_view(Json::dump(document())), error)) return true;
    show_notice(SAVE_FAILED_NOTICE);
    return false;
}
