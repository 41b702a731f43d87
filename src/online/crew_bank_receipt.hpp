#pragma once
// The crew bank transfer receipt: the payout a leader or officer sent and the service has not
// confirmed, kept beside the profile so a retry repeats the same `request_id`. The file is
// read only below a small cap and only with every field in its form; anything else is
// ignored and left where it is.

#include <optional>
#include <string>

#include "platform/file_store.hpp"
#include "platform/value.hpp"

struct CrewBankReceipt {
    static constexpr const char* SUFFIX = ".crew-bank-transfer.json";
    static constexpr std::uintmax_t MAX_BYTES = 1024;
    static constexpr std::size_t ID_DIGITS = 32;
    static constexpr std::int64_t MAX_AMOUNT = 1'000'000'000'000'000;
    static constexpr std::size_t MAX_REASON_CHARS = 80;

    std::string request_id;
    std::string actor_id;
    std::string member_id;
    std::int64_t amount = 0;
    std::string reason;

    // A new payout: a fresh `request_id` from 16 random bytes; nothing when the system has none.
    static std::optional<CrewBankReceipt> make(const std::string& actor_id, const std::string& member_id,
                                               std::int64_t amount, const std::string& reason);
    static std::optional<CrewBankReceipt> from_value(const Value& record);
    Value to_value() const;

    static FileStore::Path path_beside(const std::string& profile_path);
    // The receipt on disk, or nothing when it is missing, too large or not a receipt.
    static std::optional<CrewBankReceipt> read(const FileStore& files, const FileStore::Path& path);
};
