#pragma once
// The host's key for what an account keeps at rest: the account's cloud code and recovery
// e-mail are stored sealed (AES-256-CBC under a random IV, then HMAC-SHA256 over both), and
// looked up by a keyed digest, so a copied database alone shows neither. The key is the
// operator's setting `account_key`; nothing is built in.

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"

class AccountKeys {
public:
    static constexpr std::size_t KEY_DIGITS = 64;

    // Nothing unless the text is 64 hex digits.
    static std::optional<AccountKeys> from_hex(std::string_view key);

    // "iv:cipher:mac" in hex and base64; "" only when the library fails.
    std::string seal(std::string_view plain) const;
    // Nothing when the text was not sealed under this key or was changed.
    std::optional<std::string> open(std::string_view sealed) const;
    // A keyed digest in hex: the same text always gives the same index.
    std::string index(std::string_view text) const;

private:
    Bytes cipher_key;
    Bytes mac_key;
    Bytes index_key;
};
