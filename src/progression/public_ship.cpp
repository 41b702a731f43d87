/*
 * Builds and checks the small dictionary that describes a ship's look. `snapshot` makes one from a
 * profile, `valid` judges one, and `appearance` passes a value through whole or replaces it whole,
 * so one bad key costs the other three as well. No state is kept between calls.
 */
#include "progression/public_ship.hpp"

#include <cctype>
#include <string>

#include "progression/cosmetics.hpp"

namespace {
std::string lower_case(std::string text) {
    // `std::tolower` is undefined for negative values other than EOF, so a `char` above 127 must
    // go through `unsigned char` first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string equipped_or_none(const Cosmetics& profile, std::string_view kind) {
    const auto found = profile.equipped.find(kind);
    return found != profile.equipped.end() ? found->second : std::string(PublicShip::NO_ITEM);
}
}  // namespace

Value PublicShip::default_appearance() {
    return Value(Value::Dictionary{{"tint", Value(std::string(DEFAULT_TINT))},
                                   {"model", Value(std::string(DEFAULT_MODEL))},
                                   {"halo", Value(std::string(NO_ITEM))},
                                   {"trail", Value(std::string(NO_ITEM))}});
}

bool PublicShip::catalogue_item_or_none(const Value& value, std::string_view kind) {
    if (!value.is_string()) return false;
    // "none" is accepted for either kind before the catalogue is asked. A real item must also
    // match the kind, so a trail's id under "halo" fails.
    if (value.as_string() == NO_ITEM) return true;
    const CatalogEntry* entry = Cosmetics::item(value.as_string());
    return entry && entry->kind == kind;
}

bool PublicShip::valid(const Value& value) {
    // Four entries in total, together with the four lookups below all succeeding, leaves no room
    // for an unexpected key.
    if (!value.is_dictionary() || value.size() != KEY_COUNT) return false;
    const Value* tint = value.get("tint");
    const Value* model = value.get("model");
    const Value* halo = value.get("halo");
    const Value* trail = value.get("trail");
    return tint && model && halo && trail && tint->is_string() && Cosmetics::valid_tint(tint->as_string()) &&
           Cosmetics::valid_model(*model) && catalogue_item_or_none(*halo, "halo") &&
           catalogue_item_or_none(*trail, "trail");
}

Value PublicShip::appearance(const Value& value) { return valid(value) ? value : default_appearance(); }

Value PublicShip::snapshot(const Cosmetics& profile) {
    // A colour such as 60EADF goes out as 60eadf, the same form as `DEFAULT_TINT`.
    return Value(Value::Dictionary{{"tint", Value(lower_case(profile.color()))},
                                   {"model", Value(profile.model_id)},
                                   {"halo", Value(equipped_or_none(profile, "halo"))},
                                   {"trail", Value(equipped_or_none(profile, "trail"))}});
}
