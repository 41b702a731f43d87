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
    if (name.size() <= prefix.size() + extension.size() + 1 || name.rfind(prefix, 0) != 0)
        return std::nullopt;
    const std::string_view rest(name.data() + prefix.size(), name.size() - prefix.size());
    if (!rest.ends_with(extension) || rest[rest.size() - extension.size() - 1] != '.') return std::nullopt;
    const std::string_view digits = rest.substr(0, rest.size() - extension.size() - 1);
    std::int64_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end != digits.data() + digits.size() || code < 1 ||
        code > PackageFolder::MAX_CODE)
        return std::nullopt;
    return code;
}
}  // namespace

PackageFolder::PackageFolder(fs::path folder, std::string site, int minimum_multiplayer_code)
    : folder(std::move(folder)), site(std::move(site)), minimum_multiplayer_code(minimum_multiplayer_code) {}

bool PackageFolder::plain_name(std::string_view name) {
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

std::string PackageFolder::hash_of(const fs::path& path, std::uintmax_t size, fs::file_time_type written) {
    const std::string name = path.filename().string();
    {
        std::lock_guard lock(guard);
        const auto found = hashes.find(name);
        if (found != hashes.end() && found->second.size == size && found->second.written == written)
            return found->second.sha256;
    }
    const std::string sha256 = FileDigest::sha256(path).value_or("");
    std::lock_guard lock(guard);
    hashes[name] = Hashed{size, written, sha256};
    return sha256;
}

std::optional<PackageFolder::Package> PackageFolder::package(std::int64_t code, const char* extension) {
    const std::string name = "build-" + std::to_string(code) + "." + extension;
    const auto path = file_for(name);
    std::error_code ec;
    const auto size = path ? fs::file_size(*path, ec) : 0;
    if (!path || ec || size < MIN_PACKAGE_BYTES || size > MAX_PACKAGE_BYTES) return std::nullopt;
    const auto written = fs::last_write_time(*path, ec);
    const std::string sha256 = hash_of(*path, size, written);
    if (sha256.empty()) return std::nullopt;
    return Package{name, size, sha256};
}

std::string PackageFolder::version_of(std::int64_t code) const {
    const auto path = file_for("build-" + std::to_string(code) + ".version");
    const FileStore::ReadResult read =
        path ? FileStore().read_capped(*path, MAX_VERSION_FILE_BYTES) : FileStore::ReadResult{};
    std::string line = read.ok ? read.text() : std::string();
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Only plain characters: the text lands in JSON and in the installer page as it stands.
    return line.size() > MAX_VERSION_CHARS || !plain_name(line) ? std::to_string(code) : line;
}

std::optional<PackageFolder::Release> PackageFolder::newest() {
    std::int64_t code = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const char* extension : {"apk", "zip"})
            if (const auto found = package_code(name, extension)) code = std::max(code, *found);
    }
    if (code == 0) return std::nullopt;
    Release release{code, version_of(code), package(code, "apk"), package(code, "zip"), {}};
    if (release.windows)
        release.windows_exe_sha256 =
            FileDigest::zip_entry_sha256(folder / release.windows->name, WINDOWS_EXE_ENTRY).value_or("");
    if (release.windows_exe_sha256.empty()) release.windows.reset();  // the installer could not check it
    return release;
}

std::optional<std::string> PackageFolder::manifest() {
    const std::optional<Release> release = newest();
    if (!release) return std::nullopt;
    const std::int64_t minimum = minimum_multiplayer_code <= 0
                                     ? release->code
                                     : std::min<std::int64_t>(minimum_multiplayer_code, release->code);
    Value::Dictionary document{
        {"code", release->code}, {"minimum_multiplayer_code", minimum}, {"version", release->version}};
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
