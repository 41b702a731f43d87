/*
 * Turns a Value tree into tagged bytes and back, either bare or behind a file header and length.
 * Each value is a tag byte and then its body, with numbers stored low byte first and lengths and
 * counts in four bytes. Encoder is itself the visitor given to Value::visit and calls write again
 * for nested elements; Decoder reads a tag, switches on it and recurses in the same way. Both
 * count nesting depth, and a failure stores a message and passes false or nullopt up to the public
 * functions, which return it in place of a result.
 */
#include "platform/value_codec.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// These numbers are part of the stored format, so renumbering one would make existing bytes decode
// as another kind. They are not interchangeable with Value::Kind: Kind::Vec2 is 5, but a Vec2 is
// written with tag 10, and 5 announces 64-bit components.
enum Tag : std::uint8_t {
    TAG_NIL = 0,
    TAG_BOOL = 1,
    TAG_INT = 2,
    TAG_FLOAT = 3,
    TAG_STRING = 4,
    TAG_VEC2_WIDE = 5,   // written by earlier builds, read for their files
    TAG_RECT2_WIDE = 6,  // likewise
    TAG_BYTES = 7,
    TAG_ARRAY = 8,
    TAG_DICTIONARY = 9,
    TAG_VEC2 = 10,
    TAG_RECT2 = 11,
};

// Vectors and rectangles are 32-bit floats: a finite component past their range has no form.
bool single_range(double number) {
    // NaN and infinity pass, because a float can hold them and the callers apply allow_non_finite
    // themselves. The range test matters because converting a finite double beyond the float range
    // is undefined behaviour.
    return !std::isfinite(number) || std::fabs(number) <= std::numeric_limits<float>::max();
}

// A count is believed only this far before its elements arrive, so a hostile count cannot
// make a small input allocate far more than its size.
constexpr std::size_t RESERVE_AT_MOST = 64;

// Smallest encoded dictionary entry: an empty key's length and a nil's tag.
constexpr std::size_t MIN_ENTRY_BYTES = 4 + 1;

// Reads one code point per round: the lead byte tells how many bytes follow and the smallest code
// that deserves that length. Empty text passes.
bool is_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t code = 0, smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, smallest = 0x10000;
        } else {
            // A continuation byte in lead position (0x80 to 0xBF) or a lead of 0xF8 and up.
            return false;
        }
        // The remaining size still includes the lead byte, hence <= and not <. A two-byte lead as
        // the last byte leaves 1 <= 1 and is refused, which keeps text[i + k] in range.
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and
            // then 0x20AC, which is above the 0x800 that three bytes require. C0 80 would give 0,
            // below 0x80, and so counts as overlong.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past Unicode's end.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// == Encoder ==

// Appends to `out` after whatever it already holds (a file's frame), so the size limit
// counts from where the value starts.
class Encoder {
public:
    // The start is taken before anything is written. The limits are held by reference and must
    // outlive the encoder.
    Encoder(Bytes& out, const CodecLimits& limits) : out(out), limits(limits), start(out.size()) {}

    // The size is tested after every value, nested ones included, so a long array stops at the
    // element that crosses the limit. When the visit has already failed, && skips the size test
    // and the first message stays.
    bool write(const Value& value) { return value.visit(*this) && within_size(); }

    std::string error;

