/*
 * Checks the byte format of ValueCodec from both ends. Values go through encode and back through
 * decode, while byte strings assembled by hand are compared with encode's output or fed to decode,
 * so the expected layout never comes from the codec itself. Malformed, truncated or oversized
 * input has to yield no value and an error text. The frame tests repeat this one layer up, where a
 * header and a length precede the encoded value. A loop over labelled cases prints the label on
 * failure, which is the quickest way to the broken rule.
 */
#include "platform/value_codec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "fixtures/large_value.hpp"

namespace {

// Eight bytes long: six characters, then CR and LF. The frame tests rely on this when they patch
// bytes by index, with 5 being the last digit and 8 the lowest byte of the length.
constexpr std::string_view HEADER = "VKVR05\r\n";

// A braced part such as {5} is one byte of value 5, not five bytes, so callers can write a tag
// directly in front of its payload.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Lowest byte first, each cast keeping just eight bits: u32(258) gives 2, 1, 0, 0.
Bytes u32(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
}

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Copies the bit pattern without converting the number, then shifts it out lowest byte first, so
// the result does not depend on the host's byte order. 1.0f has the bits 0x3F800000 and becomes 0,
// 0, 128, 63.
Bytes single_bytes(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    Bytes out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return out;
}

// The 64-bit counterpart: 1.5 has the bits 0x3FF8000000000000 and becomes six zero bytes, then
// 0xF8 and 0x3F.
Bytes real_bytes(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    Bytes out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return out;
}

Bytes repeated(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Uses EXPECT because the fatal ASSERT macros work only in functions returning void. After a
// failed encode the test therefore carries on with whatever bytes the result holds.
Bytes encoded(const Value& value) {
    const ValueCodec::EncodeResult result = ValueCodec::encode(value);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.bytes;
}

// Depth counts the arrays around the number, not the number itself: nested_arrays(3) is [[[1]]].
// The depth limit is tested with the same count, so MAX_DEPTH arrays pass and one more is refused.
Value nested_arrays(int depth) {
    Value value = 1;
    for (int i = 0; i < depth; ++i) value = Value::Array{std::move(value)};
    return value;
}

// Every kind, nested, with the awkward corners of each.
Value sample_of_every_kind() {
    // The vector and rectangle use whole numbers because they are stored as 32-bit floats. A
    // coordinate such as 0.1 would come back rounded and break every test that compares this
    // sample for equality. The plain real can be 0.1, since it keeps all 64 bits.
    return Value::Dictionary{
        {"nil", Value()},
        {"yes", true},
        {"int", std::int64_t{-1234567890123}},
        {"real", 0.1},
        {"text", "Vesk ✓ 𝄞"},
        {"pos", Vec2{290, 410}},
        {"box", Rect2{70, 120, 1140, 520}},
        {"blob", Value::Bytes{0, 255, 7}},
        {"list", Value::Array{1, 2.0, "three", Value::Array{}}},
        {"inner", Value::Dictionary{{"", "empty key"}}},
    };
}

}  // namespace

TEST(ValueCodec, RoundTripsEveryKind) {
    // Vector components here must be exact in 32 bits, as -3.5 and 0.15625 (5/32) are; rounding
    // has its own check in the test for wide vectors.
    const std::pair<const char*, Value> cases[] = {
        {"nil", Value()},
        {"false", false},
        {"true", true},
        {"zero", 0},
        {"int64 min", std::numeric_limits<std::int64_t>::min()},
        {"int64 max", std::numeric_limits<std::int64_t>::max()},
        {"whole-valued real", 2.0},
        {"negative zero", -0.0},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"largest real", std::numeric_limits<double>::max()},
        {"empty text", ""},
        {"multi-byte text", "héllo ✓ 𝄞"},
        {"text holding a zero byte", std::string("a\0b", 3)},
        {"Vec2", Vec2{-3.5, 0.15625}},
        {"Vec2 at the 32-bit limit",
         Vec2{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}},
        {"Rect2", Rect2{1, 2, 3, 4}},
        {"empty bytes", Value::Bytes{}},
        {"bytes", Value::Bytes{0, 1, 2, 254, 255}},
        {"empty array", Value::Array{}},
        {"empty dictionary", Value::Dictionary{}},
        {"every kind nested", sample_of_every_kind()},
        {"64 levels deep", nested_arrays(ValueCodec::MAX_DEPTH)},
    };
    for (const auto& [label, value] : cases) {
        const ValueCodec::DecodeResult decoded = ValueCodec::decode(encoded(value));
        // Fatal, because the next lines dereference the optional.
        ASSERT_TRUE(decoded.value.has_value()) << label << ": " << decoded.error;
        EXPECT_EQ(*decoded.value, value) << label;
        EXPECT_EQ(decoded.value->kind(), value.kind()) << label;
    }
    // -0.0 == 0.0 is true, so the equality check in the loop would not notice a lost sign; only
    // signbit tells them apart.
    const ValueCodec::DecodeResult zero = ValueCodec::decode(encoded(-0.0));
    EXPECT_TRUE(std::signbit(zero.value->as_float()));
}

