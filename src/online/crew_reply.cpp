/*
 * Decides whether a crew reply has the shape the game expects, without changing or repairing it.
 * valid checks the outer record and passes a bank that is present to valid_bank, which checks the
 * figures, every member and every log entry. One bad row is enough to reject the whole reply.
 */
#include "online/crew_reply.hpp"

#include <algorithm>

#include "network/crew_identity.hpp"
#include "network/net_protocol.hpp"
#include "progression/cosmetics.hpp"

namespace {
// A key that is missing and one that holds nil count the same, so a reply can leave out the crew
// or the bank either way.
bool absent(const Value& reply, const char* key) {
    const Value* value = reply.get(key);
    return !value || value->is_nil();
}

// A missing list fails, but an empty one passes. The limit is inclusive: exactly limit rows are
// accepted, one more is not. The helpers that read fields rely on each row being a dictionary.
bool list_of_records(const Value* value, std::size_t limit) {
    if (!value || !value->is_array() || value->size() > limit) return false;
    const Value::Array& rows = *value->as_array();
    return std::all_of(rows.begin(), rows.end(), [](const Value& row) { return row.is_dictionary(); });
}

bool numbers(const Value& record, std::initializer_list<const char*> keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const char* key) {
        const Value* value = record.get(key);
        return value && Cosmetics::bank_number(*value);
    });
}

bool text(const Value& record, const char* key) {
    const Value* value = record.get(key);
    return value && value->is_string();
}

bool bank_member(const Value& member) {
    const Value* id = member.get("id");
    return text(member, "name") && id && id->is_string() &&
           NetProtocol::hex_key(id->as_string(), CrewReply::ID_DIGITS) &&
           numbers(member, {"contributed", "paid_week", "weekly_limit", "remaining"});
}

// The kind must match exactly; an entry of kind "refund" would fail the bank and with it the
// reply.
bool log_entry(const Value& entry) {
    const Value* kind = entry.get("kind");
    const bool known =
        kind && kind->is_string() && (kind->as_string() == "tax" || kind->as_string() == "payout");
    return known && numbers(entry, {"amount", "created_at"}) && text(entry, "reason") &&
           text(entry, "name") && text(entry, "actor");
}
}  // namespace

bool CrewReply::valid_bank(const Value& bank) {
    if (!bank.is_dictionary() || !numbers(bank, {"balance", "today"})) return false;
    const Value* rate = bank.get("tax_rate");
    if (!rate || !Cosmetics::bank_number(*rate, MAX_TAX_RATE)) return false;
    const Value* members = bank.get("members");
    const Value* log = bank.get("log");
    if (!list_of_records(members, MAX_ROWS) || !list_of_records(log, MAX_LOG)) return false;
    // Dereferencing as_array relies on list_of_records having just confirmed that both values are
    // arrays.
    const Value::Array& member_rows = *members->as_array();
    const Value::Array& entries = *log->as_array();
    return std::all_of(member_rows.begin(), member_rows.end(), bank_member) &&
           std::all_of(entries.begin(), entries.end(), log_entry);
}

bool CrewReply::valid(const Value& reply) {
    if (!reply.is_dictionary()) return false;
    if (!absent(reply, "crew")) {
        const Value& crew = *reply.get("crew");
        const Value* tag = crew.get("tag");
        if (!crew.is_dictionary() || !tag || !CrewIdentity::valid_tag(*tag)) return false;
    }
    // All five lists are required even when the reply has no crew; they may then be empty, but not
    // left out.
    for (const char* key : {"directory", "members", "applications", "messages", "standings"})
        if (!list_of_records(reply.get(key), MAX_ROWS)) return false;
    if (!absent(reply, "bank") && !valid_bank(*reply.get("bank"))) return false;
    const Value* total = reply.get("total");
    return total && total->is_number();
}