    bool operator()(std::monostate) { return put_u8(TAG_NIL); }
    bool operator()(bool flag) { return put_u8(TAG_BOOL) && put_u8(flag ? 1 : 0); }
    bool operator()(std::int64_t number) {
        // The cast keeps the two's complement bits, so -1 becomes eight 0xFF bytes and decoding
        // restores the sign.
        return put_u8(TAG_INT) && put_u64(static_cast<std::uint64_t>(number));
    }
    bool operator()(double number) { return put_u8(TAG_FLOAT) && put_real(number); }
    bool operator()(const std::string& text) { return put_u8(TAG_STRING) && put_text(text); }
    bool operator()(Vec2 v) { return put_u8(TAG_VEC2) && put_single(v.x) && put_single(v.y); }
    bool operator()(Rect2 r) {
        return put_u8(TAG_RECT2) && put_single(r.x) && put_single(r.y) && put_single(r.w) && put_single(r.h);
    }
    bool operator()(const Value::Bytes& bytes) {
        if (!put_u8(TAG_BYTES) || !put_length(bytes.size())) return false;
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool operator()(const Value::Array& array) {
        if (!enter() || !put_u8(TAG_ARRAY) || !put_count(array.size())) return false;
        for (const Value& element : array)
            if (!write(element)) return false;
        // Leaves the level again, so siblings do not add up as nesting. The failing returns skip
        // this, which does no harm because the first failure ends the whole encoding.
        --depth;
        return true;
    }
    bool operator()(const Value::Dictionary& dictionary) {
        if (!enter() || !put_u8(TAG_DICTIONARY) || !put_count(dictionary.size())) return false;
        // A key is written as length and text without a tag, since it can be nothing else. The
        // decoder relies on this by calling take_text directly for keys.
        for (const auto& [key, element] : dictionary)
            if (!put_text(key) || !write(element)) return false;
        --depth;
        return true;
    }

private:
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool too_big() {
        return fail("the value takes more than " + std::to_string(limits.max_bytes) + " bytes");
    }
    bool within_size() { return out.size() - start <= limits.max_bytes || too_big(); }
    bool enter() {
        // Only arrays and dictionaries count. With max_depth 1 a flat array passes at depth 1,
        // while an array inside it reaches 2 and fails.
        return ++depth <= limits.max_depth ||
               fail("arrays and dictionaries nest deeper than " + std::to_string(limits.max_depth));
    }
    bool put_u8(std::uint8_t byte) {
        out.push_back(byte);
        return true;
    }
    bool put_u32(std::uint32_t number) {
        // Low byte first whatever the machine's own order: 258 is written as 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(number >> shift));
        return true;
    }
    bool put_u64(std::uint64_t number) {
        for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<std::uint8_t>(number >> shift));
        return true;
    }
    bool put_real(double number) {
        if (!limits.allow_non_finite && !std::isfinite(number)) return fail("a real is NaN or infinite");
        std::uint64_t bits = 0;
        // Copies the bit pattern, so negative zero and, where allowed, a NaN's payload are kept
        // exactly.
        std::memcpy(&bits, &number, sizeof bits);
        return put_u64(bits);
    }
    bool put_single(double number) {
        if (!limits.allow_non_finite && !std::isfinite(number)) return fail("a real is NaN or infinite");
        if (!single_range(number)) return fail("a vector or rectangle component is past the 32-bit range");
        // Narrowing rounds, so a vector may come back slightly changed: 16777217 returns as
        // 16777216. Plain reals go through put_real and keep all 64 bits.
        const float single = static_cast<float>(number);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        return put_u32(bits);
    }
    // Checked before a body is copied, so one huge text cannot overshoot the limit first.
    bool put_length(std::size_t length) {
        const std::size_t used = out.size() - start;
        // The first test keeps the subtraction from wrapping below zero. With a limit of 100 and
        // 90 used, a length of 11 is refused here. A length of 10 passes, but its four length
        // bytes bring the total to 104, which the check in write then refuses.
        if (used > limits.max_bytes || length > limits.max_bytes - used) return too_big();
        return put_count(length);
    }
    bool put_count(std::size_t count) {
        // A larger count would lose its upper bits in the cast, and the decoder would then read
        // too few elements.
        if (count > std::numeric_limits<std::uint32_t>::max()) return fail("too many elements");
        return put_u32(static_cast<std::uint32_t>(count));
    }
    bool put_text(std::string_view text) {
        if (!is_utf8(text)) return fail("a text is not UTF-8");
        if (!put_length(text.size())) return false;
        out.insert(out.end(), text.begin(), text.end());
        return true;
    }

    Bytes& out;
    const CodecLimits& limits;
    const std::size_t start;
    int depth = 0;
};

