/*
 * Turns byte views into digests, MACs, ciphertext, random bytes and text, holding no state between
 * calls. The OpenSSL wrappers check sizes before narrowing them to int and turn a failed library
 * call into an empty optional. Encryption and decryption share one routine that differs only in a
 * direction flag. The base64 and hex conversions are written out here, and their decoders give up
 * at the first bad character instead of returning partial bytes.
 */
#include "platform/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace {

// A character's position is its 6-bit value, so encoding indexes this table and decoding searches
// it; the order must not change.
constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// OpenSSL may read through the pointer even for zero bytes, so an empty span gets a real one.
const unsigned char* data_of(ByteView bytes) {
    static const unsigned char NOTHING = 0;
    return bytes.empty() ? &NOTHING : bytes.data();
}

// Leaves one block of headroom below INT_MAX, so a length plus its padding still fits the int
// counts OpenSSL uses.
bool fits_int(std::size_t size) { return size <= static_cast<std::size_t>(INT_MAX) - EVP_MAX_BLOCK_LENGTH; }

std::optional<Bytes> run_aes256_cbc(bool encrypt, ByteView key, ByteView iv, ByteView in) {
    // The cipher setup receives bare pointers without lengths and reads 32 key bytes and 16 IV
    // bytes, so the sizes must be checked before it.
    if (key.size() != Crypto::AES_KEY_BYTES || iv.size() != Crypto::AES_IV_BYTES || !fits_int(in.size()))
        return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    const int direction = encrypt ? 1 : 0;
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), direction) != 1)
        return std::nullopt;
    // Padding can make the output longer than the input, so there is a spare block. Encrypting 20
    // bytes allocates 52: the update writes 16, the final step 16 more, and the resize trims to
    // 32.
    Bytes out(in.size() + EVP_MAX_BLOCK_LENGTH);
    int written = 0, final_written = 0;
    const int in_length = static_cast<int>(in.size());
    if (EVP_CipherUpdate(context.get(), out.data(), &written, data_of(in), in_length) != 1)
        return std::nullopt;
    // Decrypting, this is where a wrong key or damaged data shows as bad padding.
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &final_written) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + final_written));
    return out;
}

int base64_index(char c) {
    // Stopping at 64 keeps the array's terminating zero from matching. '=' is not found either,
    // which is how misplaced padding gets refused.
    for (int i = 0; i < 64; ++i)
        if (BASE64_ALPHABET[i] == c) return i;
    return -1;
}

}  // namespace

std::optional<Crypto::Digest> Crypto::sha256(ByteView data) {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data_of(data), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        return std::nullopt;
    return digest;
}

std::string Crypto::sha256_hex(ByteView data) {
    const std::optional<Digest> digest = sha256(data);
    return digest ? hex(*digest) : std::string();
}

std::optional<Crypto::Digest> Crypto::hmac_sha256(ByteView key, ByteView data) {
    // HMAC takes the key length as an int but the data length as a size_t, so only the key needs
    // this check.
    if (!fits_int(key.size())) return std::nullopt;
    Digest digest{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), data_of(key), static_cast<int>(key.size()), data_of(data), data.size(),
              digest.data(), &length) ||
        length != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<Bytes> Crypto::aes256_cbc_encrypt(ByteView key, ByteView iv, ByteView plain) {
    return run_aes256_cbc(true, key, iv, plain);
}

std::optional<Bytes> Crypto::aes256_cbc_decrypt(ByteView key, ByteView iv, ByteView cipher) {
    return run_aes256_cbc(false, key, iv, cipher);
}

bool Crypto::constant_time_equal(ByteView a, ByteView b) {
    // The length test must come first: the comparison reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(data_of(a), data_of(b), a.size()) == 0;
}

std::optional<Bytes> Crypto::random_bytes(std::size_t count) {
    if (count > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    Bytes bytes(count);
    // A count of zero gives an empty result without asking the generator.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
    return bytes;
}

std::string Crypto::base64_encode(ByteView data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = data.size() - i;
        // Three bytes form 24 bits, with absent ones as zero. The single byte 0x4D gives 0x4D0000,
        // whose top two sextets are 19 and 16, hence "TQ==".
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) |
                                    (left > 1 ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{data[i + 2]} : 0);
        text += BASE64_ALPHABET[(group >> 18) & 63];
        text += BASE64_ALPHABET[(group >> 12) & 63];
        text += left > 1 ? BASE64_ALPHABET[(group >> 6) & 63] : '=';
        text += left > 2 ? BASE64_ALPHABET[group & 63] : '=';
    }
    return text;
}

std::optional<Bytes> Crypto::base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded, and '=' in third place counts only when the fourth is
        // '=' too.
        const std::size_t padding =
            last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4 - padding; ++k) {
            const int index = base64_index(text[i + k]);
            if (index < 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(index);
        }
        // Moves the bits to where a full group has them. "TQ==" gives 0x4D0, shifted by 12 to
        // 0x4D0000, and yields 0x4D; "TR==" gives 0x4D1000 and is refused for its spare bits.
        group <<= 6 * padding;
        // One padding character leaves 2 spare bits, two leave 4; they must be zero.
        if ((group & ((1u << (8 * padding)) - 1)) != 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

std::string Crypto::hex(ByteView data) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(data.size() * 2);
    for (const std::uint8_t byte : data) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 15];
    }
    return text;
}

std::optional<Bytes> Crypto::hex_decode(std::string_view text) {
    if (text.size() % 2) return std::nullopt;
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit is the high half: "7f" becomes 7 * 16 + 15 = 127.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}
