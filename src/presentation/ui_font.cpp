/*
 * Finds the font file, tests it with a size-capped read and a look at its opening bytes, and sizes
 * text. Measurements come from the canvas, while fitted_size is plain arithmetic on a width the
 * caller has already taken at the largest size.
 */
#include "presentation/ui_font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/file_store.hpp"
#include "platform/os.hpp"

namespace {
// The first four bytes of a TrueType ("\0\1\0\0", "true") or OpenType ("OTTO") face.
bool starts_like_a_font(ByteView bytes) {
    static constexpr std::array<const char*, 3> TAGS = {"\x00\x01\x00\x00", "true", "OTTO"};
    if (bytes.size() < 12) return false;  // the table directory's header alone is 12 bytes
    // The first tag contains zero bytes, so four bytes are compared outright; a string comparison
    // would stop at the first.
    return std::any_of(TAGS.begin(), TAGS.end(),
                       [&](const char* tag) { return std::memcmp(bytes.data(), tag, 4) == 0; });
}
}  // namespace

std::filesystem::path UiFont::face_path() { return Os::executable_dir() / FACE; }

bool UiFont::check_face(const std::filesystem::path& path, std::string& status) {
    const FileStore files;
    const FileStore::ReadResult read = files.read_capped(path, MAX_FACE_BYTES);
    if (!read.ok) {
        status = "font " + path.string() + ": " + read.error;
        return false;
    }
    if (!starts_like_a_font(read.bytes)) {
        status = "font " + path.string() + ": not a TrueType or OpenType face";
        return false;
    }
    status = "font " + std::string(FAMILY) + " loaded";
    return true;
}

double UiFont::width(const Canvas& canvas, std::string_view text, int size) {
    return canvas.measure_text(text, size).x;
}

double UiFont::ascent(const Canvas& canvas, int size) { return canvas.ascent(size); }

// With 400 measured at size 30 and room for 200, the size is 30 * 200 / 400 = 15.
int UiFont::fitted_size(double measured_width, int largest, double room, int smallest) {
    const double shrunk = std::floor(largest * room / std::max(measured_width, 1.0));
    // Bounded before the cast, because converting a double outside int's range is undefined.
    const int size = static_cast<int>(std::clamp(shrunk, -1e6, 1e6));
    return std::min(largest, std::max(smallest, size));
}
