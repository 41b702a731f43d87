// Any bytes as the body of a request to the host's cloud-save API, through the parser the host
// applies before anything is stored. A refused body names why; an accepted one holds one of
// the three operations and an envelope within its limit.

#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "server/cloud_save_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Refusal refusal;
    const auto request =
        CloudSaveRequest::parse(std::string_view(reinterpret_cast<const char*>(data), size), refusal);
    if (!request) {
        fuzz::require(!refusal.text().empty());
        return 0;
    }
    const std::string_view operation = request->operation;
    fuzz::require(operation == "save" || operation == "load" || operation == "delete");
    fuzz::require(request->envelope_text.size() <= CloudSaveRequest::MAX_ENVELOPE_BYTES);
    return 0;
}
