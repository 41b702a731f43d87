/*
 * Builds, checks and reloads the record of one crew bank payout. Both ways in, a payout just made
 * and a record parsed from disk, pass through from_value, so a receipt handed out here has met the
 * same limits whichever way it came. to_value writes the five keys that from_value reads, so the
 * two must change together.
 */
#include "online/crew_bank_receipt.hpp"

#include <algorithm>

#include "network/net_protocol.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"

namespace {
// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "é" is C3
// A9: C3 is counted, A9 masks to 80 and is not, which gives 1. A plain byte count would use up the
// reason's limit sooner for accented text.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool id(const Value* value) {
    return value && value->is_string() &&
           NetProtocol::hex_key(value->as_string(), CrewBankReceipt::ID_DIGITS);
}
}  // namespace

std::optional<CrewBankReceipt> CrewBankReceipt::make(const std::string& actor_id,
                                                     const std::string& member_id, std::int64_t amount,
                                                     const std::string& reason) {
    const auto random = Crypto::random_bytes(16);
    if (!random) return std::nullopt;
    // An empty reason, a malformed id or an amount below 1 fails here too, so an empty result can
    // mean more than a lack of random bytes. The 16 bytes become 32 hex digits, matching
    // ID_DIGITS.
    return from_value(CrewBankReceipt{Crypto::hex(*random), actor_id, member_id, amount, reason}.to_value());
}

std::optional<CrewBankReceipt> CrewBankReceipt::from_value(const Value& record) {
    if (!record.is_dictionary() || !id(record.get("request_id")) || !id(record.get("actor_id")) ||
        !id(record.get("member_id")))
        return std::nullopt;
    const Value* amount = record.get("amount");
    const Value* reason = record.get("reason");
    if (!amount || !amount->is_int() || amount->as_int() < 1 || amount->as_int() > MAX_AMOUNT)
        return std::nullopt;
    if (!reason || !reason->is_string()) return std::nullopt;
    const std::string text = reason->as_string();
    if (text.empty() || characters(text) > MAX_REASON_CHARS) return std::nullopt;
    return CrewBankReceipt{record.get("request_id")->as_string(), record.get("actor_id")->as_string(),
                           record.get("member_id")->as_string(), amount->as_int(), text};
}

Value CrewBankReceipt::to_value() const {
    return Value(Value::Dictionary{{"request_id", request_id},
                                   {"actor_id", actor_id},
                                   {"member_id", member_id},
                                   {"amount", amount},
                                   {"reason", reason}});
}

FileStore::Path CrewBankReceipt::path_beside(const std::string& profile_path) {
    return FileStore::Path(profile_path + SUFFIX);
}

std::optional<CrewBankReceipt> CrewBankReceipt::read(const FileStore& files, const FileStore::Path& path) {
    const FileStore::ReadResult file = files.read_capped(path, MAX_BYTES);
    if (!file.ok) return std::nullopt;
    const auto record = Json::parse(file.text());
    return record ? from_value(*record) : std::nullopt;
}
