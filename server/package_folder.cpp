/*
 * Scans the packages folder on each request for a release and picks the highest build code that is
 * complete, from which the manifest, the installer page and the latest Android file are made. The
 * scan lists codes by file name, then each candidate is checked from the newest down until one
 * passes. Digests and archive checks are cached by file name and redone when size or modification
 * time changes. The cache and the set of reported names are shared between calls and are touched
 * only under the lock that newest() takes.
 */
#include "server/package_folder.hpp"

#include <charconv>

#include "platform/file_digest.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"

namespace fs = std::filesystem;

namespace {
// "build-CODE.EXT" gives CODE; anything else nothing.
std::optional<std::int64_t> package_code(const std::string& name, std::string_view extension) {
    constexpr std::string_view prefix = "build-";
    // The length test leaves room for at least one digit: "build-7.apk" has 11 characters and
    // passes, "build-.apk" has 10 and doesn't. It also keeps the index arithmetic below from going
    // under zero.
    if (name.size() <= prefix.size() + extension.size() + 1 || name.rfind(prefix, 0) != 0)
        return std::nullopt;
    const std::string_view rest(name.data() + prefix.size(), name.size() - prefix.size());
    if (!rest.ends_with(extension) || rest[rest.size() - extension.size() - 1] != '.') return std::nullopt;
    const std::string_view digits = rest.substr(0, rest.size() - extension.size() - 1);
    std::int64_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // The number must fill the whole middle part, so "build-12b.apk" is refused although
    // from_chars reads 12 from it.
    if (error != std::errc() || end != digits.data() + digits.size() || code < 1 ||
        code > PackageFolder::MAX_CODE)
        return std::nullopt;
    return code;
}

// "build-CODE.apk.part" gives CODE: a package of that build still being copied in.
std::optional<std::int64_t> copying_code(const std::string& name) {
    if (!name.ends_with(PackageFolder::COPYING_SUFFIX)) return std::nullopt;
    const std::string copied = name.substr(0, name.size() - PackageFolder::COPYING_SUFFIX.size());
    // A version file being copied counts too, so "build-12.version.part" holds back build 12 just
    // as a package copy does.
    for (const char* extension : {"apk", "zip", "version"})
        if (const auto code = package_code(copied, extension)) return code;
    return std::nullopt;
}
}  // namespace

PackageFolder::PackageFolder(fs::path folder, std::string site, int minimum_multiplayer_code, std::ostream& log)
    : folder(std::move(folder)), site(std::move(site)), minimum_multiplayer_code(minimum_multiplayer_code), log(log) {}

// The name alone is remembered, not the reason: a build first reported for its version file isn't
// reported again under that name for another cause. The set lasts as long as the object.
void PackageFolder::tell_once(const std::string& name, const char* why) {
    if (!told.insert(name).second) return;
    log << "vesk-host: packages: " << name << " is not published: " << why << std::endl;
}

