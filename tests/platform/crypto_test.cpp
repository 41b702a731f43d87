/*
 * Compares hashing, message authentication, encryption and text encodings with published vectors,
 * then covers round trips and inputs that must be refused. Operations that can fail return an
 * optional, so the tests either check that it holds a value or compare it directly with the
 * expected bytes. Two small helpers turn hex and text into bytes without calling the code under
 * test. The tests share no state and can run in any order.
 */
#include "platform/crypto.hpp"

#include <gtest/gtest.h>

namespace {

// Reads two digits at a time, so "6bc1" becomes 0x6b, 0xc1. An odd last digit is dropped, and
// std::stoi throws if a pair does not start with a number, so pass complete hex strings.
Bytes from_hex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// The 56-character message matters because SHA-256 adds at least nine bytes of padding, which
// pushes it past one 64-byte block. The million letters run through many blocks.
TEST(Crypto, Sha256MatchesKnownDigests) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases) {
        // The failure label is cut to 20 characters so that the long case does not flood the log.
        EXPECT_EQ(Crypto::sha256_hex(byte_view(text)), digest) << text.substr(0, 20);
        EXPECT_EQ(Crypto::hex(*Crypto::sha256(byte_view(text))), digest);
    }
}

// The 131-byte key exceeds SHA-256's 64-byte block, so HMAC must hash the key first; the shorter
// keys take the path that pads with zeros.
TEST(Crypto, HmacSha256MatchesRfc4231) {
    const struct {
        const char* label;
        Bytes key;
        Bytes data;
        const char* mac;
    } cases[] = {
        {"case 1", Bytes(20, 0x0b), bytes_of("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", bytes_of("Jefe"), bytes_of("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", Bytes(20, 0xaa), Bytes(50, 0xdd),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 6: key longer than a block", Bytes(131, 0xaa),
         bytes_of("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        const auto mac = Crypto::hmac_sha256(c.key, c.data);
        ASSERT_TRUE(mac.has_value()) << c.label;
        EXPECT_EQ(Crypto::hex(*mac), c.mac) << c.label;
    }
    EXPECT_TRUE(Crypto::hmac_sha256({}, {}).has_value());  // an empty key is still a key
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt), first two blocks.
TEST(Crypto, Aes256CbcMatchesNistAndRoundTrips) {
    const Bytes key = from_hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = from_hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = from_hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const auto cipher = Crypto::aes256_cbc_encrypt(key, iv, plain);
    ASSERT_TRUE(cipher.has_value());
    ASSERT_EQ(cipher->size(), 48u);  // a whole block of padding after two full blocks
    // The published vector has no padding, so only its two blocks are compared and the added third
    // block is left to the round trip.
    EXPECT_EQ(Crypto::hex(ByteView(*cipher).first(32)),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
    EXPECT_EQ(Crypto::aes256_cbc_decrypt(key, iv, *cipher), plain);

    // Lengths sit on both sides of a block boundary: 15 bytes seal to 16, while 16 and 17 both
    // seal to 32. Padding is added even to empty data, which seals to 16.
    for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        const Bytes data(length, 0x5a);
        const auto sealed = Crypto::aes256_cbc_encrypt(key, iv, data);
        ASSERT_TRUE(sealed.has_value()) << length;
        EXPECT_EQ(sealed->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Crypto::aes256_cbc_decrypt(key, iv, *sealed), data) << length;
    }
}

// The 12-byte text fills one block with four bytes of padding. Damage or a wrong key garbles that
// whole block, and the refusal comes from padding that no longer fits. Key, iv and text are fixed,
// so the outcome repeats; other values could by chance end in valid padding, so check again after
// changing them.
TEST(Crypto, Aes256CbcRefusesBadKeysAndDamagedData) {
    const Bytes key(32, 7), iv(16, 9);
    const Bytes cipher = *Crypto::aes256_cbc_encrypt(key, iv, bytes_of("cloud bundle"));
    Bytes damaged = cipher, cut = cipher;
    damaged.back() ^= 0x55;
    // Leaves 15 bytes, which is not a whole number of blocks.
    cut.pop_back();
    Bytes other_key = key;
    other_key[0] ^= 1;
    EXPECT_FALSE(Crypto::aes256_cbc_encrypt(Bytes(31, 7), iv, cipher).has_value());
    EXPECT_FALSE(Crypto::aes256_cbc_encrypt(key, Bytes(15, 9), cipher).has_value());
    EXPECT_FALSE(Crypto::aes256_cbc_decrypt(Bytes(33, 7), iv, cipher).has_value());
    EXPECT_FALSE(Crypto::aes256_cbc_decrypt(key, iv, damaged).has_value());
    EXPECT_FALSE(Crypto::aes256_cbc_decrypt(key, iv, cut).has_value());
    EXPECT_FALSE(Crypto::aes256_cbc_decrypt(other_key, iv, cipher).has_value());
    // Even empty data encrypts to a full block, so an empty ciphertext cannot be genuine.
    EXPECT_FALSE(Crypto::aes256_cbc_decrypt(key, iv, {}).has_value());
}

// The differences sit in the last byte, in the first byte and in the length, so neither a
// comparison that stops early nor one that skips the start would pass.
TEST(Crypto, ConstantTimeEqualComparesWholeContents) {
    const struct {
        Bytes a, b;
        bool equal;
    } cases[] = {
        {{}, {}, true},
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2, 4}, false},
        {{0, 2, 3}, {1, 2, 3}, false},
        {{1, 2, 3}, {1, 2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Crypto::constant_time_equal(c.a, c.b), c.equal);
}

TEST(Crypto, RandomBytesHaveTheAskedLengthAndDiffer) {
    const auto a = Crypto::random_bytes(32), b = Crypto::random_bytes(32);
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);
    // Asking for nothing succeeds with an empty result, which is different from a failure.
    EXPECT_TRUE(Crypto::random_bytes(0)->empty());
}

TEST(Crypto, Base64MatchesRfc4648AndRoundTripsEveryByte) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Crypto::base64_encode(byte_view(plain)), encoded);
        EXPECT_EQ(Crypto::base64_decode(encoded), bytes_of(plain)) << encoded;
    }
    Bytes every(256);
    for (int i = 0; i < 256; ++i) every[i] = static_cast<std::uint8_t>(i);
    // Lengths 254, 255 and 256 leave remainders 2, 0 and 1 when divided by three, so each form of
    // padding is met on long input too.
    for (std::size_t length = 254; length <= 256; ++length) {
        const Bytes part(every.begin(), every.begin() + length);
        EXPECT_EQ(Crypto::base64_decode(Crypto::base64_encode(part)), part) << length;
    }
}

