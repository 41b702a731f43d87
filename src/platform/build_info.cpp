#include "platform/build_info.hpp"

#include "platform/os.hpp"

std::string BuildInfo::SITE() {
    std::string site = Os::environment("VESK_SITE").value_or(DEFAULT_SITE);
    while (!site.empty() && site.back() == '/') site.pop_back();
    if (site.rfind("https://", 0) != 0 || site.size() <= 8) return DEFAULT_SITE;
    return site;
}
