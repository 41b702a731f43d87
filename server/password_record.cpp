/*
 * Makes and checks password records of the form scrypt$log2_n$r$p$salt$key, with salt and key in
 * hex. Each record carries its own cost, so older records still verify after the cost for new
 * passwords changes.
 */
#include "server/password_record.hpp"

#include <charconv>
#include <vector>

#include "platform/crypto.hpp"

namespace {
struct Parts {
    PasswordHash::Cost cost;
    Bytes salt;
    std::string key_hex;
};

// Empty fields are kept, so "a$$b" gives three parts and an empty text gives one; the field count
// in parse() depends on that. The views point into the given text.
std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(by, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The whole text must be used up: "15x" fails, and so does an empty field.
bool number(std::string_view text, int& into) {
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), into);
    return failed == std::errc() && end == text.data() + text.size();
}

std::optional<Parts> parse(const std::string& record) {
    const auto fields = split(record, '$');
    if (fields.size() != 6 || fields[0] != "scrypt") return std::nullopt;
    Parts parts;
    const auto salt = Crypto::hex_decode(fields[4]);
    if (!number(fields[1], parts.cost.log2_n) || !number(fields[2], parts.cost.r) ||
        !number(fields[3], parts.cost.p) || !salt)
        return std::nullopt;
    parts.salt = *salt;
    parts.key_hex = std::string(fields[5]);
    return parts;
}

std::string derived_hex(std::string_view password, ByteView salt, PasswordHash::Cost cost) {
    const auto key = PasswordHash::derive(password, salt, cost);
    return key ? Crypto::hex(*key) : "";
}
}  // namespace

// An empty result means failure and must not be stored as a record: parse() would refuse it.
std::string PasswordRecord::make(std::string_view password, PasswordHash::Cost cost) {
    const auto salt = Crypto::random_bytes(SALT_BYTES);
    if (!salt) return "";
    const std::string key = derived_hex(password, *salt, cost);
    if (key.empty()) return "";
    return "scrypt$" + std::to_string(cost.log2_n) + "$" + std::to_string(cost.r) + "$" +
           std::to_string(cost.p) + "$" + Crypto::hex(*salt) + "$" + key;
}

// The cost argument serves only when the record is missing or can't be parsed; otherwise the
// record's own cost is used.
bool PasswordRecord::matches(std::string_view password, const std::string& record, PasswordHash::Cost cost) {
    const std::optional<Parts> parts = parse(record);
    // Without a record the same work is done against a salt no password matches.
    const Bytes dummy_salt(SALT_BYTES, 0);
    const std::string derived =
        parts ? derived_hex(password, parts->salt, parts->cost) : derived_hex(password, dummy_salt, cost);
    // The filler has the derived key's length, so the comparison has as much to do, and 'x' is no
    // hex digit, so it can't match.
    const std::string expected = parts ? parts->key_hex : std::string(derived.size(), 'x');
    return !derived.empty() && Crypto::constant_time_equal(byte_view(derived), byte_view(expected)) && parts;
}
