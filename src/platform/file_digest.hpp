#pragma once
// SHA-256 of a file read in pieces, so a package of hundreds of megabytes is never held whole,
// and of one entry of a ZIP archive (stored or deflated), inflated piece by piece; and whether
// a ZIP archive is whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class FileDigest {
public:
    static constexpr std::uintmax_t MAX_ENTRY_BYTES = 268'435'456;

    // Lower-case hex; nothing when the file cannot be read.
    static std::optional<std::string> sha256(const std::filesystem::path& path);
    // Nothing when the archive cannot be read, holds no such entry, uses another method or
    // inflates past MAX_ENTRY_BYTES.
    static std::optional<std::string> zip_entry_sha256(const std::filesystem::path& archive,
                                                       std::string_view entry);
    // True when the archive ends with its end-of-directory record and comment, and the central
    // directory that record names lies just before it: a copy cut short has lost that tail.
    static bool zip_whole(const std::filesystem::path& archive);
};
