#pragma once
// The checks of what the leaderboard service answers: one pilot row (also held by public
// crews for crew members, and shown on the profile page) and a whole reply, which is taken
// whole or not at all. A whole number here is an integer or a real without fraction, finite,
// from 0 to the career limit.

#include "platform/value.hpp"

class LeaderboardReply {
public:
    static constexpr std::size_t MAX_ROWS = 8;
    static constexpr std::size_t MAX_NAME_CHARS = 24;
    static constexpr std::int64_t MAX_PILOT_POINTS = 50;
    static constexpr std::int64_t MAX_GATE_WINS = 1'000'000;

    static bool valid_row(const Value& row);
    // `rows` of at most 8 valid rows whose appearances pass the public ship check, a whole
    // `total`, and `own` and `profile` valid rows when present (null counts as absent).
    static bool valid(const Value& reply);
    // A key that is absent or null.
    static bool absent(const Value& record, std::string_view key);
};