// == Decoder ==

class Decoder {
public:
    Decoder(ByteView in, const CodecLimits& limits) : in(in), limits(limits) {}

    ValueCodec::DecodeResult decode_whole() {
        std::optional<Value> value = read_value();
        // A value that reads well but does not use up the input is an error too: a nil tag
        // followed by one more byte reports 1 byte left over.
        if (value && position != in.size())
            fail(std::to_string(in.size() - position) + " bytes left over after the value");
        // Every path that gives up on a value records a message first, so an empty error means
        // that a value is present.
        if (!error.empty()) return {std::nullopt, error};
        return {std::move(value), {}};
    }

private:
    std::optional<Value> read_value() {
        const std::size_t at = position;
        std::uint8_t tag = 0;
        if (!take_u8(tag)) return std::nullopt;
        switch (tag) {
            case TAG_NIL:
                return Value();
            case TAG_BOOL:
                return read_bool();
            case TAG_INT:
                return read_int();
            case TAG_FLOAT:
                return read_float();
            case TAG_STRING:
                return read_string();
            case TAG_VEC2:
            case TAG_VEC2_WIDE:
                // The narrow and wide forms share a reader and differ only in how each component
                // is taken.
                return read_vec2(tag == TAG_VEC2);
            case TAG_RECT2:
            case TAG_RECT2_WIDE:
                return read_rect2(tag == TAG_RECT2);
            case TAG_BYTES:
                return read_bytes();
            case TAG_ARRAY:
                return read_array();
            case TAG_DICTIONARY:
                return read_dictionary();
        }
        return fail_at(at, "unknown tag " + std::to_string(tag));
    }

