#pragma once
// The update packages the host serves and the manifest it builds from them. A package is a
// plain file named "build-CODE.apk" (Android) or "build-CODE.zip" (Windows) directly in the
// packages folder; "build-CODE.version" beside it holds the version text shown to players.
// Sizes and SHA-256 come from the files themselves, hashed again only when a file changes.
//
// Only a complete build is published: its version file and at least one package are regular
// files, and no "build-CODE.*.part" copy of it is still being written. The operator copies a
// package under such a name and renames it when the copy is whole; an Android package copied
// straight under its final name counts only once it is a whole ZIP archive. Any other name is
// ignored, told once on the log.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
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

    // The suffix of a copy still being written.
    static constexpr std::string_view COPYING_SUFFIX = ".part";

    // `log` hears once of each name in the folder that is not published.
    PackageFolder(std::filesystem::path folder, std::string site, int minimum_multiplayer_code,
                  std::ostream& log);

    // The manifest JSON text, or nothing when the folder holds no package.
    std::optional<std::string> manifest();
    // The file to send for a name under /update/: only a plain name of a regular file
    // directly in the folder (no separators, no leading dot, no links out of it).
    std::optional<std::filesystem::path> file_for(std::string_view name) const;
    // The installer page: links to the newest packages.
    std::string page();
    // The newest published package for Android, for /update/latest.apk.
    std::optional<std::filesystem::path> latest_android();

    static bool plain_name(std::string_view name);

private:
    struct Hashed {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        std::string sha256;
        std::optional<std::string> exe_sha256;  // of a Windows package's executable, once asked
        std::optional<bool> whole_zip;          // once asked
    };
    // What the folder's names say about each build.
    struct Listing {
        std::set<std::int64_t, std::greater<>> codes;  // with a package name, newest first
        std::set<std::int64_t> copying;                // with a copy still being written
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

    // The newest complete build; with `with_android`, the newest that has an Android package.
    std::optional<Release> newest(bool with_android = false);
    Listing list();
    std::optional<Release> complete_release(std::int64_t code);
    std::optional<Package> package(std::int64_t code, const char* extension);
    std::optional<std::string> version_of(std::int64_t code) const;
    // The file's cached entry, hashed again when its size or modification time changed.
    Hashed& hashed(const std::filesystem::path& path, std::uintmax_t size,
                   std::filesystem::file_time_type written);
    // The entry of a package just found; nothing when it went meanwhile.
    Hashed* entry_of(const Package& package);
    std::string exe_hash_of(const Package& package);
    bool whole_zip(const Package& package);
    void tell_once(const std::string& name, const char* why);

    std::filesystem::path folder;
    std::string site;
    int minimum_multiplayer_code;
    std::ostream& log;
    std::mutex guard;
    std::map<std::string, Hashed> hashes;  // by file name, with the size and time it was hashed at
    std::set<std::string> told;            // names already reported as not published
};
