/*
 * Turns a bundle into an encrypted, authenticated record and back, with every key derived from the
 * one recovery code. `seal` serialises, compresses, encrypts and then computes a MAC over the
 * cipher text; `unseal` checks the MAC first and then undoes those steps in reverse. Both
 * directions must use the same purpose words, labels and limits, or a sealed save no longer opens.
 * No state is kept between calls, and callers recognise failure by the empty record alone.
 */
#include "online/cloud_envelope.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "network/net_protocol.hpp"
#include "online/cloud_save.hpp"
#include "platform/deflate.hpp"
#include "platform/value_codec.hpp"

namespace {
constexpr std::int64_t FORMAT = 1;
// Two hex digits to a byte: 32 for the 16-byte AES IV, and 64 below for the 32-byte HMAC-SHA-256.
constexpr std::size_t IV_DIGITS = 32;
constexpr std::size_t MAC_DIGITS = 64;
constexpr std::size_t BLOCK = 16;

const CodecLimits CLEAR_LIMITS{.max_bytes = CloudEnvelope::MAX_CLEAR};

Value refused() { return Value(Value::Dictionary{}); }

// The label, the size and the IV as they stand in the envelope, then the cipher: size and IV
// are authenticated with it.
std::optional<Crypto::Digest> envelope_mac(std::string_view code, std::int64_t size, std::string_view iv_hex,
                                           ByteView cipher) {
    const auto key = CloudEnvelope::key_bytes(code, "authentication");
    if (!key) return std::nullopt;
    std::string header(CloudEnvelope::MAC_LABEL);
    // For size 1200 the text ahead of the cipher is "vkcloud1|1200|", the 32 IV digits and a
    // closing bar. The size is printed from the integer, so `seal` and `unseal` must arrive at the
    // same whole number.
    header += std::to_string(size) + "|" + std::string(iv_hex) + "|";
    Bytes data(header.begin(), header.end());
    data.insert(data.end(), cipher.begin(), cipher.end());
    return Crypto::hmac_sha256(*key, data);
}

std::optional<Bytes> hex_bytes(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Bytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Works only for 0-9 and a-f, which `hex_member` has already checked for both callers:
        // "3f" gives 3 * 16 + 15 = 63.
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
    }
    return bytes;
}

// A text member that is exactly `digits` lower-case hex digits.
const Value* hex_member(const Value& envelope, std::string_view key, std::size_t digits) {
    const Value* member = envelope.get(key);
    if (!member || !member->is_string() || !NetProtocol::hex_key(member->as_string(), digits)) return nullptr;
    return member;
}

// The whole-number size of an envelope within 1 .. MAX_CLEAR; a real counts by its whole part.
std::optional<std::int64_t> envelope_size(const Value& envelope) {
    const Value* size = envelope.get("size");
    if (!size || !size->is_number()) return std::nullopt;
    const double number = size->as_float();
    // The negated comparison also refuses NaN, which fails every ordering test. Checking the range
    // first keeps the cast below defined; 1200.9 passes and becomes 1200.
    if (!(number >= 1.0) || number > static_cast<double>(CloudEnvelope::MAX_CLEAR)) return std::nullopt;
    return static_cast<std::int64_t>(std::floor(number));
}
}  // namespace

std::optional<std::string> CloudEnvelope::new_code() {
    const auto bytes = Crypto::random_bytes(CODE_BYTES);
    if (!bytes) return std::nullopt;
    // Two digits for each of the 32 random bytes plus the prefix make 67 characters.
    return "VK-" + Crypto::hex(*bytes);
}

std::string CloudEnvelope::normalize_code(std::string_view text) {
    std::string code;
    // Blanks are dropped everywhere, not just at the ends. Lowering all letters first lets one
    // prefix test cover every spelling: "Vk-AB 12" becomes "vk-ab12", then "VK-ab12". Nothing is
    // validated here, so the result can still fail `CloudSave::valid_code`.
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code.starts_with("vk-")) code.replace(0, 3, "VK-");
    return code;
}

std::optional<Crypto::Digest> CloudEnvelope::key_bytes(std::string_view code, std::string_view purpose) {
    // For the purpose "id" the hashed text begins "vesk-korvex-cloud/v1id/VK-". The code goes in
    // exactly as given, so a different letter case gives a different key, and pasted text has to
    // be normalised first.
    const std::string text = std::string(KEY_LABEL) + std::string(purpose) + "/" + std::string(code);
    return Crypto::sha256(byte_view(text));
}

