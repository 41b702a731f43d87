/*
 * Computes SHA-256 digests of whole files and of single ZIP entries, and checks that a ZIP
 * archive's tail is intact. An entry lookup starts at the end of the archive: the end record gives
 * the central directory, which gives the entry's sizes and local header offset, and the data
 * behind that header goes through the hash. These helpers share one open stream and depend on its
 * position, so the seeks must come in that order. Failures come back as an empty optional or
 * false, without a reason.
 */
#include "platform/file_digest.hpp"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

namespace {
constexpr std::size_t CHUNK = 1 << 16;

// A failed step clears `ok` for good, so callers can add piece after piece unchecked and learn of
// a failure from hex(). Finalising ends the digest, so hex() is called once, after the last add().
class Sha256 {
public:
    Sha256() : context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    }
    void add(const void* data, std::size_t size) {
        ok = ok && EVP_DigestUpdate(context.get(), data, size) == 1;
    }
    std::optional<std::string> hex() {
        std::array<unsigned char, 32> digest{};
        unsigned int length = 0;
        if (!ok || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return std::nullopt;
        static constexpr char DIGITS[] = "0123456789abcdef";
        std::string text;
        for (unsigned char byte : digest) {
            // High half first: byte 0xAF gives "af", and the 32 bytes give 64 characters.
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context;
    bool ok = false;
};

// Reads a little-endian number of up to four bytes, whatever the host's byte order: bytes 34 12
// give 0x1234. The caller makes sure that `bytes` bytes are there.
std::uint32_t little(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

struct Entry {
    std::uint32_t method = 0;
    std::uint32_t compressed = 0;
    std::uint32_t size = 0;
    std::uint32_t local_offset = 0;
};

// What the end-of-directory record, the last one in the file's tail, says.
struct Directory {
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
    std::streamoff record = 0;  // where the record starts
    bool ends_file = false;     // the record and its comment are the file's last bytes
};

std::optional<Directory> find_directory(std::ifstream& in) {
    constexpr std::size_t RECORD_BYTES = 22;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // The record has 22 fixed bytes and a comment whose length is a 16-bit field, so it starts
    // within the last 65557 bytes.
    const std::streamoff tail = std::min<std::streamoff>(length, RECORD_BYTES + 65535);
    std::vector<unsigned char> end(static_cast<std::size_t>(tail));
    in.seekg(length - tail);
    if (!in.read(reinterpret_cast<char*>(end.data()), tail)) return std::nullopt;
    std::optional<std::size_t> at;
    // Searches backwards, so the match nearest the end wins. The test lowers `i` before the body
    // runs: a 100-byte tail starts at 78, the last place where a whole record fits, and a tail
    // under 22 bytes is not searched.
    for (std::size_t i = end.size() >= RECORD_BYTES ? end.size() - RECORD_BYTES + 1 : 0; i-- > 0;)
        if (little(&end[i], 4) == 0x06054b50) {
            at = i;
            break;
        }
    if (!at) return std::nullopt;
    const Directory found{little(&end[*at + 10], 2), little(&end[*at + 12], 4), little(&end[*at + 16], 4),
                          length - tail + static_cast<std::streamoff>(*at),
                          *at + RECORD_BYTES + little(&end[*at + 20], 2) == end.size()};
    // Added as a stream offset, wider than the 32-bit fields, so the sum does not wrap. This also
    // bounds by the file's length the buffer find_entry allocates from `size`.
    if (found.offset + static_cast<std::streamoff>(found.size) > length) return std::nullopt;
    return found;
}

// The central directory's record of `name`, found from the end-of-directory record.
std::optional<Entry> find_entry(std::ifstream& in, std::string_view name) {
    const std::optional<Directory> found = find_directory(in);
    if (!found) return std::nullopt;
    const std::uint32_t count = found->count;
    std::vector<unsigned char> directory(found->size);
    in.seekg(found->offset);
    if (!in.read(reinterpret_cast<char*>(directory.data()), found->size)) return std::nullopt;
    std::size_t p = 0;
    for (std::uint32_t i = 0; i < count && p + 46 <= directory.size(); ++i) {
        if (little(&directory[p], 4) != 0x02014b50) return std::nullopt;
        const std::uint32_t name_length = little(&directory[p + 28], 2);
        const std::uint32_t extra = little(&directory[p + 30], 2) + little(&directory[p + 32], 2);
        // The loop's test covers only the 46 fixed bytes, so the name is checked separately before
        // a view is made over it.
        if (p + 46 + name_length > directory.size()) return std::nullopt;
        const std::string_view entry_name(reinterpret_cast<const char*>(&directory[p + 46]), name_length);
        if (entry_name == name)
            return Entry{little(&directory[p + 10], 2), little(&directory[p + 20], 4),
                         little(&directory[p + 24], 4), little(&directory[p + 42], 4)};
        // Steps over name, extra field and comment. A length that leads past the end stops the
        // loop at its next test.
        p += 46 + name_length + extra;
    }
    return std::nullopt;
}

// Expects the stream at the first data byte. 150000 bytes are read as 65536, 65536 and 18928; a
// size of 0 succeeds without reading.
bool digest_stored(std::ifstream& in, std::uint32_t size, Sha256& hash) {
    std::vector<char> buffer(CHUNK);
    for (std::uint32_t left = size; left > 0;) {
        const std::uint32_t piece = std::min<std::uint32_t>(left, CHUNK);
        if (!in.read(buffer.data(), piece)) return false;
        hash.add(buffer.data(), piece);
        left -= piece;
    }
    return true;
}

bool digest_deflated(std::ifstream& in, std::uint32_t compressed, Sha256& hash) {
    z_stream stream{};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    std::vector<unsigned char> input(CHUNK), output(CHUNK);
    std::uintmax_t produced = 0;
    int status = Z_OK;
    for (std::uint32_t left = compressed; status != Z_STREAM_END;) {
        if (stream.avail_in == 0) {
            const std::uint32_t piece = std::min<std::uint32_t>(left, CHUNK);
            if (piece == 0 || !in.read(reinterpret_cast<char*>(input.data()), piece)) break;
            left -= piece;
            stream.next_in = input.data();
            stream.avail_in = piece;
        }
        stream.next_out = output.data();
        stream.avail_out = CHUNK;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        produced += CHUNK - stream.avail_out;
        if (produced > FileDigest::MAX_ENTRY_BYTES) break;
        hash.add(output.data(), CHUNK - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}
}  // namespace

std::optional<std::string> FileDigest::sha256(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 hash;
    std::vector<char> buffer(CHUNK);
    // The last, short read fails yet still delivers bytes, so gcount() decides: 70000 bytes come
    // as 65536, then 4464, then 0.
    while (in.read(buffer.data(), CHUNK) || in.gcount() > 0)
        hash.add(buffer.data(), static_cast<std::size_t>(in.gcount()));
    // Only reaching the end of the file counts as success; a read error also ends the loop but
    // yields no digest.
    return in.eof() ? hash.hex() : std::nullopt;
}

std::optional<std::string> FileDigest::zip_entry_sha256(const std::filesystem::path& archive,
                                                        std::string_view entry) {
    std::ifstream in(archive, std::ios::binary);
    if (!in) return std::nullopt;
    const std::optional<Entry> found = find_entry(in, entry);
    if (!found || found->size > MAX_ENTRY_BYTES) return std::nullopt;
    unsigned char local[30];
    in.seekg(found->local_offset);
    if (!in.read(reinterpret_cast<char*>(local), 30) || little(local, 4) != 0x04034b50) return std::nullopt;
    // The local header has its own name and extra lengths, and its extra field may differ from the
    // central one, so the data's start is worked out from here.
    in.seekg(little(local + 26, 2) + little(local + 28, 2), std::ios::cur);
    Sha256 hash;
    const bool read = found->method == 0   ? digest_stored(in, found->size, hash)
                      : found->method == 8 ? digest_deflated(in, found->compressed, hash)
                                           : false;
    return read ? hash.hex() : std::nullopt;
}

bool FileDigest::zip_whole(const std::filesystem::path& archive) {
    std::ifstream in(archive, std::ios::binary);
    const std::optional<Directory> found = in ? find_directory(in) : std::nullopt;
    // A directory at offset 1000 with size 200 needs its end record at exactly 1200; a gap or
    // overlap gives false.
    return found && found->ends_file &&
           found->offset + static_cast<std::streamoff>(found->size) == found->record;
}
