#pragma once
// SHA-256, HMAC-SHA256, AES-256-CBC, constant-time comparison and secure random bytes, and
// the base64 and hex texts they travel in. OpenSSL stays inside crypto.cpp.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"

class Crypto {
public:
    using Digest = std::array<std::uint8_t, 32>;

    static constexpr std::size_t AES_KEY_BYTES = 32;
    static constexpr std::size_t AES_IV_BYTES = 16;

    // Nothing only when the library itself fails, never a made-up digest.
    static std::optional<Digest> sha256(ByteView data);
    // Lower-case hex; empty only when the library fails.
    static std::string sha256_hex(ByteView data);
    static std::optional<Digest> hmac_sha256(ByteView key, ByteView data);

    // PKCS#7 padding. Nothing for a key or IV of the wrong size; decrypting also gives
    // nothing when the padding does not check out (a wrong key or damaged data).
    static std::optional<Bytes> aes256_cbc_encrypt(ByteView key, ByteView iv, ByteView plain);
    static std::optional<Bytes> aes256_cbc_decrypt(ByteView key, ByteView iv, ByteView cipher);

    // Inputs of different lengths are unequal at once; for equal lengths the time taken does
    // not depend on where they differ.
    static bool constant_time_equal(ByteView a, ByteView b);

    // From the system's secure generator; nothing when it fails, never weaker bytes.
    static std::optional<Bytes> random_bytes(std::size_t count);

    // Standard alphabet with '=' padding.
    static std::string base64_encode(ByteView data);
    // Refuses any other character, a length that is not a multiple of 4, misplaced padding
    // and spare bits that are not zero, so each byte string has exactly one accepted text.
    static std::optional<Bytes> base64_decode(std::string_view text);

    static std::string hex(ByteView data);  // lower case
    // Either case; nothing for an odd length or any other character.
    static std::optional<Bytes> hex_decode(std::string_view text);
};
