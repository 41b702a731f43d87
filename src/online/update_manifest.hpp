#pragma once
// The rules of the update manifest, which names the newest build, the oldest build allowed
// online and the packages: what makes a reply acceptable, and which package description a
// platform may download. Stateless; the update checker keeps what passed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.hpp"

class UpdateManifest {
public:
    static constexpr std::int64_t MAX_CODE = 99'999'999;
    static constexpr std::size_t MAX_VERSION_CHARS = 32;
    static constexpr std::int64_t MIN_PACKAGE_BYTES = 1024;
    static constexpr std::int64_t MAX_PACKAGE_BYTES = 268'435'456;
    static constexpr std::size_t HASH_DIGITS = 64;

    // What an acceptable manifest says.
    struct Accepted {
        std::int64_t code = 0;
        std::int64_t minimum = 0;
        std::string version;
    };

    // A platform's download: `url`, `sha256` and `exe_sha256` in lower case, `size` in bytes.
    struct Package {
        std::string url;
        std::string sha256;
        std::int64_t size = 0;
        std::string exe_sha256;  // Windows only
        bool operator==(const Package&) const = default;
    };

    // Nothing unless the reply is a record whose `code` and `minimum_multiplayer_code` are
    // numbers with whole parts in range (minimum at most code) and whose `version` is a short text.
    static std::optional<Accepted> accept(const Value& reply);
    // 64 hexadecimal digits of either case.
    static bool valid_hash(const Value& value);
    // An address in the host's update folder: `site` + "/update/", without "..", "?" or "#".
    static bool package_address(std::string_view url, std::string_view site);
    // "Android" reads the android_* keys, every other platform the windows_* keys; nothing
    // when one of them fails its rule.
    static std::optional<Package> package_info(const Value& manifest, std::string_view platform,
                                               std::string_view site);
    static std::string download_label(std::string_view platform);
};