bool PackageFolder::plain_name(std::string_view name) {
    // Refusing a leading dot also rules out "." and "..", and the set below has no slash,
    // backslash or colon, so an accepted name stays a single path component.
    if (name.empty() || name.size() > MAX_NAME_CHARS || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_'))
            return false;
    return true;
}

std::optional<fs::path> PackageFolder::file_for(std::string_view name) const {
    if (!plain_name(name)) return std::nullopt;
    const fs::path path = folder / std::string(name);
    std::error_code ec;
    // symlink_status: a link is refused even when it points at a file, so nothing outside is served.
    return fs::is_regular_file(fs::symlink_status(path, ec)) && !ec ? std::optional(path) : std::nullopt;
}

// The reference points into a std::map, so adding other entries doesn't move it. A changed file
// replaces the whole entry, which also drops the executable digest and the ZIP verdict of the old
// content. A failed hash is stored as an empty string, and that makes the next call try again.
PackageFolder::Hashed& PackageFolder::hashed(const fs::path& path, std::uintmax_t size,
                                             fs::file_time_type written) {
    Hashed& entry = hashes[path.filename().string()];
    if (entry.sha256.empty() || entry.size != size || entry.written != written)
        entry = Hashed{size, written, FileDigest::sha256(path).value_or(""), std::nullopt, std::nullopt};
    return entry;
}

std::optional<PackageFolder::Package> PackageFolder::package(std::int64_t code, const char* extension) {
    const std::string name = "build-" + std::to_string(code) + "." + extension;
    const auto path = file_for(name);
    std::error_code ec;
    const auto size = path ? fs::file_size(*path, ec) : 0;
    // The size limits are tested before hashing, so a file outside them is never read for its
    // digest.
    if (!path || ec || size < MIN_PACKAGE_BYTES || size > MAX_PACKAGE_BYTES) return std::nullopt;
    const auto written = fs::last_write_time(*path, ec);
    const std::string sha256 = ec ? std::string() : hashed(*path, size, written).sha256;
    if (sha256.empty()) return std::nullopt;
    return Package{name, size, sha256};
}

// The modification time is read afresh, but the size is the one found by package(). For an
// unchanged file this returns the existing entry without hashing again.
PackageFolder::Hashed* PackageFolder::entry_of(const Package& package) {
    const fs::path path = folder / package.name;
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    return ec ? nullptr : &hashed(path, package.size, written);
}

// Cached with the archive's own entry, so a 150 MB executable is inflated once per change.
std::string PackageFolder::exe_hash_of(const Package& package) {
    Hashed* entry = entry_of(package);
    if (!entry) return "";
    // A failure is cached as an empty string, unlike "not asked yet", so an archive without the
    // executable isn't searched again until the file changes.
    if (!entry->exe_sha256)
        entry->exe_sha256 =
            FileDigest::zip_entry_sha256(folder / package.name, WINDOWS_EXE_ENTRY).value_or("");
    return *entry->exe_sha256;
}

bool PackageFolder::whole_zip(const Package& package) {
    Hashed* entry = entry_of(package);
    if (!entry) return false;
    if (!entry->whole_zip) entry->whole_zip = FileDigest::zip_whole(folder / package.name);
    return *entry->whole_zip;
}

// Nothing means no usable file, which keeps the build unpublished. A file whose first line is
// empty, too long or not plain still counts, with the build code as its version: "1.4.2\r\n" gives
// "1.4.2", while "1.4 beta" in build 57 gives "57" because of the space.
std::optional<std::string> PackageFolder::version_of(std::int64_t code) const {
    const auto path = file_for("build-" + std::to_string(code) + ".version");
    if (!path) return std::nullopt;
    const FileStore::ReadResult read = FileStore().read_capped(*path, MAX_VERSION_FILE_BYTES);
    if (!read.ok) return std::nullopt;
    std::string line = read.text();
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Only plain characters: the text lands in JSON and in the installer page as it stands.
    return line.size() > MAX_VERSION_CHARS || !plain_name(line) ? std::to_string(code) : line;
}

PackageFolder::Listing PackageFolder::list() {
    Listing listing;
    std::error_code ec;
    // The error_code forms don't throw: a missing or unreadable folder ends the loop, and the
    // names seen so far are what is listed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool known = false;
        for (const char* extension : {"apk", "zip"})
            if (const auto code = package_code(name, extension)) {
                listing.codes.insert(*code);
                known = true;
            }
        if (const auto code = copying_code(name)) {
            listing.copying.insert(*code);
            tell_once(name, "still being copied");
            known = true;
        }
        // A version file is a known name but adds no code, so a build with nothing else is never
        // considered.
        if (!known && !package_code(name, "version")) tell_once(name, "not a package name");
    }
    return listing;
}

