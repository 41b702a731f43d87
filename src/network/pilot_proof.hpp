#pragma once
// How a signed-in player shows the crews service that a shared pilot record is theirs without
// sending the record's private key: an HMAC of the session token under the key's SHA-256,
// which the service keeps. A proof holds only for the session it was made with.

#include <string>

class PilotProof {
public:
    // 64 lower-case hex digits; empty when the library fails.
    static std::string of(const std::string& auth_key, const std::string& session_token);
    // `auth_hash` as the service stores it (the key's SHA-256 in lower-case hex).
    static bool matches(const std::string& auth_hash, const std::string& session_token,
                        const std::string& proof);
};
