#pragma once
// Stretching a password into a key with scrypt, so a stolen table of password hashes costs
// an attacker memory and time for every guess. OpenSSL stays inside password_hash.cpp.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/bytes.hpp"

class PasswordHash {
public:
    struct Cost {
        int log2_n = 15;  // work and memory: 128 * r * 2^log2_n bytes (32 MiB at 15)
        int r = 8;
        int p = 1;
    };
    static constexpr int MIN_LOG2_N = 10;
    static constexpr int MAX_LOG2_N = 18;  // 256 MiB at r = 8
    static constexpr std::size_t KEY_BYTES = 32;

    // Nothing for a cost outside its bounds or when the library fails.
    static std::optional<Bytes> derive(std::string_view password, ByteView salt, Cost cost);
};