TEST(ValueCodec, WritesTheDocumentedLayout) {
    // Each value starts with a one-byte tag, and counts and lengths are 32-bit, lowest byte first.
    // Text length counts bytes, not characters: "hé" has length 3. A dictionary key has a length
    // but no tag, so {"k": nil} is tag 9, count 1, key length 1, 'k', then the nil tag 0.
    const std::pair<Value, Bytes> cases[] = {
        {Value(), {0}},
        {true, {1, 1}},
        {std::int64_t{0x0102030405060708}, {2, 8, 7, 6, 5, 4, 3, 2, 1}},
        {-1, {2, 255, 255, 255, 255, 255, 255, 255, 255}},
        {1.5, join({{3}, real_bytes(1.5)})},
        {"hé", {4, 3, 0, 0, 0, 'h', 0xC3, 0xA9}},
        {Vec2{1, 2}, join({{10}, single_bytes(1), single_bytes(2)})},
        {Rect2{1, 2, 3, 4}, join({{11}, single_bytes(1), single_bytes(2), single_bytes(3), single_bytes(4)})},
        {Value::Bytes{9, 8}, {7, 2, 0, 0, 0, 9, 8}},
        {Value::Array{Value(), false}, {8, 2, 0, 0, 0, 0, 1, 0}},
        {Value::Dictionary{{"k", Value()}}, {9, 1, 0, 0, 0, 1, 0, 0, 0, 'k', 0}},
    };
    for (const auto& [value, bytes] : cases)
        EXPECT_EQ(encoded(value), bytes) << Value::kind_name(value.kind());
}

// Files of earlier builds hold vectors and rectangles as 64-bit reals; they still read, as
// the 32-bit floats they now are.
TEST(ValueCodec, ReadsTheWideVectorsOfEarlierBuilds) {
    // Tags 5 and 6 carry 64-bit components, whereas encode writes tags 10 and 11 with 32-bit ones.
    // 290.5 survives the narrowing exactly, but 0.1 becomes the nearest float, hence the cast in
    // the expected value.
    const ValueCodec::DecodeResult vector =
        ValueCodec::decode(join({{5}, real_bytes(290.5), real_bytes(0.1)}));
    ASSERT_TRUE(vector.value.has_value()) << vector.error;
    EXPECT_EQ(vector.value->as_vec2(), (Vec2{290.5, static_cast<float>(0.1)}));
    const ValueCodec::DecodeResult rect =
        ValueCodec::decode(join({{6}, real_bytes(70), real_bytes(120), real_bytes(1140), real_bytes(520)}));
    ASSERT_TRUE(rect.value.has_value()) << rect.error;
    EXPECT_EQ(rect.value->as_rect2(), (Rect2{70, 120, 1140, 520}));
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38. Decode keeps it as it
    // is instead of turning it into infinity, although encode refuses the same vector.
    const ValueCodec::DecodeResult huge = ValueCodec::decode(join({{5}, real_bytes(1e39), real_bytes(2)}));
    ASSERT_TRUE(huge.value.has_value()) << "the record's own checks refuse it by name";
    EXPECT_EQ(huge.value->as_vec2(), (Vec2{1e39, 2}));
    const ValueCodec::DecodeResult rounded = ValueCodec::decode(encoded(Vec2{0.1, -1e-9}));
    EXPECT_EQ(rounded.value->as_vec2(), (Vec2{static_cast<float>(0.1), static_cast<float>(-1e-9)}))
        << "a vector comes back as the nearest 32-bit floats";
}

