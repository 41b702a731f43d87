/*
 * Checks the scrypt cost against fixed bounds, then has OpenSSL derive a 32-byte key from password
 * and salt.
 */
#include "platform/password_hash.hpp"

#include <openssl/evp.h>

#include <cstdint>

std::optional<Bytes> PasswordHash::derive(std::string_view password, ByteView salt, Cost cost) {
    if (cost.log2_n < MIN_LOG2_N || cost.log2_n > MAX_LOG2_N || cost.r < 1 || cost.r > 32 || cost.p < 1 ||
        cost.p > 16)
        return std::nullopt;
    const std::uint64_t n = std::uint64_t{1} << cost.log2_n;
    // OpenSSL refuses a cost whose memory passes its cap; the cap is set just above the need.
    const std::uint64_t memory =
        129 * static_cast<std::uint64_t>(cost.r) * n * static_cast<std::uint64_t>(cost.p);
    Bytes key(KEY_BYTES);
    static const unsigned char NOTHING = 0;
    // An empty view may hold a null pointer, so a valid address is passed instead; with length 0
    // its byte is not read.
    const char* text = password.empty() ? reinterpret_cast<const char*>(&NOTHING) : password.data();
    const unsigned char* salt_bytes = salt.empty() ? &NOTHING : salt.data();
    if (EVP_PBE_scrypt(text, password.size(), salt_bytes, salt.size(), n, static_cast<std::uint64_t>(cost.r),
                       static_cast<std::uint64_t>(cost.p), memory, key.data(), key.size()) != 1)
        return std::nullopt;
    return key;
}
