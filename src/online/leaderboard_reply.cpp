/*
 * Decides whether a parsed reply may be accepted, through checks that read the `Value` and change
 * nothing. `valid` walks the whole reply and hands each pilot row to `valid_row`, which builds on
 * small helpers for whole numbers, names and gate records. The first failed check ends the work
 * with false, so one bad row refuses the entire reply.
 */
#include "online/leaderboard_reply.hpp"

#include <array>
#include <cmath>

#include "network/crew_identity.hpp"
#include "network/net_protocol.hpp"
#include "platform/whole_number.hpp"
#include "presentation/gate_seals.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/public_ship.hpp"
#include "sectors/gates_record.hpp"

namespace {
// A missing key arrives as a null pointer and fails here, so callers can pass `row.get(...)`
// straight in.
bool whole_in(const Value* value, std::int64_t min, std::int64_t max) {
    return value && PilotRules::number(*value) &&
           WholeNumber::read(*value, static_cast<double>(min), static_cast<double>(max)).has_value();
}

bool name_text(const Value* value) {
    return value && value->is_string() &&
           NetProtocol::text_length(value->as_string()) <= LeaderboardReply::MAX_NAME_CHARS;
}

// The equal size together with every known gate being found leaves no room for an unknown key.
bool gate_wins(const Value& wins) {
    if (!wins.is_dictionary() || wins.size() != GatesRecord::GATE_IDS.size()) return false;
    for (std::string_view gate : GatesRecord::GATE_IDS)
        if (!whole_in(wins.get(gate), 0, LeaderboardReply::MAX_GATE_WINS)) return false;
    return true;
}

// `absent` has to come first: it rules out the null pointer that the second half would
// dereference.
bool optional_row(const Value& reply, std::string_view key) {
    return LeaderboardReply::absent(reply, key) || LeaderboardReply::valid_row(*reply.get(key));
}
}  // namespace

bool LeaderboardReply::absent(const Value& record, std::string_view key) {
    const Value* value = record.get(key);
    return !value || value->is_nil();
}

bool LeaderboardReply::valid_row(const Value& row) {
    if (!row.is_dictionary()) return false;
    const Value* pilot_id = row.get("pilot_id");
    const Value* points = row.get("rank_points");
    // A position of 0 passes while a pilot level starts at 1. Rank points may have a fraction, so
    // they are only held to being finite and not negative.
    const bool required = name_text(row.get("name")) && pilot_id && pilot_id->is_string() &&
                          NetProtocol::hex_key(pilot_id->as_string(), 32) &&
                          whole_in(row.get("pilot_level"), 1, PilotRules::LIMIT) &&
                          whole_in(row.get("honor"), 0, PilotRules::LIMIT) &&
                          whole_in(row.get("position"), 0, PilotRules::LIMIT) &&
                          whole_in(row.get("rank_index"), 0, PilotRules::TOP_RANK) && points &&
                          points->is_number() && std::isfinite(points->as_float()) && points->as_float() >= 0;
    if (!required) return false;
    if (!absent(row, "pilot_points") && !whole_in(row.get("pilot_points"), 0, MAX_PILOT_POINTS)) return false;
    if (!absent(row, "gate_completions") && !gate_wins(*row.get("gate_completions"))) return false;
    // A crew tag or a mask sent as null is refused: only a missing key is absent.
    if (const Value* tag = row.get("crew_tag"); tag && !CrewIdentity::valid_tag(*tag)) return false;
    if (const Value* mask = row.get("gate_mask"); mask && !GateSeals::valid_completion_mask(*mask))
        return false;
    return true;
}

bool LeaderboardReply::valid(const Value& reply) {
    if (!reply.is_dictionary()) return false;
    const Value* rows = reply.get("rows");
    // A ninth row refuses the reply; the list is not cut to fit.
    if (!rows || !rows->is_array() || rows->size() > MAX_ROWS) return false;
    for (const Value& row : *rows->as_array()) {
        if (!valid_row(row)) return false;
        // `valid_row` does not look at the appearance, so it is checked here; null counts as
        // absent.
        if (!absent(row, "appearance") && !PublicShip::valid(*row.get("appearance"))) return false;
    }
    return whole_in(reply.get("total"), 0, PilotRules::LIMIT) && optional_row(reply, "own") &&
           optional_row(reply, "profile");
}
