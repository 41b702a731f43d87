#pragma once
// A request to /api/account as the host takes it: the JSON body checked against one field
// table, then the rules of its operation. A body that cannot be read is refused naming the
// field; a field that breaks its rule (a name too short, an address without "@") is refused
// with the text the player sees.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/field_table.hpp"

struct ParsedAccountRequest;

struct AccountRequest {
    static constexpr std::int64_t MAX_CODE = 99'999'999;
    static constexpr std::size_t MAX_TEXT_BYTES = 1024;
    static constexpr std::size_t MIN_PASSWORD_CHARS = 5;
    static constexpr std::size_t MAX_EMAIL_CHARS = 254;
    static constexpr std::size_t TOKEN_DIGITS = 64;

    static constexpr const char* USERNAME_RULE = "Username: use 3–20 letters, numbers or underscores.";
    static constexpr const char* PASSWORD_RULE = "Password: use at least 5 characters.";
    static constexpr const char* EMAIL_RULE =
        "Recovery email: enter a complete address, such as pilot@example.com.";
    static constexpr const char* CLOUD_CODE_RULE = "Cloud code: use the full VK- code of this device.";
    static constexpr const char* RESET_CODE_RULE =
        "Reset code: paste the VKE- code from your recovery email.";

    std::string operation;
    std::int64_t version = 0;
    std::string username;       // trimmed
    std::string password;       // as typed
    std::string email;          // trimmed
    std::string cloud_code;     // trimmed; "" when not sent
    std::string recovery_code;  // the reset code of "recover_email", trimmed
    // The session token of the "Authorization: Bearer" line, or "" when there is none.
    std::string token;

    // Which operations need which fields, and which act on the signed-in session.
    static bool needs_session(std::string_view operation);

    // `authorization` is the request's Authorization header line as sent, or "".
    static ParsedAccountRequest parse(std::string_view body, std::string_view authorization);

    // "VK-" and 64 lower-case hex digits.
    static bool valid_cloud_code(std::string_view code);
};

struct ParsedAccountRequest {
    std::optional<AccountRequest> request;
    int status = 200;     // 400 for an unreadable body, 422 for a broken rule
    std::string error;    // the text for the player
    std::string refusal;  // for the access log: the field and why, never a value
};