// Either package may be dropped on its own, and the build still counts while the other remains.
// The version is checked first, so a build without one costs no hashing.
std::optional<PackageFolder::Release> PackageFolder::complete_release(std::int64_t code) {
    const std::string build = "build-" + std::to_string(code);
    const std::optional<std::string> version = version_of(code);
    if (!version) {
        tell_once(build, "no readable version file");
        return std::nullopt;
    }
    Release release{code, *version, package(code, "apk"), package(code, "zip"), {}};
    // A package copied straight under its final name may still be arriving.
    if (release.android && !whole_zip(*release.android)) {
        tell_once(release.android->name, "not a whole ZIP archive");
        release.android.reset();
    }
    if (release.windows) release.windows_exe_sha256 = exe_hash_of(*release.windows);
    // Without a Windows package the digest is empty as well, and the reset then changes nothing.
    if (release.windows_exe_sha256.empty()) release.windows.reset();  // the installer could not check it
    if (!release.android && !release.windows) {
        tell_once(build, "no regular package file of a usable size");
        return std::nullopt;
    }
    return release;
}

std::optional<PackageFolder::Release> PackageFolder::newest(bool with_android) {
    // The private helpers rely on this lock and must not take it themselves, since std::mutex
    // isn't recursive. It is held through any hashing, so other callers wait for that.
    std::lock_guard lock(guard);
    const Listing listing = list();
    for (const std::int64_t code : listing.codes) {
        // An older build stays published while a newer one arrives: with codes 12 and 11 and a
        // ".part" file of 12, the answer is 11.
        if (listing.copying.contains(code)) continue;
        auto release = complete_release(code);
        // If build 12 has only a Windows package and build 11 an Android one, newest() gives 12
        // and newest(true) gives 11.
        if (release && (!with_android || release->android)) return release;
    }
    return std::nullopt;
}

std::optional<fs::path> PackageFolder::latest_android() {
    const std::optional<Release> release = newest(true);
    // The name is looked up again after the lock is released, so a file removed in between gives
    // nothing.
    return release ? file_for(release->android->name) : std::nullopt;
}

std::optional<std::string> PackageFolder::manifest() {
    const std::optional<Release> release = newest();
    if (!release) return std::nullopt;
    // The minimum never exceeds the published build, which would otherwise be refused itself: with
    // build 42, a setting of 0 or 50 gives 42 and a setting of 40 gives 40.
    const std::int64_t minimum = minimum_multiplayer_code <= 0
                                     ? release->code
                                     : std::min<std::int64_t>(minimum_multiplayer_code, release->code);
    Value::Dictionary document{
        {"code", release->code}, {"minimum_multiplayer_code", minimum}, {"version", release->version}};
    // The prefix forms the key names, such as "android_sha256"; a platform without a package gets
    // no keys at all.
    const auto describe = [&](const char* prefix, const Package& package) {
        const std::string key(prefix);
        document.set(key + "_download_url", site + "/update/" + package.name);
        document.set(key + "_sha256", package.sha256);
        document.set(key + "_size", static_cast<std::int64_t>(package.size));
    };
    if (release->android) describe("android", *release->android);
    if (release->windows) {
        describe("windows", *release->windows);
        document.set("windows_exe_sha256", release->windows_exe_sha256);
    }
    std::string error;
    return Json::write(document, error);
}

// Nothing is escaped here. That relies on package names being built from a code and a fixed
// extension, and on version_of() letting only plain characters through; text from elsewhere would
// need escaping.
std::string PackageFolder::page() {
    const std::optional<Release> release = newest();
    std::string links;
    if (release) {
        for (const auto& package : {release->android, release->windows})
            if (package)
                links += "<li><a href=\"/update/" + package->name + "\">" + package->name + "</a> (" +
                         std::to_string(package->size) + " bytes, SHA-256 " + package->sha256 + ")</li>\n";
    }
    const std::string heading =
        release ? "Vesk Korvex " + release->version + " (build " + std::to_string(release->code) + ")"
                : "No update is available yet.";
    return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Vesk Korvex update</title></head>\n"
           "<body><h1>" +
           heading + "</h1>\n<ul>\n" + links + "</ul>\n</body></html>\n";
}
