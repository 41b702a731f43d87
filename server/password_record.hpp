#pragma once
// A stored password: "scrypt$<log2 N>$<r>$<p>$<salt>$<key>", the salt and cost kept beside the
// key so that a host raising its cost still checks the passwords stored before. Checking
// always derives once at the stored (or, for no record, the current) cost and compares in
// constant time, so a missing account takes as long as a wrong password.

#include <optional>
#include <string>
#include <string_view>

#include "platform/password_hash.hpp"

class PasswordRecord {
public:
    static constexpr std::size_t SALT_BYTES = 16;

    // "" only when the library fails.
    static std::string make(std::string_view password, PasswordHash::Cost cost);
    // False for a wrong password or an unreadable record; `record` "" checks against a dummy.
    static bool matches(std::string_view password, const std::string& record, PasswordHash::Cost cost);
};
