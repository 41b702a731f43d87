/*
 * Hashes a key to hex and checks a presented key by hashing it again.
 */
#include "server/key_hash.hpp"

#include "platform/crypto.hpp"

std::string KeyHash::of(const std::string& key) { return Crypto::sha256_hex(byte_view(key)); }

bool KeyHash::matches(const std::string& key, const std::string& stored_hash) {
    const std::string presented = of(key);
    // An empty digest matches nothing, not even an empty stored hash.
    return !presented.empty() && Crypto::constant_time_equal(byte_view(presented), byte_view(stored_hash));
}