    std::optional<Value> read_bool() {
        const std::size_t at = position;
        std::uint8_t byte = 0;
        if (!take_u8(byte)) return std::nullopt;
        // Only 0 and 1 are accepted, so each bool has exactly one encoding.
        if (byte > 1) return fail_at(at, "bool byte " + std::to_string(byte));
        return Value(byte == 1);
    }
    std::optional<Value> read_int() {
        std::uint64_t bits = 0;
        if (!take_u64(bits)) return std::nullopt;
        return Value(static_cast<std::int64_t>(bits));
    }
    std::optional<Value> read_float() {
        double number = 0;
        if (!take_real(number)) return std::nullopt;
        return Value(number);
    }
    std::optional<Value> read_string() {
        std::string text;
        if (!take_text(text)) return std::nullopt;
        return Value(std::move(text));
    }
    std::optional<Value> read_vec2(bool single) {
        Vec2 v;
        if (!take_component(v.x, single) || !take_component(v.y, single)) return std::nullopt;
        return Value(v);
    }
    std::optional<Value> read_rect2(bool single) {
        Rect2 r;
        if (!take_component(r.x, single) || !take_component(r.y, single) || !take_component(r.w, single) ||
            !take_component(r.h, single))
            return std::nullopt;
        return Value(r);
    }
    std::optional<Value> read_bytes() {
        std::uint32_t length = 0;
        if (!take_length(length, 1)) return std::nullopt;
        // take_length has already shown that this many bytes remain, so the subspan stays inside
        // the input.
        const auto body = in.subspan(position, length);
        position += length;
        return Value(Value::Bytes(body.begin(), body.end()));
    }
    std::optional<Value> read_array() {
        std::uint32_t count = 0;
        // enter comes before the count is read because its message names position - 1, which is
        // the tag byte only at this point. One byte per item is the least an element can take, as
        // a nil is just its tag.
        if (!enter() || !take_length(count, 1)) return std::nullopt;
        Value::Array array;
        array.reserve(std::min<std::size_t>(count, RESERVE_AT_MOST));
        for (std::uint32_t i = 0; i < count; ++i) {
            std::optional<Value> element = read_value();
            if (!element) return std::nullopt;
            array.push_back(std::move(*element));
        }
        --depth;
        return Value(std::move(array));
    }
    std::optional<Value> read_dictionary() {
        // The tag has already been taken, so this is its offset. It is saved now because a
        // repeated key is only found after all the entries have been read, when position has moved
        // far on.
        const std::size_t at = position - 1;
        std::uint32_t count = 0;
        if (!enter() || !take_length(count, MIN_ENTRY_BYTES)) return std::nullopt;
        std::vector<Value::Dictionary::Entry> entries;
        entries.reserve(std::min<std::size_t>(count, RESERVE_AT_MOST));
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string key;
            if (!take_text(key)) return std::nullopt;
            std::optional<Value> element = read_value();
            if (!element) return std::nullopt;
            entries.emplace_back(std::move(key), std::move(*element));
        }
        --depth;
        std::optional<Value::Dictionary> dictionary =
            Value::Dictionary::from_unique_entries(std::move(entries));
        if (!dictionary) return fail_at(at, "a dictionary repeats a key");
        return Value(std::move(*dictionary));
    }

    // Only the first message is kept, so the error names the place where reading first went wrong.
    // The nullopt converts to any optional return type; the take functions ignore it and return
    // false.
    std::nullopt_t fail_at(std::size_t at, const std::string& message) {
        if (error.empty()) error = message + " at byte " + std::to_string(at);
        return std::nullopt;
    }
    bool fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }
    bool enter() {
        if (++depth <= limits.max_depth) return true;
        fail_at(position - 1,
                "arrays and dictionaries nested deeper than " + std::to_string(limits.max_depth));
        return false;
    }
    bool need(std::size_t count) {
        // Position moves only after a check like this one, so it never passes the input's size and
        // the subtraction cannot wrap. Adding count to position instead could overflow.
        if (in.size() - position >= count) return true;
        fail_at(position, "input cut short");
        return false;
    }
    bool take_u8(std::uint8_t& byte) {
        if (!need(1)) return false;
        byte = in[position++];
        return true;
    }
    bool take_u32(std::uint32_t& number) {
        if (!need(4)) return false;
        // Must start at zero, as the loop only ORs bytes in.
        number = 0;
        for (int i = 0; i < 4; ++i) number |= static_cast<std::uint32_t>(in[position++]) << (8 * i);
        return true;
    }
    bool take_u64(std::uint64_t& number) {
        if (!need(8)) return false;
        number = 0;
        for (int i = 0; i < 8; ++i) number |= static_cast<std::uint64_t>(in[position++]) << (8 * i);
        return true;
    }
    bool take_real(double& number) {
        const std::size_t at = position;
        std::uint64_t bits = 0;
        if (!take_u64(bits)) return false;
        std::memcpy(&number, &bits, sizeof number);
        if (limits.allow_non_finite || std::isfinite(number)) return true;
        fail_at(at, "a real that is NaN or infinite");
        return false;
    }
    // A 32-bit float, or an earlier build's 64-bit real narrowed to one. A wide component past
    // the float range is kept as it is, for the record's own checks to refuse by name: one
    // bad entry must not make a whole file of earlier runs unreadable.
    bool take_component(double& number, bool single) {
        const std::size_t at = position;
        if (!single) {
            if (!take_real(number)) return false;
            // Narrowing makes a wide 0.1 equal to the 0.1 read from a 32-bit component, so both
            // forms of a vector compare alike. An infinity or NaN that the limits let through is
            // left as it is.
            if (std::isfinite(number) && single_range(number)) number = static_cast<float>(number);
            return true;
        }
        std::uint32_t bits = 0;
        if (!take_u32(bits)) return false;
        float read = 0;
        std::memcpy(&read, &bits, sizeof read);
        number = read;
        if (limits.allow_non_finite || std::isfinite(number)) return true;
        fail_at(at, "a real that is NaN or infinite");
        return false;
    }
    // A length or count whose items, at `item_bytes` each at least, cannot fit in what is
    // left is refused before anything is allocated for it.
    bool take_length(std::uint32_t& count, std::size_t item_bytes) {
        const std::size_t at = position;
        if (!take_u32(count)) return false;
        // Dividing what is left avoids a product that might overflow. With 12 bytes left and at
        // least 5 per dictionary entry, a count of 2 passes and 3 is refused.
        if (count <= (in.size() - position) / item_bytes) return true;
        fail_at(at, "length " + std::to_string(count) + " runs past the end");
        return false;
    }
    bool take_text(std::string& text) {
        std::uint32_t length = 0;
        if (!take_length(length, 1)) return false;
        // Taken after the length, so a UTF-8 error points at the text itself.
        const std::size_t at = position;
        text.assign(reinterpret_cast<const char*>(in.data() + position), length);
        position += length;
        if (is_utf8(text)) return true;
        fail_at(at, "text that is not UTF-8");
        return false;
    }

    ByteView in;
    const CodecLimits& limits;
    std::size_t position = 0;
    int depth = 0;
    std::string error;
};

}  // namespace

