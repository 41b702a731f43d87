#pragma once
// The recovery code, the keys it gives, and the sealed envelope the cloud service keeps:
// the service sees only the save's name, its write key and cipher text. Every key is the
// SHA-256 of a fixed label, a purpose word and the whole code, so the same code in another
// program gives unrelated keys. Opening checks every limit and the MAC before anything is
// decrypted or inflated, and refuses every fault the same way: with an empty record.

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto.hpp"
#include "platform/value.hpp"

class CloudEnvelope {
public:
    static constexpr std::size_t MAX_CLEAR = 4'194'304;      // the serialised bundle
    static constexpr std::size_t MAX_CIPHER = 1'048'576;     // the cipher text
    static constexpr std::size_t MAX_DATA_TEXT = 1'400'000;  // its base64
    static constexpr std::size_t CODE_BYTES = 32;
    // Fixed for good: saves sealed under other labels cannot be opened.
    static constexpr std::string_view KEY_LABEL = "vesk-korvex-cloud/v1";  // 20 characters
    static constexpr std::string_view MAC_LABEL = "vkcloud1|";             // 9 characters

    struct Identity {
        std::string save_id;   // names the save at the service
        std::string auth_key;  // proves the right to read and write it
    };

    // A fresh "VK-" code from the secure generator; nothing when the generator fails.
    static std::optional<std::string> new_code();
    // A pasted code cleaned: trimmed, blanks and line breaks removed, lower case, "VK-" prefix.
    static std::string normalize_code(std::string_view text);
    // The 32-byte key of a purpose: "id", "auth", "encryption" or "authentication"; nothing
    // only when the hash itself fails.
    static std::optional<Crypto::Digest> key_bytes(std::string_view code, std::string_view purpose);
    static std::optional<Identity> identity(std::string_view code);
    // {format, size, iv, data, mac}, or an empty record for an invalid code, a bundle past the
    // limits or a failed cipher.
    static Value seal(const Value& bundle, std::string_view code);
    // The bundle, or an empty record for anything that does not check out.
    static Value unseal(const Value& envelope, std::string_view code);
};
