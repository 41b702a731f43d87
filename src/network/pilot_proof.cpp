/*
 * Derives a hex HMAC in one shared step: the proving side hashes its raw key first, the checking
 * side starts from the stored hash, so both reach the same digits.
 */
#include "network/pilot_proof.hpp"

#include "platform/crypto.hpp"

namespace {
std::string proof_under(const std::string& auth_hash, const std::string& session_token) {
    const auto mac = Crypto::hmac_sha256(byte_view(auth_hash), byte_view(session_token));
    return mac ? Crypto::hex(ByteView(mac->data(), mac->size())) : "";
}
}  // namespace

std::string PilotProof::of(const std::string& auth_key, const std::string& session_token) {
    const std::string auth_hash = Crypto::sha256_hex(byte_view(auth_key));
    return auth_hash.empty() ? "" : proof_under(auth_hash, session_token);
}

bool PilotProof::matches(const std::string& auth_hash, const std::string& session_token,
                         const std::string& proof) {
    const std::string expected = proof_under(auth_hash, session_token);
    // A failed HMAC gives "", which an empty proof would otherwise equal.
    return !expected.empty() && Crypto::constant_time_equal(byte_view(expected), byte_view(proof));
}
