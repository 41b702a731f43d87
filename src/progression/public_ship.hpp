#pragma once
// The public ship appearance: the look of a pilot's ship that the leaderboard carries to
// other players (tint, body model, halo, trail). Rows from the service may hold anything,
// so every reader takes it through `appearance`, which falls back to the default look.

#include <string_view>

#include "platform/value.hpp"

class Cosmetics;

class PublicShip {
public:
    static constexpr std::string_view DEFAULT_TINT = "60eadf";
    static constexpr std::string_view DEFAULT_MODEL = "runner";
    static constexpr std::string_view NO_ITEM = "none";
    static constexpr std::size_t KEY_COUNT = 4;

    static Value default_appearance();
    // Exactly the four keys, each within its rule.
    static bool valid(const Value& value);
    // A copy of a valid appearance, else the default one.
    static Value appearance(const Value& value);
    // The player's own look now: the profile's ship colour, model, halo and trail.
    static Value snapshot(const Cosmetics& profile);

private:
    static bool catalogue_item_or_none(const Value& value, std::string_view kind);
};