TEST(ValueCodec, RefusesHostileInput) {
    const Bytes nil_value{0};
    // The length cases declare more than follows: u32(5) in front of "abc" promises five bytes and
    // delivers three. The deep nesting is cheap to write, at five bytes a level, so 10,000 levels
    // take only 50,001 bytes and the depth limit has to stop them. Among the text cases, C0 AF is
    // a two-byte spelling of '/', ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty input", {}},
        {"unknown tag", {12}},
        {"tag 255", {255}},
        {"bool byte 2", {1, 2}},
        {"string length past the end", join({{4}, u32(5), text_bytes("abc")})},
        {"string length 2^32-1", join({{4}, u32(0xFFFFFFFF)})},
        {"bytes length past the end", join({{7}, u32(3), {1, 2}})},
        {"array count 2^32-1", join({{8}, u32(0xFFFFFFFF), nil_value})},
        {"array count past the end", join({{8}, u32(3), nil_value, nil_value})},
        {"dictionary count 2^32-1", join({{9}, u32(0xFFFFFFFF)})},
        {"key length past the end", join({{9}, u32(1), u32(100), text_bytes("k"), nil_value})},
        {"repeated key",
         join({{9}, u32(2), u32(1), text_bytes("k"), nil_value, u32(1), text_bytes("k"), nil_value})},
        {"10,000 levels of nesting", join({repeated(join({{8}, u32(1)}), 10'000), nil_value})},
        {"65 levels of nesting", join({repeated(join({{8}, u32(1)}), 65), nil_value})},
        {"trailing byte", {0, 0}},
        {"trailing bytes after a dictionary", join({{9}, u32(0), {1, 2, 3}})},
        {"lone continuation byte", join({{4}, u32(1), {0x80}})},
        {"overlong slash", join({{4}, u32(2), {0xC0, 0xAF}})},
        {"UTF-16 surrogate", join({{4}, u32(3), {0xED, 0xA0, 0x80}})},
        {"past U+10FFFF", join({{4}, u32(4), {0xF4, 0x90, 0x80, 0x80}})},
        {"cut-short sequence", join({{4}, u32(2), {0xE2, 0x82}})},
        {"invalid UTF-8 in a key", join({{9}, u32(1), u32(1), {0xFF}, nil_value})},
        {"NaN real", join({{3}, real_bytes(std::nan(""))})},
        {"infinite Vec2", join({{10}, single_bytes(1), single_bytes(INFINITY)})},
        {"infinite Vec2 of an earlier build", join({{5}, real_bytes(1), real_bytes(INFINITY)})},
        {"infinite Rect2 size",
         join({{6}, real_bytes(0), real_bytes(0), real_bytes(-INFINITY), real_bytes(1)})},
    };
    // A refusal has two halves, no value and a non-empty error, so callers can test either one.
    for (const auto& [label, bytes] : cases) {
        const ValueCodec::DecodeResult result = ValueCodec::decode(bytes);
        EXPECT_FALSE(result.value.has_value()) << label;
        EXPECT_FALSE(result.error.empty()) << label;
    }
}

TEST(ValueCodec, RefusesEveryTruncation) {
    // Counts and lengths come before their contents, so each proper prefix lacks something already
    // promised. Decoding the whole first shows that the cut alone causes the failures.
    const Bytes whole = encoded(sample_of_every_kind());
    ASSERT_TRUE(ValueCodec::decode(whole).value.has_value());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const ValueCodec::DecodeResult result = ValueCodec::decode(ByteView(whole).first(length));
        EXPECT_FALSE(result.value.has_value()) << "cut at " << length;
        EXPECT_FALSE(result.error.empty()) << "cut at " << length;
    }
}

TEST(ValueCodec, LimitsAreParameters) {
    const Bytes text = encoded("twelve bytes");  // 1 + 4 + 12
    // The limit is inclusive and counts tag and length too: 17 bytes pass at 17 and fail at 16.
    // Encode applies the same limit to its output.
    EXPECT_TRUE(ValueCodec::decode(text, {.max_bytes = 17}).value.has_value());
    EXPECT_FALSE(ValueCodec::decode(text, {.max_bytes = 16}).value.has_value());
    EXPECT_FALSE(ValueCodec::encode("twelve bytes", {.max_bytes = 16}).ok());

    // Three arrays pass at a depth of 3 and fail at 2, so this limit is inclusive as well.
    const Bytes deep = encoded(nested_arrays(3));
    EXPECT_TRUE(ValueCodec::decode(deep, {.max_depth = 3}).value.has_value());
    EXPECT_FALSE(ValueCodec::decode(deep, {.max_depth = 2}).value.has_value());

    // These are the bytes that the default limits refuse as "NaN real"; only the option differs.
    const Bytes nan = join({{3}, real_bytes(std::nan(""))});
    const ValueCodec::DecodeResult allowed = ValueCodec::decode(nan, {.allow_non_finite = true});
    ASSERT_TRUE(allowed.value.has_value());
    EXPECT_TRUE(std::isnan(allowed.value->as_float()));
}

// Whatever encode accepts must decode under the same limits, so it refuses the rest.
TEST(ValueCodec, EncodeRefusesWhatCouldNotBeReadBack) {
    // 1e39 is finite, so the two range cases fail because the number does not fit a 32-bit float,
    // not because it is infinite. The byte array at the end has MAX_VALUE_BYTES of contents, and
    // its tag and length push it five bytes over.
    const std::pair<const char*, Value> cases[] = {
        {"text that is not UTF-8", std::string("\xFF\xFE")},
        {"key that is not UTF-8", Value::Dictionary{{std::string("\xC0\xAF"), 1}}},
        {"NaN inside an array", Value::Array{1, std::nan("")}},
        {"infinite Vec2", Vec2{INFINITY, 0}},
        {"Vec2 past the 32-bit range", Vec2{1e39, 0}},
        {"Rect2 past the 32-bit range", Rect2{0, 0, 1, -1e39}},
        {"65 levels deep", nested_arrays(ValueCodec::MAX_DEPTH + 1)},
        {"over the size limit", Value::Bytes(ValueCodec::MAX_VALUE_BYTES)},
    };
    for (const auto& [label, value] : cases) {
        const ValueCodec::EncodeResult result = ValueCodec::encode(value);
        EXPECT_FALSE(result.ok()) << label;
        // A failed encode hands out no partial output that could be written to a file by mistake.
        EXPECT_TRUE(result.bytes.empty()) << label;
    }
}

TEST(ValueCodec, LargeCheckpointRoundTripsWithinTheFileLimit) {
    const Value checkpoint = fixtures::large_checkpoint();
    const Bytes bytes = encoded(checkpoint);
    EXPECT_GT(bytes.size(), 1'900'000u);  // the fixture stays as big as its name says
    EXPECT_LE(bytes.size(), ValueCodec::MAX_VALUE_BYTES);
    const ValueCodec::DecodeResult decoded = ValueCodec::decode(bytes);
    ASSERT_TRUE(decoded.value.has_value()) << decoded.error;
    EXPECT_EQ(*decoded.value, checkpoint);
}

// == Frames ==

TEST(ValueCodecFrame, RoundTripsAndLaysOutHeaderLengthValue) {
    const Value value = sample_of_every_kind();
    // The length field counts the encoded value alone, leaving out the header and its own four
    // bytes.
    const ValueCodec::EncodeResult file = ValueCodec::frame(HEADER, value);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.bytes, join({text_bytes(HEADER), u32(static_cast<std::uint32_t>(encoded(value).size())),
                                encoded(value)}));
    const ValueCodec::DecodeResult read = ValueCodec::unframe(HEADER, file.bytes);
    ASSERT_TRUE(read.value.has_value()) << read.error;
    EXPECT_EQ(*read.value, value);
}

TEST(ValueCodecFrame, LargestWritableValueIsReadable) {
    // A byte array's value takes 5 bytes more than its contents.
    const Value largest = Value::Bytes(ValueCodec::MAX_VALUE_BYTES - 5);
    // Contents of MAX_VALUE_BYTES - 5 plus the tag and four length bytes hit the value limit
    // exactly. The last check adds a single byte of contents and must fail.
    const ValueCodec::EncodeResult file = ValueCodec::frame(HEADER, largest);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_LE(file.bytes.size(), ValueCodec::MAX_FILE_BYTES);
    EXPECT_TRUE(ValueCodec::unframe(HEADER, file.bytes).value.has_value());
    EXPECT_FALSE(ValueCodec::frame(HEADER, Value::Bytes(ValueCodec::MAX_VALUE_BYTES - 4)).ok());
}

TEST(ValueCodecFrame, RefusesBadFiles) {
    // The frame is 8 header bytes, 4 length bytes and 9 value bytes (tag and 64-bit integer), 21
    // in all. Byte 8 therefore holds 9, and the edits below make it 10 or 8 without a carry.
    const Bytes good = ValueCodec::frame(HEADER, 7).bytes;
    Bytes longer_length = good, shorter_length = good, wrong_header = good, extra_byte = good;
    longer_length[8] += 1;
    shorter_length[8] -= 1;
    wrong_header[5] = '6';
    extra_byte.push_back(0);
    // The file ends up MAX_FILE_BYTES + 1 long, and taking off 12 bytes of header and length
    // leaves MAX_FILE_BYTES - 11. The declared length thus agrees with the real one, so this case
    // is not a length mismatch in disguise.
    Bytes oversized = join({text_bytes(HEADER), u32(ValueCodec::MAX_FILE_BYTES - 11), {7}});
    oversized.resize(ValueCodec::MAX_FILE_BYTES + 1);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty file", {}},
        {"11 bytes", Bytes(good.begin(), good.begin() + 11)},
        {"header only", text_bytes(HEADER)},
        {"another header", wrong_header},
        {"length past the end", longer_length},
        {"length short of the end", shorter_length},
        {"byte after the value", extra_byte},
        {"one byte over 2 MiB", oversized},
        {"plain text", text_bytes("broken checkpoint")},
    };
    // The unedited frame must read, otherwise the refusals below would prove nothing about the
    // edits.
    ASSERT_TRUE(ValueCodec::unframe(HEADER, good).value.has_value());
    for (const auto& [label, file] : cases) {
        const ValueCodec::DecodeResult result = ValueCodec::unframe(HEADER, file);
        EXPECT_FALSE(result.value.has_value()) << label;
        EXPECT_FALSE(result.error.empty()) << label;
    }
    // Five characters instead of eight: frame reports an error for a header of the wrong length.
    EXPECT_FALSE(ValueCodec::frame("SHORT", 7).ok());
}
