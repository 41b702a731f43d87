/*
 * Picks service addresses from environment variables or built-in defaults, and refuses an override
 * that is not https.
 */
#include "platform/build_info.hpp"

#include "platform/os.hpp"

namespace {
// An https address from the environment variable `name`, else `fallback`.
std::string secure_setting(const std::string& name, const char* fallback) {
    // Trailing slashes go first, so MANIFEST can append its path without doubling the slash.
    std::string address = Os::environment(name).value_or(fallback);
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (address.rfind("https://", 0) != 0 || address.size() <= 8) return fallback;
    return address;
}
}  // namespace

std::string BuildInfo::SITE() { return secure_setting("VESK_SITE", DEFAULT_SITE); }

std::string BuildInfo::IP_ECHO() { return secure_setting("VESK_IP_ECHO", DEFAULT_IP_ECHO); }
