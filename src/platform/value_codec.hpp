#pragma once
// The typed binary form of a Value: the one serialisation for checkpoints, saved files,
// cloud bundles, network snapshots and relay frames.
//
// Format. A value is one tag byte followed by its body; numbers are little-endian with
// fixed widths, reals are IEEE 754 binary64, lengths and counts are u32.
//
//   tag  kind        body
//   0    nil         (none)
//   1    bool        u8: 0 or 1
//   2    int         i64
//   3    float       f64
//   4    string      u32 byte length, then that many bytes of UTF-8
//   5    Vec2        f64 x, f64 y (earlier builds; read, narrowed to f32)
//   6    Rect2       f64 x, f64 y, f64 w, f64 h (likewise)
//   7    bytes       u32 length, then the bytes
//   8    array       u32 count, then that many values
//   9    dictionary  u32 count, then per entry: u32 key length, UTF-8 key, value
//   10   Vec2        f32 x, f32 y
//   11   Rect2       f32 x, f32 y, f32 w, f32 h
//
// Vectors and rectangles carry 32-bit floats: the encoder refuses a finite component past
// their range and rounds the others to the nearest float. The wide forms of earlier builds
// read back as floats too, except components past the range, which are kept for the records'
// own checks to refuse.
// A decoder takes exactly one value and refuses, with a reason, anything else: input past
// the byte limit, a length or count running past the end, arrays and dictionaries nested
// deeper than the depth limit (the outermost counts as depth 1), an unknown tag, a bool
// byte other than 0 or 1, text that is not UTF-8, a repeated dictionary key, a non-finite
// real unless allowed, and bytes left over after the value. The encoder refuses the same
// things, so whatever it writes reads back under the same limits.
//
// Files put a frame around one value: an 8-byte header text, the value's byte length as a
// u32, then the value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.hpp"

// The defaults are those of saved files. (Declared outside ValueCodec: a nested type with
// member defaults cannot serve as a default argument inside its own class.)
struct CodecLimits {
    std::size_t max_bytes = 2'097'136;  // encoded size of the value
    // Deep enough for any record we keep; shallow enough that recursion cannot exhaust the stack.
    int max_depth = 64;
    bool allow_non_finite = false;  // NaN and infinities in reals, Vec2 and Rect2
};

struct FrameLimits {
    std::size_t max_file_bytes = 2'097'152;  // 2 MiB
    CodecLimits value;
};

class ValueCodec {
public:
    // A framed file holds 16 bytes more than its value at most, so every file written reads back.
    static constexpr std::size_t MAX_VALUE_BYTES = CodecLimits{}.max_bytes;
    static constexpr std::size_t MAX_FILE_BYTES = FrameLimits{}.max_file_bytes;
    static constexpr int MAX_DEPTH = CodecLimits{}.max_depth;
    static constexpr std::size_t HEADER_BYTES = 8;
    static constexpr std::size_t FRAME_BYTES = HEADER_BYTES + 4;  // header and length: the smallest file

    struct EncodeResult {
        Bytes bytes;
        std::string error;  // empty on success
        bool ok() const { return error.empty(); }
    };

    struct DecodeResult {
        std::optional<Value> value;
        std::string error;  // empty on success
    };

    static EncodeResult encode(const Value& value, const CodecLimits& limits = {});
    static DecodeResult decode(ByteView bytes, const CodecLimits& limits = {});

    // `header` must be HEADER_BYTES long.
    static EncodeResult frame(std::string_view header, const Value& value, const CodecLimits& limits = {});
    // Refuses a file shorter than FRAME_BYTES or longer than the limit, another header, and a
    // length field that differs from the bytes after it.
    static DecodeResult unframe(std::string_view header, ByteView file, const FrameLimits& limits = {});
};
