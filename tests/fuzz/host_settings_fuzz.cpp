// Any bytes as the host's settings file (--settings PATH), read as the host reads it at start.
// A refused file names why; accepted settings lie within the ranges the host serves with and
// pass its start-up rules (TLS unless plain HTTP on loopback, an https:// site).

#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "server/host_settings.hpp"

namespace {
bool loopback(const std::string& address) { return address == "127.0.0.1" || address == "::1"; }

void require_sound(const HostSettings& settings) {
    fuzz::require(settings.port >= 0 && settings.port <= 65535);
    fuzz::require(settings.minimum_code >= 1 && settings.minimum_code <= 99'999'999);
    fuzz::require(settings.minimum_multiplayer_code >= 0 && settings.minimum_multiplayer_code <= 99'999'999);
    fuzz::require(settings.rate_per_second > 0 && settings.rate_per_second <= 1e6);
    fuzz::require(settings.rate_burst >= 1 && settings.rate_burst <= 1e6);
    fuzz::require(settings.max_body_bytes >= 1024 && settings.max_body_bytes <= 16'000'000);
    fuzz::require(settings.plain_http ? loopback(settings.bind)
                                      : !settings.certificate.empty() && !settings.key.empty());
    fuzz::require(settings.site.starts_with("https://") && !settings.site.ends_with('/'));
    fuzz::require(!settings.help);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::InputFile file("host-settings.json");
    file.write(data, size);
    std::string error;
    const auto settings = HostSettings::read({"--settings", file.path}, error);
    if (!settings) {
        fuzz::require(!error.empty());
        return 0;
    }
    fuzz::require(size <= HostSettings::MAX_SETTINGS_BYTES);
    require_sound(*settings);
    return 0;
}