// The two values come from separate hashes, so knowing the save's name does not reveal its write
// key.
std::optional<CloudEnvelope::Identity> CloudEnvelope::identity(std::string_view code) {
    const auto id = key_bytes(code, "id");
    const auto auth = key_bytes(code, "auth");
    if (!id || !auth) return std::nullopt;
    return Identity{Crypto::hex(*id), Crypto::hex(*auth)};
}

Value CloudEnvelope::seal(const Value& bundle, std::string_view code) {
    if (!CloudSave::valid_code(code)) return refused();
    const ValueCodec::EncodeResult clear = ValueCodec::encode(bundle, CLEAR_LIMITS);
    if (!clear.ok() || clear.bytes.empty()) return refused();
    const auto packed = Deflate::compress(clear.bytes);
    // Padding adds 1 to 16 bytes, so room for a whole block is kept: 1,048,560 packed bytes grow
    // to exactly MAX_CIPHER, which `unseal` still accepts.
    if (!packed || packed->size() > MAX_CIPHER - BLOCK) return refused();
    // A fresh IV for each call makes the same bundle seal to different cipher text every time.
    const auto iv = Crypto::random_bytes(Crypto::AES_IV_BYTES);
    const auto key = key_bytes(code, "encryption");
    if (!iv || !key) return refused();
    // The cipher adds the PKCS#7 pad bytes itself.
    const auto cipher = Crypto::aes256_cbc_encrypt(*key, *iv, *packed);
    if (!cipher) return refused();
    // The size before compression; `unseal` uses it both as the inflation cap and as the exact
    // length to expect.
    const auto size = static_cast<std::int64_t>(clear.bytes.size());
    const std::string iv_hex = Crypto::hex(*iv);
    const auto mac = envelope_mac(code, size, iv_hex, *cipher);
    if (!mac) return refused();
    return Value(Value::Dictionary{{"format", Value(FORMAT)},
                                   {"size", Value(size)},
                                   {"iv", Value(iv_hex)},
                                   {"data", Value(Crypto::base64_encode(*cipher))},
                                   {"mac", Value(Crypto::hex(*mac))}});
}

Value CloudEnvelope::unseal(const Value& envelope, std::string_view code) {
    if (!CloudSave::valid_code(code) || !envelope.is_dictionary()) return refused();
    const Value* format = envelope.get("format");
    if (!format || !format->is_number() || format->as_float() != static_cast<double>(FORMAT))
        return refused();
    const auto size = envelope_size(envelope);
    const Value* data = envelope.get("data");
    // The text length is checked before decoding, which bounds the memory the base64 step can
    // take.
    if (!size || !data || !data->is_string() || data->as_string().size() > MAX_DATA_TEXT) return refused();
    const Value* iv = hex_member(envelope, "iv", IV_DIGITS);
    const Value* mac = hex_member(envelope, "mac", MAC_DIGITS);
    if (!iv || !mac) return refused();
    const auto cipher = Crypto::base64_decode(data->as_string());
    // CBC cipher text is a whole number of blocks: 4,096 bytes pass, 4,100 do not.
    if (!cipher || cipher->empty() || cipher->size() > MAX_CIPHER || cipher->size() % BLOCK != 0)
        return refused();
    const auto expected = envelope_mac(code, *size, iv->as_string(), *cipher);
    const auto given = hex_bytes(mac->as_string());
    // A wrong code ends here as well, since it gives another authentication key. The constant-time
    // comparison does not show how many leading bytes matched.
    if (!expected || !given || !Crypto::constant_time_equal(*expected, *given)) return refused();
    const auto key = key_bytes(code, "encryption");
    const auto iv_bytes = hex_bytes(iv->as_string());
    if (!key || !iv_bytes) return refused();
    // Also refuses a pad that does not check out.
    const auto packed = Crypto::aes256_cbc_decrypt(*key, *iv_bytes, *cipher);
    if (!packed) return refused();
    std::string error;
    // The cap stops a small packed input from expanding past the authenticated size, and the
    // equality test after it refuses a stream that ends short.
    const auto clear = Deflate::inflate_capped(*packed, static_cast<std::size_t>(*size), error);
    if (!clear || clear->size() != static_cast<std::size_t>(*size)) return refused();
    ValueCodec::DecodeResult bundle = ValueCodec::decode(*clear, CLEAR_LIMITS);
    if (!bundle.value || !bundle.value->is_dictionary()) return refused();
    return std::move(*bundle.value);
}
