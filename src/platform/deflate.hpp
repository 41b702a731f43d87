#pragma once
// Deflate in the zlib wrapper (header and Adler-32 check). zlib stays inside deflate.cpp.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/bytes.hpp"

class Deflate {
public:
    // Nothing only when zlib itself fails (out of memory, input past 4 GiB).
    static std::optional<Bytes> compress(ByteView data);
    // Refuses, with a reason, data that would expand past `max_out` bytes (a compression
    // bomb stops at the cap, never allocating more), corrupt or cut-short data, and bytes
    // after the end of the stream.
    static std::optional<Bytes> inflate_capped(ByteView data, std::size_t max_out, std::string& error);
};
