#pragma once
// The update packages the host serves and the manifest it builds from them. A package is a
// plain file named "build-CODE.apk" (Android) or "build-CODE.zip" (Windows) directly in the
// packages folder; "build-CODE.version" beside it holds the version text shown to players.
// Sizes and SHA-256 come from the files themselves, hashed again only when a file changes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class PackageFolder {
public:
    static constexpr std::size_t MAX_VERSION_CHARS = 32;
    static constexpr std::uintmax_t MAX_VERSION_FILE_BYTES = 256;
    static constexpr std::size_t MAX_NAME_CHARS = 128;
    static constexpr std::uintmax_t MIN_PACKAGE_BYTES = 1024;
    static constexpr std::uintmax_t MAX_PACKAGE_BYTES = 268'435'456;
    static constexpr std::int64_t MAX_CODE = 99'999'999;
    // The executable inside a Windows package, hashed for the installer's own check.
    static constexpr const char* WINDOWS_EXE_ENTRY = "VeskKorvex/VeskKorvex.exe";

    PackageFolder(std::filesystem::path folder, std::string site, int minimum_multiplayer_code);

    // The manifest JSON text, or nothing when the folder holds no package.
    std::optional<std::string> manifest();
    // The file to send for a name under /update/: only a plain name of a regular file
    // directly in the folder (no separators, no leading dot, no links out of it).
    std::optional<std::filesystem::path> file_for(std::string_view name) const;
    // The installer page: links to the newest packages.
    std::string page();

    static bool plain_name(std::string_view name);

private:
    struct Hashed {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        std::string sha256;
    };
    struct Package {
        std::string name;
        std::uintmax_t size = 0;
        std::string sha256;
    };
    struct Release {
        std::int64_t code = 0;
        std::string version;
        std::optional<Package> android;
        std::optional<Package> windows;
        std::string windows_exe_sha256;
    };

    std::optional<Release> newest();
    std::optional<Package> package(std::int64_t code, const char* extension);
    std::string version_of(std::int64_t code) const;
    std::string hash_of(const std::filesystem::path& path, std::uintmax_t size,
                        std::filesystem::file_time_type written);

    std::filesystem::path folder;
    std::string site;
    int minimum_multiplayer_code;
    std::mutex guard;
    std::map<std::string, Hashed> hashes;  // by file name, with the size and time it was hashed at
};
