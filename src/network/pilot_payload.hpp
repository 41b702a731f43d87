#pragma once
// The pilot upload: the career record a sharing pilot publishes to the leaderboard service.
// One table for both ends: the game writes its body from it, the service checks and reads
// every upload through it, so neither side can hold a record the other would refuse.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/field_table.hpp"
#include "platform/value.hpp"

struct PilotPayload {
    static constexpr std::size_t PILOT_ID_DIGITS = 32;
    static constexpr std::size_t AUTH_KEY_DIGITS = 64;
    static constexpr std::size_t MAX_NAME_CHARS = 24;
    static constexpr std::int64_t MAX_CODE = 99'999'999;
    static constexpr std::int64_t LIMIT = 1'000'000'000'000;  // any career number
    static constexpr int MAX_SHIP_RATING = 7;
    static constexpr int MAX_PILOT_POINTS = 50;
    static constexpr std::int64_t MAX_GATE_WINS = 1'000'000;
    static constexpr std::size_t MAX_APPEARANCE_CHARS = 64;  // one item id or tint of the ship

    std::int64_t version = 0;
    std::string pilot_id;
    std::string auth_key;
    std::string name;
    std::map<std::string, std::int64_t, std::less<>> stats;  // xp, honor, npc_points, pvp_points, deaths
    std::int64_t missions = 0;
    int ship_rating = 1;
    std::map<std::string, std::string, std::less<>> appearance;  // tint, model, halo, trail
    int gate_mask = 0;
    int pilot_points = 0;
    std::map<std::string, std::int64_t, std::less<>> gate_completions;  // alpha, beta, gamma, delta

    static const FieldTable<PilotPayload>& table();
    // Nothing, with `refusal` naming the field, when the value is not an acceptable upload.
    static std::optional<PilotPayload> read(const Value& value, Refusal& refusal);
    Value to_value() const;
    // A completion mask of the galaxy gates: whole, 0 to 7 or exactly 15.
    static bool valid_gate_mask(const Value& mask);
};
