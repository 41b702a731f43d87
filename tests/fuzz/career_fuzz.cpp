// Any bytes as the pilot career file, through the check its load applies. What it accepts
// must write back unchanged.

#include <cstdint>

#include "fuzz_support.hpp"
#include "progression/pilot_career.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const JsonFile::Check check = [](const Value& record) { return PilotCareer::valid(record); };
    fuzz::json_store_file(data, size, PilotCareer::MAX_FILE_BYTES, check);
    return 0;
}
