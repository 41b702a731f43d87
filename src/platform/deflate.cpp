#include "platform/deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

std::optional<Bytes> Deflate::compress(ByteView data) {
    if (data.size() > std::numeric_limits<uLong>::max() / 2) return std::nullopt;
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    Bytes out(length);
    const int status =
        compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    if (status != Z_OK) return std::nullopt;
    out.resize(length);
    return out;
}

std::optional<Bytes> Deflate::inflate_capped(ByteView data, std::size_t max_out, std::string& error) {
    // zlib counts in 32-bit units; larger inputs are not ours to take anyway.
    if (data.size() > std::numeric_limits<uInt>::max()) {
        error = "compressed data too large";
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "zlib could not start";
        return std::nullopt;
    }
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    constexpr std::size_t CHUNK = 64 * 1024;
    Bytes out;
    int status = Z_OK;
    // Ends at the stream's end, at an error, or with Z_BUF_ERROR when the input runs out
    // first (there is always output room, so that is the only way to make no progress).
    while (status == Z_OK) {
        // Room for one byte past the cap tells "exactly the cap" apart from "more than it".
        const std::size_t room = std::min(CHUNK, max_out + 1 - out.size());
        const std::size_t used = out.size();
        out.resize(used + room);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(used + room - stream.avail_out);
        if (out.size() > max_out) break;
    }
    const std::size_t unread = stream.avail_in;
    inflateEnd(&stream);
    if (out.size() > max_out)
        error = "data expands past " + std::to_string(max_out) + " bytes";
    else if (status != Z_STREAM_END)
        error = "compressed data is corrupt or cut short";
    else if (unread != 0)
        error = std::to_string(unread) + " bytes after the end of the compressed data";
    else
        return out;
    return std::nullopt;
}
