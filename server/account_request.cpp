/*
 * Turns a JSON body and an Authorization line into either a complete AccountRequest or a refusal
 * with a status and two texts. parse runs the field table first, then trims, extracts the bearer
 * token and applies the operation's rules, so 400 is settled before 422 is considered. A missing
 * or malformed token is no refusal here: it becomes an empty string, which the account store
 * judges.
 */
#include "server/account_request.hpp"

#include <array>
#include <regex>

#include "platform/json.hpp"

namespace {
constexpr std::array<std::string_view, 8> OPERATIONS = {
    "login", "signup", "attach", "request_recovery", "recover_email", "recovery_key", "session", "logout"};

// Counts bytes, unlike the character limits below, and so bounds what the regular expressions are
// given.
bool short_text(const Value& value) { return value.as_string().size() <= AccountRequest::MAX_TEXT_BYTES; }

const FieldTable<AccountRequest> REQUEST_TABLE({
    {"operation", &AccountRequest::operation, {.choices = OPERATIONS}},
    {"version",
     &AccountRequest::version,
     {.min = 1, .max = static_cast<double>(AccountRequest::MAX_CODE), .integral = true}},
    {"username", &AccountRequest::username, {.rule = short_text, .rule_fails = "too long"}, false},
    {"password", &AccountRequest::password, {.rule = short_text, .rule_fails = "too long"}, false},
    {"email", &AccountRequest::email, {.rule = short_text, .rule_fails = "too long"}, false},
    {"cloud_code", &AccountRequest::cloud_code, {.rule = short_text, .rule_fails = "too long"}, false},
    {"recovery_code", &AccountRequest::recovery_code, {.rule = short_text, .rule_fails = "too long"}, false},
});

// Example: " bob\n" has its first kept character at 1 and its last at 3, so 3 - 1 + 1 = 3
// characters are taken; text of blanks alone gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Characters, not bytes: a password of five accented letters is five characters long.
std::size_t characters(std::string_view text) {
    // UTF-8 continuation bytes start with the bits 10 and are skipped: é is C3 A9, where C3 & C0 =
    // C0 counts and A9 & C0 = 80 does not.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool lower_hex(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool valid_username(const std::string& name) {
    static const std::regex RULE("^[A-Za-z0-9_]{3,20}$");
    return std::regex_match(name, RULE);
}

bool valid_email(const std::string& email) {
    static const std::regex RULE(R"(^\S+@[^\s@]+\.[^\s@]+$)");
    return characters(email) <= AccountRequest::MAX_EMAIL_CHARS && std::regex_match(email, RULE);
}

// The token of "Bearer <64 lower-case hex digits>"; anything else holds none.
std::string bearer_token(std::string_view line) {
    constexpr std::string_view SCHEME = "Bearer ";
    if (!line.starts_with(SCHEME)) return "";
    const std::string_view token = line.substr(SCHEME.size());
    return lower_hex(token, AccountRequest::TOKEN_DIGITS) ? std::string(token) : "";
}

struct Rule {
    const char* field;
    const char* text;
};

// The first field the operation needs that breaks its rule, or nothing.
std::optional<Rule> broken_rule(const AccountRequest& request) {
    // The checks stop at the first break, so a request with a bad name and a bad password hears
    // about the name. "session" and "logout" set neither flag and pass untouched.
    const std::string_view op = request.operation;
    const bool named =
        op == "login" || op == "signup" || op == "attach" || op == "recover_email" || op == "recovery_key";
    const bool emailed =
        op == "signup" || op == "attach" || op == "request_recovery" || op == "recover_email";
    // recovery_key counts as named for its password alone; the store compares its username with
    // the session's account.
    if (named && op != "recovery_key" && !valid_username(request.username))
        return Rule{"username", AccountRequest::USERNAME_RULE};
    if (named && characters(request.password) < AccountRequest::MIN_PASSWORD_CHARS)
        return Rule{"password", AccountRequest::PASSWORD_RULE};
    if (emailed && !valid_email(request.email)) return Rule{"email", AccountRequest::EMAIL_RULE};
    // A sign-up may leave the code out, and the store then makes one; a code that is sent has to
    // be valid.
    const bool code_needed = op == "attach" || (op == "signup" && !request.cloud_code.empty());
    if (code_needed && !AccountRequest::valid_cloud_code(request.cloud_code))
        return Rule{"cloud_code", AccountRequest::CLOUD_CODE_RULE};
    if (op == "recover_email" && !request.recovery_code.starts_with("VKE-"))
        return Rule{"recovery_code", AccountRequest::RESET_CODE_RULE};
    return std::nullopt;
}
}  // namespace

bool AccountRequest::needs_session(std::string_view operation) {
    return operation == "session" || operation == "logout" || operation == "recovery_key";
}

bool AccountRequest::valid_cloud_code(std::string_view code) {
    // substr throws when it starts past the end, so the prefix has to be tested first.
    return code.starts_with("VK-") && lower_hex(code.substr(3), 64);
}

ParsedAccountRequest AccountRequest::parse(std::string_view body, std::string_view authorization) {
    ParsedAccountRequest parsed;
    const auto unreadable = [&parsed](std::string refusal) {
        parsed.status = 400;
        parsed.error = "Account request could not be read.";
        parsed.refusal = std::move(refusal);
        return parsed;
    };
    std::string error;
    const auto value = Json::parse(body, error);
    if (!value || !value->is_dictionary()) return unreadable("the body is not one JSON object");
    if (const auto refused = REQUEST_TABLE.refusal(*value)) return unreadable(refused->text());
    AccountRequest request;
    REQUEST_TABLE.read(*value, request);
    // Trimmed before the rules run, so " ann " is judged as "ann"; the password keeps its spaces,
    // as they are part of it.
    request.username = trimmed(request.username);
    request.email = trimmed(request.email);
    request.cloud_code = trimmed(request.cloud_code);
    request.recovery_code = trimmed(request.recovery_code);
    request.token = bearer_token(authorization);
    if (const auto rule = broken_rule(request)) {
        parsed.status = 422;
        parsed.error = rule->text;
        parsed.refusal = std::string(rule->field) + ": breaks its rule";
        return parsed;
    }
    parsed.request = std::move(request);
    return parsed;
}
