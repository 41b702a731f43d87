/*
 * Turns the body of a cloud-save request into a filled CloudSaveRequest, or into a Refusal that
 * says which field failed and why. The body is read in three passes, loosely for its shape, split
 * into its raw members, then strictly, and the strict value goes through the field table and the
 * rules of its operation. Values are copied into the request once the whole table has accepted
 * them. The envelope is taken from the raw members, so its stored text is byte for byte what was
 * sent.
 */
#include "server/cloud_save_request.hpp"

#include <array>

#include "platform/json.hpp"
#include "server/json_members.hpp"

namespace {
// Capital hex digits are refused too, so an id has one spelling and can be compared as plain text.
bool lower_hex_id(const Value& value) {
    const std::string text = value.as_string();
    if (text.size() != CloudSaveRequest::ID_DIGITS) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The limit counts bytes, so a character outside ASCII uses up more than one of the 64.
bool account_id_text(const Value& value) {
    return value.as_string().size() <= CloudSaveRequest::MAX_ACCOUNT_ID_CHARS;
}

constexpr std::array<std::string_view, 3> OPERATIONS = {"save", "load", "delete"};
// This is 2^53 - 1; 2^53 + 1 is the first whole number a double would round to a neighbour.
constexpr double AMOUNT_LIMIT = 9'007'199'254'740'991.0;  // whole numbers a JSON real still holds exactly

// Gives the table members to point at while it checks a snapshot; the request itself keeps the
// snapshot as a Value.
struct WalletSnapshot {
    std::string account_id;
    std::int64_t amount = 0;
    std::int64_t debt = 0;
    std::int64_t revision = 0;
    std::int64_t total = 0;
};

const FieldTable<WalletSnapshot> WALLET_TABLE({
    {"account_id", &WalletSnapshot::account_id, {.rule = account_id_text, .rule_fails = "too long"}},
    {"amount", &WalletSnapshot::amount, {.min = 0, .max = AMOUNT_LIMIT, .integral = true}},
    {"debt", &WalletSnapshot::debt, {.min = 0, .max = AMOUNT_LIMIT, .integral = true}},
    {"revision", &WalletSnapshot::revision, {.min = 0, .max = AMOUNT_LIMIT, .integral = true}},
    {"total", &WalletSnapshot::total, {.min = 0, .max = AMOUNT_LIMIT, .integral = true}},
});

bool envelope_record(const Value& value) { return value.is_dictionary(); }

// What each operation needs beyond the rows every request carries.
bool operation_fields(const Value& record, Refusal& refused) {
    // The result of get is used without a null check, so `operation` must already have been found
    // present.
    const std::string operation = record.get("operation")->as_string();
    const bool save = operation == "save";
    // A save needs all three keys, a delete only `revision`, and a load none of them.
    for (const char* key : {"revision", "envelope", "wallet_snapshot"}) {
        const bool needed = save || (operation == "delete" && std::string_view(key) == "revision");
        if (needed && !record.get(key)) {
            refused = Refusal{key, "missing"};
            return false;
        }
    }
    if (const Value* wallet = record.get("wallet_snapshot"); save && wallet) {
        if (auto inner = WALLET_TABLE.refusal(*wallet)) {
            // The inner key is prefixed so that the refusal names the full path: a bad `amount` is
            // reported as "wallet_snapshot.amount", a fault of the snapshot as a whole as
            // "wallet_snapshot".
            refused =
                Refusal{inner->key.empty() ? "wallet_snapshot" : "wallet_snapshot." + inner->key, inner->why};
            return false;
        }
    }
    return true;
}

// The rows that end in `false` may be absent as far as the table goes; operation_fields then
// demands them for the operations that use them.
const FieldTable<CloudSaveRequest> REQUEST_TABLE(
    {
        {"save_id",
         &CloudSaveRequest::save_id,
         {.rule = lower_hex_id, .rule_fails = "not 64 lower-case hex digits"}},
        {"auth_key",
         &CloudSaveRequest::auth_key,
         {.rule = lower_hex_id, .rule_fails = "not 64 lower-case hex digits"}},
        {"operation", &CloudSaveRequest::operation, {.choices = OPERATIONS}},
        {"version",
         &CloudSaveRequest::version,
         {.min = 1, .max = static_cast<double>(CloudSaveRequest::MAX_CODE), .integral = true}},
        {"revision",
         &CloudSaveRequest::revision,
         {.min = 0, .max = static_cast<double>(CloudSaveRequest::MAX_REVISION), .integral = true},
         false},
        {"envelope",
         &CloudSaveRequest::envelope,
         {.rule = envelope_record, .rule_fails = "not a record"},
         false},
        {"wallet_snapshot", &CloudSaveRequest::wallet_snapshot, {}, false},
    },
    operation_fields);
}  // namespace

std::optional<CloudSaveRequest> CloudSaveRequest::parse(std::string_view body, Refusal& refusal) {
    // The refusals keep their order: no object, then a repeated key, then a number past int64.
    const auto document = Json::parse_loosely(body);
    if (!document || !document->is_dictionary()) {
        refusal = Refusal{"", "the body is not one JSON object"};
        return std::nullopt;
    }
    const auto members = JsonMembers::split(body);
    if (!members) {
        refusal = Refusal{"", "a key is repeated"};
        return std::nullopt;
    }
    std::string error;
    const auto value = Json::parse(body, error);
    if (!value) {
        refusal = Refusal{"", error};
        return std::nullopt;
    }
    if (const auto refused = REQUEST_TABLE.refusal(*value)) {
        refusal = *refused;
        return std::nullopt;
    }
    CloudSaveRequest request;
    REQUEST_TABLE.read(*value, request);
    // A body without an envelope leaves envelope_text empty. When one is present its raw size is
    // checked whatever the operation: 1,500,000 bytes pass, one more is refused.
    if (const auto envelope = members->find("envelope"); envelope != members->end()) {
        if (envelope->second.size() > MAX_ENVELOPE_BYTES) {
            refusal = Refusal{"envelope", "larger than " + std::to_string(MAX_ENVELOPE_BYTES) + " bytes"};
            return std::nullopt;
        }
        request.envelope_text = std::string(envelope->second);
    }
    return request;
}
