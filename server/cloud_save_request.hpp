#pragma once
// A request to /api/cloud-save as the host takes it: the JSON body checked whole against
// one field table before anything is stored; a refusal names the field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/field_table.hpp"

struct CloudSaveRequest {
    static constexpr std::size_t ID_DIGITS = 64;
    static constexpr std::int64_t MAX_REVISION = 2'147'483'647;
    static constexpr std::int64_t MAX_CODE = 99'999'999;
    // The sealed envelope as sent; a load reply must stay under the client's 1,600,000-byte limit.
    static constexpr std::size_t MAX_ENVELOPE_BYTES = 1'500'000;
    static constexpr std::size_t MAX_ACCOUNT_ID_CHARS = 64;

    std::string save_id;
    std::string auth_key;
    std::string operation;  // "save", "load" or "delete"
    std::int64_t version = 0;
    std::optional<int> revision;  // "save" and "delete"
    Value envelope;               // "save": checked as a record, stored as `envelope_text`
    Value wallet_snapshot;        // "save"
    std::string envelope_text;    // the envelope's exact bytes in the body

    // Nothing with `refusal` naming the field when the body is not an acceptable request.
    static std::optional<CloudSaveRequest> parse(std::string_view body, Refusal& refusal);
};