TEST(Crypto, Base64RefusesJunk) {
    // Some of these look well formed. In "Zh==" the h is 33, binary 100001, and its low four bits
    // belong to no byte, so they must be zero; "Zg==" is the one valid spelling. "Zm9=" fails
    // likewise on its last two bits. The rest have bad lengths, misplaced padding, whitespace or
    // the URL alphabet's - and _.
    const char* cases[] = {"Zg",   "Zg=",  "Z===", "Zh==",     "Zm9=", "Zm9v\n", "Zm 9v",
                           "Zm9-", "Zm9_", "=Zg=", "Zg==Zg==", "Zm=v", "====",   "Zm9vY"};
    for (const char* text : cases)
        EXPECT_FALSE(Crypto::base64_decode(text).has_value()) << '"' << text << '"';
}

TEST(Crypto, HexIsLowerCaseTwoDigitsPerByte) {
    EXPECT_EQ(Crypto::hex(Bytes{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    EXPECT_EQ(Crypto::hex({}), "");
}

TEST(Crypto, HexDecodeTakesEitherCaseAndRefusesAnythingElse) {
    // The parentheses around Bytes{...} keep the macro from splitting its argument at the commas.
    EXPECT_EQ(Crypto::hex_decode("00ff7Fa0"), (Bytes{0x00, 0xff, 0x7f, 0xa0}));
    EXPECT_EQ(Crypto::hex_decode(""), Bytes{});
    // Covers an odd number of digits, a letter past f, a leading space and a 0x prefix, which
    // number parsers often let through.
    for (const char* text : {"0", "abc", "0g", " 00", "0x00"}) EXPECT_FALSE(Crypto::hex_decode(text)) << text;
    const Bytes round{1, 2, 254, 255};
    EXPECT_EQ(Crypto::hex_decode(Crypto::hex(round)), round);
}
