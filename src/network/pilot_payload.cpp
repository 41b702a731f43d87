/*
 * Checks a pilot upload and converts it between a generic value and a PilotPayload. One field
 * table carries the names, members and limits, and reading, writing and refusing all go through
 * it, so a new field needs its member and a row here. Reading asks the table for a refusal first
 * and fills a payload only when there is none.
 */
#include "network/pilot_payload.hpp"

#include <array>
#include <cmath>

#include "network/net_protocol.hpp"

namespace {
constexpr std::array<std::string_view, 5> STAT_KEYS = {"xp", "honor", "npc_points", "pvp_points", "deaths"};
constexpr std::array<std::string_view, 4> APPEARANCE_KEYS = {"tint", "model", "halo", "trail"};
constexpr std::array<std::string_view, 4> GATE_KEYS = {"alpha", "beta", "gamma", "delta"};
// The table's limits are doubles. One million million is far below 2^53, so the conversion is
// exact.
constexpr double LIMIT = static_cast<double>(PilotPayload::LIMIT);

bool pilot_id_text(const Value& value) {
    return value.is_string() && NetProtocol::hex_key(value.as_string(), PilotPayload::PILOT_ID_DIGITS);
}
bool auth_key_text(const Value& value) {
    return value.is_string() && NetProtocol::hex_key(value.as_string(), PilotPayload::AUTH_KEY_DIGITS);
}
// Counts characters, so 24 accented letters fit although they take more than 24 bytes.
bool name_text(const Value& value) {
    return value.is_string() && NetProtocol::text_length(value.as_string()) <= PilotPayload::MAX_NAME_CHARS;
}
// Counts bytes, unlike the name rule, so text outside ASCII reaches this limit sooner.
bool appearance_text(std::string_view, const Value& entry) {
    return entry.is_string() && entry.as_string().size() <= PilotPayload::MAX_APPEARANCE_CHARS;
}
bool gate_mask_number(const Value& value) { return PilotPayload::valid_gate_mask(value); }

// The refusal texts spell out 32, 64 and 24 by hand. They do not follow the constants, so changing
// a limit means changing its text too.
const FieldTable<PilotPayload> PAYLOAD_TABLE({
    {"version",
     &PilotPayload::version,
     {.min = 1, .max = static_cast<double>(PilotPayload::MAX_CODE), .integral = true}},
    {"pilot_id",
     &PilotPayload::pilot_id,
     {.rule = pilot_id_text, .rule_fails = "not 32 lower-case hex digits"}},
    {"auth_key",
     &PilotPayload::auth_key,
     {.rule = auth_key_text, .rule_fails = "not 64 lower-case hex digits"}},
    {"name", &PilotPayload::name, {.rule = name_text, .rule_fails = "longer than 24 characters"}},
    {"stats",
     &PilotPayload::stats,
     {.min = 0, .max = LIMIT, .integral = true, .keys = STAT_KEYS, .only_keys = true}},
    {"missions", &PilotPayload::missions, {.min = 0, .max = LIMIT, .integral = true}},
    {"ship_rating",
     &PilotPayload::ship_rating,
     {.min = 1, .max = PilotPayload::MAX_SHIP_RATING, .integral = true}},
    {"appearance",
     &PilotPayload::appearance,
     {.rule_fails = "longer than 64 characters",
      .keys = APPEARANCE_KEYS,
      .only_keys = true,
      .entry_rule = appearance_text}},
    {"gate_mask",
     &PilotPayload::gate_mask,
     {.rule = gate_mask_number, .rule_fails = "not a completion mask"}},
    {"pilot_points",
     &PilotPayload::pilot_points,
     {.min = 0, .max = PilotPayload::MAX_PILOT_POINTS, .integral = true}},
    {"gate_completions",
     &PilotPayload::gate_completions,
     {.min = 0,
      .max = static_cast<double>(PilotPayload::MAX_GATE_WINS),
      .integral = true,
      .keys = GATE_KEYS,
      .only_keys = true}},
});
}  // namespace

const FieldTable<PilotPayload>& PilotPayload::table() { return PAYLOAD_TABLE; }

bool PilotPayload::valid_gate_mask(const Value& mask) {
    if (!mask.is_number()) return false;
    const double value = mask.as_float();
    // Takes 0 to 7 and 15 but refuses 8 to 14. Comparing with the floor lets 3.0 pass as whole and
    // refuses 3.5.
    return std::isfinite(value) && value == std::floor(value) && value >= 0 && (value <= 7 || value == 15);
}

std::optional<PilotPayload> PilotPayload::read(const Value& value, Refusal& refusal) {
    // The check has to come before the read, since nothing after it can turn the value down.
    // `refusal` is written only on this path; after a success it still holds what the caller put
    // there.
    if (const auto refused = PAYLOAD_TABLE.refusal(value)) {
        refusal = *refused;
        return std::nullopt;
    }
    PilotPayload payload;
    PAYLOAD_TABLE.read(value, payload);
    return payload;
}

// Writes the fields as they stand and does not look for a refusal, so a record filled by hand has
// to be within the limits already.
Value PilotPayload::to_value() const {
    Value::Dictionary out;
    PAYLOAD_TABLE.write(*this, out);
    return Value(std::move(out));
}