// == ValueCodec ==

ValueCodec::EncodeResult ValueCodec::encode(const Value& value, const CodecLimits& limits) {
    EncodeResult result;
    Encoder encoder(result.bytes, limits);
    // Bytes written before the failure are dropped with the local result; the caller gets empty
    // bytes and the message.
    if (!encoder.write(value)) return {{}, encoder.error};
    return result;
}

ValueCodec::DecodeResult ValueCodec::decode(ByteView bytes, const CodecLimits& limits) {
    if (bytes.size() > limits.max_bytes)
        return {std::nullopt, "the value takes " + std::to_string(bytes.size()) + " bytes, more than " +
                                  std::to_string(limits.max_bytes)};
    return Decoder(bytes, limits).decode_whole();
}

ValueCodec::EncodeResult ValueCodec::frame(std::string_view header, const Value& value,
                                           const CodecLimits& limits) {
    if (header.size() != HEADER_BYTES) return {{}, "a file header must be 8 bytes"};
    EncodeResult result;
    result.bytes.assign(header.begin(), header.end());
    // Growing the buffer first also makes the encoder start counting after the frame, so max_bytes
    // limits the value alone.
    result.bytes.resize(FRAME_BYTES);  // the length goes here once it is known
    Encoder encoder(result.bytes, limits);
    if (!encoder.write(value)) return {{}, encoder.error};
    const std::size_t length = result.bytes.size() - FRAME_BYTES;
    // Low byte first, as unframe reads it, and without the frame itself: a nil value is one byte
    // long and gives 01 00 00 00.
    for (std::size_t i = 0; i < 4; ++i)
        result.bytes[HEADER_BYTES + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return result;
}

ValueCodec::DecodeResult ValueCodec::unframe(std::string_view header, ByteView file,
                                             const FrameLimits& limits) {
    // This has to come first: the header comparison and length read below index into the file, and
    // file.size() - FRAME_BYTES would wrap for a shorter one.
    if (file.size() < FRAME_BYTES) return {std::nullopt, "the file is shorter than its frame"};
    if (file.size() > limits.max_file_bytes)
        return {std::nullopt, "the file is longer than " + std::to_string(limits.max_file_bytes) + " bytes"};
    // The size is compared first because memcmp reads HEADER_BYTES bytes from the header whatever
    // its length.
    if (header.size() != HEADER_BYTES || std::memcmp(file.data(), header.data(), HEADER_BYTES) != 0)
        return {std::nullopt, "the file does not begin with its header"};
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(file[HEADER_BYTES + i]) << (8 * i);
    // The match must be exact, so a file cut short and one with extra bytes at its end are both
    // refused before decoding.
    if (length != file.size() - FRAME_BYTES)
        return {std::nullopt, "the length field says " + std::to_string(length) + " bytes but " +
                                  std::to_string(file.size() - FRAME_BYTES) + " follow"};
    // Byte offsets in a decoding error count from the start of the value, not of the file. The
    // value must also keep within its own max_bytes, apart from the file's limit.
    return decode(file.subspan(FRAME_BYTES), limits.value);
}
