// Any text through the JSON reader. What parses must write to text that parses to the same
// value and writes the same text again: the stores write back what they read. The loose
// reading takes everything the exact one takes, as the same value.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/json.hpp"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto value = Json::parse(text, error);
    const auto loose = Json::parse_loosely(text);
    if (!value) {
        require(!error.empty());
        if (loose) require(Json::write(*loose, error).has_value());
        return 0;
    }
    require(loose && *loose == *value);
    const auto written = Json::write(*value, error);
    require(written.has_value());
    const auto reparsed = Json::parse(*written, error);
    require(reparsed && *reparsed == *value && Json::write(*reparsed, error) == written);
    return 0;
}
