// Any bytes as the update manifest reply, read as the update checker reads it. A manifest it
// accepts names codes in range, and a package it offers lies in the host's update folder, with
// a size in range and sound hashes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/build_info.hpp"
#include "fuzz_support.hpp"
#include "online/update_manifest.hpp"

namespace {
void require_sound(const UpdateManifest::Accepted& accepted) {
    fuzz::require(accepted.minimum <= accepted.code && accepted.code <= UpdateManifest::MAX_CODE);
    fuzz::require(accepted.version.size() <= UpdateManifest::MAX_VERSION_CHARS);
}

void require_sound(const UpdateManifest::Package& package, std::string_view site) {
    fuzz::require(UpdateManifest::package_address(package.url, site));
    fuzz::require(package.size >= UpdateManifest::MIN_PACKAGE_BYTES &&
                  package.size <= UpdateManifest::MAX_PACKAGE_BYTES);
    fuzz::require(UpdateManifest::valid_hash(Value(package.sha256)));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string site = BuildInfo::SITE();
    const auto reply = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply) return 0;
    if (const auto accepted = UpdateManifest::accept(*reply)) require_sound(*accepted);
    for (const std::string_view platform : {"Android", "Windows"})
        if (const auto package = UpdateManifest::package_info(*reply, platform, site))
            require_sound(*package, site);
    return 0;
}
