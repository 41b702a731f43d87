/*
 * Turns one operator key into three working keys and uses them to seal, open and index text.
 * from_hex is where the keys are set, and later calls only read them. seal and open mirror each
 * other around the same colon-separated text, while index is one-way and serves lookups.
 */
#include "server/account_keys.hpp"

#include "platform/crypto.hpp"

namespace {
// One subkey per use, so no two uses ever share a key.
Bytes subkey(ByteView key, std::string_view purpose) {
    const auto digest = Crypto::hmac_sha256(key, byte_view(purpose));
    return digest ? Bytes(digest->begin(), digest->end()) : Bytes();
}

// The colon is part of the signed text, so the boundary between IV and cipher is covered too; seal
// and open must build this text identically.
std::string mac_hex(ByteView key, std::string_view iv_hex, std::string_view cipher) {
    const std::string signed_text = std::string(iv_hex) + ":" + std::string(cipher);
    const auto mac = Crypto::hmac_sha256(key, byte_view(signed_text));
    return mac ? Crypto::hex(*mac) : "";
}
}  // namespace

std::optional<AccountKeys> AccountKeys::from_hex(std::string_view key) {
    const auto bytes = key.size() == KEY_DIGITS ? Crypto::hex_decode(key) : std::nullopt;
    if (!bytes) return std::nullopt;
    AccountKeys keys;
    keys.cipher_key = subkey(*bytes, "account-seal-cipher");
    keys.mac_key = subkey(*bytes, "account-seal-mac");
    keys.index_key = subkey(*bytes, "account-index");
    // A failed derivation leaves an empty subkey, so this check keeps a half-made set of keys from
    // being returned.
    if (keys.cipher_key.empty() || keys.mac_key.empty() || keys.index_key.empty()) return std::nullopt;
    return keys;
}

std::string AccountKeys::seal(std::string_view plain) const {
    const auto iv = Crypto::random_bytes(Crypto::AES_IV_BYTES);
    if (!iv) return "";
    const auto cipher = Crypto::aes256_cbc_encrypt(cipher_key, *iv, byte_view(plain));
    if (!cipher) return "";
    const std::string iv_hex = Crypto::hex(*iv);
    const std::string data = Crypto::base64_encode(*cipher);
    const std::string mac = mac_hex(mac_key, iv_hex, data);
    return mac.empty() ? "" : iv_hex + ":" + data + ":" + mac;
}

std::optional<std::string> AccountKeys::open(std::string_view sealed) const {
    const auto first = sealed.find(':');
    const auto last = sealed.rfind(':');
    // With a single colon both searches meet: "ab:cd" gives 2 and 2 and is refused.
    if (first == std::string_view::npos || first == last) return std::nullopt;
    const std::string_view iv_hex = sealed.substr(0, first);
    const std::string_view data = sealed.substr(first + 1, last - first - 1);
    const std::string expected = mac_hex(mac_key, iv_hex, data);
    // The MAC is checked over the text as received, before anything is decoded or decrypted. An
    // empty expected MAC means the HMAC failed, and it must not match an empty third part.
    if (expected.empty() ||
        !Crypto::constant_time_equal(byte_view(expected), byte_view(sealed.substr(last + 1))))
        return std::nullopt;
    const auto iv = Crypto::hex_decode(iv_hex);
    const auto cipher = Crypto::base64_decode(data);
    if (!iv || !cipher) return std::nullopt;
    const auto plain = Crypto::aes256_cbc_decrypt(cipher_key, *iv, *cipher);
    if (!plain) return std::nullopt;
    return text_of(*plain);
}

std::string AccountKeys::index(std::string_view text) const {
    const auto digest = Crypto::hmac_sha256(index_key, byte_view(text));
    return digest ? Crypto::hex(*digest) : "";
}
