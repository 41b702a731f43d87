/*
 * Turns an untyped update reply into checked values, or into nothing at all. `accept` judges the
 * version fields and `package_info` the download fields; neither calls the other, so passing one
 * says nothing about the other. Both read fields through the small helpers above them, which make
 * an absent field and one of the wrong type end in the same refusal.
 */
#include "online/update_manifest.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
// The whole part of a number (a real is cut toward zero), when it is a number at all.
std::optional<std::int64_t> whole_part(const Value* value) {
    // Takes a lookup result as it comes: null, for an absent key, is treated like a value that is
    // not a number.
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_int()) return value->as_int();
    const double number = std::trunc(value->as_float());
    // Checked before the cast, since casting a NaN, an infinity or a double beyond the int64 range
    // is undefined. Up to 1e15 a double still holds whole numbers exactly.
    if (!std::isfinite(number) || std::abs(number) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::string lower(std::string text) {
    // The unsigned char parameter matters: `std::tolower` is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string text_or_empty(const Value& record, const std::string& key) {
    const Value* value = record.get(key);
    return value && value->is_string() ? value->as_string() : std::string();
}
}  // namespace

std::optional<UpdateManifest::Accepted> UpdateManifest::accept(const Value& reply) {
    if (!reply.is_dictionary()) return std::nullopt;
    const std::optional<std::int64_t> code = whole_part(reply.get("code"));
    const std::optional<std::int64_t> minimum = whole_part(reply.get("minimum_multiplayer_code"));
    const Value* version = reply.get("version");
    if (!code || !minimum || !version || !version->is_string()) return std::nullopt;
    if (version->as_string().size() > MAX_VERSION_CHARS) return std::nullopt;
    // `minimum` needs no upper limit of its own, as `code` bounds it: 118 with code 120 passes,
    // 121 does not. A real 0.9 was already cut to 0 and fails.
    if (*code < 1 || *code > MAX_CODE || *minimum < 1 || *minimum > *code) return std::nullopt;
    return Accepted{*code, *minimum, version->as_string()};
}

bool UpdateManifest::valid_hash(const Value& value) {
    if (!value.is_string()) return false;
    const std::string text = value.as_string();
    return text.size() == HASH_DIGITS &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

bool UpdateManifest::package_address(std::string_view url, std::string_view site) {
    // The closing slash keeps out sibling folders such as "/updates/". An empty url fails too,
    // because the folder text is never empty.
    const std::string folder = std::string(site) + "/update/";
    if (url.rfind(folder, 0) != 0) return false;
    // Refuses ".." anywhere, even inside a file name such as "a..b".
    return url.find("..") == std::string_view::npos && url.find('?') == std::string_view::npos &&
           url.find('#') == std::string_view::npos;
}

std::optional<UpdateManifest::Package> UpdateManifest::package_info(const Value& manifest,
                                                                    std::string_view platform,
                                                                    std::string_view site) {
    if (!manifest.is_dictionary()) return std::nullopt;
    // Every platform but Android reads the Windows package; only Windows installs its executable.
    const std::string prefix = platform == "Android" ? "android" : "windows";
    const std::string url = text_or_empty(manifest, prefix + "_download_url");
    const Value* hash = manifest.get(prefix + "_sha256");
    const std::optional<std::int64_t> size = whole_part(manifest.get(prefix + "_size"));
    if (!package_address(url, site) || !hash || !valid_hash(*hash)) return std::nullopt;
    if (!size || *size < MIN_PACKAGE_BYTES || *size > MAX_PACKAGE_BYTES) return std::nullopt;
    // Lower case lets the defaulted `Package` comparison treat two spellings of one hash as equal.
    // The url keeps its case.
    Package package{url, lower(hash->as_string()), *size, {}};
    if (platform == "Windows") {
        const Value* exe = manifest.get("windows_exe_sha256");
        if (!exe || !valid_hash(*exe)) return std::nullopt;
        package.exe_sha256 = lower(exe->as_string());
    }
    return package;
}

std::string UpdateManifest::download_label(std::string_view) { return "UPDATE NOW"; }
