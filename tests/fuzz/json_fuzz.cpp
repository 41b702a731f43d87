// Any text through the JSON reader. What parses must dump to text that parses to the same
// dump, and a document that converts to a Value must convert back to the same text: the
// stores write back what they read.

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
    std::string error;
    const auto document = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!document) {
        require(!error.empty());
        return 0;
    }
    const std::string dumped = Json::dump(*document);
    const auto reparsed = Json::parse(dumped, error);
    require(reparsed && Json::dump(*reparsed) == dumped);

    const auto value = Json::to_value(*document, error);
    if (!value) return 0;
    const auto back = Json::from_value(*value, error);
    require(back && Json::dump(*back) == dumped);
    return 0;
}
